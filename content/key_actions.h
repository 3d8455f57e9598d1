#pragma once
// What the engine's named actions do in this game: keys, pad buttons and the back button press the
// on-screen button a player would tap for the same thing.
namespace engine {
class World;
}

namespace content {

/// "pause": RESUME while the pause panel shows, else the pause button; "get_in_out": GET IN or
/// GET OUT, whichever shows.
void bind_key_actions(engine::World& world);

}  // namespace content
