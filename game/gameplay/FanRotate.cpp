/*
 * Adds a fixed turn at each physics step, without scaling by time.
 */
#include "game/gameplay/FanRotate.h"

void FanRotate::fixed_update() {
  switch (RotateAxis) {
    case Axis::X: object().rotate({speed, 0, 0}); break;
    case Axis::Y: object().rotate({0, speed, 0}); break;
    case Axis::Z: object().rotate({0, 0, speed}); break;
  }
}
