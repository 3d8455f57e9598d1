/*
 * Loads and shows ads for the run through two SDKs: a mediation SDK and a second network with its
 * own banner, interstitial and two app-open slots. The first frame initializes mediation, whose
 * ready event registers listeners; LoadAllAds then requests the ads and starts the second network.
 * Each show method checks its gates (consent hold, connection, remote switches, memory) before
 * touching an SDK, and asks for a load when mediation, the second network's banner or an app-open
 * slot has nothing ready. SDK callbacks return through Guarded handlers, which update the shared
 * status flags, restore the game's time scale and sound, and request the next ad.
 */
#include "game/services/Ads_Manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/application.h"
#include "engine/audio.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "game/shared/keys.h"
#include "sdk/services.h"

namespace {

// Throws MissingReference when the run has no services, so methods that can run without them, such
// as the hides, on_application_focus and InitializeMaxlovin, test sdk::services() themselves
// first.
sdk::Services& Services() {
  sdk::Services* s = sdk::services();
  if (!s) throw engine::MissingReference("the run has no ad services");
  return *s;
}

/// "Banner ad received a paid event. (currency: USD, value: 420" — the line has no closing parenthesis.
void LogPaid(const char* what, const sdk::AdValue& value) {
  engine::log_info(std::string(what) + " (currency: " + value.currency_code + ", value: " + std::to_string(value.value));
}

}  // namespace

// ---- the reward callback ------------------------------------------------------------------------

Ads_Manager::RewardUserDelegate::RewardUserDelegate(engine::Component& owner, std::string operation)
    : owner_(&owner), owner_type_(owner.type_name()), operation_(std::move(operation)) {}

// Runs when the SDK reports the reward, which can be long after the delegate was built. An empty
// operation name means the caller wants no callback, and that case returns before the owner is
// looked up.
void Ads_Manager::RewardUserDelegate::operator()() const {
  if (operation_.empty()) return;
  engine::Component* owner = owner_.try_get();
  // The screen that asked may have unloaded while the video played: nothing is granted to it.
  if (!owner || owner->is_being_destroyed()) {
    engine::log_info("Reward skipped: " + name() + " is gone");
    return;
  }
  // The call goes by name, so the owner's type must have registered an operation under exactly
  // this string.
  owner->call(operation_);
}

// ---- operations by name -------------------------------------------------------------------------

void Ads_Manager::register_operations(engine::Operations<Ads_Manager>& ops) {
  // These strings are a contract: the retry timers call invoke("LoadInterstitial") and
  // invoke("LoadRewardedVideo"), so a renamed entry has to be renamed there too.
  ops.add("LoadAllAds", &Ads_Manager::LoadAllAds);
  ops.add("ReportConsent", &Ads_Manager::ReportConsent);
  ops.add("ShowSmallBanner", &Ads_Manager::ShowSmallBanner);
  ops.add("ShowSmallBanner2", &Ads_Manager::ShowSmallBanner2);
  ops.add("HideSmallBanner", &Ads_Manager::HideSmallBanner);
  ops.add("HideSmallBanner2", &Ads_Manager::HideSmallBanner2);
  ops.add("ShowMediumBanner", &Ads_Manager::ShowMediumBanner);
  ops.add("HideMediumBanner", &Ads_Manager::HideMediumBanner);
  ops.add("ShowInterstitial", &Ads_Manager::ShowInterstitial);
  ops.add("ShowAdmobInterstitial", &Ads_Manager::ShowAdmobInterstitial);
  ops.add("LoadInterstitial", &Ads_Manager::LoadInterstitial);
  ops.add("LoadRewardedVideo", &Ads_Manager::LoadRewardedVideo);
  ops.add("LoadAppOpen", &Ads_Manager::LoadAppOpen);
  ops.add("ShowAppOpen", &Ads_Manager::ShowAppOpen);
  ops.add("ShowAdmobAppOpenAd", &Ads_Manager::ShowAdmobAppOpenAd);
  ops.add("ShowAdmobAppOpenAd2", &Ads_Manager::ShowAdmobAppOpenAd2);
  ops.add("HideAdmobSmallBanner", &Ads_Manager::HideAdmobSmallBanner);
  // The cast picks the overload without arguments; the bare name is ambiguous because another
  // overload takes a BannerPos.
  ops.add("ShowAdmobSmallBanner", static_cast<void (Ads_Manager::*)()>(&Ads_Manager::ShowAdmobSmallBanner));
}

// ---- handlers -----------------------------------------------------------------------------------

template <class F>
auto Ads_Manager::Guarded(std::string_view name, F fn) {
  // Wraps a handler so that an SDK may keep it longer than this manager lives. The lambda holds a
  // Ref instead of `this` and looks it up on each event; once the manager is gone the event is
  // dropped. The name is copied into a std::string because the string_view argument need not
  // outlive this call. `fn` gets the manager as its first argument and the event's own arguments
  // after it.
  engine::Ref<Ads_Manager> self(this);
  return [self, name = std::string(name), fn](const auto&... args) {
    if (Ads_Manager* m = self.try_get()) m->world().run_guarded(*m, name, [&] { fn(*m, args...); });
  };
}

// Subscribes a guarded handler and records how to undo it. Use it for events owned by the services
// object itself; events of a single ad object are subscribed directly in the Subscribe methods and
// are not recorded here.
template <class... A, class F>
void Ads_Manager::Listen(sdk::Event<A...>& event, std::string_view name, F fn) {
  int id = event.subscribe(Guarded(name, fn));
  sdk::Event<A...>* e = &event;
  // The closure keeps a raw pointer to the event, so it may only run while the services that own
  // the event still exist. subscribed_to_ remembers which services those were.
  unsubscribe_.push_back([e, id] { e->unsubscribe(id); });
  subscribed_to_ = sdk::services();
}

// Comparing the pointer with the current services covers two cases: services already gone (null)
// and services replaced by another object. In both the stored event pointers must not be followed,
// so the closures are discarded without being run.
void Ads_Manager::on_destroy() {
  // The services may already be gone when the world is torn down after them.
  if (subscribed_to_ && sdk::services() == subscribed_to_)
    for (auto& unsubscribe : unsubscribe_) unsubscribe();
  unsubscribe_.clear();
  subscribed_to_ = nullptr;
}

// ---- gates --------------------------------------------------------------------------------------

bool Ads_Manager::Online() const { return engine::app().online(); }
// The remote master switch. Rewarded videos are the exception: neither their load nor their show
// asks it.
bool Ads_Manager::Master() const { return remoteSetting->adInitialization; }
// Result of the memory test in awake. The second network's loads and shows ask this gate; the
// mediation ones do not.
bool Ads_Manager::Memory() const { return adsStatus.get() == AdType::Ads; }

// ---- wake and first frame -----------------------------------------------------------------------

sdk::AdPosition Ads_Manager::AdmobPosition(BannerPos position) {
  switch (position) {
    case BannerPos::Top: return sdk::AdPosition::top;
    case BannerPos::TopLeft: return sdk::AdPosition::top_left;
    case BannerPos::TopRight: return sdk::AdPosition::top_right;
    case BannerPos::Bottom: return sdk::AdPosition::bottom;
    case BannerPos::BottomLeft: return sdk::AdPosition::bottom_left;
    case BannerPos::BottomRight: return sdk::AdPosition::bottom_right;
  }
  // Reached for a value outside the named cases, for example one cast from an unexpected integer;
  // such a banner goes to the top.
  return sdk::AdPosition::top;
}

