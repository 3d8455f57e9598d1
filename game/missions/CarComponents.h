#pragma once
// What an enterable vehicle model tells the walk-to-seat entry (its number, handle, door, seat and
// door sounds) and what its reaction to mission markers counts.
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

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

  void start() override;
  /// The reaction to the level's markers while this vehicle is driven.
  void on_trigger_enter(engine::Collider& other) override;
};
