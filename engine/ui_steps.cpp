/*
 * Gives scenarios their steps and expectations for the UI, and drives them through the same
 * pointer and key queues a front end feeds. A step finds its target by name or by the operation
 * its button calls, aim_at works out whether a tap at its centre would reach it, and only then is
 * the tap queued and the world stepped. Problems travel as text, where an empty string means
 * success: steps throw StepFailed with it, expectations hand it to Runner::expect. Layout is
 * computed anew for each question, since any frame may change it.
 */
#include "engine/ui_steps.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/scenario.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"
#include "engine/ui_layers.h"
#include "engine/world.h"

namespace engine::scenario {
namespace {

std::string quoted(const Object& o) { return "\"" + o.name() + "\""; }

// A disabled canvas counts too, which keeps its elements findable by name and lets why_hidden
// report the canvas as the cause.
bool under_canvas(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (!p->get_component<Canvas>().empty()) return true;
  return false;
}

/// Why an element is not drawn: it or a parent is inactive, or a canvas above it is disabled.
std::string why_hidden(const Object& o) {
  // The first cause found wins, so the order matters: the element itself, then its parents from
  // the nearest up, then canvases. The top modal is blamed only once those are ruled out, because
  // it would otherwise be named for elements that are simply inactive.
  if (!o.active_self()) return quoted(o) + " is not active";
  for (const Object* p = o.parent(); p; p = p->parent())
    if (!p->active_self()) return quoted(o) + " is hidden: its parent " + quoted(*p) + " is not active";
  for (const Object* p = &o; p; p = p->parent())
    if (auto c = p->get_component<Canvas>(); !c.empty() && !c->enabled())
      return quoted(o) + " is on the disabled canvas " + quoted(*p);
  if (!under_canvas(o)) return quoted(o) + " is on no canvas";
  if (const Object* top = top_modal(lay_out(World::current()))) return quoted(o) + " waits under " + quoted(*top);
  return quoted(o) + " is not drawn";
}

// Returns a copy, because the list from lay_out lives only as long as this call. Empty means the
// element is not drawn, which includes modals dropped by apply_layers.
std::optional<LaidOut> laid_out(const Object& target) {
  for (const LaidOut& e : lay_out(World::current()))
    if (e.object == &target) return e;
  return std::nullopt;
}

/// The element a tap at `target`'s centre would be taken by, or the reason there is no such tap.
struct Aim {
  glm::vec2 centre{0};
  // Empty when the tap would reach the target; centre is only worth using then.
  std::string problem;
};

Aim aim_at(const Object& target) {
  std::optional<LaidOut> e = laid_out(target);
  if (!e) return {{}, why_hidden(target)};
  Aim a{e->rect.center(), {}};
  // Negating the comparison makes a NaN size count as empty as well.
  if (!(e->rect.width > 0 && e->rect.height > 0)) {
    a.problem = quoted(target) + " has an empty rectangle";
  } else if (!e->shows(a.centre)) {
    a.problem = quoted(target) + "'s centre is scrolled out of its view";
  } else {
    // Covers come before elements, in the same order as Pointers::element_at, so a tap that a
    // cover would swallow is never credited to an element below it.
    for (const Cover& c : ui().covers())
      if (c.rect.contains(a.centre)) {
        a.problem = "the tap at " + target.name() + "'s centre lands on " + c.name;
        return a;
      }
    const Object* hit = ui().element_at(a.centre);
    // Landing inside the target is not enough; the nearest button up from the hit must also be the
    // target's own. A label inside the button passes, as both searches end at that button. A panel
    // whose centre holds a small button fails, because the tap would go to that button. With no
    // button on either side both are null and the tap counts as reaching the panel.
    const Button* mine = target.get_component_in_parent<Button>().try_get();
    const Button* theirs = hit ? hit->get_component_in_parent<Button>().try_get() : nullptr;
    if (!hit) {
      a.problem = "the tap at " + target.name() + "'s centre lands on nothing that takes a tap";
    } else if (!hit->is_child_of(target) || theirs != mine) {
      a.problem = "the tap at " + target.name() + "'s centre lands on " + hit->name();
      if (theirs && &theirs->object() != hit) a.problem += " (part of " + quoted(theirs->object()) + ")";
    }
  }
  return a;
}

/// The scenario's finger: one pointer id, apart from any a front end uses.
constexpr PointerId scenario_finger = PointerId(1) << 50;


/// Taps `target` (whose button, when it has one, is `button`) and makes sure the tap clicked it.
void tap_and_check(Runner& r, const Object& target, const Button* button, glm::vec2 centre) {
  // Copied up front because the frames run by tap_at may destroy the target, and the failure
  // message still needs its name.
  std::string name = target.name();
  // Read before the tap: the click may change the scene or the button's listeners.
  std::vector<std::string> reached;
  if (button)
    reached = bindings_of(*button);
  std::uint64_t before = ui().pointer_clicks();
  tap_at(r.world(), centre);
  // The click counter is the proof: press and release must both land on the same clickable button
  // for it to rise. A target without a button skips this check.
  if (button && ui().pointer_clicks() == before)
    throw StepFailed("the tap at " + name + "'s centre clicked nothing: it moved or changed between press and release");
  // Noted only after the click is confirmed, so a failed tap leaves no binding recorded as
  // reached.
  for (std::string& line : reached) r.note_tapped(std::move(line));
}

/// The K-th (from 1) active UI object with that name, in scene order.
const Object* nth_ui_object(World& w, const std::string& name, int k, std::string& problem) {
  std::vector<const Object*> active, hidden;
  w.for_each_object([&](Object& o) {
    if (o.is_being_destroyed() || o.name() != name || !under_canvas(o)) return;
    (o.active_in_hierarchy() ? active : hidden).push_back(&o);
  });
  // K counts active objects only: with one hidden and two active objects of that name, K = 2 is
  // the second active one.
  if (k >= 1 && k <= int(active.size())) return active[std::size_t(k - 1)];
  if (active.empty() && hidden.empty()) {
    problem = "no UI object named \"" + name + "\"";
  } else {
    // The "hidden" expectation recognises the opening words "no active", so the two must change
    // together.
    problem = k == 1 ? "no active UI object named \"" + name + "\""
                     : "only " + std::to_string(active.size()) + " active UI objects named \"" + name + "\"";
    if (!hidden.empty()) problem += "; " + why_hidden(*hidden.front());
  }
  return nullptr;
}

// A missing K means 1.
int optional_k(const Step& s, std::size_t i) {
  if (s.args.size() <= i) return 1;
  int k = s.int_arg(i);
  if (k < 1) throw StepFailed("K counts from 1");
  return k;
}

// Both numbers must be positive and use up their whole part: "1280x720" gives 1280 and 720, while
// "1280x720x2" fails on the leftover "x2". On failure w may already be written, so callers must
// ignore both values.
bool parse_size(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view t, int& v) {
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && ec == std::errc() && p == t.data() + t.size() && v > 0;
  };
  return num(std::string_view(text).substr(0, x), w) && num(std::string_view(text).substr(x + 1), h);
}

// Rectangles spanning 0 to 100 and 90 to 190 across share a width of 10; with a common height of
// 50 the area is 500. Each side is tested separately because two rectangles apart in both
// directions give two negative sides, whose product would be positive.
float overlap_area(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  // Edges that meet, within rounding, do not overlap.
  return w > 0.01f && h > 0.01f ? w * h : 0;
}

}  // namespace

