// The world's templates and scenes: the build list, loading now, at the frame's end or in the
// background, and unloading.
#include "engine/world.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"

namespace engine {

// ---- templates ----------------------------------------------------------------------------------

void World::add_template(std::string path, std::function<void(Object& root)> build) {
  // The name is the part after the last slash: "props/crate" gives "crate", and a path without a
  // slash is its own name.
  auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (auto& t : templates_)
    if (t->path == path) {
      // Replaces the builder in place, so template pointers already handed out by load stay valid
      // and use the new builder. The unique_ptr keeps those addresses fixed when the list grows.
      t->build = std::move(build);
      return;
    }
  templates_.push_back(std::make_unique<Template>(Template{std::move(path), std::move(name), std::move(build)}));
}

const Template* World::load(std::string_view path) const {
  for (auto& t : templates_)
    if (t->path == path) return t.get();
  // Passing this null on to instantiate throws MissingReference.
  return nullptr;
}

std::vector<const Template*> World::load_all(std::string_view folder) const {
  std::vector<const Template*> out;
  for (auto& t : templates_) {
    auto slash = t->path.rfind('/');
    // Everything before the last slash must equal the folder, so "props" finds "props/crate" but
    // not "props/wood/crate".
    std::string_view dir = slash == std::string::npos ? std::string_view{} : std::string_view(t->path).substr(0, slash);
    if (dir == folder) out.push_back(t.get());
  }
  return out;
}

// ---- scenes -------------------------------------------------------------------------------------

void World::add_scene(std::string name, SceneBuilder builder) { scenes_.push_back({std::move(name), std::move(builder)}); }

// The position in the list is the build index. If two scenes share a name, the first one added is
// found.
int World::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return int(i);
  return -1;
}

std::optional<SceneInfo> World::scene_info(std::string_view key) const {
  int index = scene_index(key);
  // Names win over numbers: a scene called "2" is found before the scene at index 2. Only plain
  // digits count as an index, so "-1" finds nothing.
  if (index < 0 && !key.empty() && std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    // A number too large for an int names no scene either.
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (ec != std::errc() || end != key.data() + key.size()) index = -1;
  }
  if (index < 0 || index >= int(scenes_.size())) return std::nullopt;
  return SceneInfo{index, scenes_[std::size_t(index)].name};
}

bool World::load_scene(int index) {
  if (index < 0 || index >= int(scenes_.size())) {
    log_error("load_scene: no scene at build index " + std::to_string(index) + " (the build list has " +
              std::to_string(scenes_.size()) + ")");
    return false;
  }
  // Only records the request. A later call replaces an earlier one, so the last request wins.
  pending_scene_ = index;
  return true;
}

bool World::load_scene(std::string_view name) {
  int index = scene_index(name);
  if (index < 0) {
    log_error("load_scene: no scene named \"" + std::string(name) + "\" in the build list");
    return false;
  }
  return load_scene(index);
}

bool World::load_scene_now(int index) {
  // Borrows the range check and its error message. The request it records is cleared next,
  // together with any scene that was already waiting; a bad index leaves that one in place.
  if (!load_scene(index)) return false;
  pending_scene_ = -1;
  unload_scene();
  build_scene(index);
  return true;
}

bool World::load_scene_now(std::string_view name) {
  int index = scene_index(name);
  // Called only for its error message and its false result.
  if (index < 0) return load_scene(name);
  return load_scene_now(index);
}

std::shared_ptr<AsyncSceneLoad> World::load_scene_async(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  int index = scene_index(name);
  if (index < 0) {
    load->error_ = "no scene named \"" + std::string(name) + "\" in the build list";
    log_error("load_scene_async: " + load->error_);
    // The caller gets a usable handle carrying the error, but it isn't queued, so
    // update_async_loads doesn't advance it.
    return load;
  }
  load->index_ = index;
  load->started_ = time_.realtime;
  async_loads_.push_back(load);
  return load;
}

SceneInfo World::active_scene() const {
  if (active_scene_ < 0) return {};
  return {active_scene_, scenes_[std::size_t(active_scene_)].name};
}

void World::update_async_loads() {
  for (auto& load : async_loads_) {
    double span = std::max(1e-6, options_.async_load_seconds);
    // Progress is elapsed real time, not work done: with a span of 2 seconds, 1 second gives 0.45.
    // It stops at 0.9 until activation is allowed; the lower bound on span avoids dividing by
    // zero.
    load->progress_ = float(std::min(0.9, 0.9 * (time_.realtime - load->started_) / span));
    // One scene can be pending at a time, so of two finished loads the second stays at 0.9 until
    // the first has been taken.
    if (load->progress_ >= 0.9f && load->allow_activation && pending_scene_ < 0) {
      pending_scene_ = load->index_;
      load->progress_ = 1.0f;
      load->done_ = true;
    }
  }
  std::erase_if(async_loads_, [](const auto& l) { return l->done_; });
}

void World::unload_scene() {
  // Modules are told first, while the scene's objects still exist.
  for_each_module([&](Module& m) { m.scene_unloading(*this); });
  tearing_down_ = true;
  // A copy made of references, because the callbacks below may add roots or free objects. Kept
  // roots aren't in this list and survive.
  std::vector<Ref<Object>> roots(scene_roots_.begin(), scene_roots_.end());
  // Every disable runs before anything is destroyed or freed.
  for (auto& r : roots)
    if (Object* o = r.try_get()) {
      o->destroy_marked_ = true;
      std::function<void(Object&)> disable = [&](Object& obj) {
        for (auto& c : obj.components_) {
          // Routines stop before on_disable, the same order apply_activation uses.
          if (c->routine_count_ > 0) stop_routines_of(*c);
          if (c->delivered_enable_) {
            // Cleared before the callback, so a nested sync_enabled can't deliver on_disable
            // again.
            c->delivered_enable_ = false;
            run_guarded(*c, "on_disable", [&] { c->on_disable(); });
          }
        }
        for (std::size_t i = 0; i < obj.children_.size(); ++i) disable(*obj.children_[i]);
      };
      disable(*o);
    }
  bulk_free_ = true;
  for (auto& r : roots)
    if (Object* o = r.try_get()) destroy_now(*o);
  bulk_free_ = false;
  tearing_down_ = false;
  // The old roots are the first entries; anything created meanwhile was appended after them.
  scene_roots_.erase(scene_roots_.begin(), scene_roots_.begin() + std::ptrdiff_t(roots.size()));
  mark_structure_dirty();
}

void World::build_scene(int index) {
  active_scene_ = index;
  // Roots created while the old scene was unloading are already in the list. If one is left over,
  // this is 1 and only the builder's own roots are refreshed below.
  std::size_t first_new = scene_roots_.size();
  {
    // Holds back all wake-ups, so the first awake already sees the complete scene.
    ++suppress_;
    struct Unsuppress {
      int& s;
      ~Unsuppress() { --s; }
    } unsuppress{suppress_};
    scenes_[std::size_t(index)].builder(*this);
  }
  // Copied because waking may add or destroy roots. A root instantiated by a callback is refreshed
  // by its own instantiate call.
  std::vector<Ref<Object>> roots;
  for (std::size_t i = first_new; i < scene_roots_.size(); ++i) roots.emplace_back(*scene_roots_[i]);
  for (auto& r : roots)
    if (Object* o = r.try_get()) refresh(*o);
  mark_structure_dirty();
  // Runs after the wake-ups; the starts they queued are still waiting in pending_starts_.
  for_each_module([&](Module& m) { m.scene_loaded(*this); });
}

}  // namespace engine
