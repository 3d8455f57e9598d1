#pragma once
// User interface: canvases, rect layout, text, images, buttons, sliders, a horizontal scroll view and
// the immediate-mode label. Layout is in screen pixels with the origin at the lower-left corner
// (y up), as the pointer position is; the immediate-mode label alone measures from the top-left.
//
// A button's listener is bound with the name of the operation it calls ("GameControl.GetInVehicle"),
// so a scenario or a test can press the button that calls a given operation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/module.h"
#include "engine/rendering.h"
#include "engine/ui_pointer.h"

namespace engine {

enum class UiLayer : std::uint8_t;  // engine/ui_layers.h

// ---- text units ---------------------------------------------------------------------------------

/// UTF-8 to UTF-16; a byte that is not valid UTF-8 becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
/// UTF-16 to UTF-8; a lone surrogate (half a character, as typing one unit at a time leaves it)
/// becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

enum class TextAnchor : std::uint8_t {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};

// ---- layout -------------------------------------------------------------------------------------

/// The root of a UI: covers the screen. Canvases draw in order of `sort_order` (then scene order);
/// within one, later objects in the hierarchy draw on top.
class Canvas : public Behaviour<Canvas> {
 public:
  int sort_order = 0;
  /// When set, layout values are in pixels of this resolution and are scaled to the screen, blending
  /// width (0) and height (1) by `match_width_or_height`.
  glm::vec2 reference_resolution{0, 0};
  float match_width_or_height = 0.5f;

  /// Screen pixels per layout unit.
  float scale_factor() const;
  /// The screen, in pixels.
  Rect rect() const;
};

/// Where a UI element sits in its parent's rectangle: its anchors (0..1 of the parent), the offset of
/// its pivot from the anchor point, and its size beyond the anchors' span. An element without one
/// fills its parent.
class RectLayout : public Behaviour<RectLayout> {
 public:
  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchored_position{0, 0};
  glm::vec2 size_delta{100, 100};

  /// Fixed size at a position relative to one anchor point.
  RectLayout& place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchor_min = anchor_max = anchor;
    anchored_position = position;
    size_delta = size;
    return *this;
  }
  /// Fills the parent, inset by `inset` layout units on every side.
  RectLayout& stretch(float inset = 0) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {0, 0};
    size_delta = {-2 * inset, -2 * inset};
    return *this;
  }
};

/// An element's rectangle in screen pixels. An object under no canvas gets an empty rectangle.
Rect screen_rect(const Object& element);
/// The rectangle of `o` inside `parent`, at `scale` screen pixels per layout unit.
Rect layout_in(const Object& o, const Rect& parent, float scale);
/// The root canvases that are drawn, in drawing order (sort order, then scene order).
std::vector<Canvas*> drawn_canvases(World& world);

// ---- graphics -----------------------------------------------------------------------------------

/// What draws in a UI: a colour, a material (UI effects set its properties), and whether it catches
/// the pointer.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  /// Catches pointer presses, so the elements below it get none.
  bool raycast_target = true;
  /// This element's own material, made on first use.
  MaterialRef material();
  void set_material(MaterialRef m) { material_ = std::move(m); }
  MaterialRef drawn_material() const { return material_; }

 private:
  Color color_ = Color::white();
  MaterialRef material_;
};

/// A text label. Rich-text tags are kept as they are written; a front end draws them. The text is held
/// in 16-bit units, so typing one unit at a time and counting units work as the game expects.
class Text : public Behaviour<Text, Graphic> {
 public:
  std::string text() const { return utf16_to_utf8(text_); }
  void set_text(std::string_view utf8) { text_ = utf8_to_utf16(utf8); }
  const std::u16string& text16() const { return text_; }
  void set_text16(std::u16string text) { text_ = std::move(text); }
  /// Appends one 16-bit unit (half of a character outside the basic plane is allowed).
  void append16(char16_t unit) { text_.push_back(unit); }
  /// Length in 16-bit units.
  int length16() const { return int(text_.size()); }

  int font_size = 14;
  TextAnchor alignment = TextAnchor::upper_left;
  bool rich_text = true;

 private:
  std::u16string text_;
};

enum class ImageType : std::uint8_t { simple, sliced, tiled, filled };
enum class FillMethod : std::uint8_t { horizontal, vertical, radial90, radial180, radial360 };

/// A sprite in a colour, optionally drawn only partly (a fill bar).
class Image : public Behaviour<Image, Graphic> {
 public:
  SpriteRef sprite() const { return sprite_; }
  void set_sprite(SpriteRef s) { sprite_ = std::move(s); }

