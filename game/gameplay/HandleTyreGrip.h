#pragma once
// Extra road holding for a vehicle body: grip against sliding sideways and downforce that grows
// with speed while the tyres are down, and a heavier fall once it has been airborne a while.
#include "engine/engine.h"

class HandleTyreGrip : public engine::Behaviour<HandleTyreGrip> {
 public:
  float airTime = 0;       // seconds since the tyres last touched (since creation if they never did)
  int tiresOnGround = 0;   // recounted every physics step
  float xVel = 0;          // sideways speed in the body's frame
  float tireGrip = 1000;
  float downforce = 55000;
  float zVel = 0;          // forward speed in the body's frame

  void start() override;
  void fixed_update() override;
};