std::string why_not_tappable(const Object& target) { return aim_at(target).problem; }

// Builds one line per listener: scene, tab, parent/object, tab, operation with its argument. A
// button Play under Menu in scene Main starts its lines with "Main", a tab and "Menu/Play". No
// listeners gives an empty list.
std::vector<std::string> bindings_of(const Button& button) {
  const Object& o = button.object();
  const std::string where = o.world().active_scene().name + "\t" +
                            (o.parent() ? o.parent()->name() + "/" : std::string()) + o.name() + "\t";
  std::vector<std::string> out;
  for (const ClickListener& l : button.listeners()) out.push_back(where + l.label + "(" + describe(l.arg) + ")");
  return out;
}

namespace {
TextMisfit& text_misfit() {
  static TextMisfit f;
  return f;
}

// The parent is named only when it is not the root: Title under Menu under a root canvas reads
// "Menu/Title", but directly under that root just "Title".
std::string path_name(const Object& o) {
  return o.parent() && o.parent()->parent() ? o.parent()->name() + "/" + o.name() : o.name();
}
}  // namespace

// An empty misfit is accepted, and the text-fits expectation then throws instead of passing
// unmeasured.
void set_text_misfit(TextMisfit misfit) { text_misfit() = std::move(misfit); }

std::string overlapping(const Object& target) {
  std::vector<LaidOut> all = lay_out(World::current());
  auto me = std::find_if(all.begin(), all.end(), [&](const LaidOut& e) { return e.object == &target; });
  // A target that is not drawn also gives an empty string, the same as no overlap, so callers must
  // check laid_out first.
  if (me == all.end()) return {};
  Rect mine = me->shown();
  std::string names;
  for (const LaidOut& e : all) {
    // Ancestors and descendants are meant to share space with the target, so they are no overlap.
    if (e.object->is_child_of(target) || target.is_child_of(*e.object)) continue;
    if (!draws_something(*e.object) || overlap_area(mine, e.shown()) <= 0) continue;
    if (e.dimmed && !me->dimmed) continue;  // the modal's backdrop lies between them
    if (!names.empty()) names += ", ";
    names += e.object->name();
  }
  return names;
}

