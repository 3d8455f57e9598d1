/*
 * Sorts laid-out elements into layers and settles which open modal is on top. lay_out calls
 * apply_layers, which takes each element's layer from its nearest enabled panel, drops the modals
 * that wait, sets backdrop on the top modal and dimmed on what lies before it. interactive_now and
 * top_modal then read only those marks. Panels share one opening counter, and on_enable is what
 * gives a panel its new number.
 */
#include "engine/ui_layers.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {
namespace {

std::uint64_t g_openings = 0;

const UiPanel* own_panel(const Object& o) {
  for (auto& p : o.get_components<UiPanel>())
    if (p->enabled()) return p.try_get();
  return nullptr;
}

const UiPanel* open_modal(const Object& o) {
  const UiPanel* p = own_panel(o);
  return p && p->modal ? p : nullptr;
}

// Layer decides first and opening second: a popup opened 9th still lies before a pause panel
// opened 2nd.
bool before(const UiPanel& a, const UiPanel& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  return a.opened() < b.opened();
}

}  // namespace

std::string_view layer_name(UiLayer layer) {
  switch (layer) {
    case UiLayer::world_hud: return "world HUD";
    case UiLayer::objective: return "objective";
    case UiLayer::popups: return "popups";
    case UiLayer::pause: return "pause";
    case UiLayer::ads: return "ads and consent";
  }
  return "?";
}

void UiPanel::on_enable() { opened_ = ++g_openings; }

UiPanel& put_in_layer(Object& o, UiLayer layer, bool modal) {
  Ref<UiPanel> p = o.get_component<UiPanel>();
  UiPanel& panel = p.empty() ? o.add_component<UiPanel>() : *p;
  panel.layer = layer;
  panel.modal = modal;
  return panel;
}

UiLayer layer_of(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (const UiPanel* panel = own_panel(*p)) return panel->layer;
  return UiLayer::world_hud;
}

void apply_layers(std::vector<LaidOut>& laid) {
  const UiPanel* top = nullptr;
  for (LaidOut& e : laid) {
    e.layer = layer_of(*e.object);
    e.dimmed = e.backdrop = false;
    // The test is "not before" rather than "after", so at equal rank the element later in canvas
    // order becomes top.
    if (const UiPanel* m = open_modal(*e.object); m && (!top || !before(*m, *top))) top = m;
  }
  if (!top) {
    std::stable_sort(laid.begin(), laid.end(), [](const LaidOut& a, const LaidOut& b) { return a.layer < b.layer; });
    return;
  }
  const Object& top_object = top->object();
  // A modal that waits under the top one is not drawn, nor anything under it; the top modal's own
  // ancestors stay (they hold it).
  auto waiting = [&](const Object& o) {
    // One waiting modal anywhere up the chain hides the element, so a plain label inside a waiting
    // popup goes with it.
    for (const Object* p = &o; p; p = p->parent())
      if (const UiPanel* m = open_modal(*p); m && m != top && !top_object.is_child_of(*p)) return true;
    return false;
  };
  laid.erase(std::remove_if(laid.begin(), laid.end(), [&](const LaidOut& e) { return waiting(*e.object); }), laid.end());
  std::stable_sort(laid.begin(), laid.end(), [](const LaidOut& a, const LaidOut& b) { return a.layer < b.layer; });
  auto at = std::find_if(laid.begin(), laid.end(), [&](const LaidOut& e) { return e.object == &top_object; });
  if (at == laid.end()) return;
  at->backdrop = true;
  // Position after the stable sort decides: elements later in the top modal's own layer, or in a
  // higher layer, stay undimmed.
  for (auto it = laid.begin(); it != at; ++it) it->dimmed = true;
}

bool interactive_now(World& world, const Object& o) {
  for (const LaidOut& e : lay_out(world))
    if (e.object == &o) return !e.dimmed;
  return false;
}

const Object* top_modal(const std::vector<LaidOut>& laid) {
  for (const LaidOut& e : laid)
    if (e.backdrop) return e.object;
  return nullptr;
}

}  // namespace engine
