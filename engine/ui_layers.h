#pragma once
// The UI's layers. Every element draws in a named layer, bottom to top: the world HUD, the
// objective, popups, pause, and ads and consent. A panel marked modal dims everything drawn
// before it with a backdrop and takes every tap; of several open modals only the top one (highest
// layer, then opened last) is shown, the others wait hidden until they are on top again.
//
// The canvases' own order (sort order, then hierarchy) still decides within a layer.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ui.h"

namespace engine {

enum class UiLayer : std::uint8_t { world_hud, objective, popups, pause, ads };

std::string_view layer_name(UiLayer layer);

/// Puts a canvas or a panel, with everything under it, in a layer.
class UiPanel : public Behaviour<UiPanel> {
 public:
  UiLayer layer = UiLayer::world_hud;
  /// Dims what is below it and takes every tap while it is the top modal.
  bool modal = false;

  void on_enable() override;
  /// When it was last opened, counted over the run: later openings count higher.
  std::uint64_t opened() const { return opened_; }

 private:
  std::uint64_t opened_ = 0;
};

/// Adds (or updates) the layer of `o`.
UiPanel& put_in_layer(Object& o, UiLayer layer, bool modal = false);

/// The layer `o` draws in: its own panel's or its nearest ancestor's; the world HUD without one.
UiLayer layer_of(const Object& o);

/// Orders laid-out elements (back to front, in canvas order) by layer, drops the modals that
/// wait under the top one with everything under them, and marks what the top modal's backdrop
/// dims. Called by lay_out.
void apply_layers(std::vector<LaidOut>& laid);

/// The modal on top of the laid-out elements, null when none is open.
const Object* top_modal(const std::vector<LaidOut>& laid);

/// Whether `o` is drawn and interactive now: laid out, and not under the top modal's backdrop.
bool interactive_now(World& world, const Object& o);

}  // namespace engine
