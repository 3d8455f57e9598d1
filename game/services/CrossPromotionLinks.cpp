/*
 * Moves a horizontal card list by arrow buttons and opens a store page for the pressed card. The
 * arrows do not move the view themselves: they set targetHorizontalPosition and raise isScrolling,
 * and update then eases the view towards that target frame by frame until it arrives. start has to
 * run first, because it works out the step size and connects the buttons. The promo handlers are
 * independent of the scrolling state.
 */
#include "game/services/CrossPromotionLinks.h"

#include <algorithm>
#include <cmath>

#include "game/services/Links.h"

void CrossPromotionLinks::register_operations(engine::Operations<CrossPromotionLinks>& ops) {
  ops.add("ScrollLeft", &CrossPromotionLinks::ScrollLeft);
  ops.add("ScrollRight", &CrossPromotionLinks::ScrollRight);
  ops.add("PromoGame01", &CrossPromotionLinks::PromoGame01);
  ops.add("PromoGame02", &CrossPromotionLinks::PromoGame02);
  ops.add("PromoGame03", &CrossPromotionLinks::PromoGame03);
  ops.add("PromoGame04", &CrossPromotionLinks::PromoGame04);
  ops.add("PromoGame05", &CrossPromotionLinks::PromoGame05);
  ops.add("PromoGame06", &CrossPromotionLinks::PromoGame06);
  ops.add("PromoGame07", &CrossPromotionLinks::PromoGame07);
  ops.add("PromoGame08", &CrossPromotionLinks::PromoGame08);
  ops.add("PromoGame09", &CrossPromotionLinks::PromoGame09);
  ops.add("PromoGame10", &CrossPromotionLinks::PromoGame10);
  ops.add("PromoGame11", &CrossPromotionLinks::PromoGame11);
  ops.add("PromoGame12", &CrossPromotionLinks::PromoGame12);
  ops.add("PromoGame13", &CrossPromotionLinks::PromoGame13);
  ops.add("PromoGame14", &CrossPromotionLinks::PromoGame14);
  ops.add("PromoGame15", &CrossPromotionLinks::PromoGame15);
  ops.add("PromoGame16", &CrossPromotionLinks::PromoGame16);
  ops.add("PromoGame17", &CrossPromotionLinks::PromoGame17);
  ops.add("PromoGame18", &CrossPromotionLinks::PromoGame18);
  ops.add("PromoGame19", &CrossPromotionLinks::PromoGame19);
}

void CrossPromotionLinks::start() {
  // Counted once, so cards added later do not change the step. Five cards have four gaps, which
  // makes each step 0.25.
  totalItems = scrollRect->item_count();
  targetHorizontalPosition = 0;
  isScrolling = false;
  // One card (or none) leaves no gap to divide by: a step then covers the whole range.
  scrollStep = totalItems > 1 ? 1.0f / static_cast<float>(totalItems - 1) : 1.0f;
  // The listeners are bound by name, so these strings must match the ones given to ops.add.
  leftButton->add_listener(engine::Ref<engine::Component>(this), "ScrollLeft");
  rightButton->add_listener(engine::Ref<engine::Component>(this), "ScrollRight");
}

void CrossPromotionLinks::update() {
  // At rest the view is left alone, so a drag by hand is not pulled back to the target.
  if (!isScrolling) return;
  engine::ScrollView& view = *scrollRect;
  float position = view.horizontal_normalized_position();
  // Covers a share of the remaining distance: a delta of 0.02 s gives 0.2, so from 0 towards 0.5
  // the first frame reaches 0.1. The clamp keeps a frame longer than 0.1 s from overshooting.
  position += (targetHorizontalPosition - position) * std::clamp(engine::time().delta * 10.0f, 0.0f, 1.0f);
  // Easing by shares only creeps closer, so the last thousandth is closed in one go and the glide
  // ends exactly on the target.
  if (std::fabs(position - targetHorizontalPosition) < 0.001f) {
    position = targetHorizontalPosition;
    isScrolling = false;
  }
  view.set_horizontal_normalized_position(position);
}

// Both arrows step from the target, so a drag by hand does not move it.
void CrossPromotionLinks::ScrollLeft() {
  // At the left end there is no wrap to the last card, unlike ScrollRight at the other end.
  if (scrollRect->horizontal_normalized_position() <= 0) return;
  targetHorizontalPosition = std::clamp(targetHorizontalPosition - scrollStep, 0.0f, 1.0f);
  isScrolling = true;
}

void CrossPromotionLinks::ScrollRight() {
  isScrolling = true;
  // The test reads the shown position, not the target. A press while the view still glides to the
  // right end keeps the target at 1; only a press after arrival wraps.
  if (scrollRect->horizontal_normalized_position() >= 1)
    targetHorizontalPosition = 0;  // from the right end back to the first card
  else
    targetHorizontalPosition = std::clamp(targetHorizontalPosition + scrollStep, 0.0f, 1.0f);
}

void CrossPromotionLinks::PromoGame01() { links::Open(links::Promo(1)); }
void CrossPromotionLinks::PromoGame02() { links::Open(links::Promo(2)); }
void CrossPromotionLinks::PromoGame03() { links::Open(links::Promo(3)); }
void CrossPromotionLinks::PromoGame04() { links::Open(links::Promo(4)); }
void CrossPromotionLinks::PromoGame05() { links::Open(links::Promo(5)); }
void CrossPromotionLinks::PromoGame06() { links::Open(links::Promo(6)); }
void CrossPromotionLinks::PromoGame07() { links::Open(links::Promo(7)); }
void CrossPromotionLinks::PromoGame08() { links::Open(links::Promo(8)); }
void CrossPromotionLinks::PromoGame09() { links::Open(links::Promo(9)); }
void CrossPromotionLinks::PromoGame10() { links::Open(links::Promo(10)); }
void CrossPromotionLinks::PromoGame11() { links::Open(links::Promo(11)); }
void CrossPromotionLinks::PromoGame12() { links::Open(links::Promo(12)); }
void CrossPromotionLinks::PromoGame13() { links::Open(links::Promo(13)); }
void CrossPromotionLinks::PromoGame14() { links::Open(links::Promo(14)); }
void CrossPromotionLinks::PromoGame15() { links::Open(links::Promo(15)); }
void CrossPromotionLinks::PromoGame16() { links::Open(links::Promo(16)); }
void CrossPromotionLinks::PromoGame17() { links::Open(links::Promo(17)); }
void CrossPromotionLinks::PromoGame18() { links::Open(links::Promo(18)); }
void CrossPromotionLinks::PromoGame19() { links::Open(links::Promo(19)); }
