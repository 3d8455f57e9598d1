#pragma once
// The game's names for the two chase-camera view switches that the passenger sequences call on
// the active player camera.
#include "engine/packages/chase_camera.h"

namespace vehicle_package {

inline void ChnageMyCamTop(engine::ChaseCamera& camera) { camera.change_to_top(); }
inline void ChnageMyCamTps(engine::ChaseCamera& camera) { camera.change_to_tps(); }

}  // namespace vehicle_package
