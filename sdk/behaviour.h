#pragma once
// How a stand-in ad network behaves for one format or one ad unit. Every value comes from the
// settings file; the member initialisers are only the neutral starting point a file refines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

/// Ad formats as the settings and the scenario step `ads FORMAT` name them.
enum class AdFormat { banner, mrec, interstitial, rewarded, app_open };

/// "banner", "mrec", "interstitial", "rewarded", "appopen".
std::string_view to_string(AdFormat format);
std::optional<AdFormat> parse_ad_format(std::string_view name);

/// When a rewarded ad pays, relative to its close.
enum class RewardTiming { before_close, after_close };
std::string_view to_string(RewardTiming timing);

struct AdBehaviour {
  bool fill = true;                 ///< a load succeeds; otherwise it fails with `error`
  double latency = 0;               ///< seconds from a request to its result
  int error = 0;                    ///< load failure code (the network's own numbering)
  std::string error_message;
  bool display_failure = false;     ///< a show fails instead of presenting the ad
  int display_error = 0;
  std::string display_error_message;
  RewardTiming reward = RewardTiming::before_close;
  bool duplicate_reward = false;    ///< the reward event is raised twice
  std::string reward_label;
  int reward_amount = 0;
  std::vector<double> revenue{0.0};          ///< mediation: revenue per impression, taken in turn
  std::vector<std::int64_t> revenue_micros{0};  ///< second network: paid value per impression, in turn
  std::string currency = "USD";     ///< second network: currency of paid events
  std::string network;              ///< network name in the ad information
  double refresh = 0;               ///< banners: seconds between automatic reloads, 0 for none
  double show_seconds = 0;          ///< full-screen: how long the presenter keeps it up
  bool takes_focus = true;          ///< full-screen: the game loses focus while it shows
  bool returns_focus = true;        ///< full-screen: and gets it back when it closes
  bool click = false;               ///< every impression is also clicked
  bool empty_result = false;        ///< second network: a load completes with neither ad nor error
};

}  // namespace sdk
