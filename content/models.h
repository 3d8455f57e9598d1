#pragma once
// What the player looks at: vehicles, people, the city's dressing and the glow of mission markers,
// built from the renderer's simple shapes as child objects that carry renderers only (never a
// collider), so they change nothing the physics or the missions see. The one exception is the
// city's few added blocks, which are solid like the blocks it had.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/rendering.h"

namespace engine {
class CarController;
class Animator;
}  // namespace engine

namespace content {

// ---- vehicles -----------------------------------------------------------------------------------

/// Turns a wheel with its car: steers the front ones by the controller's steer angle and rolls all
/// of them by the car's forward speed. Without a car it stands still.
class WheelVisual : public engine::Behaviour<WheelVisual> {
 public:
  engine::Ref<engine::CarController> car;
  bool steers = false;
  float radius = 0.35f;
  float roll_deg = 0;  ///< about the axle

  void late_update() override;
};

/// The parts of vehicle `n` (0 to 9) under `root`, drawn to fill a body of `size` (width, height,
/// length) centred on the root. The root's own plain box stops drawing. Wheels follow the root's
/// car controller when it has one.
void dress_vehicle(engine::Object& root, int n, glm::vec3 size, engine::Color paint);
/// A plain saloon for the traffic cars.
void dress_traffic_car(engine::Object& root, glm::vec3 size, engine::Color paint);
/// The paid flight's helicopter: cabin, glass, tail and skids around its own box and rotors.
void dress_helicopter(engine::Object& heli);
/// Hub and blades on a rotor node (the node's HeliRotorController turns them).
void dress_rotor(engine::Object& rotor, float span, bool tail);

// ---- people -------------------------------------------------------------------------------------

/// Poses a person's limbs from its animator's state and time and from how fast it moves: standing,
/// walking, running, getting in and out (standing up or sitting down), sitting, reaching for a door.
class PersonPose : public engine::Behaviour<PersonPose> {
 public:
  engine::Ref<engine::Animator> animator;  ///< none: poses by movement alone
  engine::Ref<engine::Object> hips, torso, head, arm_l, arm_r, leg_l, leg_r;

  /// Horizontal speed (m/s) measured from the person's movement, eased.
  float speed() const { return speed_; }
  /// 0 standing, 1 seated.
  float sitting() const { return sit_; }

  void start() override;
  void late_update() override;

 private:
  glm::vec3 last_{0};
  bool have_last_ = false;
  float speed_ = 0;
  float phase_ = 0;
  float sit_ = 0;
  float clock_ = 0;
};

struct PersonLook {
  engine::MaterialRef shirt{};  ///< none: a plain one of `shirt_color`
  engine::Color shirt_color{0.25f, 0.35f, 0.8f, 1};
  engine::Color trousers{0.2f, 0.22f, 0.3f, 1};
  engine::Color skin{0.9f, 0.74f, 0.6f, 1};
  engine::Color hair{0.25f, 0.16f, 0.1f, 1};
};

/// A person under `parent`, feet at its origin, facing its +z turned by `facing` degrees. Any plain
/// capsule the parent drew for itself stops drawing.
PersonPose& add_person(engine::Object& parent, const PersonLook& look, float facing = 0);

/// Rounds an outfit item drawn as a plain box into its shape (a cap gets a dome and a brim towards
/// the face), keeping where the item sits.
void shape_outfit_item(engine::Object& item);

// ---- markers and the city -----------------------------------------------------------------------

/// Keeps the glow of a marker (its ring and pillar) drawn exactly while the marker's own renderer is.
class MarkerGlow : public engine::Behaviour<MarkerGlow> {
 public:
  engine::Ref<engine::Renderer> source;
  std::vector<engine::Ref<engine::Renderer>> parts;
  void late_update() override;
};

/// A glowing ring on the ground and a pillar of light over a marker whose disc sits `ground` below
/// its origin, in the marker's colour.
void add_marker_glow(engine::Object& marker, float radius, float ground, engine::Color color, float pillar = 14);
/// A glow round a ring you drive or fly through.
void add_ring_glow(engine::Object& ring, float diameter, engine::Color color);

/// Lane markings, pavements, windows and roofs on the city's buildings, more blocks, trees, lamps.
void dress_city(engine::World& w, engine::Object& environment);

/// A city block under `parent`: a solid box with window rows, pillars, a plinth and a roof.
engine::Object& city_block(engine::Object& parent, const std::string& name, glm::vec3 at, glm::vec3 size,
                           engine::Color wall, int seed);
/// A street tree (trunk and crown) standing at `at`, of one of three leaf shades.
void street_tree(engine::Object& parent, const std::string& name, glm::vec3 at, float scale, int shade);
/// A street light at `at`; its lamp reaches out along x towards `towards_x` (-1 or 1), or along z
/// when that is 0. The pole stands in the cameras' way.
void street_lamp(engine::Object& parent, const std::string& name, glm::vec3 at, float towards_x);

}  // namespace content
