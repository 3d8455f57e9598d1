#pragma once
// The advertising manager: starts the mediation SDK and, once the remote switches are in, the
// second ad network; owns every banner, medium rectangle, interstitial, rewarded and app-open ad
// of the run, reports paid impressions and pays rewarded videos through the caller's callback.
// One manager lives for the whole run on an object that survives scene loads.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "sdk/ad_network.h"
#include "sdk/mediation.h"

class RemoteConfigurationSetting;

namespace sdk {
class Services;
}

enum class AdLoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
enum class AdType { NoAds = 0, Ads = 1 };
enum class BannerSize { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };
enum class BannerPos { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

/// Identifiers of the second network, set in the scene.
struct AdmobId {
  std::string ADMOB_APP_ID;
  std::string ADMOB_BANNER_AD_ID;
  std::string ADMOB_INTERTITIAL_AD_ID;
  std::string ADMOB_AppOpen_AD_ID;  // both app-open slots
};

class Ads_Manager : public engine::Behaviour<Ads_Manager> {
 public:
  using Clock = engine::WallClock;
  using LocalTime = std::chrono::local_time<Clock::duration>;
  /// The earliest representable date: a gap stamp that was never set.
  static constexpr Clock::time_point EarliestDate = Clock::time_point::min();

  /// A reward callback built around one operation of the caller's own component. It runs that
  /// operation once per call; when the caller is gone it is skipped with a log line.
  class RewardUserDelegate {
   public:
    RewardUserDelegate() = default;
    RewardUserDelegate(engine::Component& owner, std::string operation);
    explicit operator bool() const { return !operation_.empty(); }
    void operator()() const;
    /// "RewardedVideoAdz.GiveReward".
    std::string name() const { return owner_type_ + "." + operation_; }
    engine::Ref<engine::Component> owner() const { return owner_; }

   private:
    engine::Ref<engine::Component> owner_;
    std::string owner_type_;
    std::string operation_;
  };

  engine::Ref<RemoteConfigurationSetting> remoteSetting;
  static inline engine::Static<engine::Ref<Ads_Manager>> instance;
  bool isShowBanner = false;
  bool isDoubleBannerBanner = false;
  static inline engine::Static<RewardUserDelegate> NotifyReward;
  static inline engine::Static<Clock::time_point> TimeForAppOpenAds{EarliestDate};
  static inline engine::Static<Clock::time_point> TimeForInterAds{EarliestDate};
  static inline engine::Static<bool> firstOpen{true};
  static inline engine::Static<bool> firstOpen2{true};

  // The SDK key and the ad unit identifiers come from the settings only (the advertising object's
  // content sets them); a run without them asks the SDK with empty ones.
  std::string MaxSdkKey;
  std::string LovinBanner;
  std::string LovinBanner2;
  std::string LovinMRec;
  std::string LovinInterstitial;
  std::string LovinRewarded;
  std::string LovinAppOpen;
  sdk::BannerPosition _BannerPosition = sdk::BannerPosition::top_center;
  sdk::BannerPosition _BannerPosition2 = sdk::BannerPosition::top_center;
  sdk::AdViewPosition _MRecPosition = sdk::AdViewPosition::bottom_left;
  bool isBannerShowing = false;  // ready flags: a load was reported and no failure since
  bool isBanner2Showing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  bool isAdmobBanner = false;
  bool isAdmobAppOpen = false;
  static inline engine::Static<AdType> adsStatus{AdType::NoAds};
  static inline engine::Static<AdLoadingStatus> smallBannerStatus{AdLoadingStatus::NotLoaded};
  static inline engine::Static<AdLoadingStatus> iAdStatus{AdLoadingStatus::NotLoaded};
  sdk::AdPosition AdmobBannerPos = sdk::AdPosition::top;
  BannerPos _AdmobBannerPos = BannerPos::Bottom;
  BannerSize _AdmobBannerSize = BannerSize::Small;
  sdk::AdSize bannerSize = sdk::AdSize::banner();
  AdmobId ADMOB_ID;
  bool isAdmobInitialized = false;
  bool isAdmobBannerInitialized = false;
  std::shared_ptr<sdk::BannerView> banner;
  static inline engine::Static<bool> isSmallBannerLoaded{false};
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::AppOpenAd> appOpenAd;
  std::chrono::seconds APPOPEN_TIMEOUT = std::chrono::hours(4);
  LocalTime appOpenExpireTime{};
  std::shared_ptr<sdk::AppOpenAd> appOpenAd2;
  std::chrono::seconds APPOPEN_TIMEOUT2 = std::chrono::hours(4);
  LocalTime appOpenExpireTime2{};

  // ---- lifecycle ----
  void awake() override;
  void start() override;
  void on_disable() override;
  void on_destroy() override;
  void on_application_focus(bool focus) override;

  // ---- start of the mediation SDK ----
  void InitializeMaxlovin();
  void OnMaxInitialized(const sdk::SdkConfiguration& configuration);
  void LoadAllAds();
  /// Tells the mediation network the consent the player recorded. Consent screens call it when the
  /// player answers; the manager calls it at its first frame and whenever focus comes back.
  void ReportConsent();
  /// While the first-launch consent panel waits for the player's answer, no full-screen ad shows.
  /// Ending the hold this way drops the first app-open ads it kept back.
  void HoldFullScreenAds(bool hold) {
    fullScreenHeld = hold;
    heldFirstOpen = {};
  }
  /// The player answered: the hold ends and the first app-open ads it kept back show now, once, as
  /// their first loads would have shown them.
  void ReleaseFullScreenAds();
  bool FullScreenHeld() const;
  bool fullScreenHeld = false;
  struct HeldFirstOpen {
    bool mediation = false, slot1 = false, slot2 = false;
  } heldFirstOpen;
  /// The consent the player recorded: the consent controller's answer ("ConsentAd") when there is
  /// one, else the consent form's status, else the first-launch panel ("Consent_Check"). Never
  /// true when nothing was given.
  static bool RecordedConsent();

