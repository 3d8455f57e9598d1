#pragma once
// Events of the stand-in SDKs. A handler only hears events raised after it subscribed: the
// moment of raising and of subscribing are both stamps from one counter, so an event that was
// already on its way to the main thread when the handler subscribed still passes it by.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sdk {

/// The next stamp of the shared counter. Safe from any thread.
std::uint64_t next_stamp();

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(const Args&...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Main thread. Returns an id for unsubscribe.
  int subscribe(Handler handler) {
    int id = ++last_id_;
    handlers_.push_back(Entry{id, next_stamp(), std::move(handler)});
    return id;
  }
  void unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  std::size_t handler_count() const { return handlers_.size(); }

  /// Main thread: calls every handler that subscribed before `raised` (a stamp taken when the
  /// event was raised), in subscription order. A handler may subscribe or unsubscribe others.
  void deliver(std::uint64_t raised, const Args&... args) {
    std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (e.since >= raised) continue;
      bool still = false;
      for (const Entry& h : handlers_) still = still || h.id == e.id;
      if (still) e.handler(args...);
    }
  }

 private:
  struct Entry {
    int id;
    std::uint64_t since;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int last_id_ = 0;
};

}  // namespace sdk
