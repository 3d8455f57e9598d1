#pragma once
// The remote switches: fetched once at launch, copied into public fields that the advertising
// manager, the screens and the ad break read. Until a fetch completes the fields hold the scene's
// values.
#include <optional>
#include <string>

#include "engine/engine.h"
#include "sdk/remote_config.h"

namespace sdk {
class Services;
}

class RemoteConfigurationSetting : public engine::Behaviour<RemoteConfigurationSetting> {
 public:
  // Sent empty with the fetch.
  struct UserAttributes {};
  struct AppAttributes {};

  bool adInitialization = true;  // master switch: off, no loads start and the manager shows nothing but rewarded videos
  bool bannerad = true;
  bool bannerad2 = true;
  bool mediumbanner = true;
  bool adaptiveBanner = false;
  bool interstitialad = true;
  bool admobinterstitial = true;  // callers ask the second network's interstitial instead of the mediation one
  bool interstialThird = false;
  bool appopenad = true;
  bool admobappopenadd = true;  // app-open ads come from the second network
  bool isappopenClose = true;   // app-open ads follow a closed interstitial
  bool doubleAppopen = true;
  float ingameadTime = 50.0f;  // seconds between in-game ad breaks

  static inline engine::Static<engine::Ref<RemoteConfigurationSetting>> instance;

  void start() override;
  void on_destroy() override;

  void OnRemoteConfigFetched(const sdk::FetchResponse& response);

 private:
  void AfterCoreStarted(const std::optional<std::string>& error);

  int subscription_ = 0;
  sdk::Services* subscribed_to_ = nullptr;
};
