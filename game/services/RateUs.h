#pragma once
// The rating popup: star buttons light the stars up to the one pressed; a low rating thanks the
// player, a high one offers the store page.
#include <string>
#include <vector>

#include "engine/engine.h"

class RateUs : public engine::Behaviour<RateUs> {
 public:
  std::vector<engine::Ref<engine::Object>> stars;  // the lit-star images, first star first
  engine::Ref<engine::Object> ThanksBtn;
  engine::Ref<engine::Object> VisitBtn;
  int rating = 4;  // star index: 0 is one star
  std::string RateUsLink;

  void start() override;

  void GiveRating(int r);
  void Visit();

  static void register_operations(engine::Operations<RateUs>& ops);
};
