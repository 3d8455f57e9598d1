#pragma once
// Scenario steps of the UI, input and application modules:
//   press CLASS.OPERATION [ARG]   click the active, interactable button whose listener calls it
//   axis NAME VALUE               hold a virtual axis at a value until it is set again
//   online on|off                 reachability for the following steps
namespace engine::scenario {

void register_ui_steps();

}  // namespace engine::scenario
