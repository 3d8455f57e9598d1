#include "game/gameplay/SirenBlink.h"

namespace {

// Colours count as equal when they are this close (the sum of the squared differences).
bool same_color(const engine::Color& a, const engine::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

void SirenBlink::register_operations(engine::Operations<SirenBlink>& ops) { ops.add("Blink", &SirenBlink::Blink); }

void SirenBlink::start() {
  mat = rend->material();
  invoke_repeating("Blink", 0, blinkSpeed);
}

void SirenBlink::Blink() {
  if (!mat) throw engine::MissingReference("the siren has no material yet");
  const bool dark = same_color(mat->get_color("_EmissionColor"), offColor);
  mat->set_color("_EmissionColor", dark ? onColor : offColor);
}
