/*
 * Registers two button operations by name; each opens a fixed link and does nothing while the app
 * is offline.
 */
#include "game/services/shopbuy.h"

#include "engine/application.h"
#include "game/services/Links.h"

void shopbuy::register_operations(engine::Operations<shopbuy>& ops) {
  ops.add("moregames", &shopbuy::moregames);
  ops.add("rateus", &shopbuy::rateus);
}

void shopbuy::moregames() {
  if (engine::app().online()) links::Open(links::DeveloperPage);
}

void shopbuy::rateus() {
  if (engine::app().online()) links::Open(links::StoreAppPage);
}