// Press and release take a frame each. latch_input delivers one transition per pointer a frame, so
// even with both queued at once the release would wait for the second step.
void tap_at(World& w, glm::vec2 p) {
  pointers().down(scenario_finger, p);
  w.step_frame();
  pointers().up(scenario_finger, p);
  w.step_frame();
}

void register_ui_steps() {
  register_step("press", [](Runner& r, const Step& s) {
    if (s.args.empty()) throw StepFailed("expected: press CLASS.OPERATION [ARG]");
    const std::string& label = s.arg(0);
    if (label.find('.') == std::string::npos)
      throw StepFailed("\"" + label + "\" is not CLASS.OPERATION");
    std::optional<std::string> arg;
    if (s.args.size() > 1) arg = s.rest(1);
    std::vector<Button*> clickable;
    // Inactive objects are visited too, but only buttons that can be clicked now are kept. The
    // list is complete before any tap, since a tap runs frames that may change the scene.
    r.world().for_each_object([&](Object& o) {
      if (o.is_being_destroyed()) return;
      for (auto& b : o.get_components<Button>())
        if (b->calls(label, arg) && b->can_click()) clickable.push_back(b.try_get());
    });
    if (clickable.empty()) {
      ButtonLookup found = ui().find_button_calling(label, arg);
      std::string why = found.problem;
      // Name the hidden parent, which is what a fix looks for.
      if (Button* b = found.button.try_get(); !b && !why.empty()) {
        // Looks again without asking whether the button can be clicked, so that a button which
        // exists under an inactive parent can be named in the message.
        Button* first = nullptr;
        r.world().for_each_object([&](Object& o) {
          for (auto& x : o.get_components<Button>())
            if (!first && x->calls(label, arg)) first = x.try_get();
        });
        if (first && !first->object().active_in_hierarchy()) why += " (" + why_hidden(first->object()) + ")";
      }
      throw StepFailed(why);
    }
    // The first one a tap reaches; a player taps the one that shows.
    std::string problem;
    for (Button* b : clickable) {
      Aim a = aim_at(b->object());
      if (a.problem.empty()) {
        // Returns straight after the tap: the remaining pointers in clickable may no longer be
        // valid once frames have run.
        tap_and_check(r, b->object(), b, a.centre);
        return;
      }
      // When no candidate can be reached, the reason for the first one is reported.
      if (problem.empty()) problem = a.problem;
    }
    throw StepFailed(problem);
  });

  register_step("tap", [](Runner& r, const Step& s) {
    if (s.args.empty() || s.args.size() > 2) throw StepFailed("expected: tap NAME [K]");
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(0), optional_k(s, 1), problem);
    if (!target) throw StepFailed(problem);
    Aim a = aim_at(*target);
    if (!a.problem.empty()) throw StepFailed(a.problem);
    const Button* button = target->get_component_in_parent<Button>().try_get();
    // Tested before tapping, because such a button would leave the click counter unchanged and the
    // failure would wrongly read as movement between press and release.
    if (button && !button->can_click())
      throw StepFailed(quoted(button->object()) + (button->interactable() ? " is disabled" : " is not interactable"));
    tap_and_check(r, *target, button, a.centre);
  });

  register_step("hold", [](Runner& r, const Step& s) {
    if (s.args.size() != 2) throw StepFailed("expected: hold NAME SECONDS");
    const double seconds = s.number_arg(1);
    // Written so that NaN is refused along with negative values.
    if (!(seconds >= 0) || seconds > World::max_run_seconds)
      throw StepFailed("SECONDS must be between 0 and " + std::to_string(int(World::max_run_seconds)));
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(0), 1, problem);
    if (!target) throw StepFailed(problem);
    Aim a = aim_at(*target);
    if (!a.problem.empty()) throw StepFailed(a.problem);
    // Held for that many seconds of frame steps (as `wait` counts them), then lifted.
    World& w = r.world();
    // The press is only queued here and reaches the target in the next frame's input step. No
    // button or click is required, so pedals and other pointer targets can be held too.
    pointers().down(scenario_finger, a.centre);
    w.run_seconds(seconds);
    pointers().up(scenario_finger, a.centre);
    w.step_frame();
  });

  // press-key NAME: a key or pad button ("Escape", "Pad Back", "E") down for one frame and up on
  // the next, through the same queue a front end feeds.
  register_step("press-key", [](Runner& r, const Step& s) {
    if (s.args.size() != 1) throw StepFailed("expected: press-key NAME");
    input().key(s.arg(0), true);
    r.world().step_frame();
    input().key(s.arg(0), false);
    r.world().step_frame();
  });

  register_expectation("tappable", [](Runner& r, const Step& s) {
    // For expectations argument 0 is the expectation's own word, so NAME is argument 1 and K
    // argument 2, one later than in steps.
    if (s.args.size() < 2 || s.args.size() > 3) throw StepFailed("expected: expect tappable NAME [K]");
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(1), optional_k(s, 2), problem);
    if (target) problem = why_not_tappable(*target);
    r.expect(problem.empty(), problem, s.line);
  });

  register_expectation("clear", [](Runner& r, const Step& s) {
    if (s.args.size() < 2 || s.args.size() > 3) throw StepFailed("expected: expect clear NAME [K]");
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(1), optional_k(s, 2), problem);
    // Needed before overlapping, which would report an undrawn target as free of overlaps.
    if (target && !laid_out(*target)) problem = why_hidden(*target);
    if (target && problem.empty())
      if (std::string over = overlapping(*target); !over.empty()) problem = s.arg(1) + " is overlapped by " + over;
    r.expect(problem.empty(), problem, s.line);
  });

  // An active element that does not show: it or a parent is inactive, or it waits under the top
  // modal.
  register_expectation("hidden", [](Runner& r, const Step& s) {
    if (s.args.size() < 2 || s.args.size() > 3) throw StepFailed("expected: expect hidden NAME [K]");
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(1), optional_k(s, 2), problem);
    if (target && laid_out(*target)) problem = s.arg(1) + " is drawn";
    // Only the "no active" message is forgiven. A name that matches nothing starts with "no UI
    // object" and still fails, so a misspelt name cannot pass as hidden.
    if (!target && problem.rfind("no active", 0) == 0) problem.clear();  // inactive is hidden too
    r.expect(problem.empty(), problem, s.line);
  });
  register_expectation("dimmed", [](Runner& r, const Step& s) {
    if (s.args.size() < 2 || s.args.size() > 3) throw StepFailed("expected: expect dimmed NAME [K]");
    std::string problem;
    const Object* target = nth_ui_object(r.world(), s.arg(1), optional_k(s, 2), problem);
    if (target) {
      std::optional<LaidOut> e = laid_out(*target);
      // A target that is not drawn fails with its own reason; being hidden does not count as
      // dimmed.
      if (!e) problem = why_hidden(*target);
      else if (!e->dimmed) problem = s.arg(1) + " is not under a modal's backdrop";
    }
    r.expect(problem.empty(), problem, s.line);
  });

  register_expectation("text-fits", [](Runner& r, const Step& s) {
    if (s.args.size() != 1) throw StepFailed("expected: expect text-fits");
    if (!text_misfit()) throw StepFailed("this run measures no text");
    std::string problems;
    int bad = 0;
    for (const LaidOut& e : lay_out(r.world()))
      for (auto& t : e.object->get_components<Text>()) {
        // Labels that show nothing, being disabled, empty or fully transparent, cannot misfit.
        if (!t->enabled() || t->text16().empty() || t->color().a <= 0) continue;
        std::string why = text_misfit()(*t, e.rect, e.scale);
        if (why.empty()) continue;
        // The counter is read before it is raised, so the first problem gets no separator and
        // later ones are joined with "; ".
        problems += std::string(bad++ ? "; " : "") + path_name(*e.object) + " \"" + t->text() + "\" " + why;
      }
    r.expect(bad == 0, std::to_string(bad) + (bad == 1 ? " label does" : " labels do") + " not fit: " + problems, s.line);
  });

  register_step("screen", [](Runner&, const Step& s) {
    int w = 0, h = 0;
    // The argument count is tested first, so arg(0) is read only when it exists.
    if (s.args.size() != 1 || !parse_size(s.arg(0), w, h)) throw StepFailed("expected: screen WxH (e.g. screen 1280x720)");
    app().set_screen_size(w, h);
  });

  register_step("axis", [](Runner&, const Step& s) {
    if (s.args.size() != 2) throw StepFailed("expected: axis NAME VALUE");
    input().set_axis(s.arg(0), float(s.number_arg(1)));
  });
  register_step("online", [](Runner&, const Step& s) {
    if (s.args.size() != 1 || (s.arg(0) != "on" && s.arg(0) != "off")) throw StepFailed("expected: online on|off");
    app().set_reachability(s.arg(0) == "on" ? NetworkReachability::via_local_network
                                            : NetworkReachability::not_reachable);
  });
}

}  // namespace engine::scenario
