#pragma once
// What an enterable vehicle model tells the walk-to-seat entry (its number, handle, door, seat and
// door sounds), the paths its passengers take, and what its reaction to mission markers counts.
// A level's own markers (the bus stops, the plane's parking, the jeep's) are the level script's:
// the vehicle hands them to the scripts on the marker's level root.
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/packages/spline_walker.h"

class CarComponents;

/// A level script that reacts when the driven vehicle meets one of its level's markers.
class LevelMarkers {
 public:
  /// True when the marker is one of this level's (and its reaction ran).
  virtual bool MarkerReached(CarComponents& vehicle, engine::Object& marker) = 0;

 protected:
  ~LevelMarkers() = default;
};

class CarComponents : public engine::Behaviour<CarComponents> {
 public:
  struct CameraViewSetting {
    std::vector<engine::Ref<engine::Object>> cameraViews;
    float distance = 5;
    float height = 1;
    float Angle = 20;
  };

  static inline engine::Static<engine::Ref<CarComponents>> Instance;

  engine::Ref<engine::Object> handleTrigger;  // where the character stands to open the door
  engine::Ref<engine::Object> handleTrigger1;
  engine::Ref<engine::Object> door;
  engine::Ref<engine::Object> door1;
  engine::Ref<engine::Object> sitPoint;  // the seat
  engine::Ref<engine::Object> driver;
  engine::Ref<engine::AudioSource> closeDoor;
  engine::Ref<engine::AudioSource> openDoor;
  engine::Ref<engine::AudioSource> pick;
  int interval = 3;
  std::vector<engine::AudioClipRef> deathSoundClips;
  CameraViewSetting cameraViewSetting;
  bool driving = true;
  bool flipdoor = false;  // true: the door turns about its forward axis
  int index = 0;          // the vehicle number
  int count = 0;          // jeep-parking markers passed by this instance
  engine::Ref<engine::Object> Parkobj;
  // The bus: the paths of the passengers who get off at the first and second drop stop, and what
  // shows during a drop-off.
  std::vector<engine::Ref<engine::PathContainer>> dropPaths;
  engine::Ref<engine::Object> dropView;
  // Other cars: a passenger's way in to the door and out of it.
  engine::Ref<engine::PathContainer> getInPath;
  engine::Ref<engine::PathContainer> getOutPath;

  void start() override;
  /// The reaction to the markers while this vehicle is driven: pick-up and drop markers here, a
  /// level's own markers by the scripts on its root.
  void on_trigger_enter(engine::Collider& other) override;
};
