#include "app/run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/game_steps.h"
#include "app/options.h"
#include "app/window/fonts.h"
#include "app/store_lock.h"
#include "app/window/front_end.h"
#include "app/window/overlay.h"
#include "content/content.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/scenario.h"
#include "engine/ui.h"
#include "engine/ui_steps.h"
#include "game/menus/fpsDisplay.h"
#include "engine/ui_pointer.h"
#include "sdk/services.h"
#include "sdk/test_ads.h"

namespace {

void register_steps() {
  engine::scenario::register_core_steps();
  engine::scenario::register_ui_steps();
  static const app::window::FaceSet metrics;
  engine::scenario::set_text_misfit([](const engine::Text& t, const engine::Rect& r, float scale) {
    return app::window::text_misfit(metrics, t, r, scale);
  });
  engine::scenario::register_physics_steps();
  app::register_game_steps();
  engine::scenario::register_step("ads", [](engine::scenario::Runner&, const engine::scenario::Step& s) {
    if (s.args.size() < 2 || (s.arg(1) != "fill" && s.arg(1) != "nofill"))
      throw engine::scenario::StepFailed("expected: ads FORMAT fill|nofill");
    sdk::Services* services = sdk::services();
    if (!services) throw engine::scenario::StepFailed("this run has no ad services");
    if (!services->set_fill(s.arg(0), s.arg(1) == "fill"))
      throw engine::scenario::StepFailed("no ad format \"" + s.arg(0) + "\" (banner, mrec, interstitial, rewarded, appopen, all)");
  });
  // close-ad: a finger taps the showing full-screen ad's close button, as a player who does not wait
  // it out; it fails unless that ad closed, before its time.
  engine::scenario::register_step("close-ad", [](engine::scenario::Runner& r, const engine::scenario::Step&) {
    sdk::Services* services = sdk::services();
    if (!services || !services->presenter().showing()) throw engine::scenario::StepFailed("no full-screen ad is showing");
    const std::size_t closed = services->presenter().history().size();
    const engine::Application& a = engine::app();
    const glm::vec2 p = sdk::ad_screen(a.screen_width(), a.screen_height()).close.center();
    engine::scenario::tap_at(r.world(), p);
    const auto& history = services->presenter().history();
    if (history.size() == closed || history[closed].watched)
      throw engine::scenario::StepFailed("the tap on the ad's close button did not close it");
  });
  // consent-form SECONDS: the consent form stays up that long before the player dismisses it (a
  // player who reads it slowly).
  engine::scenario::register_step("consent-form", [](engine::scenario::Runner&, const engine::scenario::Step& s) {
    if (s.args.size() != 1) throw engine::scenario::StepFailed("expected: consent-form SECONDS");
    sdk::Services* services = sdk::services();
    if (!services) throw engine::scenario::StepFailed("this run has no consent service");
    const double seconds = s.number_arg(0);
    if (!(seconds > 0) || seconds > 3600) throw engine::scenario::StepFailed("the form's time must be above 0 and at most 3600 s");
    services->consent().set_form_seconds(seconds);
  });
  // service-latency mediation SECONDS: the mediation SDK reports its start that long after it is
  // started. Only before the first frame, when the advertising object starts it.
  engine::scenario::register_step("service-latency", [](engine::scenario::Runner& r, const engine::scenario::Step& s) {
    if (s.args.size() != 2 || s.arg(0) != "mediation")
      throw engine::scenario::StepFailed("expected: service-latency mediation SECONDS");
    sdk::Services* services = sdk::services();
    if (!services) throw engine::scenario::StepFailed("this run has no ad services");
    if (r.world().time().frame > 0) throw engine::scenario::StepFailed("service-latency must come before the first frame");
    const double seconds = s.number_arg(1);
    if (!(seconds >= 0)) throw engine::scenario::StepFailed("the latency must be 0 or more seconds");
    // The stand-in reads its settings when it is started; they are its own, not the file's.
    const_cast<sdk::MediationSettings&>(services->mediation().settings()).init_latency = seconds;
  });
}

}  // namespace

