// The first visit's intro is a moving shot: the cut-scene camera flies over the city along its
// path and ends behind the character, where the on-foot view takes over.
#include <gtest/gtest.h>

#include "tests/game/city_fixture.h"

namespace {

struct Intro : test_support::City {};

TEST_F(Intro, TheCutSceneCameraFliesOverTheCityAndEndsBehindTheCharacter) {
  open({{"SetPref", 0}});
  engine::Object& cam = *gc().CutSceneCamera;
  auto at = [&](double t) {
    world.run_seconds(t - world.time().now);
    return cam.pose();
  };
  const engine::Pose early = at(0.5), middle = at(6), late = at(11.9);
  EXPECT_GT(glm::distance(early.position, middle.position), 50.0f) << "the shot stands still";
  EXPECT_GT(glm::distance(middle.position, late.position), 50.0f);
  EXPECT_GT(middle.position.y, 20.0f) << "the middle of the shot is over the roofs";

  // Its last pose is the on-foot view's: behind the character, looking at it.
  engine::Object& character = gc().PlayerAnim->object();
  engine::Object& view = gc().playercamera->child(0);
  const glm::vec3 behind = character.position() + glm::vec3(0, 3.5f, -7);
  EXPECT_LT(glm::distance(late.position, behind), 1.5f);
  const glm::vec3 look = late.rotation * glm::vec3(0, 0, 1);
  EXPECT_GT(glm::dot(look, glm::normalize(character.position() - late.position)), 0.9f);
  world.run_seconds(0.5);  // the reveal
  EXPECT_FALSE(cam.active_self());
  EXPECT_LT(glm::distance(view.position(), late.position), 2.0f) << "the on-foot view starts where the shot ended";
}

}  // namespace
