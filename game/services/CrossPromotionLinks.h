#pragma once
// The cross-promotion list: the same nineteen store pages as CP, on title cards that two arrow
// buttons glide through one card at a time.
#include "engine/engine.h"
#include "engine/ui.h"

class CrossPromotionLinks : public engine::Behaviour<CrossPromotionLinks> {
 public:
  engine::Ref<engine::ScrollView> scrollRect;
  engine::Ref<engine::Button> leftButton;
  engine::Ref<engine::Button> rightButton;
  float scrollStep = 0;  // share of the scroll range between two neighbouring cards
  int totalItems = 0;
  float targetHorizontalPosition = 0;  // 0 the left end, 1 the right end
  bool isScrolling = false;

  void start() override;
  void update() override;

  void ScrollLeft();
  void ScrollRight();

  void PromoGame01();
  void PromoGame02();
  void PromoGame03();
  void PromoGame04();
  void PromoGame05();
  void PromoGame06();
  void PromoGame07();
  void PromoGame08();
  void PromoGame09();
  void PromoGame10();
  void PromoGame11();
  void PromoGame12();
  void PromoGame13();
  void PromoGame14();
  void PromoGame15();
  void PromoGame16();
  void PromoGame17();
  void PromoGame18();
  void PromoGame19();

  static void register_operations(engine::Operations<CrossPromotionLinks>& ops);
};
