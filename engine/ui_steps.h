#pragma once
// Scenario steps of the UI, input and application modules:
//   press CLASS.OPERATION [ARG]   tap the centre of the button whose listener calls it, through the
//                                 UI's hit test; fails naming what took the tap
//   tap NAME [K]                  the same for the K-th active UI object with that name
//   hold NAME SECONDS             a finger held on the centre of the active UI object NAME for
//                                 that long of game time, through the pointer routing, then lifted
//   expect tappable NAME [K]      a tap at its centre reaches it
//   expect clear NAME [K]         nothing drawn outside its subtree and its ancestors overlaps it
//                                 (what a modal's backdrop dims lies under it, not over it)
//   expect hidden NAME [K]        it does not show: inactive, or waiting under the top modal
//   expect dimmed NAME [K]        drawn under the top modal's backdrop, so it takes no tap
//   expect text-fits              every drawn label's text fits its rectangle with padding; fails
//                                 naming each one that does not
//   screen WxH                    the screen size the UI lays out for, from here on
//   axis NAME VALUE               hold a virtual axis at a value until it is set again
//   online on|off                 reachability for the following steps
#include <functional>
#include <string>

#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Button;
class Object;
class Text;
class World;
struct Rect;
}

namespace engine::scenario {

void register_ui_steps();

/// A press and a release at `p` (UI pixels) on the next two frames, as a finger makes them,
/// through the same pointer routing a touch takes.
void tap_at(World& w, glm::vec2 p);

/// Why a label's text does not fit its rectangle (pixels, at `scale` pixels per layout unit);
/// empty when it does. The front end that draws text knows; `expect text-fits` asks it.
using TextMisfit = std::function<std::string(const Text& text, const Rect& rect, float scale)>;
void set_text_misfit(TextMisfit misfit);

/// Why a tap at the centre of `target` would not reach it (empty when it would): hidden, scrolled
/// out of view, or covered ("the tap at PlayButton's centre lands on exitpanel").
std::string why_not_tappable(const Object& target);
/// The elements drawn over or under `target`'s rectangle, outside its subtree and its ancestors,
/// named and separated by commas; empty when it is clear.
std::string overlapping(const Object& target);

/// What a tap on `button` reaches, one line for each of its listeners: the scene, the button (its
/// parent's name and its own), and "Class.Operation(arg)", separated by tabs.
std::vector<std::string> bindings_of(const Button& button);

}  // namespace engine::scenario
