#pragma once
// The outward links of the service screens: every address is a setting, opened through the
// platform (which refuses anything but http and https).
#include <string>
#include <string_view>

namespace links {

/// The address stored under `name` in the settings; empty when the run has none.
std::string Setting(std::string_view name);
/// Hands the address of the setting `name` to the platform; false when it was not opened.
bool Open(std::string_view name);

/// Settings of the nineteen promoted titles, "promo_01" to "promo_19".
std::string Promo(int number);

inline constexpr const char* DeveloperPage = "developer_page";
inline constexpr const char* StoreAppPage = "store_app_page";
inline constexpr const char* VideoChannel = "video_channel";
inline constexpr const char* RateUs = "rate_us";

}  // namespace links
