/*
 * Simulates an ad network driven by its settings: each unit's behaviour decides fill, latency,
 * errors and revenue, and results and events travel through the dispatcher. The network owns a
 * core that its ads reference weakly, so an ad's calls have no outside effect once the network is
 * gone. A banner goes from load to request to result, then to an impression if visible, and may
 * refresh itself. A full-screen ad is created by a successful load and handed to the presenter
 * when shown.
 */
#include "sdk/ad_network.h"

#include <algorithm>
#include <map>

namespace sdk {

std::string_view to_string(AdPosition position) {
  switch (position) {
    case AdPosition::top: return "top";
    case AdPosition::bottom: return "bottom";
    case AdPosition::top_left: return "top_left";
    case AdPosition::top_right: return "top_right";
    case AdPosition::bottom_left: return "bottom_left";
    case AdPosition::bottom_right: return "bottom_right";
    case AdPosition::center: return "center";
  }
  return "?";
}

// The height is an eighth of the width, held between 50 and 90: 320 gives 50, 600 gives 75 and
// 1080 gives 90.
AdSize AdSize::anchored_adaptive(int width) { return {width, std::clamp(width / 8, 50, 90), true}; }

std::string to_string(const AdSize& size) {
  std::string w = size.width == AdSize::full_width ? "full" : std::to_string(size.width);
  return (size.adaptive ? "adaptive " : "") + w + "x" + std::to_string(size.height);
}

namespace detail {

// State shared by the network and its ads. The dispatcher and presenter are held by reference, so
// they must outlive it.
struct NetworkCore {
  NetworkCore(AdNetworkSettings s, Dispatcher& d, Presenter& p) : settings(std::move(s)), dispatcher(d), presenter(p) {}
  AdNetworkSettings settings;
  Dispatcher& dispatcher;
  Presenter& presenter;
  CallLog calls;
  bool initialized = false;
  std::map<std::string, std::size_t> revenue_turns;

