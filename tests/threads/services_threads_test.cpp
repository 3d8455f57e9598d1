// The services in threaded mode: results come from worker threads and reach every handler on the
// main thread. Run under ThreadSanitizer too (the tsan preset).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/main_queue.h"
#include "sdk/services.h"
#include "tests/sdk/tiny_server.h"
#include "tests/support/fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

// Parses twice: the first text gives threaded mode with three workers, and the caller's JSON is
// laid over that result, so a test names just what it wants to differ.
sdk::Settings threaded(const std::string& json) {
  sdk::LoadedSettings r = sdk::parse_settings(R"({"services": {"mode": "threaded", "worker_threads": 3}})");
  r = sdk::parse_settings(json, r.settings);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.settings;
}

/// Counts what arrives and notes any handler that runs off the main thread.
struct Watch {
  // Taken when the Watch is built, so it has to be built on the thread that drains the queue.
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> heard;
  int off_main = 0;
  // The returned handler takes any arguments, so one helper fits events with different signatures,
  // and a plain call without arguments too. It keeps its own copy of the word but points back at
  // this Watch, which must still exist when the handler runs. The list has no lock: it relies on
  // the rule under test, that handlers run on the main thread.
  auto note(std::string what) {
    return [this, what](const auto&...) {
      if (std::this_thread::get_id() != main) ++off_main;
      heard.push_back(what);
    };
  }
  bool has(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
};

/// Frames in real time until `done` or the time-out. `pump` false: only the main-thread queue
/// is drained, so whatever arrives came from a worker.
template <class Done>
bool frames_until(sdk::Services* services, Done done, bool pump, double timeout = 10) {
  // A real-time deadline: with worker threads the wait is for true elapsed time, not for a number
  // of frames.
  const auto end = Clock::now() + std::chrono::duration<double>(timeout);
  // Drain comes before the check, so a result that is already queued counts in the same turn. What
  // a pump puts on the queue is seen one turn later. When the deadline passes first, the answer is
  // false and the caller's assertion fails rather than the test hanging.
  while (Clock::now() < end) {
    engine::main_queue()->drain();
    if (done()) return true;
    if (pump && services) services->pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(ThreadedServices, EveryResultComesFromAWorkerAndIsHandledOnTheMainThread) {
  test_support::TempDir dir;
  {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the services read it.
    std::ofstream(dir.file("remote.json")) << R"({"ingameadTime": 20})";
  }
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\n\r\n{\"bannerad\": false}");
  // The latencies are a few hundredths of a second, so the whole exchange fits well inside the
  // ten-second limit. Mediation's app-open format has no fill, which gives the test one load that
  // must end in a failure event, and the banner has a short refresh, which makes it load again and
  // again.
  sdk::Settings settings = threaded(R"({
    "mediation": {"init_latency": 0.02, "formats": {
      "banner": {"latency": 0.01, "refresh": 0.03}, "mrec": {"latency": 0.02},
      "interstitial": {"latency": 0.03, "show_seconds": 0.05}, "rewarded": {"latency": 0.01, "show_seconds": 0.05},
      "appopen": {"latency": 0.02, "fill": false}}},
    "second_network": {"init_latency": 0.02, "adapters": {"a.MobileAds": {"state": "ready"}},
      "formats": {"banner": {"latency": 0.01}, "interstitial": {"latency": 0.02}, "appopen": {"latency": 0.01}}},
    "consent": {"latency": 0.01, "status_after_update": "required", "status_after_form": "obtained", "form_seconds": 0.05},
    "remote_config": {"latency": 0.02, "core_latency": 0.01, "origin": "remote"}})");
  // Filled in after parsing, because the temp folder's path is known only at run time.
  settings.remote_config.source = dir.file("remote.json");
  engine::main_queue()->drain();
  const auto start = Clock::now();
  // Both clocks handed to the services follow real time from the same start, so the latencies pass
  // while the loop below sleeps.
  auto seconds = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  auto services = std::make_unique<sdk::Services>(settings, dir.path(), seconds, seconds);
  Watch w;

  sdk::Mediation& m = services->mediation();
  m.on_initialized.subscribe(w.note("initialized"));
  m.banner_events.loaded.subscribe(w.note("banner loaded"));
  m.mrec_events.loaded.subscribe(w.note("mrec loaded"));
  m.interstitial_events.loaded.subscribe(w.note("interstitial loaded"));
  m.interstitial_events.revenue_paid.subscribe(w.note("interstitial revenue"));
  m.interstitial_events.hidden.subscribe(w.note("interstitial hidden"));
  m.rewarded_events.loaded.subscribe(w.note("rewarded loaded"));
  m.rewarded_events.received_reward.subscribe(w.note("rewarded reward"));
  m.rewarded_events.hidden.subscribe(w.note("rewarded hidden"));
  m.app_open_events.load_failed.subscribe(w.note("appopen failed"));
  services->presenter().on_focus_changed = w.note("focus");

  // The loads are asked for straight after initialize, without waiting for its event, so requests
  // made that early must still be answered.
  m.initialize();
  m.create_banner("b1", sdk::BannerPosition::top_center);
  m.create_mrec("m1", sdk::AdViewPosition::bottom_left);
  m.load_interstitial("i1");
  m.load_rewarded("r1");
  m.load_app_open("a1");

  sdk::AdNetwork& net = services->ad_network();
  std::shared_ptr<sdk::InterstitialAd> second_interstitial;
  net.initialize(w.note("network initialized"));
  auto view = net.create_banner_view("nb", sdk::AdSize::banner(), sdk::AdPosition::bottom);
  view->on_loaded.subscribe(w.note("network banner loaded"));
  view->on_paid.subscribe(w.note("network banner paid"));
  view->load({});
  // The ad is kept past the callback because it is shown much later, once the first wait is over.
  // The lambda captures by reference, so the variable has to outlive the load.
  net.load_interstitial("ni", {}, [&](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError>) {
    w.note("network interstitial")();
    second_interstitial = ad;
  });
  net.load_app_open("na", {}, w.note("network appopen"));

  services->consent().request_info_update({}, w.note("consent updated"));
  sdk::RemoteConfig& rc = services->remote_config();
  rc.initialize_core(w.note("core"));
  rc.on_fetch_completed.subscribe(w.note("fetched"));
  rc.fetch();

  // No pump at all: everything below can only have come from the workers.
  ASSERT_TRUE(frames_until(
      nullptr,
      [&] {
        // One load would give a single event; asking for three means that at least two refreshes
        // came through as well, still without a pump.
        return std::count(w.heard.begin(), w.heard.end(), "banner loaded") >= 3 && w.has("initialized") &&
               w.has("mrec loaded") && w.has("interstitial loaded") && w.has("rewarded loaded") &&
               w.has("appopen failed") && w.has("network initialized") && w.has("network banner loaded") &&
               w.has("network interstitial") && w.has("network appopen") && w.has("consent updated") &&
               w.has("core") && w.has("fetched");
      },
      false))
      << testing::PrintToString(w.heard);
  // The file says 20 and the fallback is 50, so reading 20 proves that the fetched file was used.
  EXPECT_EQ(rc.app_config().get_float("ingameadTime", 50), 20.0f);
  EXPECT_TRUE(m.is_interstitial_ready("i1"));
  EXPECT_TRUE(w.has("network banner paid"));

  // The presenter works on the main thread; what follows a show still comes back through the queue.
  m.show_interstitial("i1");
  // From here on the services are pumped, since showing an ad and closing it is work done on the
  // main thread.
  ASSERT_TRUE(frames_until(services.get(), [&] { return w.has("interstitial hidden"); }, true));
  m.show_rewarded("r1");
  ASSERT_TRUE(frames_until(services.get(), [&] { return w.has("rewarded hidden"); }, true));
  EXPECT_TRUE(w.has("rewarded reward"));
  // Stops here if the load handed over no ad, before the pointer is used.
  ASSERT_TRUE(second_interstitial);
  second_interstitial->on_full_screen_closed.subscribe(w.note("network interstitial closed"));
  second_interstitial->show();
  ASSERT_TRUE(frames_until(services.get(), [&] { return w.has("network interstitial closed"); }, true));

  // Over loopback http, from a worker.
  services.reset();
  // The first services are gone by now; the second set is built from settings that name the
  // server, and fetches without a pump again.
  settings.remote_config.source = "http://127.0.0.1:" + std::to_string(server.port()) + "/remote";
  services = std::make_unique<sdk::Services>(settings, dir.path(), seconds, seconds);
  services->remote_config().on_fetch_completed.subscribe(w.note("fetched over http"));
  services->remote_config().fetch();
  ASSERT_TRUE(frames_until(nullptr, [&] { return w.has("fetched over http"); }, false));
  // The fallback is true and the server's answer says false, so false can only come from the
  // response.
  EXPECT_FALSE(services->remote_config().app_config().get_bool("bannerad", true));

  // Checked after both sets of services have run, so it covers the handlers of the file fetch and
  // the http fetch alike.
  EXPECT_EQ(w.off_main, 0);
  // Services go first and the queue is drained after them, so no entry of theirs is left for the
  // next test to run.
  services.reset();
  engine::main_queue()->drain();
}

TEST(ThreadedServices, ServicesThatGoAwayDropEverythingStillOnItsWay) {
  test_support::TempDir dir;
  // Two cases in one: an interstitial with no latency may be finished and queued by the time the
  // services go, while a rewarded ad with half a second is still waiting on a worker.
  sdk::Settings settings = threaded(R"({"mediation": {"formats": {
      "interstitial": {"latency": 0.0}, "rewarded": {"latency": 0.5}}}})");
  engine::main_queue()->drain();
  int heard = 0;
  // The outcome of the race differs from run to run, so it is tried 20 times with 20 loads of each
  // kind, 800 in all. The queue is not drained while the services live, so whichever way a race
  // goes the count must stay 0.
  for (int round = 0; round < 20; ++round) {
    auto services = std::make_unique<sdk::Services>(settings, dir.path(), [] { return 0.0; });
    services->mediation().interstitial_events.loaded.subscribe([&](const std::string&, const sdk::AdInfo&) { ++heard; });
    services->mediation().rewarded_events.loaded.subscribe([&](const std::string&, const sdk::AdInfo&) { ++heard; });
    for (int i = 0; i < 20; ++i) {
      services->mediation().load_interstitial("i" + std::to_string(i));  // raced: delivered or still queued
      services->mediation().load_rewarded("r" + std::to_string(i));      // still waiting on a worker
    }
    // Odd rounds give the workers 2 ms to queue some results; even rounds destroy the services at
    // once, with the loads barely begun.
    if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    services.reset();
    // This drain is the real check: entries queued before the reset run now, when their services
    // no longer exist, and must not reach the handlers.
    engine::main_queue()->drain();
  }
  EXPECT_EQ(heard, 0) << "nothing reaches handlers of services that are gone";
}

