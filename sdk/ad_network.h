#pragma once
// Stand-in for the second ad network: initialisation reporting its adapters in order; banner views;
// interstitial and app-open ads loaded with a completion; their events. Main thread only.
// Ad objects are shared: the game holds them, queued events hold them weakly, and destroy() drops
// whatever the ad still had on its way.
#include <cstdint>
#include <functional>
#include <memory>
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

/// The network's own numbering.
enum class AdPosition : int { top = 0, bottom = 1, top_left = 2, top_right = 3, bottom_left = 4, bottom_right = 5, center = 6 };
std::string_view to_string(AdPosition position);

struct AdSize {
  static constexpr int full_width = -1;
  int width = 320;
  int height = 50;
  bool adaptive = false;

  static AdSize banner() { return {320, 50, false}; }
  static AdSize smart_banner() { return {full_width, 50, false}; }
  static AdSize leaderboard() { return {728, 90, false}; }
  /// An anchored adaptive banner as wide as `width` (the screen's, for a full-width banner).
  static AdSize anchored_adaptive(int width);
};
/// "320x50", "fullx50", "adaptive 1080x90".
std::string to_string(const AdSize& size);

/// Built fresh for every load; the game sends it empty.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> extras;
};

struct AdError {
  NetworkErrorCode code = NetworkErrorCode::internal_error;
  std::string message;
  std::string domain = "stand-in";
};

/// A paid event: `value` in millionths of `currency_code`.
struct AdValue {
  std::string currency_code;
  std::int64_t value = 0;
  int precision = 0;
};

struct InitializationStatus {
  std::vector<std::pair<std::string, AdapterStatus>> adapters;  ///< class name → status, in order
};

class AdNetwork;
namespace detail {
struct NetworkCore;
}

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  void load(const AdRequest& request);
  void show();
  void hide();
  void set_position(AdPosition position);
  void destroy();

  Event<> on_loaded;
  Event<AdError> on_load_failed;
  Event<> on_impression_recorded;
  Event<> on_clicked;
  Event<> on_full_screen_opened;
  Event<> on_full_screen_closed;
  Event<AdValue> on_paid;

  const std::string& unit() const { return unit_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }
  /// A view is on screen from its creation until hidden (and while shown again).
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }

  BannerView(std::weak_ptr<detail::NetworkCore> core, std::string unit, AdSize size, AdPosition position);

 private:
  void request(int generation);
  void impression();

  std::weak_ptr<detail::NetworkCore> core_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
  bool loaded_ = false;
  bool destroyed_ = false;
  int generation_ = 0;
  std::size_t revenue_turn_ = 0;
};

/// An interstitial or app-open ad: shown once, then spent.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  bool can_show() const { return !shown_ && !destroyed_; }
  void show();
  void destroy();

  Event<> on_full_screen_opened;
  Event<> on_full_screen_closed;
  Event<> on_impression_recorded;
  Event<> on_clicked;
  Event<AdError> on_full_screen_failed;
  Event<AdValue> on_paid;

  const std::string& unit() const { return unit_; }
  AdFormat format() const { return format_; }
  bool destroyed() const { return destroyed_; }

  FullScreenAd(std::weak_ptr<detail::NetworkCore> core, std::string unit, AdFormat format, AdValue paid);

 private:
  template <class... A>
  void raise(Event<A...>& event, std::type_identity_t<A>... args);

  std::weak_ptr<detail::NetworkCore> core_;
  std::string unit_;
  AdFormat format_;
  AdValue paid_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
};
class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
};

class AdNetwork {
 public:
  AdNetwork(AdNetworkSettings settings, Dispatcher& dispatcher, Presenter& presenter);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  /// Completes after the set latency with the adapters of the settings, in their order.
  void initialize(std::function<void(const InitializationStatus&)> on_complete);

  std::shared_ptr<BannerView> create_banner_view(const std::string& unit, AdSize size, AdPosition position);

  /// Completes with the ad, or with an error, or (when so set) with neither.
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  void load_interstitial(const std::string& unit, const AdRequest& request, InterstitialLoaded on_result);
  using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  void load_app_open(const std::string& unit, const AdRequest& request, AppOpenLoaded on_result);

  // ---- for tests and the scenario runner ----
  bool set_fill(AdFormat format, bool fill);
  const AdNetworkSettings& settings() const;
  const CallLog& calls() const;
  bool initialized() const;

 private:
  std::shared_ptr<detail::NetworkCore> core_;
};

}  // namespace sdk
