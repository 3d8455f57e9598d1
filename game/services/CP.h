#pragma once
// The cross-promotion screen: each button opens the store page of one promoted title.
#include "engine/engine.h"

class CP : public engine::Behaviour<CP> {
 public:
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

  static void register_operations(engine::Operations<CP>& ops);
};
