#pragma once
// Stand-in for the ad mediation SDK: consent flag, SDK key, initialisation; banners and the medium
// rectangle (created hidden, loaded and refreshed by the SDK); interstitial, rewarded and app-open
// ads (load, is-ready, show); per-format events. Main thread only; results arrive through the
// dispatcher at a frame start.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/call_log.h"
#include "sdk/dispatcher.h"
#include "sdk/error_code.h"
#include "sdk/event.h"
#include "sdk/presenter.h"
#include "sdk/settings.h"

namespace sdk {

/// Where a banner or medium rectangle sits on the screen.
enum class BannerPosition {
  top_left, top_center, top_right,
  centered, center_left, center_right,
  bottom_left, bottom_center, bottom_right,
};
/// The medium rectangle's positions are the banner's nine.
using AdViewPosition = BannerPosition;
std::string_view to_string(BannerPosition position);

/// What the SDK tells about an ad.
struct AdInfo {
  std::string ad_unit_identifier;
  std::string ad_format;     ///< "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string network_name;  ///< the network that served it
  std::string placement;
  double revenue = 0;        ///< as the network reported it: zero and negative pass unchanged
};

struct ErrorInfo {
  ErrorCode code = ErrorCode::unspecified;
  std::string message;
};

struct Reward {
  std::string label;
  int amount = 0;
};

struct SdkConfiguration {
  bool successfully_initialized = true;
};

/// Events of a banner or the medium rectangle (every unit of the format).
struct AdViewEvents {
  Event<std::string, AdInfo> loaded;
  Event<std::string, ErrorInfo> load_failed;
  Event<std::string, AdInfo> clicked;
  Event<std::string, AdInfo> revenue_paid;
};

/// Events of an interstitial or app-open ad (every unit of the format).
struct FullScreenEvents {
  Event<std::string, AdInfo> loaded;
  Event<std::string, ErrorInfo> load_failed;
  Event<std::string, ErrorInfo, AdInfo> display_failed;
  Event<std::string, AdInfo> clicked;
  Event<std::string, AdInfo> hidden;
  Event<std::string, AdInfo> revenue_paid;
};

struct RewardedEvents : FullScreenEvents {
  Event<std::string, Reward, AdInfo> received_reward;
};

/// A banner or medium rectangle as the game left it.
struct AdViewState {
  std::string unit;
  AdFormat format = AdFormat::banner;
  BannerPosition position = BannerPosition::top_center;
  std::optional<float> width;
  std::vector<std::pair<std::string, std::string>> extra_parameters;
  bool visible = false;  ///< created hidden; only a show call makes it visible
  bool loaded = false;
  int loads = 0;         ///< requests so far, refreshes included
};

class Mediation {
 public:
  Mediation(MediationSettings settings, Dispatcher& dispatcher, Presenter& presenter);
  Mediation(const Mediation&) = delete;
  Mediation& operator=(const Mediation&) = delete;

  void set_has_user_consent(bool consent);
  void set_sdk_key(const std::string& key);
  /// Raises on_initialized after the set latency. Calls made before that work all the same.
  void initialize();
  Event<SdkConfiguration> on_initialized;

  void create_banner(const std::string& unit, BannerPosition position);
  void set_banner_extra_parameter(const std::string& unit, const std::string& key, const std::string& value);
  void set_banner_width(const std::string& unit, float width);
  void show_banner(const std::string& unit);
  void hide_banner(const std::string& unit);
  void update_banner_position(const std::string& unit, BannerPosition position);
  AdViewEvents banner_events;

  void create_mrec(const std::string& unit, AdViewPosition position);
  void show_mrec(const std::string& unit);
  void hide_mrec(const std::string& unit);
  void update_mrec_position(const std::string& unit, AdViewPosition position);
  AdViewEvents mrec_events;

  void load_interstitial(const std::string& unit);
  bool is_interstitial_ready(const std::string& unit) const;
  void show_interstitial(const std::string& unit, const std::string& placement = {}, const std::string& custom_data = {});
  FullScreenEvents interstitial_events;

  void load_rewarded(const std::string& unit);
  bool is_rewarded_ready(const std::string& unit) const;
  void show_rewarded(const std::string& unit, const std::string& placement = {}, const std::string& custom_data = {});
  RewardedEvents rewarded_events;

  void load_app_open(const std::string& unit);
  bool is_app_open_ready(const std::string& unit) const;
  void show_app_open(const std::string& unit, const std::string& placement = {}, const std::string& custom_data = {});
  FullScreenEvents app_open_events;

  // ---- for tests and the scenario runner ----
  /// Every later load of the format fills (or fails). False when the SDK has no such format.
  bool set_fill(AdFormat format, bool fill);
  const MediationSettings& settings() const { return settings_; }
  const CallLog& calls() const { return calls_; }
  std::optional<bool> has_user_consent() const { return consent_; }
  const std::string& sdk_key() const { return sdk_key_; }
  bool initialized() const { return initialized_; }
  /// The banner or medium rectangle of that unit; nothing when it was never created.
  std::optional<AdViewState> ad_view(const std::string& unit) const;

 private:
  struct Unit {
    AdFormat format = AdFormat::banner;
    std::optional<AdInfo> ready;      // full-screen: the loaded ad waiting for a show
    std::optional<AdViewState> view;  // banner, medium rectangle
    std::optional<AdInfo> view_ad;    // the ad the view holds
    int generation = 0;               // a new creation ends the old view's load chain
    std::size_t revenue_turn = 0;
  };

  const AdBehaviour& behaviour(const std::string& unit, AdFormat format) const;
  AdInfo next_ad(const std::string& unit, AdFormat format);
  AdViewEvents& view_events(AdFormat format);
  FullScreenEvents& screen_events(AdFormat format);

  void create_view(AdFormat format, const std::string& unit, BannerPosition position);
  void load_view(const std::string& unit, int generation);
  void view_impression(const std::string& unit);
  AdViewState* view(const std::string& unit);
  void show_view(const std::string& unit);

  void load_screen(AdFormat format, const std::string& unit);
  bool is_ready(AdFormat format, const std::string& unit) const;
  void show_screen(AdFormat format, const std::string& unit, const std::string& placement);
  void screen_closed(AdFormat format, const std::string& unit, const AdInfo& ad, const AdBehaviour& b, bool watched);

  template <class... A>
  void raise(Event<A...>& event, std::type_identity_t<A>... args);

  MediationSettings settings_;
  Dispatcher& dispatcher_;
  Presenter& presenter_;
  Lifetime lifetime_;
  CallLog calls_;
  std::optional<bool> consent_;
  std::string sdk_key_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::map<std::string, Unit> units_;
};

}  // namespace sdk
