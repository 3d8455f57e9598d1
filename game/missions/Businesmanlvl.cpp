/*
 * Hands the start pose, its switch and the objective text to the shared level opening.
 */
#include "game/missions/Businesmanlvl.h"

#include "game/missions/level_start.h"

void Businesmanlvl::on_enable() { missions::start_level(Position, ChangePosition, objective); }
