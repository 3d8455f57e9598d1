// citydrive in a page. The URL says what to play: the game itself, ?scenario=URL (played headless
// on the fixed step, its lines on the console and its closing line as the page's title), or
// ?bench=FRAMES (vehicle 0 driven through the city, the frame rate as the title). The store is
// the same SQLite file as on the desktop, in a folder the page keeps in IndexedDB.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/run.h"
#include "app/web/page.h"
#include "app/web/store_sync.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "game/shared/keys.h"

int main() {
  const app::web::PageRequest request = app::web::read_page_request();
  engine::set_console_log(true, request.verbose);
  app::web::watch_store_commits();

  app::Options opt;
  opt.display = app::Display::window;
  opt.prefs_path = std::string(app::web::data_folder) + "/prefs.db";
  opt.fresh = request.fresh;
  opt.verbose = request.verbose;
  opt.scene = request.scene;
  if (request.settings) opt.settings = app::web::settings_file;
  if (!request.scenario_url.empty()) {
    opt.scenario = app::web::scenario_file;
    opt.display = app::Display::headless;
  } else if (request.bench_frames > 0) {
    // The bench never touches the player's progress: its store lives in memory, without the cut scene.
    opt.prefs_path = "/tmp/bench.db";
    if (auto store = engine::PrefsStore::open(opt.prefs_path)) store->set_int(keys::SetPref, 1);
    opt.scene = "OpenWorldGamePlay";
    app::web::set_bench_frames(request.bench_frames);
  }
  const int rc = app::run(opt);
  // Here only after a scenario, or when the game could not start.
  if (rc != 0 && opt.scenario.empty()) app::web::show_page_error("The game could not start.");
  return rc;
}
