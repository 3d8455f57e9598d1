#pragma once
// A layout helper of the editor; it does nothing while the game runs.
#include "engine/engine.h"

class uGUITools : public engine::Behaviour<uGUITools> {};
