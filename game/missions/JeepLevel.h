#pragma once
// The mega-stunt course of vehicle 5, and the start point and fail zones of the jeep level. The
// object a copy sits on gives its role: on the mega-stunt level root it is the finish, on an object
// named "Fail" a fail zone; any copy may place the vehicle when enabled. On the jeep level's root
// it counts the jeep's parking markers ("JeepPark"): the fourth or later, named "Final", completes.
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/missions/CarComponents.h"

class JeepLevel : public engine::Behaviour<JeepLevel>, public LevelMarkers {
 public:
  /// The root name of the level whose finish this script serves.
  static constexpr std::string_view root_name = "MegaStuntlvl(Clone)";
  /// Seconds the next-mission popup stays up before the city reloads by itself.
  static constexpr double popup_seconds = 10;

  std::vector<engine::Ref<engine::Object>> Position;  // 0: the start point
  bool ChangePosition = false;
  int Chances = 2;  // retries left in this fail zone

  void on_enable() override;
  void on_trigger_enter(engine::Collider& other) override;
  bool MarkerReached(CarComponents& jeep, engine::Object& marker) override;

  void ResetDrag();
  /// The end of the popup's wait: the drag back to normal and the city reloaded, counter raised.
  void Nextcall();

  static void register_operations(engine::Operations<JeepLevel>& ops);
};