void Ads_Manager::awake() {
  engine::app().set_sleep_timeout(engine::sleep_timeout::never_sleep);
  // One manager serves the whole run; a copy in a reloaded first scene removes itself.
  if (Ads_Manager* live = instance.get().try_get(); live && live != this) {
    world().destroy(engine::Ref<engine::Object>(&object()));
  } else {
    instance = engine::Ref<Ads_Manager>(this);
    world().keep_across_scenes(object());
  }
  // The limit is exclusive: a device reporting 1024 MB gets NoAds, one reporting 1025 MB gets Ads.
  if (engine::app().system_memory_mb() > 1024) {
    engine::log_info("QZ >> System Memory is greater than 1024, Showing Ads");
    adsStatus = AdType::Ads;
  } else {
    engine::log_info("QZ >> System Memory is less than or equal to 1024, Not Showing Ads");
    adsStatus = AdType::NoAds;
  }
  // The size has to be chosen before the first LoadAdmobBannerAd, since it is passed when the view
  // is created. The adaptive size is computed from the screen width at this moment and is not
  // recomputed in this method's callers later.
  switch (_AdmobBannerSize) {
    case BannerSize::Small: bannerSize = sdk::AdSize::banner(); break;
    case BannerSize::Smart: bannerSize = sdk::AdSize::smart_banner(); break;
    case BannerSize::LeaderBoard: bannerSize = sdk::AdSize::leaderboard(); break;
    case BannerSize::Adaptive: bannerSize = sdk::AdSize::anchored_adaptive(engine::app().screen_width()); break;
  }
  AdmobBannerPos = AdmobPosition(_AdmobBannerPos);
}

void Ads_Manager::start() {
  world().keep_across_scenes(object());
  instance = engine::Ref<Ads_Manager>(this);
  InitializeMaxlovin();
}

// Looks for the consent answer in three places, and the first one that has an answer wins. A
// stored ConsentAd decides alone: with 0 stored the result is false even if the consent SDK says
// obtained. Without it, the SDK's obtained or required status decides. Any other status, or a run
// without services, falls back to Consent_Check, where every non-zero value counts as yes.
bool Ads_Manager::RecordedConsent() {
  engine::PrefsStore& prefs = engine::prefs();
  if (prefs.has_key(keys::ConsentAd)) return prefs.get_int(keys::ConsentAd) == 1;
  if (sdk::Services* s = sdk::services()) {
    const sdk::ConsentStatus status = s->consent().status();
    if (status == sdk::ConsentStatus::obtained) return true;
    if (status == sdk::ConsentStatus::required) return false;  // asked for and not given yet
  }
  return prefs.get_int(keys::Consent_Check) != 0;
}

// Each method that shows a full-screen ad calls this first, so a held request ends here with a log
// line. Nothing is queued by this check; only first-load app-open ads are remembered, in
// heldFirstOpen.
bool Ads_Manager::FullScreenHeld() const {
  if (fullScreenHeld) engine::log_info("Full-screen ad held until the consent answer");
  return fullScreenHeld;
}

void Ads_Manager::ReleaseFullScreenAds() {
  // The held requests are copied before the hold is lifted, so the shows below do not depend on
  // what HoldFullScreenAds leaves in the field.
  const HeldFirstOpen held = heldFirstOpen;
  // Has to come before the shows: while fullScreenHeld is true each of them would return at
  // FullScreenHeld.
  HoldFullScreenAds(false);
  if (held.mediation) ShowAppOpen();
  if (held.slot1) ShowAdmobAppOpen(1);
  if (held.slot2) ShowAdmobAppOpen(2);
}

// Reads the consent anew at each call, so calling it again after an answer is enough to pass the
// change on. It needs the services and throws without them.
void Ads_Manager::ReportConsent() { Services().mediation().set_has_user_consent(RecordedConsent()); }

void Ads_Manager::InitializeMaxlovin() {
  if (!sdk::services()) {
    engine::log_warning("Ads_Manager: this run has no ad services; no ad will be shown");
    return;
  }
  sdk::Mediation& mediation = Services().mediation();
  // Consent goes to the SDK before initialize, so that the SDK starts with the player's answer
  // already set.
  ReportConsent();
  engine::log_info("Initial Max AppLovin");
  // Subscribed before initialize is called, so the ready event cannot fire without a listener.
  Listen(mediation.on_initialized, "OnMaxInitialized",
         [](Ads_Manager& m, const sdk::SdkConfiguration& c) { m.OnMaxInitialized(c); });
  mediation.set_sdk_key(MaxSdkKey);
  mediation.initialize();
}