  // Each unit cycles through its revenue list on its own counter: with two values, the third call
  // returns the first again. An empty list pays 0 and leaves the counter alone.
  AdValue next_value(const std::string& unit, AdFormat format) {
    const AdBehaviour& b = settings.behaviour_for(unit, format);
    std::size_t& turn = revenue_turns[unit];
    std::int64_t v = b.revenue_micros.empty() ? 0 : b.revenue_micros[turn++ % b.revenue_micros.size()];
    return AdValue{b.currency, v, 0};
  }
};

}  // namespace detail

namespace {

using detail::NetworkCore;

std::string format_prefix(AdFormat format) { return format == AdFormat::app_open ? "app_open" : "interstitial"; }

/// Raises an event of an ad object now; dropped at delivery if the ad was destroyed meanwhile.
template <class Ad, class... A>
void raise_for(const std::shared_ptr<NetworkCore>& core, const std::shared_ptr<Ad>& ad, Event<A...>& event,
               std::type_identity_t<A>... args) {
  std::weak_ptr<Ad> self = ad;
  // The event is a member of the ad, so this raw pointer may be used only while the weak reference
  // is locked.
  Event<A...>* ev = &event;
  core->dispatcher.raise_now(
      [self, ev, args...](std::uint64_t raised) {
        auto live = self.lock();
        if (live && !live->destroyed()) ev->deliver(raised, args...);
      },
      core);
}

}  // namespace

// ---- banner views ----

BannerView::BannerView(std::weak_ptr<NetworkCore> core, std::string unit, AdSize size, AdPosition position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}

void BannerView::load(const AdRequest&) {
  auto core = core_.lock();
  if (!core) return;
  core->calls.add("banner.load", {unit_});
  if (destroyed_) return;
  // A new generation ends the refresh chain of earlier loads. The result of an earlier load still
  // arrives, because only the refresh compares generations.
  request(++generation_);
}

void BannerView::request(int generation) {
  auto core = core_.lock();
  if (!core) return;
  const AdBehaviour& b = core->settings.behaviour_for(unit_, AdFormat::banner);
  std::weak_ptr<BannerView> self = weak_from_this();
  // The network reloads a view by itself when the unit refreshes; only the latest load's chain goes on.
  auto refresh = [self, generation, seconds = b.refresh, weak_core = core_] {
    auto core = weak_core.lock();
    // A refresh time of zero or less turns automatic reloading off.
    if (!core || seconds <= 0) return;
    core->dispatcher.after(
        seconds,
        [self, generation]() -> Dispatcher::Delivery {
          // The checks run when this returned function is called, so a view destroyed or loaded
          // again in the meantime is not requested. The same generation is passed on to keep the
          // chain going.
          return [self, generation] {
            auto view = self.lock();
            if (view && !view->destroyed_ && view->generation_ == generation) view->request(generation);
          };
        },
        core);
  };
  if (b.fill) {
    core->dispatcher.raise_after(
        b.latency,
        [self, refresh](std::uint64_t raised) {
          auto view = self.lock();
          if (!view || view->destroyed_) return;
          // Set before the event, so a handler already sees the view as loaded.
          view->loaded_ = true;
          view->on_loaded.deliver(raised);
          // Visibility is read after the handlers have run: one that hides the view prevents this
          // impression. A hidden view still refreshes.
          if (view->visible_) view->impression();
          refresh();
        },
        core);
  } else {
    // A failure leaves the loaded flag as it was, so a view filled earlier still counts as loaded,
    // and the refresh tries again later.
    AdError error{NetworkErrorCode(b.error), b.error_message};
    core->dispatcher.raise_after(
        b.latency,
        [self, refresh, error](std::uint64_t raised) {
          auto view = self.lock();
          if (!view || view->destroyed_) return;
          view->on_load_failed.deliver(raised, error);
          refresh();
        },
        core);
  }
}

// Runs on each fill of a visible view and each time a loaded view is shown again, raising the
// impression before the payment.
void BannerView::impression() {
  auto core = core_.lock();
  if (!core) return;
  const AdBehaviour& b = core->settings.behaviour_for(unit_, AdFormat::banner);
  auto self = shared_from_this();
  raise_for(core, self, on_impression_recorded);
  // This counter belongs to the view and advances per impression, while full-screen ads draw from
  // a per-unit counter at load.
  std::int64_t v = b.revenue_micros.empty() ? 0 : b.revenue_micros[revenue_turn_++ % b.revenue_micros.size()];
  raise_for(core, self, on_paid, AdValue{b.currency, v, 0});
  if (b.click) {
    raise_for(core, self, on_clicked);
    raise_for(core, self, on_full_screen_opened);
    raise_for(core, self, on_full_screen_closed);
  }
}

void BannerView::show() {
  auto core = core_.lock();
  if (!core) return;
  core->calls.add("banner.show", {unit_});
  // A view starts visible, so showing a new one changes nothing; without this check, repeated
  // calls would record extra impressions.
  if (destroyed_ || visible_) return;
  visible_ = true;
  // If nothing has loaded yet, the impression waits for the load result.
  if (loaded_) impression();
}

void BannerView::hide() {
  auto core = core_.lock();
  if (!core) return;
  core->calls.add("banner.hide", {unit_});
  visible_ = false;
}

void BannerView::set_position(AdPosition position) {
  auto core = core_.lock();
  if (!core) return;
  core->calls.add("banner.set_position", {unit_, std::string(to_string(position))});
  position_ = position;
}

void BannerView::destroy() {
  if (auto core = core_.lock()) core->calls.add("banner.destroy", {unit_});
  // Set even when the core is gone, so the view reads as destroyed either way.
  destroyed_ = true;
  visible_ = false;
}

// ---- interstitial and app-open ads ----

FullScreenAd::FullScreenAd(std::weak_ptr<NetworkCore> core, std::string unit, AdFormat format, AdValue paid)
    : core_(std::move(core)), unit_(std::move(unit)), format_(format), paid_(std::move(paid)) {}

// Needs the ad to be owned by a shared_ptr, since shared_from_this throws otherwise.
template <class... A>
void FullScreenAd::raise(Event<A...>& event, std::type_identity_t<A>... args) {
  if (auto core = core_.lock()) raise_for(core, shared_from_this(), event, args...);
}

void FullScreenAd::show() {
  auto core = core_.lock();
  if (!core) return;
  core->calls.add(format_prefix(format_) + ".show", {unit_});
  if (destroyed_) return;
  // A spent ad is reported as used even while another ad is on screen, because this check comes
  // first.
  if (shown_) {
    raise(on_full_screen_failed, AdError{NetworkErrorCode::ad_already_used, "The ad has already been shown.", "stand-in"});
    return;
  }
  if (core->presenter.showing()) {
    raise(on_full_screen_failed, AdError{NetworkErrorCode::ad_not_ready, "Another full-screen ad is showing.", "stand-in"});
    return;
  }
  // Set after the busy check and before the display failure: an ad refused because another is
  // showing can be tried again, but one that fails to display is spent.
  shown_ = true;
  const AdBehaviour& b = core->settings.behaviour_for(unit_, format_);
  if (b.display_failure) {
    raise(on_full_screen_failed, AdError{NetworkErrorCode(b.display_error), b.display_error_message, "stand-in"});
    return;
  }
  // The presentation's callbacks hold the ad weakly, so they don't keep it alive; if the game
  // drops the ad while it shows, its close and click events are not raised.
  std::weak_ptr<FullScreenAd> self = weak_from_this();
  Presentation p;
  p.kind = format_ == AdFormat::app_open ? FullScreen::app_open : FullScreen::interstitial;
  p.network = "second_network";
  p.unit = unit_;
  p.seconds = b.show_seconds;
  p.takes_focus = b.takes_focus;
  p.returns_focus = b.returns_focus;
  p.on_close = [self](bool) {
    if (auto ad = self.lock()) ad->raise(ad->on_full_screen_closed);
  };
  p.on_click = [self] {
    if (auto ad = self.lock()) ad->raise(ad->on_clicked);
  };
  core->presenter.present(std::move(p));
  raise(on_full_screen_opened);
  raise(on_impression_recorded);
  // The value was fixed when the ad loaded, so showing it does not advance the unit's revenue
  // counter.
  raise(on_paid, paid_);
  if (b.click) raise(on_clicked);
}

void FullScreenAd::destroy() {
  if (auto core = core_.lock()) core->calls.add(format_prefix(format_) + ".destroy", {unit_});
  destroyed_ = true;
}

// ---- the network ----

AdNetwork::AdNetwork(AdNetworkSettings settings, Dispatcher& dispatcher, Presenter& presenter)
    : core_(std::make_shared<NetworkCore>(std::move(settings), dispatcher, presenter)) {}

AdNetwork::~AdNetwork() = default;

const AdNetworkSettings& AdNetwork::settings() const { return core_->settings; }
const CallLog& AdNetwork::calls() const { return core_->calls; }
bool AdNetwork::initialized() const { return core_->initialized; }
bool AdNetwork::set_fill(AdFormat format, bool fill) {
  // This network has no loads for these two formats, so the settings stay untouched and the caller
  // gets false.
  if (format == AdFormat::mrec || format == AdFormat::rewarded) return false;
  core_->settings.set_fill(format, fill);
  return true;
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
  core_->calls.add("initialize");
  // The adapter list is copied now, so the completion reports it as it stood at the call.
  InitializationStatus status{core_->settings.adapters};
  NetworkCore* core = core_.get();
  core_->dispatcher.raise_after(
      core_->settings.init_latency,
      [core, status, on_complete = std::move(on_complete)](std::uint64_t) {
        // Set before the completion runs, so code inside it already reads the network as
        // initialized.
        core->initialized = true;
        if (on_complete) on_complete(status);
      },
      core_);
}

std::shared_ptr<BannerView> AdNetwork::create_banner_view(const std::string& unit, AdSize size, AdPosition position) {
  core_->calls.add("create_banner_view", {unit, to_string(size), std::string(to_string(position))});
  // The view must be shared because its queued work refers to it weakly. Nothing is requested
  // until load is called.
  return std::make_shared<BannerView>(core_, unit, size, position);
}

namespace {

// Decides the outcome when the load is requested and only delivers it after the latency, so a
// later fill change affects later loads only.
template <class Ad>
void load_full_screen(const std::shared_ptr<NetworkCore>& core, AdFormat format, const std::string& unit,
                      std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> on_result) {
  core->calls.add("load_" + format_prefix(format), {unit});
  const AdBehaviour& b = core->settings.behaviour_for(unit, format);
  std::weak_ptr<NetworkCore> weak = core;
  std::function<void(std::uint64_t)> deliver;
  if (b.fill && !b.empty_result) {
    // Drawn only for loads that produce an ad, so failed or empty ones don't use up a turn in the
    // revenue list.
    AdValue paid = core->next_value(unit, format);
    deliver = [weak, unit, format, paid, on_result](std::uint64_t) {
      if (on_result) on_result(std::make_shared<Ad>(weak, unit, format, paid), std::nullopt);
    };
  } else if (b.fill) {
    // Filled but set to come back empty: the caller gets neither an ad nor an error and must
    // handle both being absent.
    deliver = [on_result](std::uint64_t) {
      if (on_result) on_result(nullptr, std::nullopt);
    };
  } else {
    AdError error{NetworkErrorCode(b.error), b.error_message, "stand-in"};
    deliver = [on_result, error](std::uint64_t) {
      if (on_result) on_result(nullptr, error);
    };
  }
  core->dispatcher.raise_after(b.latency, std::move(deliver), core);
}

}  // namespace

void AdNetwork::load_interstitial(const std::string& unit, const AdRequest&, InterstitialLoaded on_result) {
  load_full_screen<InterstitialAd>(core_, AdFormat::interstitial, unit, std::move(on_result));
}

void AdNetwork::load_app_open(const std::string& unit, const AdRequest&, AppOpenLoaded on_result) {
  load_full_screen<AppOpenAd>(core_, AdFormat::app_open, unit, std::move(on_result));
}

}  // namespace sdk
