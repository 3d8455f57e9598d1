/*
 * Assembles scene objects and UI elements from engine components, so that a scene can describe
 * each in one call. The 3D helpers build on each other: box starts from node, adds a renderer
 * through draw and, if solid, a collider. On the UI side button is a panel with a listener and a
 * child label named "Caption". The caption helpers at the end find that child by name and rewrite
 * its text or size, so they come after button.
 */
#include "content/kit.h"

namespace content::kit {

// Channels are expected in 0 to 255; the casts wrap larger values, so 256 becomes 0.
engine::Color rgb(int r, int g, int b) { return engine::Color::from_rgba8(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)); }

engine::MaterialRef material(const std::string& name, engine::Color c) { return engine::make_material(name, c); }

engine::Object& node(engine::World& w, const std::string& name, engine::Object* parent, glm::vec3 pos, glm::vec3 euler) {
  engine::Object& o = w.create_object(name, parent);
  o.set_local_position(pos);
  o.set_local_euler_angles(euler);
  return o;
}

// The size goes to the renderer and not to the object's scale, so children keep their own
// dimensions. The material is named after the object.
engine::Renderer& draw(engine::Object& o, engine::Renderer::Shape shape, glm::vec3 size, engine::Color color) {
  auto& r = o.add_component<engine::Renderer>();
  r.shape = shape;
  r.size = size;
  r.set_shared_material(material(o.name(), color));
  return r;
}

engine::Object& box(engine::World& w, const std::string& name, engine::Object* parent, glm::vec3 pos, glm::vec3 size,
                    engine::Color color, bool solid) {
  engine::Object& o = node(w, name, parent, pos);
  draw(o, engine::Renderer::Shape::box, size, color);
  // The collider repeats the drawn size, so what is seen and what is hit match.
  if (solid) o.add_component<engine::BoxCollider>().set_size(size);
  return o;
}

// The centre is an offset from the object's own position, which lets the volume reach above a flat
// shape.
engine::BoxCollider& trigger(engine::Object& o, glm::vec3 size, glm::vec3 center) {
  auto& c = o.add_component<engine::BoxCollider>();
  c.set_size(size);
  c.set_center(center);
  c.set_trigger(true);
  return c;
}

engine::Object& canvas(engine::World& w, const std::string& name, int sort_order, engine::Object* parent) {
  engine::Object& o = w.create_object(name, parent);
  auto& c = o.add_component<engine::Canvas>();
  c.sort_order = sort_order;
  c.reference_resolution = {1280, 720};
  return o;
}

engine::Object& panel(engine::World& w, engine::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, engine::Color color) {
  engine::Object& o = w.create_object(name, &parent);
  o.add_component<engine::RectLayout>().place(anchor, pos, size);
  auto& image = o.add_component<engine::Image>();
  image.set_color(color);
  image.type = engine::ImageType::sliced;  // drawn as a rounded, shaded card
  return o;
}

engine::Object& fill(engine::World& w, engine::Object& parent, const std::string& name, engine::Color color) {
  engine::Object& o = w.create_object(name, &parent);
  o.add_component<engine::RectLayout>().stretch();
  o.add_component<engine::Image>().set_color(color);
  return o;
}

engine::Text& label(engine::World& w, engine::Object& parent, const std::string& name, const std::string& text,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int font_size, engine::TextAnchor align) {
  engine::Object& o = w.create_object(name, &parent);
  o.add_component<engine::RectLayout>().place(anchor, pos, size);
  auto& t = o.add_component<engine::Text>();
  t.set_text(text);
  t.font_size = font_size;
  t.alignment = align;
  // A caption covers its whole button, so text must not be a target itself or it would take the
  // taps meant for the button.
  t.raycast_target = false;
  return t;
}

engine::Object& button(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Component& target,
                       const std::string& operation, engine::Arg arg, engine::Color color) {
  engine::Object& o = panel(w, parent, name, anchor, pos, size, color);
  o.add_component<engine::Button>().add_listener(engine::Ref<engine::Component>(target), operation, std::move(arg));
  // As large as the button and centred on it. The name must stay "Caption", since caption_of
  // searches for it.
  label(w, o, "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, 22);
  return o;
}

namespace {
// Gives null when the child or its text component is missing; the helpers below then return the
// button unchanged.
engine::Text* caption_of(engine::Object& button) {
  engine::Object* c = button.find_child("Caption").try_get();
  return c ? c->get_component<engine::Text>().try_get() : nullptr;
}
}  // namespace

engine::Object& with_icon(engine::Object& button, const char* icon, bool icon_only) {
  // The icon is put before the current text, so a second call without icon_only adds another icon
  // in front of the first.
  if (engine::Text* t = caption_of(button)) t->set_text(icon_only ? std::string(icon) : std::string(icon) + " " + t->text());
  return button;
}

engine::Object& icon_above(engine::Object& button, const char* icon, int icon_size) {
  if (engine::Text* t = caption_of(button))
    t->set_text("<size=" + std::to_string(icon_size) + ">" + icon + "</size>\n" + t->text());
  return button;
}

engine::Object& caption_size(engine::Object& button, int font_size) {
  if (engine::Text* t = caption_of(button)) t->font_size = font_size;
  return button;
}

}  // namespace content::kit