namespace app {

int run(const Options& opt) {
  std::string prefs_path = opt.prefs_path;
  if (prefs_path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(app::default_data_folder(), ec);
    prefs_path = app::default_data_folder() + "/prefs.db";
  }
  // Taken before the store is opened or emptied, and held until the run ends (it outlives the
  // world and its store): a second game on the same store would silently lose the first's writes.
  app::StoreLock lock;
  auto in_use = [&] {
    std::fprintf(stderr, "citydrive: the key-value store at %s is in use by another running game\n", prefs_path.c_str());
    return 2;
  };
  if (lock.lock(prefs_path) == app::StoreLock::Result::in_use) return in_use();
  auto store = engine::PrefsStore::open(prefs_path);
  if (!store) {
    std::fprintf(stderr, "citydrive: can't open the key-value store at %s\n", prefs_path.c_str());
    return 2;
  }
  if (lock.follow(prefs_path) == app::StoreLock::Result::in_use) return in_use();
  // Emptied through SQLite, never by deleting the file: a game that has the store open keeps
  // writing into the same file, and whatever sits at the path is never removed.
  if (opt.fresh && !store->delete_all()) {
    std::fprintf(stderr, "citydrive: can't empty the key-value store at %s\n", prefs_path.c_str());
    return 2;
  }

  auto defaults = sdk::load_settings(sdk::default_settings_path());
  sdk::LoadedSettings settings = opt.settings.empty() ? defaults : sdk::load_settings(opt.settings, defaults.settings);
  // Played on real time, nothing may wait on the network inside a frame: the services run on their
  // workers. Results due by the game clock, one frame at a time, are for scenarios and runs on the
  // fixed step, which repeat exactly.
#ifndef __EMSCRIPTEN__
  // (A page has no threads: there the stand-ins stay on the main thread, and their one network
  // call goes through the browser's fetch, which never waits inside a frame.)
  if (opt.scenario.empty() && app::window::wants_window(opt)) settings.settings.mode = sdk::Mode::threaded;
#endif
  // The services keep their files beside the store, named after it.
  sdk::name_files_after_store(settings.settings, prefs_path);
  std::filesystem::path data_folder = std::filesystem::absolute(prefs_path).parent_path();

  // The services are made first and so go last: at exit the world's objects still reach them
  // while they are disabled and destroyed. Their clocks read the world only while it exists.
  struct Session {
    std::unique_ptr<engine::World> world;
    std::optional<sdk::Services> services;
    ~Session() { world.reset(); }
  };
#ifdef __EMSCRIPTEN__
  // In a page the game goes on after this call has returned (the browser's frames drive it), so
  // what it plays with lives as long as the page.
  Session& session = *new Session;
#else
  Session session_here;
  Session& session = session_here;
#endif
  std::unique_ptr<engine::World>& world_holder = session.world;
  sdk::Services& services = session.services.emplace(
      settings.settings, data_folder, [&session] { return session.world ? session.world->time().now : 0.0; },
      [&session] { return session.world ? session.world->time().realtime : 0.0; });
  engine::WorldOptions wo;
  wo.seed = opt.seed;
  wo.frame_step = 1.0f / float(opt.frame_rate);
  world_holder = std::make_unique<engine::World>(wo);
  engine::World& world = *world_holder;
  world.set_prefs(std::move(store));

  services.presenter().on_focus_changed = [&world](bool focused) { world.set_focus(focused); };
  world.add_module<sdk::ServicesModule>(services);
  content::register_all(world);

  int start_index = 0;
  if (!opt.scene.empty()) {
    auto info = world.scene_info(opt.scene);
    if (!info) {
      std::fprintf(stderr, "citydrive: no scene \"%s\" in the build list\n", opt.scene.c_str());
      return 2;
    }
    start_index = info->index;
  }

  if (!opt.scenario.empty()) {
    register_steps();
    // screenshot FILE: the frame as it stands, drawn offscreen (a look at what a step led to).
    engine::scenario::register_step("screenshot", [](engine::scenario::Runner&, const engine::scenario::Step& s) {
      const std::string file = s.rest(0);  // the whole rest: a path may hold spaces
      if (file.empty()) throw engine::scenario::StepFailed("expected: screenshot FILE");
      if (!app::window::save_headless_screenshot(file)) throw engine::scenario::StepFailed("no picture written to " + file);
    });
    engine::scenario::Runner runner(world);
    bool parsed = runner.load_file(opt.scenario);
    if (parsed) world.load_scene_now(start_index);
    const int failed = runner.run();
    if (!opt.tap_log.empty()) {
      std::ofstream out(opt.tap_log, std::ios::trunc);
      for (const std::string& line : runner.tapped()) out << line << '\n';
      if (!out.flush()) {
        std::fprintf(stderr, "citydrive: could not write the tap log %s\n", opt.tap_log.c_str());
        return 1;
      }
    }
    // The screen where the scenario ended, to look at a state only taps reach.
    if (!opt.screenshot.empty() && !app::window::save_headless_screenshot(opt.screenshot)) return 1;
    return failed == 0 ? 0 : 1;
  }

  world.load_scene_now(start_index);
  if (opt.fps) {
    // The frame-time overlay on a survivor, so it stays up in every scene the run goes through.
    engine::Object& meter = world.create_object("fpsDisplay");
    meter.add_component<fpsDisplay>();
    world.keep_across_scenes(meter);
  }
  if (auto rc = app::window::play_in_window(world, opt)) return *rc;
  if (opt.seconds) {
    world.run_seconds(*opt.seconds);
  } else {
    while (!world.quit_requested()) world.step_frame();
  }
  if (!opt.screenshot.empty() && !app::window::save_headless_screenshot(opt.screenshot)) return 1;
  return 0;
}

}  // namespace app