void Ads_Manager::OnMaxInitialized(const sdk::SdkConfiguration&) {
  engine::log_info("InitSuccess");
  if (!Online()) return;  // nothing registers later in the run
  // The inspector flags split the formats between the SDKs. With isAdmobBanner or isAdmobAppOpen
  // set, mediation registers no listeners for that format, and LoadAllAds skips its mediation load
  // in the same way. Medium banner, interstitial and rewarded video are registered in either case.
  if (!isAdmobBanner) {
    InitializeSmallBanner();
    if (isDoubleBannerBanner) InitializeSmallBanner2();
  }
  if (!isAdmobAppOpen) InitializeAppOppen();
  InitializeMediumBanner();
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

// Requests the first ads of each format except the rewarded video, whose first load comes from
// InitializeRewardedAds. The second network is started last, and its own loads follow only after
// it reports a ready adapter.
void Ads_Manager::LoadAllAds() {
  if (!isAdmobBanner) {
    LoadSmallBanner();
    if (remoteSetting->bannerad2) LoadSmallBanner2();
  }
  if (!isAdmobAppOpen) LoadAppOpen();
  LoadMediumBanner();
  LoadInterstitial();
  InitializeAdmob();
}

void Ads_Manager::on_disable() {
  // Destroying the view alone would not be enough: LoadAdmobSmallBanner refuses while
  // isSmallBannerLoaded is set or the status is Loading, so both are reset to let a later request
  // through.
  DestroyBannerAd();
  smallBannerStatus = AdLoadingStatus::NotLoaded;
  isSmallBannerLoaded = false;
}

// ---- focus and the gap checks -------------------------------------------------------------------

void Ads_Manager::on_application_focus(bool focus) {
  // Only the return of focus matters. The sound is resumed and consent reported on each return,
  // while the app-open ad below must also pass the first-open and gap tests.
  if (!focus) return;
  engine::audio().set_listener_paused(false);
  // A consent form takes the focus while it shows; its answer goes to the network when it is back.
  if (sdk::services()) ReportConsent();
  if (firstOpen) return;  // the first app-open ad of the run comes from its first load
  // Must stay after the firstOpen test, because a successful check also restarts the gap. Asked
  // earlier, it would use up the gap on a return that shows no ad.
  if (!isDealayCompleteForAppOpenAds()) return;
  if (isAdmobAppOpen) {
    ShowAdmobAppOpenAd();
    ShowAdmobAppOpenAd2();
  } else {
    ShowAppOpen();
  }
}

// Tells whether more than 7 seconds lie between the stamp and now; exactly 7.0 is not enough.
// Although the stamp comes in by reference, it is only read: the callers write the new time
// themselves.
bool Ads_Manager::GapPassed(Clock::time_point& stamp) {
  const Clock::time_point now = world().utc_now();
  // The never-set stamp is the earliest date: any gap from it has passed, and now - min would overflow.
  const bool passed = stamp == EarliestDate || std::chrono::duration<double>(now - stamp).count() > 7.0;
  return passed;
}

// A check with a side effect: a true result stamps the current time. If the gap has passed, the
// first call returns true and a second one right after it returns false, so ask once per decision
// and keep the answer. A false result leaves the stamp alone, so repeated early calls do not push
// the gap further away.
bool Ads_Manager::isDealayCompleteForAppOpenAds() {
  if (!GapPassed(TimeForAppOpenAds.get())) return false;
  setTime1ForAds();
  return true;
}

// Same rule as the app-open check but with its own stamp, so an interstitial gap does not delay an
// app-open ad or the other way round.
bool Ads_Manager::isDealayCompleteForInterAds() {
  if (!GapPassed(TimeForInterAds.get())) return false;
  setTime1ForInterAds();
  return true;
}

void Ads_Manager::setTime1ForAds() { TimeForAppOpenAds = world().utc_now(); }
void Ads_Manager::setTime1ForInterAds() { TimeForInterAds = world().utc_now(); }

// ---- shows and hides ----------------------------------------------------------------------------

void Ads_Manager::ShowSmallBanner() {
  // isBannerShowing really means that a banner has loaded: the loaded event sets it, a failed load
  // clears it, and hiding leaves it as it is. A call before the first load therefore does nothing,
  // and the loaded handler shows the banner if isShowBanner asks for it.
  if (!Online() || !Master() || !remoteSetting->bannerad || !isBannerShowing) return;
  Services().mediation().show_banner(LovinBanner);
  engine::log_info("Show Banner");
}

void Ads_Manager::ShowSmallBanner2() {
  if (!Online() || !Master() || !remoteSetting->bannerad2 || !isBanner2Showing) return;
  Services().mediation().show_banner(LovinBanner2);
  engine::log_info("Show Banner2");
}

void Ads_Manager::HideSmallBanner() {
  if (!sdk::services()) return;  // a panel closing as the run ends, after the services
  Services().mediation().hide_banner(LovinBanner);
  engine::log_info("Hide Banner");
}

void Ads_Manager::HideSmallBanner2() {
  if (!sdk::services()) return;  // a panel closing as the run ends, after the services
  Services().mediation().hide_banner(LovinBanner2);
  engine::log_info("Hide Banner2");
}

void Ads_Manager::ShowMediumBanner() {
  if (!Online() || !Master() || !remoteSetting->mediumbanner || !isMRecShowing) return;
  engine::log_info("Show MRec AppLovin");
  Services().mediation().show_mrec(LovinMRec);
}

void Ads_Manager::HideMediumBanner() {
  if (!sdk::services()) return;  // a panel closing as the run ends, after the services
  engine::log_info("Hide MRec AppLovin");
  Services().mediation().hide_mrec(LovinMRec);
}

// Saves the game's time scale just before a full-screen ad is shown; the event handlers put it
// back through RestoreTimeScale. There is one saved value for all formats, so a new show
// overwrites the previous one.
void Ads_Manager::NoteTimeScale() { timeScaleAtOpen_ = engine::time().scale; }

void Ads_Manager::RestoreTimeScale() { engine::time().scale = timeScaleAtOpen_; }

// Shows an interstitial only if one is already loaded. Otherwise the call turns into a load
// request and nothing appears this time, so the caller cannot count on an ad or on a dismissed
// event following.
void Ads_Manager::ShowInterstitial() {
  if (FullScreenHeld()) return;
  if (!Online() || !Master() || !remoteSetting->interstitialad) return;
  engine::log_info("Inters AppLovin Show Call");
  sdk::Mediation& mediation = Services().mediation();
  if (mediation.is_interstitial_ready(LovinInterstitial)) {
    engine::log_info("Inters AppLovin Will Display");
    NoteTimeScale();
    mediation.show_interstitial(LovinInterstitial);
  } else {
    engine::log_info("Inters AppLovin Not Loaded");
    LoadInterstitial();
  }
}

// Stores the callback and shows the video if one is ready. There is no remote switch here, only
// the consent hold and the connection. Those two early returns also drop the callback without
// telling the caller.
void Ads_Manager::ShowRewardedVideo(RewardUserDelegate callback) {
  if (FullScreenHeld()) return;
  if (!Online()) return;
  engine::log_info("Reward AppLovin Show Call");
  sdk::Mediation& mediation = Services().mediation();
  if (mediation.is_rewarded_ready(LovinRewarded)) {
    engine::log_info("Reward AppLovin Will Display");
    // Stored before the show, because the reward event reads NotifyReward. It replaces the
    // callback of the previous video, and it is set only when a video is ready.
    NotifyReward = std::move(callback);
    NoteTimeScale();
    mediation.show_rewarded(LovinRewarded);
  } else {
    // Not queued: the callback is dropped and the caller is not told.
    engine::log_info("Reward AppLovin Not Loaded");
    LoadRewardedVideo();
  }
}

void Ads_Manager::ShowAdmobInterstitial() {
  if (FullScreenHeld()) return;
  if (!isAdmobInitialized || !Memory() || !Master() || !remoteSetting->interstitialad) return;
  // The connection only changes the log text here: an interstitial that is already loaded may be
  // shown offline.
  engine::log_info(Online() ? "QZ >> Admob:iad:ShowCall" : "QZ >> Admob:iad:ShowCall:Offline");
  if (IsInterstitialAdAvailable()) {
    engine::log_info("QZ >> Admob:iad:WillDisplay");
    NoteTimeScale();
    interstitialAd->show();
  } else {
    engine::log_info("QZ >> Admob:Interstitial Ad No Inventory.");
  }
}

// A pointer alone does not count: an ad object can remain after it was shown, and can_show tells
// whether it is still usable.
bool Ads_Manager::IsInterstitialAdAvailable() const { return interstitialAd && interstitialAd->can_show(); }
bool Ads_Manager::IsInterstitialAdReady() const { return IsInterstitialAdAvailable(); }

// ---- mediation: registration --------------------------------------------------------------------

void Ads_Manager::InitializeSmallBanner() {
  sdk::AdViewEvents& e = Services().mediation().banner_events;
  Listen(e.loaded, "OnBannerAdLoadedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnBannerAdLoadedEvent(u, i); });
  Listen(e.load_failed, "OnBannerAdFailedEvent", [](Ads_Manager& m, auto& u, auto& x) { m.OnBannerAdFailedEvent(u, x); });
  Listen(e.clicked, "OnBannerAdClickedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnBannerAdClickedEvent(u, i); });
  Listen(e.revenue_paid, "OnAdRevenuePaidEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAdRevenuePaidEvent(u, i); });
}

void Ads_Manager::InitializeSmallBanner2() {
  sdk::AdViewEvents& e = Services().mediation().banner_events;
  Listen(e.loaded, "OnBannerAdLoadedEvent2", [](Ads_Manager& m, auto& u, auto& i) { m.OnBannerAdLoadedEvent2(u, i); });
  Listen(e.load_failed, "OnBannerAdFailedEvent2",
         [](Ads_Manager& m, auto& u, auto& x) { m.OnBannerAdFailedEvent2(u, x); });
  // No revenue_paid listener here. Both banners share the same banner_events object, so
  // InitializeSmallBanner's listener already hears the payments and a second one would report each
  // of them twice.
  Listen(e.clicked, "OnBannerAdClickedEvent2", [](Ads_Manager& m, auto& u, auto& i) { m.OnBannerAdClickedEvent2(u, i); });
}

void Ads_Manager::InitializeMediumBanner() {
  sdk::AdViewEvents& e = Services().mediation().mrec_events;
  Listen(e.loaded, "OnMRecAdLoadedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnMRecAdLoadedEvent(u, i); });
  Listen(e.load_failed, "OnMRecAdFailedEvent", [](Ads_Manager& m, auto& u, auto& x) { m.OnMRecAdFailedEvent(u, x); });
  Listen(e.clicked, "OnMRecAdClickedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnMRecAdClickedEvent(u, i); });
  Listen(e.revenue_paid, "OnAdRevenuePaidEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAdRevenuePaidEvent(u, i); });
}

void Ads_Manager::InitializeInterstitialAds() {
  engine::log_info("Initial Inters AppLovin");
  sdk::FullScreenEvents& e = Services().mediation().interstitial_events;
  Listen(e.loaded, "OnInterstitialLoadedEvent",
         [](Ads_Manager& m, auto& u, auto& i) { m.OnInterstitialLoadedEvent(u, i); });
  Listen(e.load_failed, "OnInterstitialFailedEvent",
         [](Ads_Manager& m, auto& u, auto& x) { m.OnInterstitialFailedEvent(u, x); });
  Listen(e.display_failed, "InterstitialFailedToDisplayEvent",
         [](Ads_Manager& m, auto& u, auto& x, auto& i) { m.InterstitialFailedToDisplayEvent(u, x, i); });
  Listen(e.hidden, "OnInterstitialDismissedEvent",
         [](Ads_Manager& m, auto& u, auto& i) { m.OnInterstitialDismissedEvent(u, i); });
  Listen(e.revenue_paid, "OnAdRevenuePaidEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAdRevenuePaidEvent(u, i); });
  Listen(e.clicked, "OnInterstitialAdClickedEvent",
         [](Ads_Manager& m, auto& u, auto& i) { m.OnInterstitialAdClickedEvent(u, i); });
}

void Ads_Manager::InitializeRewardedAds() {
  engine::log_info("Initial Reward AppLovin");
  sdk::RewardedEvents& e = Services().mediation().rewarded_events;
  Listen(e.loaded, "OnRewardedAdLoadedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnRewardedAdLoadedEvent(u, i); });
  Listen(e.load_failed, "OnRewardedAdFailedEvent",
         [](Ads_Manager& m, auto& u, auto& x) { m.OnRewardedAdFailedEvent(u, x); });
  Listen(e.display_failed, "OnRewardedAdFailedToDisplayEvent",
         [](Ads_Manager& m, auto& u, auto& x, auto& i) { m.OnRewardedAdFailedToDisplayEvent(u, x, i); });
  Listen(e.clicked, "OnRewardedAdClickedEvent",
         [](Ads_Manager& m, auto& u, auto& i) { m.OnRewardedAdClickedEvent(u, i); });
  Listen(e.hidden, "OnRewardedAdDismissedEvent",
         [](Ads_Manager& m, auto& u, auto& i) { m.OnRewardedAdDismissedEvent(u, i); });
  Listen(e.received_reward, "OnRewardedAdReceivedRewardEvent",
         [](Ads_Manager& m, auto& u, auto& r, auto& i) { m.OnRewardedAdReceivedRewardEvent(u, r, i); });
  Listen(e.revenue_paid, "OnAdRevenuePaidEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAdRevenuePaidEvent(u, i); });
  // The load comes after the subscriptions, so its loaded or failed event finds a listener.
  LoadRewardedVideo();
}

void Ads_Manager::InitializeAppOppen() {
  engine::log_info("Initial AppOpen AppLovin");
  sdk::FullScreenEvents& e = Services().mediation().app_open_events;
  Listen(e.hidden, "OnAppOpenDismissedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAppOpenDismissedEvent(u, i); });
  Listen(e.clicked, "OnAppOpenClickedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAppOpenClickedEvent(u, i); });
  Listen(e.revenue_paid, "OnAdRevenuePaidEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAdRevenuePaidEvent(u, i); });
  Listen(e.loaded, "OnAppOpenLoadedEvent", [](Ads_Manager& m, auto& u, auto& i) { m.OnAppOpenLoadedEvent(u, i); });
}

// ---- mediation: creation and loads --------------------------------------------------------------

void Ads_Manager::LoadSmallBanner() {
  engine::log_info("Initialized Banner");
  sdk::Mediation& mediation = Services().mediation();
  // The remote switch picks between an adaptive banner, fixed at the bottom centre, and one 300
  // wide at the inspector's position. With the adaptive one _BannerPosition is not used at
  // creation.
  if (remoteSetting->adaptiveBanner) {
    mediation.create_banner(LovinBanner, sdk::BannerPosition::bottom_center);
    mediation.set_banner_extra_parameter(LovinBanner, "adaptive_banner", "true");
  } else {
    mediation.create_banner(LovinBanner, _BannerPosition);
    mediation.set_banner_width(LovinBanner, 300);
  }
}

void Ads_Manager::LoadSmallBanner2() {
  engine::log_info("Initialized Banner");
  sdk::Mediation& mediation = Services().mediation();
  mediation.create_banner(LovinBanner2, _BannerPosition2);
  mediation.set_banner_extra_parameter(LovinBanner2, "adaptive_banner", "false");
  mediation.set_banner_width(LovinBanner2, 300);
}

void Ads_Manager::LoadMediumBanner() {
  engine::log_info("Initial MRec AppLovin");
  Services().mediation().create_mrec(LovinMRec, _MRecPosition);
}

void Ads_Manager::LoadInterstitial() {
  // The gates are tested again at each call, including the delayed ones from
  // OnInterstitialFailedEvent. If one is closed when a retry fires, no request goes out, so no
  // failure event follows and the chain of retries ends until another call asks for a load.
  if (!Master() || !remoteSetting->interstitialad || !Online()) return;
  engine::log_info("Load Inters AppLovin");
  Services().mediation().load_interstitial(LovinInterstitial);
}

// Only the connection is tested, matching ShowRewardedVideo, which has no remote switch either.
void Ads_Manager::LoadRewardedVideo() {
  if (!Online()) return;
  engine::log_info("Load Reward AppLovin");
  Services().mediation().load_rewarded(LovinRewarded);
}

void Ads_Manager::LoadAppOpen() {
  if (!Master() || !remoteSetting->appopenad || !Online()) return;
  engine::log_info("Load AppOpen AppLovin");
  Services().mediation().load_app_open(LovinAppOpen);
}

void Ads_Manager::ShowAppOpen() {
  if (FullScreenHeld()) return;
  if (!Online() || !Master() || !remoteSetting->appopenad) return;
  engine::log_info("AppOpen AppLovin Show Call");
  sdk::Mediation& mediation = Services().mediation();
  // With no ad ready the call becomes a load request. The ad it brings is not shown on arrival,
  // since OnAppOpenLoadedEvent shows only the first one; it waits for the next show call.
  if (!mediation.is_app_open_ready(LovinAppOpen)) {
    LoadAppOpen();
    return;
  }
  engine::log_info("Ready To Show AppOpen AppLovin");
  NoteTimeScale();
  mediation.show_app_open(LovinAppOpen);
}

// Moves a banner that has loaded: hide, change the position, show again. It also makes a hidden
// banner visible, as it ends with a show.
void Ads_Manager::ResetBannerPos(sdk::BannerPosition position) {
  if (!Master() || !remoteSetting->bannerad || !isBannerShowing) return;
  sdk::Mediation& mediation = Services().mediation();
  mediation.hide_banner(LovinBanner);
  mediation.update_banner_position(LovinBanner, position);
  mediation.show_banner(LovinBanner);
  engine::log_info("Show Banner on New Position");
}

void Ads_Manager::ResetBanner2Pos(sdk::BannerPosition position) {
  if (!Master() || !remoteSetting->bannerad2 || !isBanner2Showing) return;
  sdk::Mediation& mediation = Services().mediation();
  mediation.hide_banner(LovinBanner2);
  mediation.update_banner_position(LovinBanner2, position);
  mediation.show_banner(LovinBanner2);
  engine::log_info("Show Banner2 on New Position");
}

void Ads_Manager::ResetMediumBannerPos(sdk::AdViewPosition position) {
  if (!Master() || !remoteSetting->mediumbanner || !isMRecShowing) return;
  sdk::Mediation& mediation = Services().mediation();
  mediation.hide_mrec(LovinMRec);
  mediation.update_mrec_position(LovinMRec, position);
  mediation.show_mrec(LovinMRec);
  engine::log_info("Show MRec on New Position");
}

// ---- mediation: events --------------------------------------------------------------------------

void Ads_Manager::OnBannerAdLoadedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Banner ad loaded");
  // Set before the call below, because ShowSmallBanner returns at once while this flag is false.
  isBannerShowing = true;
  if (isShowBanner) ShowSmallBanner();
}

void Ads_Manager::OnBannerAdFailedEvent(const std::string&, const sdk::ErrorInfo& errorInfo) {
  engine::log_info("Banner ad failed to load with error code: " + sdk::to_string(errorInfo.code));
  isBannerShowing = false;
}

void Ads_Manager::OnBannerAdClickedEvent(const std::string&, const sdk::AdInfo&) { engine::log_info("Banner ad clicked"); }

void Ads_Manager::OnBannerAdLoadedEvent2(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Banner ad loaded");
  isBanner2Showing = true;
  if (isShowBanner) ShowSmallBanner2();
}

void Ads_Manager::OnBannerAdFailedEvent2(const std::string&, const sdk::ErrorInfo& errorInfo) {
  engine::log_info("Banner ad failed to load with error code: " + sdk::to_string(errorInfo.code));
  isBanner2Showing = false;
}

void Ads_Manager::OnBannerAdClickedEvent2(const std::string&, const sdk::AdInfo&) { engine::log_info("Banner ad clicked"); }

void Ads_Manager::OnMRecAdLoadedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("MRec ad loaded");
  isMRecShowing = true;
}

void Ads_Manager::OnMRecAdFailedEvent(const std::string&, const sdk::ErrorInfo& errorInfo) {
  engine::log_info("MRec ad failed to load with error code: " + sdk::to_string(errorInfo.code));
  isMRecShowing = false;
}

void Ads_Manager::OnMRecAdClickedEvent(const std::string&, const sdk::AdInfo&) { engine::log_info("MRec ad clicked"); }

// Counts a failed load and returns the wait in seconds before the next try: 2 to the power of the
// attempt, capped at 6. Starting from 0 the waits are 2, 4, 8, 16, 32, 64 and then 64 each time.
// The counter belongs to the caller, and a successful load sets it back to 0.
double Ads_Manager::RetryDelay(int& attempt) {
  if (attempt < INT_MAX) ++attempt;  // a counter that can't run past its type
  return std::exp2(double(std::min(6, attempt)));
}

void Ads_Manager::OnInterstitialLoadedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Interstitial loaded");
  interstitialRetryAttempt = 0;
}

void Ads_Manager::OnInterstitialFailedEvent(const std::string&, const sdk::ErrorInfo& errorInfo) {
  const double delay = RetryDelay(interstitialRetryAttempt);
  engine::log_info("Interstitial failed to load with error code: " + sdk::to_string(errorInfo.code));
  // Started by name through the engine's timer, so the string must match the entry in
  // register_operations. The first failure after a success waits 2 seconds.
  invoke("LoadInterstitial", delay);
}

void Ads_Manager::InterstitialFailedToDisplayEvent(const std::string&, const sdk::ErrorInfo& errorInfo,
                                                   const sdk::AdInfo&) {
  engine::log_info("Interstitial failed to display with error code: " + sdk::to_string(errorInfo.code));
  // A failed display asks for a new ad at once, without the growing delay used for failed loads.
  LoadInterstitial();
}

void Ads_Manager::OnInterstitialDismissedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Interstitial dismissed");
  // Has to run before the app-open shows below. Each of them notes the current time scale before
  // its ad, so the game's own value must be back by then, or the ad's would be saved in its place.
  RestoreTimeScale();
  engine::audio().set_listener_paused(false);
  LoadInterstitial();
  // An app-open ad may follow the closed interstitial. Both slots are asked: each returns by
  // itself when its gates are closed, and slot 2 also needs the doubleAppopen switch.
  if (remoteSetting->isappopenClose) {
    ShowAdmobAppOpenAd();
    ShowAdmobAppOpenAd2();
  }
}

void Ads_Manager::OnInterstitialAdClickedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Interstitial Ad is Clicked");
}

void Ads_Manager::OnRewardedAdLoadedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Rewarded ad loaded");
  rewardedRetryAttempt = 0;
}

void Ads_Manager::OnRewardedAdFailedEvent(const std::string&, const sdk::ErrorInfo& errorInfo) {
  const double delay = RetryDelay(rewardedRetryAttempt);
  engine::log_info("Rewarded ad failed to load with error code: " + sdk::to_string(errorInfo.code));
  engine::audio().set_listener_paused(false);
  invoke("LoadRewardedVideo", delay);
}

void Ads_Manager::OnRewardedAdFailedToDisplayEvent(const std::string&, const sdk::ErrorInfo& errorInfo,
                                                   const sdk::AdInfo&) {
  engine::log_info("Rewarded ad failed to display with error code: " + sdk::to_string(errorInfo.code));
  LoadRewardedVideo();
}

void Ads_Manager::OnRewardedAdClickedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Rewarded ad clicked");
  engine::audio().set_listener_paused(false);
}

void Ads_Manager::OnRewardedAdDismissedEvent(const std::string&, const sdk::AdInfo&) {
  engine::log_info("Rewarded ad dismissed");
  engine::audio().set_listener_paused(false);
  LoadRewardedVideo();
}

void Ads_Manager::OnRewardedAdReceivedRewardEvent(const std::string&, const sdk::Reward&, const sdk::AdInfo&) {
  engine::log_info("Rewarded ad received reward");
  // Restored before the callback, so a time scale set by the rewarded screen stays in force
  // instead of being overwritten.
  RestoreTimeScale();
  // What the reward grants is the caller's business; the SDK's label and amount are ignored.
  if (NotifyReward.get()) NotifyReward.get()();
  engine::audio().set_listener_paused(false);
}

void Ads_Manager::OnAppOpenLoadedEvent(const std::string&, const sdk::AdInfo&) {
  // Only the first app-open ad of the run shows itself on loading; later loads wait for a focus
  // return or another show call. The flag is shared with slot 1 of the second network, so
  // whichever of the two loads first uses it up.
  if (!firstOpen) return;
  firstOpen = false;
  engine::log_info("FirstOpen AppOpen Ad");
  // During the consent hold the show below returns without an ad, so the wish is noted here and
  // ReleaseFullScreenAds repeats the show after the hold ends.
  if (fullScreenHeld) heldFirstOpen.mediation = true;
  ShowAppOpen();
}

void Ads_Manager::OnAppOpenDismissedEvent(const std::string&, const sdk::AdInfo&) {
  engine::audio().set_listener_paused(false);
  RestoreTimeScale();
  LoadAppOpen();
}

void Ads_Manager::OnAppOpenClickedEvent(const std::string&, const sdk::AdInfo&) { engine::log_info("AppOpen AD is Clicked"); }

// ---- revenue ------------------------------------------------------------------------------------

void Ads_Manager::OnAdRevenuePaidEvent(const std::string&, const sdk::AdInfo& adInfo) {
  sdk::Services& services = Services();
  // Reported as the SDK gave it: zero and negative revenue pass unchanged.
  services.analytics().log_event("ad_impression", {
                                                      {"ad_platform", "AppLovin"},
                                                      {"ad_source", adInfo.network_name},
                                                      {"ad_unit_name", adInfo.ad_unit_identifier},
                                                      {"ad_format", adInfo.ad_format},
                                                      {"value", adInfo.revenue},
                                                      {"currency", "USD"},
                                                  });
  sdk::AdRevenue record;
  record.monetization_network = adInfo.network_name;
  record.mediation_network = sdk::MediationNetwork::mediation_sdk;
  record.revenue = adInfo.revenue;
  record.currency = "USD";
  record.additional_parameters = {{"ad_unit", adInfo.ad_unit_identifier}, {"ad_type", adInfo.ad_format}};
  services.attribution().log_ad_revenue(record);
}

// ---- second network: start ----------------------------------------------------------------------

void Ads_Manager::InitializeAdmob() {
  // The guarded callback matters because initialization finishes later, when this manager may
  // already be gone; the result is then ignored.
  Services().ad_network().initialize(
      Guarded("OnAdmobInitialized", [](Ads_Manager& m, const sdk::InitializationStatus& s) { m.OnAdmobInitialized(s); }));
}

void Ads_Manager::OnAdmobInitialized(const sdk::InitializationStatus& status) {
  engine::log_info("QZ >> Admob:Initialized");
  // One entry per adapter, keyed by its class name. Adapters that are not ready are logged and
  // passed over; each ready one goes on to MediationAdapterConsent, which decides whether the
  // loads may start.
  for (const auto& [className, adapter] : status.adapters) {
    if (adapter.state != sdk::AdapterState::ready) {
      engine::log_info("QZ >> Adapter: " + adapter.description + " not ready.Name=" + className);
    } else {
      engine::log_info("QZ >> Adapter: " + className + " is initialized.");
      MediationAdapterConsent(className);
    }
  }
}

void Ads_Manager::MediationAdapterConsent(const std::string& className) {
  // Only the network's own adapter makes it ready; partner adapters are only logged.
  if (className.find("MobileAds") == std::string::npos) return;
  // The flags are set before the loads, since each load method returns while isAdmobInitialized is
  // false. Banner and app-open ads are requested only when the inspector gives those formats to
  // this network; the interstitial is requested regardless.
  engine::log_info("QZ >> Admob consent is send");
  isAdmobInitialized = true;
  isAdmobBannerInitialized = true;
  if (isAdmobBanner) LoadAdmobSmallBanner();
  if (isAdmobAppOpen) {
    LoadAdmobAppOpenAd();
    LoadAdmobAppOpenAd2();
  }
  LoadAdmobInterstitial();
}

sdk::AdRequest Ads_Manager::CreateAdRequest() const {
  sdk::AdRequest request;
  // "npa" = "1" asks the network for non-personalized ads. Consent is read for each request, so a
  // new answer affects the next load and not an ad that is already loaded.
  if (!RecordedConsent()) request.extras.emplace_back("npa", "1");
  return request;
}

// ---- second network: banner ---------------------------------------------------------------------

void Ads_Manager::LoadAdmobSmallBanner() {
  // Allows one request at a time and none while a banner is loaded. After a failure the status is
  // NoInventory, which does not block, so the next call may try again.
  if (!isAdmobInitialized || isSmallBannerLoaded || smallBannerStatus.get() == AdLoadingStatus::Loading || !Memory()) {
    engine::log_info("QZ >> Admob:smallBanner: No Request Generated");
    return;
  }
  if (!Online() || !Master() || !remoteSetting->bannerad) return;
  engine::log_info("QZ >> Admob:smallBanner:LoadRequest");
  // Set only after the gates have passed. Set earlier, a refused call would leave the status at
  // Loading with no event to clear it, and later requests would be turned away.
  smallBannerStatus = AdLoadingStatus::Loading;
  LoadAdmobBannerAd(ADMOB_ID.ADMOB_BANNER_AD_ID);
}

void Ads_Manager::LoadAdmobBannerAd(const std::string& adUnitId) {
  // The manager keeps a single view, so the old one is destroyed before its pointer is replaced.
  if (banner) DestroyBannerAd();
  banner = Services().ad_network().create_banner_view(adUnitId, bannerSize, AdmobBannerPos);
  // Handlers are attached before load, so no result can arrive unheard.
  SubscribeBanner(*banner);
  banner->load(CreateAdRequest());
  // The view is hidden when isShowBanner is off; it still loads, and ShowAdmobSmallBanner makes it
  // visible later.
  if (!isShowBanner) banner->hide();
}

// These subscriptions belong to the view and are not recorded in unsubscribe_. Should the view
// outlive the manager, Guarded drops its events. The load handlers keep smallBannerStatus and
// isSmallBannerLoaded in step, and LoadAdmobSmallBanner relies on both.
void Ads_Manager::SubscribeBanner(sdk::BannerView& view) {
  view.on_loaded.subscribe(Guarded("OnAdmobBannerLoaded", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob:smallBanner:Loaded.");
    smallBannerStatus = AdLoadingStatus::Loaded;
    isSmallBannerLoaded = true;
  }));
  view.on_load_failed.subscribe(Guarded("OnAdmobBannerFailed", [](Ads_Manager&, const sdk::AdError& error) {
    engine::log_info("QZ >> Admob:smallBanner:NoInventory :: " + error.message);
    smallBannerStatus = AdLoadingStatus::NoInventory;
    isSmallBannerLoaded = false;
  }));
  view.on_impression_recorded.subscribe(Guarded("OnAdmobBannerImpression", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob:smallBanner:Displayed");
    engine::log_info("QZ >> Admob:smallBanner:Displayed recorded an impression");
  }));
  view.on_clicked.subscribe(
      Guarded("OnAdmobBannerClicked", [](Ads_Manager&) { engine::log_info("QZ >> Admob:smallBanner : Click."); }));
  view.on_full_screen_opened.subscribe(
      Guarded("OnAdmobBannerOpened", [](Ads_Manager&) { engine::log_info("QZ >> Admob:smallBanner : Opening."); }));
  view.on_full_screen_closed.subscribe(
      Guarded("OnAdmobBannerClosed", [](Ads_Manager&) { engine::log_info("QZ >> Admob:smallBanner : Closed."); }));
  view.on_paid.subscribe(Guarded("OnAdmobBannerPaid", [](Ads_Manager&, const sdk::AdValue& value) {
    LogPaid("Banner ad received a paid event.", value);
  }));
}

void Ads_Manager::ShowAdmobSmallBanner(BannerPos position) {
  // The same gates stand in the overload called below. They are repeated here so that a refused
  // call leaves the stored position unchanged.
  if (!isAdmobBannerInitialized || !isAdmobInitialized || !Memory() || !Online() || !Master() ||
      !remoteSetting->bannerad)
    return;
  // The position stays in effect: it moves the present view and is also used when the next one is
  // created.
  AdmobBannerPos = AdmobPosition(position);
  ShowAdmobSmallBanner();
}

void Ads_Manager::ShowAdmobSmallBanner() {
  if (!isAdmobBannerInitialized || !isAdmobInitialized || !Memory() || !Online() || !Master() ||
      !remoteSetting->bannerad)
    return;
  engine::log_info("QZ >> Admob:smallBanner:ShowCall");
  // Tests only that a view exists, not that its ad has loaded. Without a view, the call requests
  // one, and whether that one appears depends on isShowBanner.
  if (banner) {
    engine::log_info("QZ >> Admob:smallBanner:Hide Previous");
    banner->hide();
    engine::log_info("QZ >> Admob:smallBanner:WillDisplay");
    banner->show();
    banner->set_position(AdmobBannerPos);
  } else {
    engine::log_info("QZ >> Admob:smallBanner: No Ad Loaded");
    LoadAdmobSmallBanner();
  }
}

void Ads_Manager::HideAdmobSmallBanner() {
  if (!banner) return;
  engine::log_info("QZ >> Admob:smallBanner:Hide");
  banner->hide();
}

void Ads_Manager::DestroyBannerAd() {
  if (!banner) return;
  engine::log_info("QZ >> Admob:smallBanner : Destroyed");
  banner->destroy();
  // Clearing the pointer after destroy matters, since the show, hide and availability methods take
  // a non-null pointer as a live view.
  banner.reset();
}

// True as soon as a view has been created, even while its ad is loading; IsAdmobSmallBannerReady
// waits for the loaded event.
bool Ads_Manager::IsBannerAdAvailable() const { return banner != nullptr; }
bool Ads_Manager::IsAdmobSmallBannerReady() const { return isSmallBannerLoaded; }
// Only stores the position. A view already on screen moves at the next ShowAdmobSmallBanner.
void Ads_Manager::SetBannerPos(BannerPos position) { AdmobBannerPos = AdmobPosition(position); }

// ---- second network: interstitial ---------------------------------------------------------------

void Ads_Manager::LoadAdmobInterstitial() {
  // Skips the request when an ad is usable or one is on its way. The status leaves Loading with
  // either result, so a failed load does not block the next call.
  if (!isAdmobInitialized || IsInterstitialAdAvailable() || iAdStatus.get() == AdLoadingStatus::Loading || !Memory() ||
      !Online())
    return;
  engine::log_info("QZ >> Admob: inter ad :LoadRequest");
  iAdStatus = AdLoadingStatus::Loading;
  LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
}

void Ads_Manager::LoadInterAd(const std::string& adUnitId) {
  // An ad object still held at this point can no longer be shown, when called from
  // LoadAdmobInterstitial. It is released before the new request, so interstitialAd stays empty
  // until the answer arrives.
  if (interstitialAd) DestroyInterstitialAd();
  Services().ad_network().load_interstitial(
      adUnitId, CreateAdRequest(),
      Guarded("OnAdmobInterstitialLoaded",
              [](Ads_Manager& m, const std::shared_ptr<sdk::InterstitialAd>& ad, const std::optional<sdk::AdError>& e) {
                m.OnAdmobInterstitialLoaded(ad, e);
              }));
}

void Ads_Manager::OnAdmobInterstitialLoaded(std::shared_ptr<sdk::InterstitialAd> ad,
                                            const std::optional<sdk::AdError>& error) {
  // Two kinds of failure end the same way: an error, or no error but also no ad. Both set
  // NoInventory, which lets a later call request again, and no retry is scheduled here.
  if (error) {
    iAdStatus = AdLoadingStatus::NoInventory;
    engine::log_info("QZ >> Admob:Interstitial Ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    iAdStatus = AdLoadingStatus::NoInventory;
    engine::log_info("QZ >> Admob:Interstitial Ad failed to load.");
    return;
  }
  iAdStatus = AdLoadingStatus::Loaded;
  engine::log_info("QZ >> Admob:Interstitial Ad loaded.");
  interstitialAd = std::move(ad);
  // Subscribed through the member, because `ad` is empty after the move.
  SubscribeInterstitial(*interstitialAd);
}

void Ads_Manager::SubscribeInterstitial(sdk::InterstitialAd& ad) {
  ad.on_full_screen_opened.subscribe(Guarded("OnAdmobInterstitialOpened", [](Ads_Manager&) {
    iAdStatus = AdLoadingStatus::NotLoaded;
    engine::log_info("QZ >> Admob:Interstitial Ad open.");
  }));
  ad.on_full_screen_closed.subscribe(Guarded("OnAdmobInterstitialClosed", [](Ads_Manager& m) {
    // Neither the time scale nor the audio listener is restored here.
    iAdStatus = AdLoadingStatus::NotLoaded;
    // The status is put to NotLoaded before this call, so the Loading test cannot stop the request
    // for the next interstitial.
    m.LoadAdmobInterstitial();
    engine::log_info("QZ >> Admob: Interstitial Ad closed.");
    if (m.remoteSetting->isappopenClose) {
      m.ShowAdmobAppOpenAd();
      m.ShowAdmobAppOpenAd2();
    }
  }));
  ad.on_impression_recorded.subscribe(Guarded("OnAdmobInterstitialImpression", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob:Interstitial Ad recorded an impression.");
  }));
  ad.on_clicked.subscribe(Guarded("OnAdmobInterstitialClicked", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob:Interstitial Ad recorded a click.");
  }));
  ad.on_full_screen_failed.subscribe(Guarded("OnAdmobInterstitialFailedToShow", [](Ads_Manager&, const sdk::AdError& e) {
    engine::log_info("QZ >> Admob:Interstitial Ad failed to show with error: " + e.message);
  }));
  ad.on_paid.subscribe(Guarded("OnAdmobInterstitialPaid", [](Ads_Manager&, const sdk::AdValue& value) {
    LogPaid("Interstitial ad received a paid event.", value);
  }));
}

void Ads_Manager::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  engine::log_info("QZ >> Admob:Interstitial Ad Destroyed.");
  interstitialAd->destroy();
  interstitialAd.reset();
}

// ---- second network: the two app-open slots -----------------------------------------------------

struct Ads_Manager::AppOpenSlot {
  std::shared_ptr<sdk::AppOpenAd>& ad;
  LocalTime& expiry;
  std::chrono::seconds timeout;
  engine::Static<bool>& first;
};

// Maps 2 to the second set of fields and every other number to the first, the same rule as in
// IsAppOpenAvailable.
Ads_Manager::AppOpenSlot Ads_Manager::Slot(int number) {
  if (number == 2) return {appOpenAd2, appOpenExpireTime2, APPOPEN_TIMEOUT2, firstOpen2};
  return {appOpenAd, appOpenExpireTime, APPOPEN_TIMEOUT, firstOpen};
}

// Current local wall-clock time, made by adding the zone's offset to UTC: 12:00 UTC with an offset
// of 7200 seconds gives 14:00. time_t serves only to look up the offset, so fractions of a second
// in the UTC value are kept. The distinct LocalTime type keeps these values from being mixed with
// UTC time points.
Ads_Manager::LocalTime Ads_Manager::LocalNow() {
  const Clock::time_point utc = engine::world().utc_now();
  const std::time_t t = Clock::to_time_t(utc);
  std::tm local{};
  localtime_r(&t, &local);
  return LocalTime((utc + std::chrono::seconds(local.tm_gmtoff)).time_since_epoch());
}

bool Ads_Manager::IsAppOpenAvailable(int slot) const {
  // The fields are chosen by hand because this method is const, while Slot hands out references
  // that can be written through.
  const auto& ad = slot == 2 ? appOpenAd2 : appOpenAd;
  const LocalTime& expiry = slot == 2 ? appOpenExpireTime2 : appOpenExpireTime;
  // All three must hold: an ad is there, the SDK can still show it, and its time has not run out.
  // At the exact moment of expiry it already counts as unavailable.
  return ad && ad->can_show() && LocalNow() < expiry;
}

bool Ads_Manager::IsAppOpenAdAvailable() const { return IsAppOpenAvailable(1); }
bool Ads_Manager::IsAppOpenAdAvailable2() const { return IsAppOpenAvailable(2); }

// Does nothing while the slot has a usable ad. An expired or already shown ad does not count as
// usable, so it gets replaced. Both slots request the same ad unit id.
void Ads_Manager::LoadAdmobAppOpen(int slot) {
  if (!isAdmobInitialized || IsAppOpenAvailable(slot) || !Memory() || !Online() || !Master() || !remoteSetting->appopenad)
    return;
  engine::log_info("QZ >> Admob: AppOpen Ad : LoadRequest");
  LoadAdmobOpen(slot, ADMOB_ID.ADMOB_AppOpen_AD_ID);
}

void Ads_Manager::LoadAdmobAppOpenAd() { LoadAdmobAppOpen(1); }
void Ads_Manager::LoadAdmobAppOpenAd2() { LoadAdmobAppOpen(2); }

void Ads_Manager::LoadAdmobOpen(int slot, const std::string& adUnitId) {
  // Drops the slot's old ad, if any, so the slot is empty until the new one arrives.
  if (Slot(slot).ad) slot == 2 ? DestroyAppOpenAd2() : DestroyAppOpenAd();
  Services().ad_network().load_app_open(
      adUnitId, CreateAdRequest(),
      Guarded(slot == 2 ? "OnAdmobAppOpenLoaded2" : "OnAdmobAppOpenLoaded",
              [slot](Ads_Manager& m, const std::shared_ptr<sdk::AppOpenAd>& ad, const std::optional<sdk::AdError>& e) {
                m.OnAdmobAppOpenLoaded(slot, ad, e);
              }));
}

void Ads_Manager::LoadAdmobOpenAd(const std::string& adUnitId) { LoadAdmobOpen(1, adUnitId); }
void Ads_Manager::LoadAdmobOpenAd2(const std::string& adUnitId) { LoadAdmobOpen(2, adUnitId); }

void Ads_Manager::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->destroy();
  appOpenAd.reset();
}

void Ads_Manager::DestroyAppOpenAd2() {
  if (!appOpenAd2) return;
  appOpenAd2->destroy();
  appOpenAd2.reset();
}

void Ads_Manager::OnAdmobAppOpenLoaded(int slot, std::shared_ptr<sdk::AppOpenAd> ad,
                                       const std::optional<sdk::AdError>& error) {
  // A failed load leaves the slot empty and its first-load flag set, so a later successful load
  // still counts as the first.
  if (error) {
    engine::log_info("QZ >> Admob: AppOpen Ad : failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    engine::log_info("QZ >> Admob: AppOpen Ad : failed to load : ");
    return;
  }
  engine::log_info("QZ >> Admob: AppOpen Ad : loaded. Please background the app and return.");
  AppOpenSlot s = Slot(slot);
  s.ad = std::move(ad);
  // The lifetime counts from the arrival of the ad, not from the request. With a timeout of 3600
  // seconds, an ad that arrives at 10:00 local time is usable until just before 11:00.
  s.expiry = LocalNow() + s.timeout;
  SubscribeAppOpen(slot, *s.ad);
  if (s.first) {
    // Cleared before the show, so later loads of this slot wait for a focus return or another show
    // call. Slot 1 shares this flag with the mediation app-open ad.
    s.first = false;
    engine::log_info("FirstOpen AppOpen Ad");
    // While the consent hold is on, the show below returns early. The mark makes
    // ReleaseFullScreenAds repeat it for this slot.
    if (fullScreenHeld) (slot == 2 ? heldFirstOpen.slot2 : heldFirstOpen.slot1) = true;
    ShowAdmobAppOpen(slot);
  }
}

void Ads_Manager::SubscribeAppOpen(int slot, sdk::AppOpenAd& ad) {
  ad.on_full_screen_opened.subscribe(
      Guarded("OnAdmobAppOpenOpened", [](Ads_Manager&) { engine::log_info("QZ >> Admob: AppOpen Ad : opened : "); }));
  ad.on_full_screen_closed.subscribe(Guarded("OnAdmobAppOpenClosed", [slot](Ads_Manager& m) {
    m.RestoreTimeScale();
    engine::log_info("QZ >> Admob: AppOpen Ad : closed : ");
    // Refills the slot that was just used. The captured number keeps one handler body right for
    // both slots.
    m.LoadAdmobAppOpen(slot);
  }));
  ad.on_impression_recorded.subscribe(Guarded("OnAdmobAppOpenImpression", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob: App open ad recorded an impression : ");
  }));
  ad.on_clicked.subscribe(Guarded("OnAdmobAppOpenClicked", [](Ads_Manager&) {
    engine::log_info("QZ >> Admob: App open ad recorded a click : ");
  }));
  ad.on_full_screen_failed.subscribe(Guarded("OnAdmobAppOpenFailedToShow", [](Ads_Manager& m, const sdk::AdError& e) {
    // A failed show does not lead to the closed handler's work here, so the time scale noted
    // before the show is put back in this handler as well.
    m.RestoreTimeScale();
    engine::log_info("QZ >> Admob: App open ad failed to show with error: " + e.message);
  }));
  ad.on_paid.subscribe(Guarded("OnAdmobAppOpenPaid", [](Ads_Manager&, const sdk::AdValue& value) {
    LogPaid("App open ad received a paid event.", value);
  }));
}

void Ads_Manager::ShowAdmobAppOpen(int slot) {
  if (FullScreenHeld()) return;
  if (!isAdmobInitialized || !Memory() || !Online() || !Master() || !remoteSetting->appopenad) return;
  // Slot 2 has a remote switch of its own. Callers may therefore ask for both slots in a row, as
  // the focus and interstitial handlers do, without testing the switch.
  if (slot == 2 && !remoteSetting->doubleAppopen) return;
  engine::log_info("QZ >> Admob: AppOpen Ad:ShowCall");
  if (IsAppOpenAvailable(slot)) {
    engine::log_info("QZ >> Admob: AppOpen Ad:WillDisplay");
    NoteTimeScale();
    // IsAppOpenAvailable has just confirmed that the pointer is set, which makes this dereference
    // valid.
    Slot(slot).ad->show();
  } else {
    engine::log_info("QZ >> Admob: AppOpen Ad: No Ad Loaded");
    // Also taken when the ad has expired: the load replaces it, and the new ad waits for a later
    // show call unless it is the slot's first.
    LoadAdmobAppOpen(slot);
  }
}

void Ads_Manager::ShowAdmobAppOpenAd() { ShowAdmobAppOpen(1); }
void Ads_Manager::ShowAdmobAppOpenAd2() { ShowAdmobAppOpen(2); }
