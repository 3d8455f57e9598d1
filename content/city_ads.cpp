// The city's ads: a medium rectangle over the pause panels, an interstitial when the next-mission
// popup opens, and the in-game ad break with its countdown and panel.
#include "content/city_ads.h"

#include "content/kit.h"
#include "engine/ui_layers.h"
#include "game/gameplay/GameControl.h"
#include "game/services/AdTimer.h"
#include "game/services/ShowMediumRectangle.h"
#include "game/services/Show_Admob_InterstitialAd.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

void add_city_ads(World& w, GameControl& gc, Object& overlay) {
  // The panels' own components: each opening shows its ad, each closing hides it.
  gc.PausePanel->add_component<ShowMediumRectangle>();
  gc.PausePanel2->add_component<ShowMediumRectangle>();
  gc.ShowPopUpNextMission->add_component<Show_Admob_InterstitialAd>();

  // The ad break: a small countdown under the health bar (the top middle is the banner's) and the
  // panel it opens when the interval runs out, in the free middle like the city's other panels.
  Object& breaker = kit::node(w, "AdTimer", &overlay);
  AdTimer& timer = breaker.add_component<AdTimer>();
  engine::Text& count = kit::label(w, overlay, "timerText", "", {0, 1}, {170, -55}, {60, 22}, 14,
                                   engine::TextAnchor::middle_left);
  // Captioned, so the number reads as the seconds to the next break; the caption goes with the
  // number when the break is off.
  kit::label(w, count.object(), "timerCaption", "AD BREAK IN", {0, 0.5f}, {-60, 0}, {120, 22}, 13,
             engine::TextAnchor::middle_left);
  timer.timerText = Ref<engine::Text>(count);

  Object& panel = kit::panel(w, overlay, "panelads", {0.5f, 0.5f}, {0, 0}, {560, 230}, Color{0.07f, 0.08f, 0.16f, 1});
  kit::label(w, panel, "Text", "AD BREAK", {0.5f, 1}, {0, -50}, {520, 60}, 34);
  kit::button(w, panel, "ShowAdButton", "WATCH AD", {0.5f, 0}, {-180, 55}, {160, 64}, timer, "ShowAd");
  kit::button(w, panel, "CloseInappButton", "CLOSE", {0.5f, 0}, {0, 55}, {160, 64}, timer, "CloseInapp", {},
              rgb(150, 60, 60));
  kit::button(w, panel, "ResetTimerButton", "RESET", {0.5f, 0}, {180, 55}, {160, 64}, timer, "ResetTimer", {},
              rgb(90, 90, 90));
  engine::put_in_layer(panel, engine::UiLayer::popups, true);
  panel.set_active(false);
  timer.panelads = Ref<Object>(panel);
}

}  // namespace content
