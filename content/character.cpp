/*
 * Builds the walking character and the state machine that takes it into and out of a car. The
 * state graph is made once and shared; the character uses a copy of it with one event added. Child
 * objects are created in a fixed order because they are also found by index, then come the
 * colliders and controllers, and last DriveVehicle is handed references to the parts it works
 * with.
 */
#include "content/character.h"

#include "content/kit.h"
#include "content/models.h"
#include "content/scene_events.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/DriveVehicle.h"

namespace content {

using engine::Condition;

engine::AnimatorControllerRef character_controller() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("Character");
    c->add_float("CarStatus");
    c->add_bool("DriveCar");
    c->add_bool("Opendorr").add_bool("Sitincarr").add_bool("Rolldorr");
    c->add_state("Idle", 1.0f, true);
    c->add_state("Drive Car", 1.0f);  // walks up and opens the door
    c->add_state("InCar", 1.2f);
    c->add_state("RollDoor", 0.8f);
    c->add_state("Sit", 1.0f);
    c->add_state("OutCar", 1.2f);
    c->add_state("CloseDoor", 1.0f);
    c->set_default_state("Idle");
    auto status = [](float k) {
      // CarStatus is a float, so a whole number is matched as a band: status(2) holds above 1.5
      // and below 2.5. Neighbouring bands don't overlap, and a jump from 2 to 4 leaves the machine
      // in InCar, which waits for 3.
      return std::vector<Condition>{{"CarStatus", Condition::greater, k - 0.5f}, {"CarStatus", Condition::less, k + 0.5f}};
    };
    // No transition leads into "Drive Car", so setting parameters alone does not start this chain.
    c->add_transition("Drive Car", "InCar", status(2));
    c->add_transition("InCar", "RollDoor", status(3));
    c->add_transition("RollDoor", "Sit", status(4));
    c->add_transition("Sit", "OutCar", status(5));
    c->add_transition("OutCar", "CloseDoor", status(6));
    c->add_transition("CloseDoor", "Idle", {{"DriveCar", Condition::is_false}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

engine::Object& add_character(engine::World& w, glm::vec3 pos, engine::Object* camera) {
  engine::Object& me = kit::node(w, "Player", nullptr, pos);
  kit::node(w, "Body", &me).add_component<engine::Renderer>();
  {
    // Body was the first node added under the player, which makes it child 0; a node added before
    // it would shift every index.
    auto& body = *me.child(0).get_component<engine::Renderer>();
    body.shape = engine::Renderer::Shape::capsule;
    body.size = {0.6f, 1.8f, 0.6f};
    body.offset = {0, 0.9f, 0};
    body.set_shared_material(kit::material("Character", kit::rgb(60, 90, 200)));
  }
  add_person(me.child(0), PersonLook{.shirt_color = kit::rgb(60, 90, 200)});
  kit::node(w, "CallPoint", &me, {3.5f, 0, 2});
  kit::box(w, "Cap", &me, {0, 1.85f, 0.05f}, {0.5f, 0.15f, 0.6f}, kit::rgb(200, 30, 30), false).set_active(false);
  kit::box(w, "Glasses", &me, {0, 1.6f, 0.3f}, {0.45f, 0.1f, 0.05f}, kit::rgb(10, 10, 10), false).set_active(false);
  kit::box(w, "Bag", &me, {0, 1.2f, -0.35f}, {0.45f, 0.55f, 0.25f}, kit::rgb(120, 70, 30), false).set_active(false);
  shape_outfit_item(*me.find_child("Cap"));

  auto& rb = me.add_component<engine::Rigidbody>();
  rb.set_mass(70);
  // Keeps physics from tipping the upright capsule over.
  rb.set_rotation_lock({true, true, true});
  auto& capsule = me.add_component<engine::CapsuleCollider>();
  capsule.set_radius(0.35f);
  capsule.set_height(1.8f);
  // Half the height, so the capsule's lower end meets the object's origin at ground level, as the
  // foot spheres do.
  capsule.set_center({0, 0.9f, 0});
  engine::Object& foot1 = kit::node(w, "Foot1", &me, {-0.15f, 0.1f, 0});
  engine::Object& foot2 = kit::node(w, "Foot2", &me, {0.15f, 0.1f, 0});
  auto& f1 = foot1.add_component<engine::SphereCollider>();
  f1.set_radius(0.1f);
  auto& f2 = foot2.add_component<engine::SphereCollider>();
  f2.set_radius(0.1f);

  auto& walk = me.add_component<engine::ThirdPersonController>();
  if (camera) walk.camera = engine::Ref<engine::Object>(*camera);
  // The city's character also marks the moment it reaches the door, for the controller's seating.
  static const engine::AnimatorControllerRef with_events = [] {
    // Adding the event to the shared controller would give it to every user of
    // character_controller(), so it goes on a copy, made once for all characters built here.
    auto c = std::make_shared<engine::AnimatorController>(*character_controller());
    c->add_event("Drive Car", 0, "SinInCar");
    return engine::AnimatorControllerRef(c);
  }();
  me.add_component<engine::Animator>().set_controller(with_events);

  me.add_component<SceneEvents>();
  auto& entry = me.add_component<DriveVehicle>();
  entry.characterComponents.myRigidbody = engine::Ref<engine::Rigidbody>(rb);
  entry.characterComponents.myCollider = engine::Ref<engine::Collider>(capsule);
  entry.characterComponents.foot1 = engine::Ref<engine::Collider>(f1);
  entry.characterComponents.foot2 = engine::Ref<engine::Collider>(f2);
  entry.characterComponents.MyPlayer = engine::Ref<engine::Object>(me);
  return me;
}

}  // namespace content
