#include "content/launch_scene.h"

#include <string>
#include <vector>

#include "content/diorama.h"
#include "content/kit.h"
#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "content/menu_services.h"
#include "game/menus/AdsConsentFirstController.h"
#include "engine/engine.h"
#include "game/menus/Splash_Script.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "sdk/services.h"

namespace content {

// The advertising object: the manager and its remote switches, for the whole run.
Ads_Manager& add_advertising_object(engine::World& w) {
  engine::Object& ads = w.create_object("Ads_Manager");
  auto& switches = ads.add_component<RemoteConfigurationSetting>();
  auto& manager = ads.add_component<Ads_Manager>();
  manager.remoteSetting = engine::Ref<RemoteConfigurationSetting>(switches);
  // The banner waits for a panel that has room for it at the bottom (the trigger components).
  manager.isShowBanner = false;
  manager._BannerPosition = sdk::BannerPosition::bottom_center;
  manager.isDoubleBannerBanner = false;
  manager.isAdmobBanner = false;
  manager.isAdmobAppOpen = false;  // the remote switch "admobappopenadd" turns it on
  manager._AdmobBannerPos = BannerPos::Bottom;
  manager._AdmobBannerSize = BannerSize::Small;
  // Identifiers are settings and nothing else: an empty one is reported, never filled in.
  if (sdk::Services* services = sdk::services()) {
    const sdk::Settings& s = services->settings();
    std::vector<std::string> empty;
    auto set = [&empty](std::string& field, const std::string& value, const char* setting) {
      field = value;
      if (value.empty()) empty.emplace_back(setting);
    };
    set(manager.MaxSdkKey, s.mediation.sdk_key, "mediation.sdk_key");
    set(manager.LovinBanner, s.mediation.unit_id("banner"), "mediation.units.banner.id");
    set(manager.LovinBanner2, s.mediation.unit_id("banner2"), "mediation.units.banner2.id");
    set(manager.LovinMRec, s.mediation.unit_id("mrec"), "mediation.units.mrec.id");
    set(manager.LovinInterstitial, s.mediation.unit_id("interstitial"), "mediation.units.interstitial.id");
    set(manager.LovinRewarded, s.mediation.unit_id("rewarded"), "mediation.units.rewarded.id");
    set(manager.LovinAppOpen, s.mediation.unit_id("appopen"), "mediation.units.appopen.id");
    set(manager.ADMOB_ID.ADMOB_BANNER_AD_ID, s.second_network.unit_id("banner"), "second_network.units.banner.id");
    set(manager.ADMOB_ID.ADMOB_INTERTITIAL_AD_ID, s.second_network.unit_id("interstitial"),
        "second_network.units.interstitial.id");
    set(manager.ADMOB_ID.ADMOB_AppOpen_AD_ID, s.second_network.unit_id("appopen"), "second_network.units.appopen.id");
    manager.ADMOB_ID.ADMOB_APP_ID = s.second_network.app_id;  // read by nothing
    if (!empty.empty()) {
      std::string names;
      for (const std::string& n : empty) names += (names.empty() ? "" : ", ") + n;
      engine::log_error("settings: no value for [" + names + "]; the ads that need them will not load");
    }
  }
  return manager;
}

void add_launch_scene(engine::World& world) {
  world.add_scene("Launch", [](engine::World& w) {
    add_advertising_object(w);

    auto& splash = w.create_object("Launch").add_component<Splash_Script>();
    if (sdk::Services* services = sdk::services()) {
      splash.privacylink = services->settings().link("privacy_policy");
      splash.privacyPage = services->settings().link("privacy_page");
    }

    // The taxi in its street behind the screens, under a veil that keeps their text readable.
    add_diorama(w, {0}, 0);
    engine::Object& canvas =
        kit::fill(w, kit::canvas(w, "LaunchCanvas"), "Background", engine::Color{0.06f, 0.08f, 0.14f, 0.45f});

    // First launch only: stays until the player accepts.
    engine::Object& consent = kit::panel(w, canvas, "Consent_Panel", {0.5f, 0.5f}, {0, 0}, {900, 520}, kit::rgb(34, 46, 70));
    kit::label(w, consent, "Title", "Before you play", {0.5f, 1}, {0, -60}, {800, 70}, 44);
    kit::label(w, consent, "Body",
               "We use your data to show ads that suit you and to keep the game free. Read how in our privacy policy.",
               {0.5f, 0.5f}, {0, 40}, {800, 140}, 24);
    kit::button(w, consent, "PrivacyPolicyButton", "PRIVACY POLICY", {0.5f, 0.5f}, {-200, -90}, {340, 70}, splash,
                "Privacy_Policy", {}, kit::rgb(70, 90, 130));
    kit::button(w, consent, "PrivacyButton", "PRIVACY", {0.5f, 0.5f}, {200, -90}, {340, 70}, splash, "Privacy", {},
                kit::rgb(70, 90, 130));
    kit::button(w, consent, "AcceptButton", "ACCEPT", {0.5f, 0}, {0, 70}, {360, 90}, splash, "Splash", {},
                kit::rgb(40, 160, 80));
    engine::put_in_layer(consent, engine::UiLayer::ads, true);
    consent.set_active(false);

    engine::Object& screen = kit::fill(w, canvas, "Splash_Screen", engine::Color{0, 0, 0, 0});
    engine::Object& card = kit::panel(w, screen, "TitleCard", {0.5f, 1}, {0, -115}, {760, 150}, engine::Color{0.05f, 0.07f, 0.12f, 0.85f});
    kit::label(w, card, "Title", "<b>CITY</b> <color=#FFC83D><b>DRIVE</b></color>", {0.5f, 0.5f}, {0, 0}, {760, 150}, 84);
    engine::Object& bar = kit::panel(w, screen, "LoadingBar", {0.5f, 0}, {0, 70}, {420, 60}, engine::Color{0.05f, 0.07f, 0.12f, 0.85f});
    kit::label(w, bar, "Loading", "Loading...", {0.5f, 0.5f}, {0, 0}, {420, 60}, 28);
    screen.set_active(false);

    splash.Consent_Panel = engine::Ref<engine::Object>(consent);
    splash.Splash_Screen = engine::Ref<engine::Object>(screen);
  });
}

// The privacy choices, reached from the menu's links: the splash first, then the answer buttons,
// and the consent SDK's form where the SDK asks for one; the controller goes back to the main menu
// 5 s after the screen opens, or once the form is done with, and BACK goes at once.
void add_consent_choice_scene(engine::World& world) {
  world.add_scene("ConsentChoice", [](engine::World& w) {
    auto& choice = w.create_object("AdsConsentFirstController").add_component<AdsConsentFirstController>();
    add_consent_form(w);  // and the consent SDK's own form, where the SDK says consent is required
    engine::Object& canvas = kit::fill(w, kit::canvas(w, "ConsentCanvas"), "Background", kit::rgb(16, 22, 36));
    engine::Object& panel = kit::panel(w, canvas, "ConsentChoicePanel", {0.5f, 0.5f}, {0, -80}, {900, 480}, kit::rgb(34, 46, 70));
    kit::label(w, panel, "Title", "Your privacy choice", {0.5f, 1}, {0, -60}, {800, 70}, 44);
    kit::label(w, panel, "Body",
               "Agree to ads that suit you, or withdraw your consent. The menu comes back once you are done, or tap BACK.",
               {0.5f, 0.5f}, {0, 60}, {800, 120}, 24);
    kit::button(w, panel, "AgreeButton", "AGREE", {0.5f, 0.5f}, {-280, -80}, {240, 80}, choice,
                "On_consentokMainbutton", {}, kit::rgb(40, 160, 80));
    kit::button(w, panel, "WithdrawButton", "WITHDRAW CONSENT", {0.5f, 0.5f}, {0, -80}, {280, 80}, choice, "On_withdraw",
                {}, kit::rgb(160, 60, 60));
    kit::button(w, panel, "OkButton", "AGREE AND WAIT", {0.5f, 0.5f}, {280, -80}, {240, 80}, choice, "Okbutton", {},
                kit::rgb(40, 120, 200));
    menu::scene_button(w, panel, "BackButton", "BACK", {0.5f, 0}, {0, 45}, {200, 60}, "mainmenu", kit::rgb(120, 120, 130));

    // The splash is a band above the panel; its button folds it away.
    engine::Object& splash = kit::panel(w, canvas, "userSplash", {0.5f, 1}, {0, -75}, {1280, 130}, kit::rgb(20, 30, 52));
    kit::label(w, splash, "Title", "CITY DRIVE", {0.5f, 0.5f}, {-200, 0}, {600, 100}, 64);
    kit::button(w, splash, "ChooseButton", "CHANGE MY CHOICE", {0.5f, 0.5f}, {330, 0}, {340, 80}, choice, "LoadConsent",
                {}, kit::rgb(40, 120, 200));
    splash.set_active(false);
    choice.userSplash = engine::Ref<engine::Object>(splash);
  });
}

}  // namespace content
