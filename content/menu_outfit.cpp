// The outfit and currency screen: the character on the left, five slot buttons and the clothing
// and item textures on the right, the "Dollar" balance at the top.
#include <string>
#include <vector>

#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "content/menu_scenes.h"
#include "content/models.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "game/menus/LoadingDelay.h"
#include "game/menus/ManiMenuHandler.h"
#include "game/services/RewardedVideoAdz.h"
#include "sdk/services.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using kit::rgb;

// Builds a whole scene in code: objects, lights, materials and a canvas whose buttons call
// methods, by name, on two components, the screen handler and the reward broker. build creates
// those two first, because the buttons made later bind to them, and it fills the handler's lists
// as the matching objects appear. Lists are matched by position, so a button's number, its texture
// and its worn item must keep the same order. Popup panels are built complete and then shown or
// hidden by clicks. The small helper here makes a one-colour sprite and keeps just its texture,
// and the last function registers build under the scene's name.
engine::TextureRef texture(const std::string& name, engine::Color c) { return make_solid_sprite(name, c)->texture; }

void build(engine::World& w) {
  Object& sun = kit::node(w, "Directional Light", nullptr, {0, 20, 0}, {50, -30, 0});
  sun.add_component<engine::Light>().set_color(rgb(255, 244, 230));
  // The camera stands at x = 2 with no sideways turn, so the character at x = 0 appears left of
  // centre and the right half stays free for the buttons.
  Object& cam = kit::node(w, "OutfitCamera", nullptr, {2, 1.4f, -5}, {5, 0, 0});
  cam.set_tag(std::string(engine::Camera::main_tag));
  cam.add_component<engine::Camera>().clear_color = rgb(40, 36, 52);

  // Kept as a reference because the gift button and the ten reward buttons further down all name
  // this component as their click target.
  auto& broker = w.create_object("RewardedVideoAdz").add_component<RewardedVideoAdz>();
  Object& handler = w.create_object("ManiMenuHandler");
  auto& screen = handler.add_component<ManiMenuHandler>();
  screen.audiosource = Ref<engine::AudioSource>(handler.add_component<engine::AudioSource>());
  screen.audio = {engine::make_clip("click", 0.05f), engine::make_clip("unlock", 0.2f)};
  // The services may be absent, in which case both links keep the values the handler started with
  // and the rest of the screen is still built.
  if (sdk::Services* services = sdk::services()) {
    screen.rateLink = services->settings().link("rate_game");
    screen.moreLink = services->settings().link("more_games");
  }

  // The character and what it can wear; slots 0 and 1 are free.
  screen.PlayerMaterial = engine::make_material("PlayerMaterial", engine::Color::white());
  // Cap, glasses and bag each get their own material, held by the handler and shared with the worn
  // object below. Setting a texture on the material therefore changes the worn item without
  // looking the object up.
  screen.CapMaterial = engine::make_material("CapMaterial", engine::Color::white());
  screen.GlassesMaterial = engine::make_material("GlassesMaterial", engine::Color::white());
  screen.BagMaterial = engine::make_material("BagMaterial", engine::Color::white());
  Object& character = kit::node(w, "Character", nullptr, {0, 0, 0});
  // The capsule is 1.8 high and is lifted by half of that, 0.9, so its lower end rests at y = 0,
  // the character's origin. The wearables' heights are measured from the same point.
  kit::draw(character, engine::Renderer::Shape::capsule, {0.6f, 1.8f, 0.6f}, engine::Color::white()).offset = {0, 0.9f, 0};
  character.get_component<engine::Renderer>()->set_shared_material(screen.PlayerMaterial);
  // The figure takes PlayerMaterial as its shirt, the same material as the capsule, so one texture
  // change reaches both.
  add_person(character, PersonLook{.shirt = screen.PlayerMaterial}, 180);  // faces the camera
  // A null material marks an item with no colour choice: it keeps the plain dark colour its box is
  // created with.
  struct Wearable {
    const char* name;
    glm::vec3 pos, size;
    engine::MaterialRef material;
  };
  // The order is the slot order: entry 2 is the cap, as is slot button 2. Positions are relative
  // to the character, whose front is towards negative z, where the camera stands: the glasses sit
  // at z = -0.3 and the bag on the back at z = 0.35.
  const Wearable items[] = {
      {"Watch", {0.32f, 0.9f, 0}, {0.12f, 0.1f, 0.12f}, nullptr},
      {"Shoes", {0, 0.05f, -0.05f}, {0.5f, 0.1f, 0.4f}, nullptr},
      {"Cap", {0, 1.85f, -0.05f}, {0.5f, 0.15f, 0.6f}, screen.CapMaterial},
      {"Glasses", {0, 1.55f, -0.3f}, {0.45f, 0.08f, 0.05f}, screen.GlassesMaterial},
      {"Bag", {0, 1.1f, 0.35f}, {0.5f, 0.6f, 0.25f}, screen.BagMaterial},
  };
  for (const Wearable& item : items) {
    Object& o = kit::box(w, item.name, &character, item.pos, item.size, rgb(60, 60, 70), false);
    if (item.material) o.get_component<engine::Renderer>()->set_shared_material(item.material);
    shape_outfit_item(o);
    // Every item starts hidden, so the character wears none of them until the handler activates an
    // entry of PlayerItems.
    o.set_active(false);
    screen.PlayerItems.push_back(Ref<Object>(o));
  }

  // The position in each list is the number its button passes: "SHIRT 2" sends 1, which is the
  // place of Shirt1. Reordering a list means reordering the buttons and their colour dots too.
  screen.PlayerTextures = {texture("Shirt0", rgb(230, 230, 230)), texture("Shirt1", rgb(200, 60, 60)),
                           texture("Shirt2", rgb(60, 120, 220)), texture("Shirt3", rgb(60, 170, 80))};
  screen.capTexture = {texture("Cap0", rgb(220, 40, 40)), texture("Cap1", rgb(30, 30, 30))};
  screen.GlassesTexture = {texture("Glasses0", rgb(20, 20, 20)), texture("Glasses1", rgb(200, 160, 40))};
  screen.BagTextures = {texture("Bag0", rgb(120, 80, 40)), texture("Bag1", rgb(40, 90, 60))};
  // Puts on the free shirt from the start, using the same texture object as entry 0 of the list.
  screen.PlayerMaterial->set_main_texture(screen.PlayerTextures[0]);

  Object& ui = kit::canvas(w, "OutfitCanvas");
  kit::label(w, ui, "Title", "OUTFIT", {0.5f, 1}, {0, -40}, {500, 60}, 40);
  Object& balance = kit::panel(w, ui, "Balance", {0, 1}, {150, -40}, {260, 56}, engine::Color{0, 0, 0, 0.4f});
  kit::label(w, balance, "Sign", kit::icon::cash, {0, 0.5f}, {25, 0}, {40, 50}, 20);
  // The handler keeps this text so that it can write the balance; "0" is just what stands there
  // until then.
  screen.DollarText = Ref<engine::Text>(kit::label(w, balance, "DollarText", "0", {0.5f, 0.5f}, {15, 0}, {200, 50}, 30));
  kit::button(w, ui, "FreeCashButton", "FREE DOLLARS", {0, 1}, {150, -110}, {260, 60}, screen, "ShowRewarded", {},
              rgb(200, 120, 30));
  // The cash gift: its button names the broker's reward "Dollar" for the claim button below.
  Object& gift_button = kit::button(w, ui, "CashGiftButton", "CASH GIFT", {0, 1}, {150, -250}, {260, 60}, broker,
                                    "TruckAndTrailerReward", std::string("Dollar"), rgb(40, 160, 80));

  // Slots: each button's child 0 is its highlight, child 1 its lock icon.
  const char* slot_names[] = {"WATCH", "SHOES", "CAP", "GLASSES", "BAG"};
  const char* slot_icons[] = {kit::icon::watch, kit::icon::walk, kit::icon::cap, kit::icon::glasses, kit::icon::bag};
  // Slots are placed from the right edge, so x is negative: n = 0 gives -560, n = 2 gives -320 and
  // n = 4 gives -80. The step of 120 leaves a gap of 10 between panels 110 wide. The bound 5 must
  // match both name arrays and the items list.
  for (int n = 0; n < 5; ++n) {
    const glm::vec2 pos{-560.0f + 120.0f * n, 200};
    Object& slot = kit::panel(w, ui, "Invectories" + std::to_string(n), {1, 0.5f}, pos, {110, 110}, rgb(40, 120, 200));
    slot.add_component<engine::Button>().add_listener(Ref<engine::Component>(screen), "Item", n);
    Object& highlight = kit::panel(w, slot, "Highlight", {0.5f, 0.5f}, {0, 0}, {100, 100}, rgb(250, 200, 40));
    // The highlight and the lock lie on top of the slot's button; without this they could catch
    // the click meant for it.
    highlight.get_component<engine::Image>()->raycast_target = false;
    highlight.set_active(false);
    Object& lock = kit::panel(w, slot, "Lock", {1, 1}, {-18, -18}, {30, 30}, rgb(200, 40, 40));
    lock.get_component<engine::Image>()->raycast_target = false;
    kit::label(w, lock, "Icon", kit::icon::lock, {0.5f, 0.5f}, {0, 0}, {30, 30}, 14);
    // False for n = 0 and 1, true for 2 to 4, so the cap, glasses and bag slots start with a lock
    // showing.
    lock.set_active(n >= 2);
    // Caption and picture are added after the highlight and the lock. A child inserted ahead of
    // those two would shift the positions 0 and 1 by which they are known.
    kit::label(w, slot, "Caption", slot_names[n], {0.5f, 0}, {0, 18}, {110, 30}, 16);
    kit::label(w, slot, "Picture", slot_icons[n], {0.5f, 0.5f}, {0, 12}, {80, 64}, 40);  // the item itself
    screen.Invectories.push_back(Ref<Object>(slot));
    // The marker hangs from the canvas and not from the slot, so it leaves the slot's child order
    // alone. It is centred 70 below the slot's centre, at y = 130, and is stored under the same
    // number n.
    Object& marker = kit::panel(w, ui, "MiniBar" + std::to_string(n), {1, 0.5f}, pos + glm::vec2(0, -70), {90, 8},
                                rgb(250, 200, 40));
    marker.set_active(false);
    screen.MiniBar.push_back(Ref<Object>(marker));
  }
  // The three removal buttons use x = -320, -200 and -80, the positions of slots 2, 3 and 4, so
  // each stands under the item it takes off. Watch and shoes have none.
  kit::caption_size(kit::button(w, ui, "NoCap", "NO CAP", {1, 0.5f}, {-320, 110}, {110, 44}, screen, "None_CapItems"), 18);
  kit::button(w, ui, "NoGlasses", "NO GLASSES", {1, 0.5f}, {-200, 110}, {110, 44}, screen, "None_GlassesItems")
      .find_child("Caption")->get_component<engine::Text>()->font_size = 16;  // one line in the narrow button
  kit::caption_size(kit::button(w, ui, "NoBag", "NO BAG", {1, 0.5f}, {-80, 110}, {110, 44}, screen, "None_BagItems"), 18);

  // Clothing textures (0 free) and the item textures.
  kit::label(w, ui, "ClothingCaption", "CLOTHING", {1, 0.5f}, {-440, 40}, {200, 36}, 22);
  // Each choice carries a dot of its colour, so the button shows what it puts on.
  const engine::Color shirts[] = {rgb(230, 230, 230), rgb(200, 60, 60), rgb(60, 120, 220), rgb(60, 170, 80)};
  // Rows are cap, glasses and bag, columns the texture number. These colours, like the shirts
  // above, repeat those of the textures made earlier, and both places must change together or a
  // dot will show the wrong colour.
  const engine::Color item_colours[3][2] = {{rgb(220, 40, 40), rgb(30, 30, 30)},
                                            {rgb(20, 20, 20), rgb(200, 160, 40)},
                                            {rgb(120, 80, 40), rgb(40, 90, 60)}};
  // The dot sits in the button's top right corner and ignores clicks, so the whole button stays
  // pressable.
  auto swatch = [&](Object& button, engine::Color c) {
    kit::panel(w, button, "Swatch", {1, 1}, {-9, -9}, {12, 12}, c).get_component<engine::Image>()->raycast_target = false;
  };
  for (int t = 0; t < 4; ++t)
    swatch(kit::caption_size(kit::button(w, ui, "Clothing" + std::to_string(t), "SHIRT " + std::to_string(t + 1), {1, 0.5f},
                                         {-560.0f + 100.0f * t, -10}, {90, 60}, screen, "ChnagePentshit", t), 16),
           shirts[t]);
  // These are handler method names, looked up from the string, so renaming a method means changing
  // it here. The array runs in step with item_names and the rows of item_colours.
  const char* item_ops[] = {"ChangeCap", "ChangeGlasses", "ChangeBag"};
  const char* item_names[] = {"CAP", "GLASSES", "BAG"};
  kit::label(w, ui, "ItemCaption", "CAP, GLASSES AND BAG COLOURS", {1, 0.5f}, {-370, -60}, {560, 30}, 18);
  // For k = 1 and t = 1 this makes "GLASSESTexture1", captioned "GLASSES 2", at x = -560 + 200 +
  // 95 = -265. It calls ChangeGlasses with 1 and carries the dot of item_colours[1][1].
  for (int k = 0; k < 3; ++k)
    for (int t = 0; t < 2; ++t)
      swatch(kit::caption_size(kit::button(w, ui, std::string(item_names[k]) + "Texture" + std::to_string(t),
                                           std::string(item_names[k]) + " " + std::to_string(t + 1), {1, 0.5f},
                                           {-560.0f + 200.0f * k + 95.0f * t, -100}, {90, 50}, screen, item_ops[k], t,
                                           rgb(90, 90, 110)),
                               14),
             item_colours[k][t]);
  // WEAR: the shirt is already on once it shows; the button is the screen's play button, with its click.
  Object& wear = kit::button(w, ui, "selectbutton", "WEAR", {1, 0.5f}, {-120, -10}, {140, 60}, screen, "PlayClick", 0,
                             rgb(40, 160, 80));
  // A second listener on the same button: one press calls both PlayClick and Play.
  wear.get_component<engine::Button>()->add_listener(Ref<engine::Component>(screen), "Play");
  screen.selectbutton = Ref<Object>(wear);

  // One unlock panel for slots and clothing; which video it plays follows what was opened last.
  Object& unlock = kit::panel(w, ui, "unlockpanel", {0.5f, 0.5f}, {0, 0}, {560, 300}, rgb(30, 40, 60));
  kit::label(w, unlock, "Text", "WATCH A VIDEO TO UNLOCK", {0.5f, 1}, {0, -50}, {520, 50}, 28);
  // The reference is kept because a further click action is attached once the waiting panel
  // exists.
  Object& item_video = kit::button(w, unlock, "UnlockItemVideo", "UNLOCK ITEM", {0.5f, 0.5f}, {-130, -20}, {220, 70}, screen,
              "WatchVideoUnlockItems", {}, rgb(200, 120, 30));
  kit::button(w, unlock, "UnlockClothingVideo", "UNLOCK CLOTHING", {0.5f, 0.5f}, {130, -20}, {220, 70}, screen,
              "WatchVideoChangeMaterial", {}, rgb(200, 120, 30));
  Object& close = kit::button(w, unlock, "CloseUnlock", "CLOSE", {0.5f, 0}, {0, 50}, {160, 56}, screen, "PlayClick", 0,
                              rgb(120, 120, 130));
  // The lambda holds its own Ref to the panel, since it runs on a click long after build has
  // returned and the local names are gone.
  close.get_component<engine::Button>()->add_listener("GameObject.SetActive", [panel = Ref<Object>(unlock)] {
    panel->set_active(false);
  });
  engine::put_in_layer(unlock, engine::UiLayer::popups, true);
  unlock.set_active(false);
  screen.unlockpanel = Ref<Object>(unlock);

  kit::button(w, ui, "RateButton", "RATE", {0, 0}, {90, 50}, {140, 60}, screen, "Rate", {}, rgb(120, 120, 130));
  kit::caption_size(kit::button(w, ui, "MoreButton", "MORE GAMES", {0, 0}, {250, 50}, {160, 60}, screen, "More", {},
                                rgb(120, 120, 130)),
                    18);
  kit::button(w, ui, "ExitButton", "QUIT GAME", {1, 0}, {-90, 50}, {160, 60}, screen, "Exit", {}, rgb(160, 60, 60));
  menu::scene_button(w, ui, "BackButton", "BACK", {1, 0}, {-270, 50}, {160, 60}, "mainmenu", rgb(120, 120, 130));

  // The item video's wait: a bar that fills while the video comes and then goes away. Only the
  // video unlocks the item.
  Object& wait = menu::loading_panel(w, ui, "LoadingDelay", "YOUR VIDEO IS ON ITS WAY...");
  menu::add_loading_bar(w, wait);
  // Pressing the item video button now both asks the handler for the video and shows this panel.
  // The clothing video button is not wired to it.
  menu::also_set_active(item_video, wait, true);


  // The broker's video rewards, each with its own counter; the panel draws over the screen.
  Object& rewards_button = kit::panel(w, ui, "VideoRewardsButton", {0, 1}, {150, -180}, {260, 60}, rgb(200, 120, 30));
  // This button is assembled by hand because it has no handler method to call; its one action,
  // opening the panel, is attached below once that panel exists.
  rewards_button.add_component<engine::Button>();
  kit::label(w, rewards_button, "Caption", "VIDEO REWARDS", {0.5f, 0.5f}, {0, 0}, {260, 60}, 22);
  Object& rewards = kit::panel(w, ui, "VideoRewardsPanel", {0.5f, 0.5f}, {0, 0}, {1000, 520}, rgb(30, 40, 60));
  menu::also_set_active(rewards_button, rewards, true);
  kit::label(w, rewards, "Title", "VIDEO REWARDS", {0.5f, 1}, {0, -40}, {600, 50}, 32);
  const std::pair<const char*, const char*> requests[] = {
      {"Mode2Unlock", "MODE 2 TOKEN"},     {"Mode3Unlock", "MODE 3 TOKEN"},   {"Mode4Unlock", "MODE 4 TOKEN"},
      {"LevelUnlockByReward", "LEVEL TOKEN"}, {"SkipLevelReward", "SKIP LEVEL"}, {"CoinsReward", "+100 BONUS COINS"},
      {"CashReward", "DOUBLE VICTORY CASH"}, {"VictoryTotal", "DOUBLE VICTORY TOTAL"}, {"SpinReward", "SPIN"},
      {"ThusandCash", "+1000 CASHBACK"}};
  // The first string of each pair is both the object's name and the broker method the click calls,
  // so it must match that method exactly. Four buttons fill a row: i = 5 gives row 1, column 1, at
  // x = -115 and y = -230. The bound must follow the number of pairs.
  for (int i = 0; i < 10; ++i) {
    const int row = i / 4, col = i % 4;
    kit::button(w, rewards, requests[i].first, requests[i].second, {0.5f, 1}, {-345 + 230 * float(col), -130 - 100 * float(row)},
                {210, 80}, broker, requests[i].first, {}, rgb(200, 120, 30));
  }
  menu::action_button(w, rewards, "CloseRewards", "CLOSE", {0.5f, 0}, {260, 60}, {180, 60}, "GameObject.SetActive",
                      [panel = Ref<Object>(rewards)] { panel->set_active(false); }, false, rgb(120, 120, 130));
  // The panel joins the popup layer while complete, and is then hidden until its button opens it.
  engine::put_in_layer(rewards, engine::UiLayer::popups, true);
  rewards.set_active(false);

  // The cash gift's panel, over everything: its bar carries the claim button, which hands out the
  // broker's reward at once, without an ad.
  Object& gift = menu::loading_panel(w, ui, "CashGiftPanel", "A $100 GIFT IS WAITING");
  // The bar component is kept because it, and not the handler or the broker, is the target of the
  // claim button.
  auto& gift_bar = menu::add_loading_bar(w, gift);
  Object& claim = kit::button(w, gift, "GiveRewar", "CLAIM REWARD NOW", {0.5f, 0.5f}, {0, -200}, {320, 70}, gift_bar,
                              "GiveRewar", {}, rgb(40, 160, 80));
  // Claiming also closes the panel, so the same press that calls GiveRewar takes the claim button
  // off the screen.
  menu::also_set_active(claim, gift, false);
  // The gift button already calls the broker with "Dollar"; this adds the opening of the panel to
  // the same press, so the reward is named whenever the claim button is reached this way.
  menu::also_set_active(gift_button, gift, true);
}

}  // namespace

// Passes build itself and does not call it here, so nothing of the scene is created by this line's
// own code.
void add_outfit_scene(engine::World& world) { world.add_scene("Outfit", build); }

}  // namespace content
