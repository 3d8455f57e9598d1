/*
 * Tests how working the tiles of a crop field changes their looks, adds to a share and completes
 * mission 2. Most tests build fields by hand in a bare scene: the field's first frame hands the
 * tiles their field and look, ChangeCondition works one tile and reports it, and the field
 * recomputes its progress and completes the mission when the share passes the limit. The tool
 * tests enter the same path through trigger contacts, and the last part runs it in the city with a
 * spawned field and a tractor. Because set-up waits for a frame, fields are configured before the
 * first step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/packages/minimap.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/gameplay/GameControl.h"
#include "game/missions/Crop_Entity.h"
#include "game/missions/FarmingTrigger.h"
#include "game/missions/Field_Manager.h"
#include "game/missions/TractorLevel.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Object;
using engine::Ref;

// The order matters: the fixture pairs entry i with entry i of its property and material lists,
// and the tests recognise placed copies by these names plus "(Clone)".
const char* const stage_names[] = {"Plained", "Plowed", "Seeded", "Watered", "Pesticide", "Riped", "Cultivated"};

/// A bare scene with just what a field reports to: a controller that can complete mission 2 and a
/// level copy whose third point is shown at completion. Fields are built by hand, with one
/// template and one material per stage, each named after its stage.
struct CropField : ::testing::Test {
  engine::World world;
  GameControl* gc = nullptr;
  Object* done = nullptr;
  // Shared by the fields a test builds and read during their set-up, so a test that changes an
  // entry has to do it before the field's first frame.
  std::shared_ptr<Field_Properties> looks = std::make_shared<Field_Properties>();
  engine::MaterialRef soil = engine::make_material("soil");

  CropField() {
    world.add_scene("Test", [](engine::World&) {});
    world.load_scene_now(0);
    for (const char* name : stage_names) world.add_template(std::string("Stages/") + name, [](Object&) {});

    // The controller is woken (it publishes itself) but never enabled: its scene start isn't wanted here.
    Object& control = world.create_object("GameControl");
    // Inactive while the component is added, so waking waits until the disabled flag, the
    // references and the mission index are in place.
    control.set_active(false);
    gc = &control.add_component<GameControl>();
    gc->set_enabled(false);
    gc->Environment = Ref<Object>(world.create_object("Environment"));
    Object& popup = world.create_object("ShowPopUpNextMission");
    popup.set_active(false);
    gc->ShowPopUpNextMission = Ref<Object>(popup);
    gc->index = 2;
    control.set_active(true);

    Object& level = world.create_object("TractorLevel");
    // The level is never activated, so TractorLevel spawns no field of its own here and Ins has to
    // be set by hand. The tests ask the completion flag for active_self, because under an inactive
    // parent it can't be active in the hierarchy.
    level.set_active(false);
    auto& tractor_level = level.add_component<TractorLevel>();
    done = &world.create_object("FieldDone", &level);
    done->set_active(false);
    tractor_level.Position = {Ref<Object>(world.create_object("A", &level)),
                              Ref<Object>(world.create_object("B", &level)), Ref<Object>(*done)};
    TractorLevel::Ins = Ref<TractorLevel>(tractor_level);

    CropProperty* entries[] = {&looks->clearedLand, &looks->plowedLand,   &looks->seededLand,    &looks->wateredLand,
                               &looks->sprayedLand, &looks->ripedLand,    &looks->cultivatedLand};
    const char* materials[] = {"clearedLand", "plowedLand", "seededLand", "wateredLand",
                               "sprayedLand", "ripedLand",  "cultivatedLand"};
    // One index ties the three lists together: i = 2 gives seededLand the material "seededLand"
    // and the template "Seeded". A new stage has to go in at the same place in each list.
    for (int i = 0; i < 7; ++i) *entries[i] = {engine::make_material(materials[i]), stage(stage_names[i])};
  }

  const engine::Template* stage(const std::string& name) { return world.load("Stages/" + name); }

  // cultivatedObject_Clone isn't assigned here, because the field's own set-up makes it from the
  // cultivatedLand template. Assigning the rest after add_component works only because that set-up
  // waits for the first frame.
  Field_Manager& add_field(Object& o, CropStatus status, bool on_start) {
    auto& field = o.add_component<Field_Manager>();
    field.cropStatus = status;
    field.OnStart = on_start;
    field.fieldProperties = looks;
    field.plainedObject_Clone = stage("Plained");
    field.plowedObject_Clone = stage("Plowed");
    field.seededObject_Clone = stage("Seeded");
    field.wateredObject_Clone = stage("Watered");
    field.pesticideObject_Clone = stage("Pesticide");
    field.ripedObject_Clone = stage("Riped");
    return field;
  }

  /// A tile as the content builds one: ground renderer, trigger, tile component.
  Crop_Entity& add_tile(Object& field, int i) {
    Object& tile = world.create_object("Tile" + std::to_string(i), &field);
    // Tiles stand 8 apart with triggers 7.6 wide, which leaves a gap of 0.4: tile 0 ends at x =
    // 3.8 and tile 1 begins at 4.2. A tool 2 wide at the centre of one tile therefore touches that
    // tile alone.
    tile.set_local_position({8.0f * float(i), 0, 0});
    tile.add_component<engine::Renderer>().set_shared_material(soil);
    auto& box = tile.add_component<engine::BoxCollider>();
    box.set_size({7.6f, 4, 7.6f});
    box.set_trigger(true);
    return tile.add_component<Crop_Entity>();
  }

  /// A field of `tiles` tiles and `others` children that are not tiles, after its first frame.
  Field_Manager& field(int tiles, CropStatus status = CropStatus::Riped, int others = 0, bool on_start = true) {
    Object& o = world.create_object("Field");
    o.set_position({0, 0, 100});
    Field_Manager& f = add_field(o, status, on_start);
    for (int i = 0; i < tiles; ++i) add_tile(o, i);
    for (int i = 0; i < others; ++i) world.create_object("Fence" + std::to_string(i), &o);
    // With OnStart set, this frame gives the tiles their field; without a field they can't be
    // worked.
    world.step_frame();
    return f;
  }

  // Tiles are added before the other children, so child i is tile i. A fence has no Crop_Entity,
  // so i has to stay below the number of tiles.
  Crop_Entity& tile(Field_Manager& f, int i) { return *f.object().child(i).get_component<Crop_Entity>(); }
  std::string material(Crop_Entity& t) { return t.get_component<engine::Renderer>()->shared_material()->name(); }
  int completions() { return test_support::test_log().count("IndexValue+2"); }
};

// ---- the worked share ---------------------------------------------------------------------------

struct ShareCase {
  // Both go into the total: 8 tiles and 2 others make 10, so one worked tile is worth 10 percent.
  int tiles, others;
  CropStatus status;
  // Has to be less than tiles, as the test works one more tile after the completion.
  int needed;    // the worked tile that completes the mission
  float before;  // the progress one tile earlier
  float after;   // the progress one tile later
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShareCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShareCase& c, std::ostream* os) {
  *os << c.tiles << " tiles, " << c.others << " others, stage " << int(c.status);
}

// CropField already derives from Test for the plain TEST_F tests, so the parameter comes in
// through the interface; TestWithParam would bring a second Test base.
class Share : public CropField, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(Share, CompletesOnceWhenTheWorkedShareOfAllChildrenPassesSixtyPercent) {
  const ShareCase& c = GetParam();
  Field_Manager& f = field(c.tiles, c.status, c.others);
  EXPECT_EQ(f.totalChild, float(c.tiles + c.others));
  // Stops one tile short of completion. With 7 tiles and 5 needed, 4 / 7 is 57.14 percent, still
  // under the limit.
  for (int i = 0; i < c.needed - 1; ++i) tile(f, i).ChangeCondition();
  EXPECT_EQ(f.CurrentProgress, c.before);
  EXPECT_EQ(completions(), 0);
  EXPECT_FALSE(gc->ShowPopUpNextMission->active_self());
  EXPECT_FALSE(done->active_self());

  tile(f, c.needed - 1).ChangeCondition();
  // Completion replaces the real share: 6 of 10 tiles read 100 here, not 60.
  EXPECT_EQ(f.CurrentProgress, 100.0f);
  EXPECT_EQ(completions(), 1);
  EXPECT_EQ(world.prefs().get_int("Car2"), 1);
  EXPECT_TRUE(gc->ShowPopUpNextMission->active_self());
  EXPECT_TRUE(done->active_self());
  // Once starts out set and is cleared by the completion, which keeps later tiles from completing
  // the mission again.
  EXPECT_FALSE(f.Once);

  // Later tiles still count and the progress drops back to the real share; nothing is reported.
  tile(f, c.needed).ChangeCondition();
  EXPECT_EQ(f.CurrentProgress, c.after);
  for (int i = c.needed + 1; i < c.tiles; ++i) tile(f, i).ChangeCondition();
  // Only worked tiles reach the counter, so the row with two other children ends at 8 although its
  // total is 10.
  EXPECT_EQ(f.triggerCounter, float(c.tiles));
  EXPECT_EQ(completions(), 1);
}

// The last row uses a stage without a look, which shows that counting doesn't depend on the stage.
INSTANTIATE_TEST_SUITE_P(Table, Share,
                         ::testing::Values(ShareCase{10, 0, CropStatus::Riped, 6, 50, 70},
                                           ShareCase{5, 0, CropStatus::Plowed, 3, 40, 80},
                                           ShareCase{7, 0, CropStatus::Pesticide_Sprayed, 5, 57.14286f, 85.71429f},
                                           ShareCase{8, 2, CropStatus(9), 6, 50, 70}));

TEST_F(CropField, TheShareIsSinglePrecisionDividingFirstSoExactlySixtyPercentPasses) {
  // In float, 6 / 10 is slightly more than 0.6, and times 100 it rounds to the next float above
  // 60, which passes a limit that has to be exceeded. Multiplying first would give 600 / 10,
  // exactly 60, so the order of the two operations must not be changed.
  const float above_sixty = std::nextafter(60.0f, 100.0f);
  EXPECT_EQ(above_sixty, 60.000004f);
  const struct {
    int tiles, worked;
    float share;
  } cases[] = {{10, 6, above_sixty}, {5, 3, above_sixty}, {20, 12, above_sixty}, {7, 4, 57.14286f}, {7, 5, 71.42857f}};
  for (const auto& c : cases) {
    Field_Manager& f = field(c.tiles);
    f.Once = false;  // keeps the share from being replaced by 100
    for (int i = 0; i < c.worked; ++i) tile(f, i).ChangeCondition();
    EXPECT_EQ(f.CurrentProgress, c.share) << c.worked << " of " << c.tiles;
    // Every field is built at the same spot, so each one is removed before the next.
    world.destroy(&f.object());
  }
  EXPECT_EQ(completions(), 0);
}

TEST_F(CropField, WithoutALiveLevelCopyTheCompletionSkipsTheFlag) {
  Field_Manager& f = field(1);
  // Cleared after the set-up but before the tile is worked, since the level copy is looked up at
  // completion. One tile is enough to get there: 1 of 1 is 100 percent.
  TractorLevel::Ins = Ref<TractorLevel>();
  tile(f, 0).ChangeCondition();
  EXPECT_EQ(completions(), 1);
  EXPECT_FALSE(done->active_self());
  EXPECT_FALSE(f.Once);
}

TEST_F(CropField, AFieldWhoseSetUpFailedReportsNoShare) {
  looks->cultivatedLand._object = nullptr;  // the set-up stops before counting the children
  Field_Manager& f = field(2);
  test_support::expect_error("Field_Manager.start stopped");
  EXPECT_EQ(f.totalChild, 0.0f);
  // The tile can still be worked, so the set-up hands the field to its tiles before it reaches the
  // step that failed.
  tile(f, 0).ChangeCondition();
  EXPECT_EQ(f.triggerCounter, 1.0f);
  EXPECT_EQ(f.CurrentProgress, 0.0f);  // not 1 / 0
  EXPECT_EQ(completions(), 0);
}

// ---- the looks of each stage --------------------------------------------------------------------

struct LookCase {
  CropStatus status;
  const char* first_object;   // nullptr: none placed
  const char* first_material;
  const char* worked_object;  // nullptr: none
  const char* worked_material;
  bool keeps_object;          // the worked tile keeps its first object
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << "stage " << int(c.status); }

class Looks : public CropField, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Looks, EachTileGoesFromItsFieldsStageOneStepOnOnce) {
  const LookCase& c = GetParam();
  // With two tiles, the one worked here makes 50 percent, so no completion mixes into these
  // checks.
  Field_Manager& f = field(2, c.status);
  Crop_Entity& t = tile(f, 0);
  // A placed look is a copy named after its template, parented to the tile and standing at the
  // tile's position. A failed ASSERT leaves only this lambda, so the checks after the call still
  // run.
  auto expect_object = [&](const char* name) {
    if (!name) {
      EXPECT_FALSE(t.clone.alive());
      return;
    }
    ASSERT_TRUE(t.clone.alive());
    EXPECT_EQ(t.clone->name(), std::string(name) + "(Clone)");
    EXPECT_EQ(t.clone->parent(), &t.object());
    EXPECT_EQ(t.clone->position(), t.object().position());
    EXPECT_TRUE(t.clone->active_in_hierarchy());
  };
  expect_object(c.first_object);
  EXPECT_EQ(material(t), c.first_material);
  Ref<Object> first = t.clone;

  t.ChangeCondition();
  world.step_frame();  // removals take effect at the frame's end
  expect_object(c.worked_object);
  EXPECT_EQ(material(t), c.worked_material);
  if (c.first_object) {
    EXPECT_EQ(first.alive(), c.keeps_object);
  }
  // A worked tile retires itself. With its trigger off, a tool passing again gets no contact.
  EXPECT_FALSE(t.enabled());
  EXPECT_FALSE(t.get_component<engine::BoxCollider>()->enabled());
  EXPECT_EQ(f.triggerCounter, 1.0f);

  // Worked once: a second time changes and counts nothing.
  Ref<Object> now = t.clone;
  // This direct call bypasses both the trigger and the disabled state, so the tile itself has to
  // turn it down.
  t.ChangeCondition();
  EXPECT_EQ(t.clone, now);
  EXPECT_EQ(material(t), c.worked_material);
  EXPECT_EQ(f.triggerCounter, 1.0f);
}

// Object and material don't always change together: a watered tile swaps its object but keeps
// wateredLand, and a sprayed one keeps both and only counts. A cultivated tile goes back to
// clearedLand with no object. Stages 9 and -1 have no look, so the soil stays, yet the tile still
// counts as worked.
INSTANTIATE_TEST_SUITE_P(
    Table, Looks,
    ::testing::Values(LookCase{CropStatus::Plained, "Plained", "clearedLand", nullptr, "plowedLand", false},
                      LookCase{CropStatus::Plowed, "Plowed", "plowedLand", "Seeded", "seededLand", false},
                      LookCase{CropStatus::SowedSeeds, "Seeded", "seededLand", "Watered", "wateredLand", false},
                      LookCase{CropStatus::Waterd, "Watered", "wateredLand", "Pesticide", "wateredLand", false},
                      LookCase{CropStatus::Pesticide_Sprayed, "Pesticide", "sprayedLand", "Pesticide", "sprayedLand", true},
                      LookCase{CropStatus::Riped, "Riped", "ripedLand", "Cultivated", "ripedLand", false},
                      LookCase{CropStatus::Cultivated, "Cultivated", "cultivatedLand", nullptr, "clearedLand", false},
                      LookCase{CropStatus(9), nullptr, "soil", nullptr, "soil", false},
                      LookCase{CropStatus(-1), nullptr, "soil", nullptr, "soil", false}));

TEST_F(CropField, TheCultivatedLookIsCopiedFromAHiddenCopyOutsideTheField) {
  Field_Manager& f = field(1, CropStatus::Riped);
  Object& hidden = *f.cultivatedObject_Clone;
  EXPECT_EQ(hidden.name(), "Cultivated(Clone)");
  EXPECT_FALSE(hidden.active_self());
  // The set-up counts the children after making this copy, so a copy parented to the field would
  // raise the total. With 10 tiles, 6 worked out of 11 would be only 54.5 percent and the mission
  // would need a seventh.
  EXPECT_EQ(hidden.parent(), nullptr);
  EXPECT_EQ(f.object().child_count(), 1);
  tile(f, 0).ChangeCondition();
  // The tile carries its own copy of the hidden object, and that copy has to be active although
  // its source isn't.
  EXPECT_NE(tile(f, 0).clone.try_get(), &hidden);
  EXPECT_TRUE(tile(f, 0).clone->active_self());
  EXPECT_FALSE(hidden.active_self());
}

TEST_F(CropField, AnUnsetStageTemplatePlacesNothingButTheTileStillChangesAndCounts) {
  Object& o = world.create_object("Field");
  Field_Manager& f = add_field(o, CropStatus::Plowed, true);
  // Seeded is what a worked Plowed tile would get next, so ChangeCondition finds no template to
  // place.
  f.seededObject_Clone = nullptr;
  Crop_Entity& t = add_tile(o, 0);
  // A second tile keeps the worked share at 50 percent, below completion.
  add_tile(o, 1);
  world.step_frame();
  Ref<Object> furrows = t.clone;
  ASSERT_TRUE(furrows.alive());
  t.ChangeCondition();
  world.step_frame();
  // The old look goes even though nothing takes its place, and the material still moves on from
  // plowedLand.
  EXPECT_FALSE(furrows.alive());
  EXPECT_FALSE(t.clone.alive());
  EXPECT_EQ(material(t), "seededLand");
  EXPECT_EQ(f.triggerCounter, 1.0f);
  EXPECT_FALSE(t.enabled());
}

// ---- hand-over to the tiles ---------------------------------------------------------------------

TEST_F(CropField, WithoutOnStartTilesGetNeitherFieldNorLookAndCannotBeWorked) {
  Field_Manager& f = field(2, CropStatus::Riped, 0, false);
  Crop_Entity& t = tile(f, 0);
  EXPECT_TRUE(t._fieldManager.empty());
  EXPECT_FALSE(t.clone.alive());
  EXPECT_EQ(material(t), "soil");
  EXPECT_TRUE(f.cultivatedObject_Clone.alive());  // the rest of the set-up still ran
  EXPECT_EQ(f.totalChild, 2.0f);

  // Called by name, so the stopped method comes back as false. The counter stays at 0 and the tile
  // stays enabled, which shows that it stops before it counts or retires.
  EXPECT_FALSE(t.call("ChangeCondition"));
  test_support::expect_error("Crop_Entity.ChangeCondition stopped");
  EXPECT_EQ(f.triggerCounter, 0.0f);
  EXPECT_TRUE(t.enabled());
}

TEST_F(CropField, SetStatusHandsEveryTileTheFieldAndANewLookWithoutRemovingTheOldOne) {
  Field_Manager& f = field(2, CropStatus::Riped, 0, false);
  // The tiles had neither field nor look until now, so SetStatus alone is enough to make them
  // workable.
  f.SetStatus(CropStatus::Plowed);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tile(f, i)._fieldManager.try_get(), &f);
    EXPECT_EQ(tile(f, i).clone->name(), "Plowed(Clone)");
    EXPECT_EQ(material(tile(f, i)), "plowedLand");
  }
  // A tile's clone refers to its newest look only. After the next status the Plowed copy remains
  // as a child beside the Watered one, hence the two children below.
  Ref<Object> furrows = tile(f, 0).clone;
  f.SetStatus(CropStatus::Waterd);
  world.step_frame();
  EXPECT_EQ(f.cropStatus, CropStatus::Waterd);
  EXPECT_EQ(tile(f, 0).clone->name(), "Watered(Clone)");
  EXPECT_TRUE(furrows.alive());
  EXPECT_EQ(tile(f, 0).object().child_count(), 2);
  // Worked now by the new stage's columns.
  tile(f, 0).ChangeCondition();
  world.step_frame();
  EXPECT_EQ(tile(f, 0).clone->name(), "Pesticide(Clone)");
  EXPECT_EQ(f.triggerCounter, 1.0f);
}

TEST_F(CropField, BroadcastsWithNoTileToReceiveThemAreErrorLinesAndTheFieldGoesOn) {
  Field_Manager& f = field(0, CropStatus::Riped, 3);
  // The quoted method names have to match the broadcasts letter for letter, spelling included.
  test_support::expect_error("broadcast \"SetParentRefernce\" on \"Field\" reached no receiver");
  EXPECT_EQ(f.totalChild, 3.0f);
  EXPECT_TRUE(f.cultivatedObject_Clone.alive());
  f.SetStatus(CropStatus::Plowed);
  test_support::expect_error("broadcast \"InitilizeCrop\" on \"Field\" reached no receiver");
  EXPECT_EQ(f.cropStatus, CropStatus::Plowed);
}

TEST_F(CropField, TilesStartedBeforeTheirFieldStillTakeTheirLook) {
  Object& o = world.create_object("Field");
  // The reverse of the order in field(): the tiles exist before the field component, so they can't
  // count on a field when they start and have to take their look when it is handed over.
  add_tile(o, 0);
  add_tile(o, 1);
  Field_Manager& f = add_field(o, CropStatus::Riped, true);  // enabled after its tiles
  world.step_frame();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tile(f, i)._fieldManager.try_get(), &f);
    ASSERT_TRUE(tile(f, i).clone.alive());
    EXPECT_EQ(tile(f, i).clone->name(), "Riped(Clone)");
  }
  EXPECT_EQ(f.totalChild, 2.0f);
  int hidden_copies = 0;
  // Looks across the whole world because the hidden copy has no parent and so isn't among the
  // field's children.
  world.for_each_object([&](Object& x) { hidden_copies += x.name() == "Cultivated(Clone)"; });
  EXPECT_EQ(hidden_copies, 1);  // the set-up ran once
}

// ---- the tool -----------------------------------------------------------------------------------

TEST_F(CropField, TheToolWorksWhatItTouchesAndTouchingAnythingElseOnlyShowsTheDustAgain) {
  Field_Manager& f = field(3);
  Object& rock = world.create_object("Rock");
  rock.set_position({0, 0, 150});
  rock.add_component<engine::BoxCollider>().set_size({2, 2, 2});

  Object& tool = world.create_object("Cultivator");
  tool.set_position({0, 50, 0});
  // The test places the tool itself, hence the kinematic body. It waits 50 up, clear of the tile
  // triggers, which reach only 2 above the field.
  tool.add_component<engine::Rigidbody>().set_kinematic(true);
  auto& box = tool.add_component<engine::BoxCollider>();
  box.set_size({2, 0.8f, 1});
  box.set_trigger(true);
  auto& farming = tool.add_component<FarmingTrigger>();
  Object& dust = world.create_object("particle", &tool);
  dust.set_active(false);
  farming.particle = Ref<Object>(dust);
  // The tool jumps straight to the spot, so tiles in between aren't swept. The frames give physics
  // the chance to report the contact.
  auto touch = [&](glm::vec3 at) {
    tool.set_position(at);
    world.run_frames(3);
  };

  touch(tile(f, 0).object().position());
  EXPECT_FALSE(tile(f, 0).enabled());
  EXPECT_EQ(f.triggerCounter, 1.0f);
  EXPECT_TRUE(dust.active_self());
  EXPECT_EQ(farming._crop.try_get(), &tile(f, 0));

  // Hidden again by hand, so the next check proves that touching the rock showed the dust.
  dust.set_active(false);
  touch(rock.position());
  EXPECT_TRUE(dust.active_self());
  EXPECT_EQ(f.triggerCounter, 1.0f);
  // The rock has no tile to offer, so the tool still remembers tile 0, which is already worked and
  // can't count twice.
  EXPECT_EQ(farming._crop.try_get(), &tile(f, 0));

  touch(tile(f, 0).object().position());  // its trigger is off now: no contact at all
  EXPECT_EQ(f.triggerCounter, 1.0f);
  touch(tile(f, 2).object().position());
  EXPECT_FALSE(tile(f, 2).enabled());
  EXPECT_TRUE(tile(f, 1).enabled());
  // Two of three tiles are 66.7 percent, so this touch also completes the mission; the counter
  // goes on regardless.
  EXPECT_EQ(f.triggerCounter, 2.0f);
}

TEST_F(CropField, BeforeAnyTileTheToolDoesNothingWithoutDust) {
  Object& rock = world.create_object("Rock");
  // Rock and tool both stay at the origin, so they overlap from the first frame without any
  // movement.
  rock.add_component<engine::BoxCollider>().set_size({2, 2, 2});
  Object& tool = world.create_object("Cultivator");
  tool.add_component<engine::Rigidbody>().set_kinematic(true);
  tool.add_component<engine::BoxCollider>().set_trigger(true);
  auto& farming = tool.add_component<FarmingTrigger>();  // no dust set: fine
  world.run_frames(3);
  EXPECT_TRUE(farming._crop.empty());
}

// ---- the level in the city ----------------------------------------------------------------------

struct Tractor : test_support::City {
  // Has to come first in a test: the helpers below dereference the active vehicle, the spawned
  // level and the pooled field, which are there only once the tractor has been entered and the
  // wait is over.
  void get_in() {
    open({{"SetPref", 1}, {"Car2", 1}});
    approach(2);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.1);
    world.run_frames(2);
  }
  Object& tractor() { return engine::vehicle_manager().active_player_vehicle()->object(); }
  Object& level() { return *gc().InstantiatedLevel; }
  Object& field() { return *pool().OtherObject; }
  Field_Manager& manager() { return *field().get_component<Field_Manager>(); }
  /// Stands the tractor in tile i and lets physics see it.
  void stand_in(int i) {
    // The spawned field is turned, so a tile's local offset can't simply be added to the field's
    // position; the collider's world centre already includes the turn.
    tractor().set_position(field().child(i).get_component<engine::BoxCollider>()->world_center());
    world.run_frames(3);
  }
};

TEST_F(Tractor, TheLevelSpawnsTheFieldAndPutsTractorAndFieldAtTheirStartPoints) {
  get_in();
  TractorLevel& lvl = *level().get_component<TractorLevel>();
  EXPECT_EQ(TractorLevel::Ins.get().try_get(), &lvl);
  EXPECT_EQ(field().name(), "CropField(Clone)");
  Object& tractor_start = *lvl.Position.at(0);
  Object& field_start = *lvl.Position.at(1);
  // Compares x and z only, leaving the tractor's height out of the check.
  EXPECT_NEAR(glm::length(glm::vec2(tractor().position().x, tractor().position().z) -
                          glm::vec2(tractor_start.position().x, tractor_start.position().z)),
              0, 0.05f);
  EXPECT_NEAR(tractor().euler_angles().y, tractor_start.euler_angles().y, 0.5f);
  EXPECT_EQ(field().position(), field_start.position());
  EXPECT_NEAR(field().euler_angles().y, 90, 1e-3);
  EXPECT_FALSE(lvl.Position.at(2)->active_self());

  // The field is the minimap's target, and every tile stands in ripe wheat.
  auto items = gc().Map->get_component<engine::Minimap>()->highlighted_items();
  ASSERT_EQ(items.size(), 1u);
  // The highlighted item sits on the level's start point, not on the spawned field object.
  EXPECT_EQ(&items[0]->object(), &field_start);
  // All 15 children are tiles, as the loop below relies on, so one tile is worth about 6.67
  // percent.
  EXPECT_EQ(manager().totalChild, 15.0f);
  for (int i = 0; i < field().child_count(); ++i)
    EXPECT_EQ(field().child(i).get_component<Crop_Entity>()->clone->name(), "Wheat(Clone)") << i;
}

TEST_F(Tractor, TheFieldsYawReadsTheStartPointsQuaternionAsAngles) {
  get_in();
  TractorLevel& lvl = *level().get_component<TractorLevel>();
  Ref<Object> first = pool().OtherObject;
  // The constructor takes w first, so the components are x = 0, y = 0.7071 and z = 0.
  lvl.Position.at(1)->set_local_rotation(glm::quat(0.7071f, 0, 0.7071f, 0));  // turned 90 degrees
  lvl.set_enabled(false);
  lvl.set_enabled(true);  // each enable spawns a further field
  EXPECT_NE(pool().OtherObject, first);
  // Enabling the level again adds a field and leaves the first one standing, while the pool now
  // refers to the newer.
  EXPECT_TRUE(first->active_self());
  glm::vec3 e = field().euler_angles();
  // An angle just below zero can come back as 359.9999, so this folds it to its distance from
  // zero, here 0.0001.
  auto off_zero = [](float degrees) { return std::min(degrees, 360.0f - degrees); };
  // The quaternion's y component is added to 90 as if it were degrees: 90 + 0.7071 = 90.7071. An
  // unturned start point has y = 0 and gives a plain 90.
  EXPECT_NEAR(e.y, 90.7071f, 1e-3);
  EXPECT_NEAR(off_zero(e.x), 0, 1e-3);
  EXPECT_NEAR(off_zero(e.z), 0, 1e-3);
}

TEST_F(Tractor, TheTowedToolWorksOnlyTheTileTheTractorStandsInWhateverItsHeading) {
  get_in();
  int expected = 0;
  // Six tiles of 15 are 40 percent, so the mission stays open while the headings change. A fresh
  // tile is used for each, since a worked one no longer reacts.
  for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, 270.0f}) {
    int i = expected;  // tiles 0, 1, 2, ... in turn
    // Turned before it is placed, so the frames in stand_in already run with the tool at the new
    // heading.
    tractor().set_euler_angles({0, yaw, 0});
    stand_in(i);
    ++expected;
    EXPECT_FALSE(field().child(i).get_component<Crop_Entity>()->enabled()) << yaw;
    EXPECT_EQ(manager().triggerCounter, float(expected)) << yaw;
  }
  EXPECT_TRUE(active("particle"));
}

TEST_F(Tractor, NineOfFifteenTilesCompleteTheMissionAndRaiseTheFlag) {
  get_in();
  // Eight of 15 are 53.3 percent, still short. The ninth makes 60 percent, and 9 / 15 * 100 in
  // float lands just above 60, the same rounding the share test pins down.
  for (int i = 0; i < 8; ++i) stand_in(i);
  EXPECT_FALSE(active("ShowPopUpNextMission"));
  stand_in(8);
  EXPECT_EQ(world.prefs().get_int("Car2"), 1);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_TRUE(active("FieldDone"));
  EXPECT_EQ(test_support::test_log().count("IndexValue+2"), 1);
  // The harvested tiles carry bales, the hidden copy they were made from stays hidden.
  EXPECT_EQ(field().child(0).get_component<Crop_Entity>()->clone->name(), "Bales(Clone)");
  EXPECT_FALSE(manager().cultivatedObject_Clone->active_self());
  // A tenth tile raises the real share to 66.7 percent, over the limit again, but must not write a
  // second completion line.
  stand_in(9);
  EXPECT_EQ(test_support::test_log().count("IndexValue+2"), 1);
}

}  // namespace
