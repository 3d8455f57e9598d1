/*
 * Plays the part of an ad SDK from settings: a load looks up the behaviour of its unit and format,
 * and the outcome comes back after a latency as an event. Banners and medium rectangles run a load
 * chain that renews itself, while a full-screen unit keeps one ready ad, which a show spends and
 * hands to the presenter. State sits in units_, keyed by the unit identifier alone, so the format
 * is stored beside it. Callbacks given to the dispatcher or presenter carry a watch on lifetime_,
 * because they capture `this` and may outlive it.
 */
#include "sdk/mediation.h"

#include "engine/log.h"

namespace sdk {

std::string_view to_string(BannerPosition position) {
  switch (position) {
    case BannerPosition::top_left: return "top_left";
    case BannerPosition::top_center: return "top_center";
    case BannerPosition::top_right: return "top_right";
    case BannerPosition::centered: return "centered";
    case BannerPosition::center_left: return "center_left";
    case BannerPosition::center_right: return "center_right";
    case BannerPosition::bottom_left: return "bottom_left";
    case BannerPosition::bottom_center: return "bottom_center";
    case BannerPosition::bottom_right: return "bottom_right";
  }
  // Reached only by a value outside the nine enumerators, such as one cast from an integer.
  return "?";
}

namespace {

std::string format_label(AdFormat format) {
  switch (format) {
    case AdFormat::banner: return "BANNER";
    case AdFormat::mrec: return "MREC";
    case AdFormat::interstitial: return "INTER";
    case AdFormat::rewarded: return "REWARDED";
    case AdFormat::app_open: return "APPOPEN";
  }
  return "?";
}

std::string op_name(std::string_view verb, AdFormat format) {
  switch (format) {
    case AdFormat::banner: return std::string(verb) + "_banner";
    case AdFormat::mrec: return std::string(verb) + "_mrec";
    case AdFormat::interstitial: return std::string(verb) + "_interstitial";
    case AdFormat::rewarded: return std::string(verb) + "_rewarded";
    case AdFormat::app_open: return std::string(verb) + "_app_open";
  }
  return std::string(verb);
}

// Banner and medium rectangle would fall through to interstitial too, but show_screen is the one
// caller and gets only full-screen formats.
FullScreen screen_kind(AdFormat format) {
  if (format == AdFormat::rewarded) return FullScreen::rewarded;
  if (format == AdFormat::app_open) return FullScreen::app_open;
  return FullScreen::interstitial;
}

// std::to_string writes six decimals. The zeros go first and then a bare point, so 320 passes from
// "320.000000" through "320." to "320", and 0.5 stays "0.5". The point stops the loop before it
// can eat the zero of 320.
std::string text(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// The dispatcher and the presenter are kept by reference and must outlive this object.
Mediation::Mediation(MediationSettings settings, Dispatcher& dispatcher, Presenter& presenter)
    : settings_(std::move(settings)), dispatcher_(dispatcher), presenter_(presenter) {}

// type_identity_t keeps the arguments out of deduction, so A comes from the event alone and a call
// may pass anything that converts. The arguments are copied into the callback, since the caller's
// ad can be gone when it runs. The event is held by reference, which is why it has to be a member
// of this object, covered by the watch.
template <class... A>
void Mediation::raise(Event<A...>& event, std::type_identity_t<A>... args) {
  dispatcher_.raise_now([&event, args...](std::uint64_t raised) { event.deliver(raised, args...); },
                        lifetime_.watch());
}

const AdBehaviour& Mediation::behaviour(const std::string& unit, AdFormat format) const {
  return settings_.behaviour_for(unit, format);
}

// Builds the ad for one filled request and moves the unit's revenue turn on, so call it once per
// fill. With revenues 0.01 and 0.02, three calls give 0.01, 0.02 and 0.01; an empty list gives 0
// and leaves the turn alone.
AdInfo Mediation::next_ad(const std::string& unit, AdFormat format) {
  const AdBehaviour& b = behaviour(unit, format);
  Unit& u = units_[unit];
  AdInfo ad;
  ad.ad_unit_identifier = unit;
  ad.ad_format = format_label(format);
  ad.network_name = b.network;
  ad.revenue = b.revenue.empty() ? 0.0 : b.revenue[u.revenue_turn++ % b.revenue.size()];
  return ad;
}

AdViewEvents& Mediation::view_events(AdFormat format) { return format == AdFormat::mrec ? mrec_events : banner_events; }

// Rewarded events come back as their FullScreenEvents base, so received_reward has to be reached
// through rewarded_events itself, as screen_closed does.
FullScreenEvents& Mediation::screen_events(AdFormat format) {
  if (format == AdFormat::rewarded) return rewarded_events;
  if (format == AdFormat::app_open) return app_open_events;
  return interstitial_events;
}

// A load already under way keeps its outcome, because the fill flag is read when the load starts.
bool Mediation::set_fill(AdFormat format, bool fill) {
  settings_.set_fill(format, fill);
  return true;
}

// ---- start ----

void Mediation::set_has_user_consent(bool consent) {
  // The stored flag stays empty until the first call, which lets has_user_consent() tell "refused"
  // from "never asked". Loads and shows here go ahead whatever it holds.
  calls_.add("set_has_user_consent", {consent ? "true" : "false"});
  consent_ = consent;
}

void Mediation::set_sdk_key(const std::string& key) {
  calls_.add("set_sdk_key", {key});
  sdk_key_ = key;
}

// Each call is logged, but only the first raises on_initialized, as initializing_ is never
// cleared. Set the key before this: an empty one draws a warning here, though initialisation still
// goes on.
void Mediation::initialize() {
  calls_.add("initialize");
  if (initializing_) return;
  initializing_ = true;
  if (sdk_key_.empty()) engine::log_warning("sdk: mediation initialised without an SDK key");
  dispatcher_.raise_after(
      settings_.init_latency,
      [this](std::uint64_t raised) {
        // Set before the delivery, so a handler that asks initialized() gets true.
        initialized_ = true;
        on_initialized.deliver(raised, SdkConfiguration{true});
      },
      lifetime_.watch());
}

// ---- banners and the medium rectangle ----

AdViewState* Mediation::view(const std::string& unit) {
  // Gives a pointer into units_, whose entries stay where they are when other units are added. It
  // is null for an unknown unit or one without a view; callers then change nothing beyond the call
  // log.
  auto it = units_.find(unit);
  return it != units_.end() && it->second.view ? &*it->second.view : nullptr;
}

// Returns a copy, so later loads don't change what the caller holds.
std::optional<AdViewState> Mediation::ad_view(const std::string& unit) const {
  auto it = units_.find(unit);
  if (it == units_.end()) return std::nullopt;
  return it->second.view;
}

void Mediation::create_banner(const std::string& unit, BannerPosition position) {
  calls_.add("create_banner", {unit, std::string(to_string(position))});
  create_view(AdFormat::banner, unit, position);
}

void Mediation::create_mrec(const std::string& unit, AdViewPosition position) {
  calls_.add("create_mrec", {unit, std::string(to_string(position))});
  create_view(AdFormat::mrec, unit, position);
}

// Creating a unit again replaces its view with a fresh hidden one: width, extra parameters and the
// load count start over and the held ad is dropped. The revenue turn carries on.
void Mediation::create_view(AdFormat format, const std::string& unit, BannerPosition position) {
  Unit& u = units_[unit];
  u.format = format;
  AdViewState state;
  state.unit = unit;
  state.format = format;
  state.position = position;
  u.view = state;
  u.view_ad.reset();
  // The generation goes up before the load. If a second creation takes it from 1 to 2, a result or
  // refresh still pending from generation 1 finds 2 and stops.
  load_view(unit, ++u.generation);
}

// One link of the load chain: a request, its result after the latency, then a refresh that calls
// this again with the same generation. The unit must already have a view, because the count below
// is raised without a check.
void Mediation::load_view(const std::string& unit, int generation) {
  Unit& u = units_[unit];
  const AdFormat format = u.format;
  const AdBehaviour& b = behaviour(unit, format);
  ++u.view->loads;
  // After each result the SDK loads the view again when the unit refreshes.
  auto refresh = [this, unit, generation, seconds = b.refresh] {
    // A refresh time of zero or less ends the chain after this load.
    if (seconds <= 0) return;
    dispatcher_.after(
        seconds,
        [this, unit, generation]() -> Dispatcher::Delivery {
          // The outer step may run on a worker thread, so it touches no state; units_ is read only
          // in the delivery it returns.
          return [this, unit, generation] {
            auto it = units_.find(unit);
            if (it != units_.end() && it->second.generation == generation) load_view(unit, generation);
          };
        },
        lifetime_.watch());
  };
  if (b.fill) {
    // Drawn at the request, not at the result, so revenues follow the order of requests, and a
    // result dropped later has still used its turn.
    AdInfo ad = next_ad(unit, format);
    dispatcher_.raise_after(
        b.latency,
        [this, unit, generation, format, ad, refresh](std::uint64_t raised) {
          Unit& u = units_[unit];
          // A result for a replaced view returns before refresh(), so the old chain ends here with
          // no event.
          if (u.generation != generation || !u.view) return;
          u.view->loaded = true;
          u.view_ad = ad;
          view_events(format).loaded.deliver(raised, unit, ad);
          // A refresh that fills while the view is visible is a new impression; a hidden view gets
          // its impression from show_view.
          if (u.view->visible) view_impression(unit);
          refresh();
        },
        lifetime_.watch());
  } else {
    ErrorInfo error{ErrorCode(b.error), b.error_message};
    dispatcher_.raise_after(
        b.latency,
        [this, unit, generation, format, error, refresh](std::uint64_t raised) {
          if (units_[unit].generation != generation) return;
          // A failure leaves the view's loaded flag and ad as they were, so a failed refresh
          // doesn't take away the ad from an earlier load.
          view_events(format).load_failed.deliver(raised, unit, error);
          refresh();
        },
        lifetime_.watch());
  }
}

// Raises the revenue first and then, when the unit's behaviour asks for it, a click on the same
// ad. Without a held ad there is nothing to report.
void Mediation::view_impression(const std::string& unit) {
  Unit& u = units_[unit];
  if (!u.view_ad) return;
  AdViewEvents& events = view_events(u.format);
  raise(events.revenue_paid, unit, *u.view_ad);
  if (behaviour(unit, u.format).click) raise(events.clicked, unit, *u.view_ad);
}

// Showing a view that is already visible earns no second impression. One that is still loading is
// only marked visible, and the load result raises the impression. A show after a hide counts
// again.
void Mediation::show_view(const std::string& unit) {
  AdViewState* v = view(unit);
  if (!v || v->visible) return;
  v->visible = true;
  if (v->loaded) view_impression(unit);
}

void Mediation::set_banner_extra_parameter(const std::string& unit, const std::string& key, const std::string& value) {
  calls_.add("set_banner_extra_parameter", {unit, key, value});
  if (AdViewState* v = view(unit)) {
    // Keys stay unique: a repeated key gets its new value in place, a new one goes to the end.
    // Setting a=1, b=2 and a=3 leaves a=3, b=2.
    for (auto& [k, val] : v->extra_parameters)
      if (k == key) {
        val = value;
        return;
      }
    v->extra_parameters.emplace_back(key, value);
  }
}

void Mediation::set_banner_width(const std::string& unit, float width) {
  calls_.add("set_banner_width", {unit, text(width)});
  if (AdViewState* v = view(unit)) v->width = width;
}

void Mediation::show_banner(const std::string& unit) {
  calls_.add("show_banner", {unit});
  show_view(unit);
}

void Mediation::hide_banner(const std::string& unit) {
  calls_.add("hide_banner", {unit});
  // Hiding leaves the generation alone, so the view goes on loading and refreshing out of sight.
  if (AdViewState* v = view(unit)) v->visible = false;
}

void Mediation::update_banner_position(const std::string& unit, BannerPosition position) {
  calls_.add("update_banner_position", {unit, std::string(to_string(position))});
  if (AdViewState* v = view(unit)) v->position = position;
}

void Mediation::show_mrec(const std::string& unit) {
  calls_.add("show_mrec", {unit});
  show_view(unit);
}

void Mediation::hide_mrec(const std::string& unit) {
  calls_.add("hide_mrec", {unit});
  if (AdViewState* v = view(unit)) v->visible = false;
}

void Mediation::update_mrec_position(const std::string& unit, AdViewPosition position) {
  calls_.add("update_mrec_position", {unit, std::string(to_string(position))});
  if (AdViewState* v = view(unit)) v->position = position;
}

// ---- full-screen formats ----

void Mediation::load_interstitial(const std::string& unit) { load_screen(AdFormat::interstitial, unit); }
void Mediation::load_rewarded(const std::string& unit) { load_screen(AdFormat::rewarded, unit); }
void Mediation::load_app_open(const std::string& unit) { load_screen(AdFormat::app_open, unit); }

bool Mediation::is_interstitial_ready(const std::string& unit) const { return is_ready(AdFormat::interstitial, unit); }
bool Mediation::is_rewarded_ready(const std::string& unit) const { return is_ready(AdFormat::rewarded, unit); }
bool Mediation::is_app_open_ready(const std::string& unit) const { return is_ready(AdFormat::app_open, unit); }

// custom_data goes no further than the call log, while the placement travels on with the ad into
// the events.
void Mediation::show_interstitial(const std::string& unit, const std::string& placement, const std::string& custom_data) {
  calls_.add("show_interstitial", {unit, placement, custom_data});
  show_screen(AdFormat::interstitial, unit, placement);
}

void Mediation::show_rewarded(const std::string& unit, const std::string& placement, const std::string& custom_data) {
  calls_.add("show_rewarded", {unit, placement, custom_data});
  show_screen(AdFormat::rewarded, unit, placement);
}

void Mediation::show_app_open(const std::string& unit, const std::string& placement, const std::string& custom_data) {
  calls_.add("show_app_open", {unit, placement, custom_data});
  show_screen(AdFormat::app_open, unit, placement);
}

// The format is compared because units_ is keyed by identifier alone: a unit last loaded as
// rewarded is not ready as an interstitial. Using find keeps a mere question from adding an entry.
bool Mediation::is_ready(AdFormat format, const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.format == format && it->second.ready.has_value();
}

void Mediation::load_screen(AdFormat format, const std::string& unit) {
  calls_.add(op_name("load", format), {unit});
  units_[unit].format = format;
  const AdBehaviour& b = behaviour(unit, format);
  // Every request gets its own result; a load while an ad is ready replaces it when it fills.
  if (b.fill) {
    AdInfo ad = next_ad(unit, format);
    dispatcher_.raise_after(
        b.latency,
        [this, unit, format, ad](std::uint64_t raised) {
          units_[unit].ready = ad;
          screen_events(format).loaded.deliver(raised, unit, ad);
        },
        lifetime_.watch());
  } else {
    // A failed load touches no unit state, so an ad that was ready before can still be shown.
    ErrorInfo error{ErrorCode(b.error), b.error_message};
    dispatcher_.raise_after(
        b.latency,
        [this, unit, format, error](std::uint64_t raised) { screen_events(format).load_failed.deliver(raised, unit, error); },
        lifetime_.watch());
  }
}

// Refusals come as display_failed events, tested in this order: no ready ad of this format,
// another screen showing, a display failure set for the unit. The first two leave a stored ad
// where it is; the third spends it, just as a real show does.
void Mediation::show_screen(AdFormat format, const std::string& unit, const std::string& placement) {
  FullScreenEvents& events = screen_events(format);
  Unit& u = units_[unit];
  if (u.format != format || !u.ready) {
    AdInfo none;
    none.ad_unit_identifier = unit;
    none.ad_format = format_label(format);
    raise(events.display_failed, unit, ErrorInfo{ErrorCode::fullscreen_ad_not_ready, "No ad is ready to show"}, none);
    return;
  }
  if (presenter_.showing()) {
    raise(events.display_failed, unit,
          ErrorInfo{ErrorCode::fullscreen_ad_already_showing, "Another full-screen ad is showing"}, *u.ready);
    return;
  }
  // Copied before the reset below destroys the stored ad; the placement is known only now, at the
  // show.
  AdInfo ad = *u.ready;
  ad.placement = placement;
  u.ready.reset();
  // A copy, not a reference: on_close uses these values when the screen ends, and set_fill may
  // have changed the settings by then.
  const AdBehaviour b = behaviour(unit, format);
  if (b.display_failure) {
    raise(events.display_failed, unit, ErrorInfo{ErrorCode(b.display_error), b.display_error_message}, ad);
    return;
  }
  Presentation p;
  p.kind = screen_kind(format);
  p.network = "mediation";
  p.unit = unit;
  p.seconds = b.show_seconds;
  p.rewarded = format == AdFormat::rewarded;
  p.takes_focus = b.takes_focus;
  p.returns_focus = b.returns_focus;
  // The presenter is given no separate watch, so both callbacks test it themselves before they
  // touch `this`.
  p.on_close = [this, alive = lifetime_.watch(), format, unit, ad, b](bool watched) {
    if (!alive.expired()) screen_closed(format, unit, ad, b, watched);
  };
  p.on_click = [this, alive = lifetime_.watch(), format, unit, ad] {
    if (!alive.expired()) raise(screen_events(format).clicked, unit, ad);
  };
  // The result needs no check: showing() was empty above, and nothing in between opens a screen.
  presenter_.present(std::move(p));
  raise(events.revenue_paid, unit, ad);  // the impression
  if (b.click) raise(events.clicked, unit, ad);
}

// Raises `hidden`, with the reward on the side of it that the settings choose. Watched to the end
// with after_close and duplicate_reward, a rewarded ad raises hidden, reward, reward; closed
// early, it raises hidden alone.
void Mediation::screen_closed(AdFormat format, const std::string& unit, const AdInfo& ad, const AdBehaviour& b,
                              bool watched) {
  // A rewarded ad pays only when it was left up to the end.
  const bool pays = format == AdFormat::rewarded && watched;
  const Reward reward{b.reward_label, b.reward_amount};
  const int times = b.duplicate_reward ? 2 : 1;
  auto pay = [&] {
    for (int i = 0; i < times; ++i) raise(rewarded_events.received_reward, unit, reward, ad);
  };
  if (pays && b.reward == RewardTiming::before_close) pay();
  raise(screen_events(format).hidden, unit, ad);
  if (pays && b.reward == RewardTiming::after_close) pay();
}

}  // namespace sdk
