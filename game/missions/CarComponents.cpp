#include "game/missions/CarComponents.h"

void CarComponents::start() { Instance = engine::Ref<CarComponents>(this); }
