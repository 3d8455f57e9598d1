/*
 * Keeps the stars, the two buttons and the stored rating in step, with GiveRating as the single
 * place that updates them.
 */
#include "game/services/RateUs.h"

#include "engine/application.h"
#include "game/shared/keys.h"

void RateUs::register_operations(engine::Operations<RateUs>& ops) {
  ops.add("GiveRating", &RateUs::GiveRating);
  ops.add("Visit", &RateUs::Visit);
}

void RateUs::start() {
  // The popup opens on five stars every time, whatever was chosen before.
  engine::prefs().set_int(keys::Rating, 4);
  rating = engine::prefs().get_int(keys::Rating);
  GiveRating(rating);
}

void RateUs::GiveRating(int r) {
  for (std::size_t i = 0; i < stars.size(); ++i) {
    engine::Object& star = *stars[i];
    star.set_active(false);
    if (static_cast<int>(i) <= r) star.set_active(true);
  }
  // Ratings are indexes: 2 means three stars and still shows ThanksBtn, while 3, four stars, shows
  // VisitBtn.
  const bool low = r <= 2;
  ThanksBtn->set_active(low);
  VisitBtn->set_active(!low);
  rating = r;
  engine::prefs().set_int(keys::Rating, r);
}

void RateUs::Visit() { engine::app().open_url(RateUsLink); }
