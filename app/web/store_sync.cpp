#include "app/web/store_sync.h"

#include <sqlite3.h>

#include <emscripten.h>

namespace app::web {
namespace {

// Runs inside the commit, before the file is final: the copy starts only once control is back in
// the page (pre.js defers it), after the write has returned.
int on_commit(void*) {
  EM_ASM({ Module.citydriveStore.changed(); });
  return 0;  // let it commit
}

int on_open(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, on_commit, nullptr);
  return SQLITE_OK;
}

}  // namespace

void watch_store_commits() {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(on_open));
}

}  // namespace app::web
