/*
 * Turns a button press into the opening of a store page. Handlers are published by name in
 * register_operations; each builds a setting name with links::Promo and passes it to links::Open,
 * which looks up the address and hands it to the platform. The class keeps no state, so the
 * handlers can run in any order.
 */
#include "game/services/CP.h"

#include "game/services/Links.h"

// The text and the method pointer are separate: renaming a method leaves its registered name
// unchanged, and a new handler needs its own line here.
void CP::register_operations(engine::Operations<CP>& ops) {
  ops.add("PromoGame01", &CP::PromoGame01);
  ops.add("PromoGame02", &CP::PromoGame02);
  ops.add("PromoGame03", &CP::PromoGame03);
  ops.add("PromoGame04", &CP::PromoGame04);
  ops.add("PromoGame05", &CP::PromoGame05);
  ops.add("PromoGame06", &CP::PromoGame06);
  ops.add("PromoGame07", &CP::PromoGame07);
  ops.add("PromoGame08", &CP::PromoGame08);
  ops.add("PromoGame09", &CP::PromoGame09);
  ops.add("PromoGame10", &CP::PromoGame10);
  ops.add("PromoGame11", &CP::PromoGame11);
  ops.add("PromoGame12", &CP::PromoGame12);
  ops.add("PromoGame13", &CP::PromoGame13);
  ops.add("PromoGame14", &CP::PromoGame14);
  ops.add("PromoGame15", &CP::PromoGame15);
  ops.add("PromoGame16", &CP::PromoGame16);
  ops.add("PromoGame17", &CP::PromoGame17);
  ops.add("PromoGame18", &CP::PromoGame18);
  ops.add("PromoGame19", &CP::PromoGame19);
}

// Promo does the zero padding, so 1 becomes "promo_01" and 10 "promo_10". The bool from Open is
// dropped here.
void CP::PromoGame01() { links::Open(links::Promo(1)); }
void CP::PromoGame02() { links::Open(links::Promo(2)); }
void CP::PromoGame03() { links::Open(links::Promo(3)); }
void CP::PromoGame04() { links::Open(links::Promo(4)); }
void CP::PromoGame05() { links::Open(links::Promo(5)); }
void CP::PromoGame06() { links::Open(links::Promo(6)); }
void CP::PromoGame07() { links::Open(links::Promo(7)); }
void CP::PromoGame08() { links::Open(links::Promo(8)); }
void CP::PromoGame09() { links::Open(links::Promo(9)); }
void CP::PromoGame10() { links::Open(links::Promo(10)); }
void CP::PromoGame11() { links::Open(links::Promo(11)); }
void CP::PromoGame12() { links::Open(links::Promo(12)); }
void CP::PromoGame13() { links::Open(links::Promo(13)); }
void CP::PromoGame14() { links::Open(links::Promo(14)); }
void CP::PromoGame15() { links::Open(links::Promo(15)); }
void CP::PromoGame16() { links::Open(links::Promo(16)); }
void CP::PromoGame17() { links::Open(links::Promo(17)); }
void CP::PromoGame18() { links::Open(links::Promo(18)); }
void CP::PromoGame19() { links::Open(links::Promo(19)); }
