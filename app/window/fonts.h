#pragma once
// Text: TrueType glyphs (DejaVu Sans from Debian's fonts, regular, bold and oblique) baked on demand
// into the UI atlas, with a built-in blocky font when no font file can be read; rich-text runs
// (<b>, <i>, <size=N>, <color=...>), word wrapping and the nine alignments.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/window/ui_batch.h"
#include "engine/ui.h"

namespace app::window {

enum FontStyle : int { regular = 0, bold = 1, italic = 2 };

struct Glyph {
  UvRect uv;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< box from the pen on the baseline, pixels, y up
  float advance = 0;
};

/// How wide letters are and how tall lines are, in pixels.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float advance(char32_t c, int px, int style) const = 0;
  virtual float kerning(char32_t a, char32_t b, int px, int style) const = 0;
  virtual float line_height(int px) const = 0;
};

/// The faces text is drawn with, read from disk: DejaVu Sans (regular, bold, oblique) and, for the
/// private-use code points, the Material Design icons (Debian's fonts-material-design-icons-iconfont).
/// Without DejaVu, the built-in blocky font; without the icons, icons take no room and draw nothing.
/// Measuring needs no GL context.
class FaceSet : public TextMetrics {
 public:
  /// `folder` holds the DejaVu faces and `icons` is the icon font (empty: the usual Debian places).
  explicit FaceSet(const std::string& folder = {}, const std::string& icons = {});
  ~FaceSet() override;
  FaceSet(const FaceSet&) = delete;
  FaceSet& operator=(const FaceSet&) = delete;

  struct Face;
  bool truetype() const { return faces_[0] != nullptr; }
  /// The face that draws `c` in `style`; null for the built-in font.
  const Face* face_for(char32_t c, int style) const;
  static bool is_icon(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

  float advance(char32_t c, int px, int style) const override;
  float kerning(char32_t a, char32_t b, int px, int style) const override;
  float line_height(int px) const override;
  float ascent(int px) const;
  float descent(int px) const;  ///< negative

 private:
  std::array<std::unique_ptr<Face>, 4> faces_;
  std::unique_ptr<Face> icons_;
};

class Fonts {
 public:
  /// Reads the faces from `folder` (empty: the usual Debian place); without them, the built-in font.
  Fonts(UiBatch& batch, const std::string& folder = {});
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  bool truetype() const { return faces_.truetype(); }
  const Glyph& glyph(char32_t c, int px, int style);
  float ascent(int px) const { return faces_.ascent(px); }
  float descent(int px) const { return faces_.descent(px); }  ///< negative
  float line_height(int px) const { return faces_.line_height(px); }
  float kerning(char32_t a, char32_t b, int px, int style) const { return faces_.kerning(a, b, px, style); }
  const FaceSet& faces() const { return faces_; }

 private:
  Glyph bake(char32_t c, int px, int style);
  bool place(int w, int h, int& x, int& y);

  UiBatch& batch_;
  FaceSet faces_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int shelf_x_ = UiBatch::reserved_width, shelf_y_ = 0, shelf_h_ = UiBatch::reserved_height;
};

/// One run of text in one look.
struct Span {
  std::u32string text;
  int size = 14;  ///< pixels
  engine::Color color;
  int style = regular;
};

/// The runs of `text`; with `rich`, the tags set size (in layout units times `scale`), colour and
/// style and are not shown. A tag that is not understood, or is never closed properly, shows as it
/// is written.
std::vector<Span> parse_rich_text(std::string_view text, bool rich, int size, engine::Color color, float scale);

struct TextBlock {
  engine::Rect rect;  ///< pixels, y up
  engine::TextAnchor alignment = engine::TextAnchor::upper_left;
  bool wrap = true;
};

struct PlacedGlyph {
  char32_t c;
  int size;
  engine::Color color;
  int style;
  float x;
  float advance;
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
  int size = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0, height = 0;  ///< of the visible text
  bool split_word = false;      ///< a word longer than the block had to break inside
};

/// Letters never shrink below this to fit a block.
inline constexpr int kSmallestTextPx = 8;

/// The lines of the runs in the block: wrapped at spaces; where a word would still break inside, or
/// the lines run below the block, every run is made smaller until the text fits (or reaches the
/// smallest size).
TextLayout lay_out_text(const TextMetrics& metrics, const std::vector<Span>& spans, const TextBlock& block);

/// Lays out and draws the runs into the block. Returns the size the text takes.
glm::vec2 draw_text(UiBatch& batch, Fonts& fonts, const std::vector<Span>& spans, const TextBlock& block);

/// UTF-8 to code points; a byte that is not valid UTF-8 becomes U+FFFD.
std::u32string decode_utf8(std::string_view s);

}  // namespace app::window

namespace app::window {

/// The room a label's text has inside its rectangle: half a letter in from each side, a sixth of
/// one from the top and the bottom, for letters of `px` pixels.
engine::Rect text_room(const engine::Rect& rect, int px);

/// A label's text as it is drawn and measured: its spans at `scale`, and the room inside its
/// padding for the biggest of them. Drawing and `text_misfit` share it, so what fits is what shows.
struct LabelText {
  std::vector<Span> spans;
  engine::Rect room;
};
LabelText label_text(const engine::Text& text, const engine::Rect& rect, float scale);

/// Why a label does not fit its rectangle with room to spare (empty when it does): at its own
/// size, wrapped at spaces, its text must stay half a letter inside each side and a sixth of a
/// letter inside the top and the bottom. Names the size it takes and the room it has.
std::string text_misfit(const TextMetrics& metrics, const engine::Text& text, const engine::Rect& rect, float scale);

}  // namespace app::window