  float fill_amount() const { return fill_; }
  /// Kept within 0..1 (NaN reads 0).
  void set_fill_amount(float v);

  ImageType type = ImageType::simple;
  FillMethod fill_method = FillMethod::radial360;
  int fill_origin = 0;
  bool preserve_aspect = false;

 private:
  SpriteRef sprite_;
  float fill_ = 1;
};

// ---- controls -----------------------------------------------------------------------------------

/// One click listener. Bound to an operation, its label is "<Class>.<Operation>" of the target's
/// class; a code-only listener carries a label of its own.
struct ClickListener {
  std::string label;
  Arg arg;
  Ref<Component> target;   ///< set for a bound operation
  std::string operation;   ///< the target's operation
  std::function<void()> fn;  ///< set for a code-only listener
};

/// A button. A click runs its listeners in order, each inside the guard (one failing does not stop
/// the others), while the button is active, enabled and interactable.
class Button : public Behaviour<Button> {
 public:
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }

  /// Calls `operation` of `target` with `arg` on each click.
  void add_listener(Ref<Component> target, std::string operation, Arg arg = {});
  /// Runs `fn` on each click; `label` names it for `press` ("GameObject.SetActive").
  void add_listener(std::string label, std::function<void()> fn, Arg arg = {});
  void remove_all_listeners() { listeners_.clear(); }
  const std::vector<ClickListener>& listeners() const { return listeners_; }
  /// Whether a listener calls `label`; with `arg_text`, only one whose argument reads as that text.
  bool calls(std::string_view label, const std::optional<std::string>& arg_text = std::nullopt) const;

  /// Active, enabled, interactable, and not under a disabled canvas (which is neither drawn nor
  /// pressed).
  bool can_click() const { return interactable_ && is_active_and_enabled() && on_shown_canvas(); }
  bool on_shown_canvas() const;
  /// A press by the player; does nothing (and returns false) unless `can_click()`.
  bool click();

 private:
  bool interactable_ = true;
  std::vector<ClickListener> listeners_;
};

/// Whether an operation argument reads as `text` ("3", "0.5", "true", a string, an object's name).
bool arg_matches(const Arg& arg, std::string_view text);

/// A value between a minimum and a maximum, optionally whole.
class Slider : public Behaviour<Slider>, public PointerTarget {
 public:
  float min_value() const { return min_; }
  float max_value() const { return max_; }
  float value() const { return value_; }
  /// Keeps the value within the range (re-applied when the range changes) and, for whole numbers,
  /// rounds it to the nearest integer (halves to even). Listeners hear only real changes.
  void set_value(float v);
  void set_value_without_notify(float v);
  void set_min_value(float v);
  void set_max_value(float v);
  void set_range(float min, float max);
  bool whole_numbers() const { return whole_; }
  void set_whole_numbers(bool on);
  /// The value as 0..1 of the range (0 for an empty range).
  float normalized_value() const;
  void set_normalized_value(float t);

  bool interactable = true;
  void add_listener(std::string label, std::function<void(float)> fn);

  /// A held pointer sets the value where it is along the slider.
  bool takes_pointer() const override { return interactable && enabled(); }
  void pointer_pressed(glm::vec2 p) override { pointer_dragged(p, {0, 0}); }
  void pointer_dragged(glm::vec2 p, glm::vec2 delta) override;

 private:
  float constrain(float v) const;
  void apply(float v, bool notify);
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool whole_ = false;
  std::vector<std::pair<std::string, std::function<void(float)>>> listeners_;
};

/// A scroll view: a content object whose children are the items, moved within a viewport.
class ScrollView : public Behaviour<ScrollView>, public PointerTarget {
 public:
  Ref<Object> content;
  Ref<Object> viewport;
  bool horizontal = true;
  bool vertical = false;

  /// 0 shows the left end of the content, 1 the right end; kept within 0..1.
  float horizontal_normalized_position() const { return horizontal_; }
  void set_horizontal_normalized_position(float v);
  /// 0 the bottom, 1 the top.
  float vertical_normalized_position() const { return vertical_; }
  void set_vertical_normalized_position(float v);
  /// Children of the content object; 0 without one.
  int item_count() const;

  /// A held pointer drags the content with it.
  bool takes_pointer() const override { return enabled(); }
  void pointer_dragged(glm::vec2 p, glm::vec2 delta) override;

 private:
  float horizontal_ = 0;
  float vertical_ = 1;
};

