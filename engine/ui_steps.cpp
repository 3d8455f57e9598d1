#include "engine/ui_steps.h"

#include "engine/application.h"
#include "engine/input.h"
#include "engine/scenario.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine::scenario {

void register_ui_steps() {
  register_step("press", [](Runner&, const Step& s) {
    if (s.args.empty()) throw StepFailed("expected: press CLASS.OPERATION [ARG]");
    const std::string& label = s.arg(0);
    if (label.find('.') == std::string::npos)
      throw StepFailed("\"" + label + "\" is not CLASS.OPERATION");
    std::optional<std::string> arg;
    if (s.args.size() > 1) arg = s.rest(1);
    ButtonLookup found = ui().find_button_calling(label, arg);
    if (!found.button.alive()) throw StepFailed(found.problem);
    found.button->click();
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
