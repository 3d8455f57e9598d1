#include "bench/store_write.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/prefs_store.h"

namespace {

void remove_store_files(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}

}  // namespace

double measure_store_write_us(const std::string& folder, int writes) {
  const std::string path = (std::filesystem::path(folder) / "store-write-bench.db").string();
  remove_store_files(path);
  double mean_us = -1.0;
  {
    auto store = engine::PrefsStore::open(path);
    if (!store) return mean_us;
    // A game rewrites a few dozen keys (coins, best laps, settings) over and over.
    std::vector<std::string> keys;
    for (int i = 0; i < 32; ++i) keys.push_back("bench.key." + std::to_string(i));
    for (const std::string& key : keys) store->set_int(key, 0);  // the first write of a key also grows the table

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < writes; ++i) store->set_int(keys[size_t(i) % keys.size()], i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    mean_us = writes > 0 ? std::chrono::duration<double, std::micro>(elapsed).count() / writes : 0.0;
  }
  remove_store_files(path);
  return mean_us;
}