/// What a scroll view scrolls: its content's rectangle grown to hold the content's active items.
Rect scroll_extent(const ScrollView& view);
/// How far a scroll view's content is moved from where it is laid out, for its normalised
/// positions: at 0 its left (bottom) edge meets the viewport's, at 1 its right (top) edge.
glm::vec2 scroll_shift(const ScrollView& view);

// ---- the laid-out screen ------------------------------------------------------------------------

/// One element as it is drawn: the window draws these and the pointer hits these, so a scenario's
/// tap lands where a player's would.
struct LaidOut {
  const Object* object = nullptr;
  Rect rect;                 ///< screen pixels, moved with the content of any scroll view above
  std::optional<Rect> clip;  ///< the viewport that cuts it, under a scroll view
  float scale = 1;           ///< screen pixels per layout unit of its canvas
  UiLayer layer{};           ///< the layer it draws in
  bool dimmed = false;       ///< under the top modal's backdrop: drawn, but takes no tap
  bool backdrop = false;     ///< the top modal: the backdrop is drawn just before it
  /// The part of `rect` that shows (all of it without a clip).
  Rect shown() const;
  bool shows(glm::vec2 p) const { return rect.contains(p) && (!clip || clip->contains(p)); }
};

/// Every element of the drawn canvases that is active and under no disabled canvas, back to front,
/// by layer (a modal waiting under the top one is left out).
std::vector<LaidOut> lay_out(World& world);
/// Whether the element draws anything: an enabled image with some colour and fill, an enabled text
/// with some text in some colour, or an enabled slider.
bool draws_something(const Object& element);
/// Whether the element takes pointer presses (a raycast target, or a bare button, slider or scroll
/// view).
bool catches_pointer(const Object& element);

// ---- immediate mode -----------------------------------------------------------------------------

namespace gui {

struct Style {
  TextAnchor alignment = TextAnchor::upper_left;
  int font_size = 0;  ///< 0: the front end's default
  Color text_color = Color::white();
};

struct Label {
  Rect rect;  ///< from the top-left corner of the screen, y down
  std::string text;
  Style style;
};

/// Draws a label this frame; call it from on_gui. A front end draws them after the frame's step.
void label(Rect rect, std::string_view text, const Style& style = {});
/// The labels of the last complete frame (the one just stepped, once step_frame returns).
const std::vector<Label>& labels();

}  // namespace gui

// ---- the module ---------------------------------------------------------------------------------

/// Something a front end draws over every canvas that takes the pointer there (an ad): its
/// rectangle in screen pixels, what to call it, and what a tap on it does (nothing when unset).
struct Cover {
  Rect rect;
  std::string name;
  std::function<void(glm::vec2 down_at, glm::vec2 up_at)> tap;
};

/// Result of looking for the button that calls an operation.
struct ButtonLookup {
  Ref<Button> button;   ///< set when one can be clicked
  std::string problem;  ///< why none can, otherwise
};

class Ui : public Module {
 public:
  /// The topmost shown element under a screen point that catches the pointer; null when none.
  /// While a modal is open, what its backdrop dims takes nothing and a tap beside it lands on it.
  const Object* element_at(glm::vec2 screen_point) const;
  /// The element at a screen point resolved to the button on it or on its parents. Empty when that
  /// element belongs to no clickable button, or there is none.
  Ref<Button> button_at(glm::vec2 screen_point) const;
  /// The first button in scene order that calls `label` (with that argument, when given) and can be
  /// clicked; otherwise the reason: none calls it, or the ones that do are hidden, disabled or not
  /// interactable.
  ButtonLookup find_button_calling(std::string_view label, const std::optional<std::string>& arg_text = std::nullopt) const;

  /// After on_gui: this frame's labels become the ones drawn.
  void render(World&) override { gui_last_ = std::exchange(gui_frame_, {}); }
  /// What lies over the canvases now, as the front end that draws it reports it, topmost first;
  /// none by default.
  void set_covers(std::function<std::vector<Cover>()> provider) { covers_ = std::move(provider); }
  std::vector<Cover> covers() const { return covers_ ? covers_() : std::vector<Cover>{}; }
  /// Clicks made by pointers so far (a tap that lands and clicks counts one).
  std::uint64_t pointer_clicks() const { return pointers().clicks(); }

 private:
  friend void gui::label(Rect, std::string_view, const gui::Style&);
  friend const std::vector<gui::Label>& gui::labels();
  std::function<std::vector<Cover>()> covers_;
  std::vector<gui::Label> gui_frame_;
  std::vector<gui::Label> gui_last_;
};

/// The running world's UI module.
Ui& ui();

}  // namespace engine
