/*
 * Passes its settings to missions::start_level each time the object is enabled.
 */
#include "game/missions/HeliCar.h"

#include "game/missions/level_start.h"

void HeliCar::on_enable() { missions::start_level(Position, ChangePosition, objective); }