// A game that closes while a slow server holds the fetch: the worker gives the fetch up and the
// services go at once, not when the server answers or the time-out runs out.
TEST(ThreadedServices, ClosingDuringASlowFetchWaitsForNoServer) {
  test_support::TempDir dir;
  // The server holds its answer for 5 seconds and the fetch would time out after 30. The limit of
  // 0.5 below lies far under both, so waiting for either one fails the test.
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\n\r\n{}", {}, std::chrono::seconds(5));
  sdk::Settings settings = threaded(R"({"remote_config": {"latency": 0, "origin": "remote", "timeout": 30}})");
  settings.remote_config.source = "http://127.0.0.1:" + std::to_string(server.port()) + "/remote";
  engine::main_queue()->drain();
  auto services = std::make_unique<sdk::Services>(settings, dir.path(), [] { return 0.0; });
  bool fetched = false;
  services->remote_config().on_fetch_completed.subscribe([&](const auto&) { fetched = true; });
  services->remote_config().fetch();
  // Waits until the server has the whole request, so that closing falls in the middle of the fetch
  // and not before it began.
  ASSERT_TRUE(frames_until(nullptr, [&] { return !server.last_request().empty(); }, false));
  const auto closing = Clock::now();
  services.reset();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - closing).count(), 0.5);
  engine::main_queue()->drain();
  // Asked after the drain, so a completion that was queued during the closing would show up here.
  EXPECT_FALSE(fetched);
}

}  // namespace