  // ---- shows and hides ----
  void ShowSmallBanner();
  void ShowSmallBanner2();
  void HideSmallBanner();
  void HideSmallBanner2();
  void ShowMediumBanner();
  void HideMediumBanner();
  void ShowInterstitial();
  void ShowRewardedVideo(RewardUserDelegate callback);
  void ShowAdmobInterstitial();
  bool IsInterstitialAdAvailable() const;
  bool IsInterstitialAdReady() const;

  // ---- gap checks ----
  bool isDealayCompleteForAppOpenAds();
  bool isDealayCompleteForInterAds();
  void setTime1ForAds();
  void setTime1ForInterAds();

  // ---- mediation formats ----
  void InitializeSmallBanner();
  void InitializeSmallBanner2();
  void InitializeMediumBanner();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeAppOppen();
  void LoadSmallBanner();
  void LoadSmallBanner2();
  void LoadMediumBanner();
  void LoadInterstitial();
  void LoadRewardedVideo();
  void LoadAppOpen();
  void ShowAppOpen();
  void ResetBannerPos(sdk::BannerPosition position);
  void ResetBanner2Pos(sdk::BannerPosition position);
  void ResetMediumBannerPos(sdk::AdViewPosition position);

  void OnBannerAdLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnBannerAdFailedEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnBannerAdLoadedEvent2(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnBannerAdFailedEvent2(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo);
  void OnBannerAdClickedEvent2(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnMRecAdLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnMRecAdFailedEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo);
  void OnMRecAdClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnInterstitialLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo,
                                        const sdk::AdInfo& adInfo);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnInterstitialAdClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::ErrorInfo& errorInfo,
                                        const sdk::AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sdk::Reward& reward,
                                       const sdk::AdInfo& adInfo);
  void OnAppOpenLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnAppOpenDismissedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  void OnAppOpenClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);

  // ---- revenue ----
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);

  // ---- second network ----
  void InitializeAdmob();
  void OnAdmobInitialized(const sdk::InitializationStatus& status);
  void MediationAdapterConsent(const std::string& className);
  /// A fresh, empty request; without the player's consent it asks for non-personalised ads.
  sdk::AdRequest CreateAdRequest() const;
  void LoadAdmobSmallBanner();
  void LoadAdmobBannerAd(const std::string& adUnitId);
  void ShowAdmobSmallBanner(BannerPos position);
  void ShowAdmobSmallBanner();
  void HideAdmobSmallBanner();
  void DestroyBannerAd();
  bool IsBannerAdAvailable() const;
  bool IsAdmobSmallBannerReady() const;
  void SetBannerPos(BannerPos position);
  void LoadAdmobInterstitial();
  void LoadInterAd(const std::string& adUnitId);
  void DestroyInterstitialAd();
  void LoadAdmobAppOpenAd();
  void LoadAdmobAppOpenAd2();
  void LoadAdmobOpenAd(const std::string& adUnitId);
  void LoadAdmobOpenAd2(const std::string& adUnitId);
  void DestroyAppOpenAd();
  void DestroyAppOpenAd2();
  bool IsAppOpenAdAvailable() const;
  bool IsAppOpenAdAvailable2() const;
  void ShowAdmobAppOpenAd();
  void ShowAdmobAppOpenAd2();

  /// The second network's position for a BannerPos.
  static sdk::AdPosition AdmobPosition(BannerPos position);
  /// Local time now, from the run's wall clock: app-open ads expire by it.
  static LocalTime LocalNow();

  static void register_operations(engine::Operations<Ads_Manager>& ops);

 private:
  struct AppOpenSlot;
  AppOpenSlot Slot(int number);
  void LoadAdmobAppOpen(int slot);
  void LoadAdmobOpen(int slot, const std::string& adUnitId);
  void OnAdmobAppOpenLoaded(int slot, std::shared_ptr<sdk::AppOpenAd> ad, const std::optional<sdk::AdError>& error);
  bool IsAppOpenAvailable(int slot) const;
  void ShowAdmobAppOpen(int slot);
  void OnAdmobInterstitialLoaded(std::shared_ptr<sdk::InterstitialAd> ad, const std::optional<sdk::AdError>& error);
  void SubscribeBanner(sdk::BannerView& view);
  void SubscribeInterstitial(sdk::InterstitialAd& ad);
  void SubscribeAppOpen(int slot, sdk::AppOpenAd& ad);

  bool Online() const;
  bool Master() const;
  bool Memory() const;
  static double RetryDelay(int& attempt);
  bool GapPassed(Clock::time_point& stamp);

  /// A handler that runs `fn(manager, args...)` inside the guard while this manager lives.
  template <class F>
  auto Guarded(std::string_view name, F fn);
  /// Subscribes to an event of the mediation SDK; unsubscribed when the manager goes.
  template <class... A, class F>
  void Listen(sdk::Event<A...>& event, std::string_view name, F fn);

  /// A full-screen ad gives back the time scale that was in force when it was asked to show, so
  /// one that opens over the pause panel leaves the game paused.
  void NoteTimeScale();
  void RestoreTimeScale();
  float timeScaleAtOpen_ = 1;

  std::vector<std::function<void()>> unsubscribe_;
  sdk::Services* subscribed_to_ = nullptr;
};
