/*
 * Turns text into textured quads, and measures it with or without drawing. Font files become
 * faces, and a cache bakes each letter, size and style on first use into a shared atlas that is
 * emptied when it runs out of room. Marked-up text is parsed into runs, the runs are placed into
 * lines, and the drawing code looks each placed letter up again before queuing its quad. Measuring
 * goes through an abstract metrics interface, so the same layout code serves the atlas-backed
 * fonts and the plain faces.
 */
#include "app/window/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#include <stb/stb_easy_font.h>

#include "engine/log.h"

namespace app::window {

// One parsed font file. The info keeps pointers into the data bytes, so the two live and die
// together and the bytes must not change after parsing.
struct FaceSet::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, gap = 0;
  float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, float(px)); }
};

namespace {

constexpr const char* default_font_folder = "/usr/share/fonts/truetype/dejavu";


std::unique_ptr<FaceSet::Face> load_face(const std::string& path);

// The built-in font's glyphs are 12 units to a line, the baseline 8 units down.
constexpr float easy_line = 12, easy_ascent = 8;
float easy_scale(int px) { return float(px) / 10.0f; }

}  // namespace

namespace {

// Returns null for a file that can't be opened, is empty or doesn't parse as a font; callers take
// null as the sign to fall back.
std::unique_ptr<FaceSet::Face> load_face(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return nullptr;
  auto face = std::make_unique<FaceSet::Face>();
  face->data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (face->data.empty()) return nullptr;
  int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->gap);
  return face;
}

/// `c`, or the replacement character (or '?') where the face has no glyph for it.
char32_t drawable(const FaceSet::Face& f, char32_t c) {
  // U+FFFD passes through even when the face lacks it; stb then uses the face's missing-glyph
  // shape.
  if (c == 0xFFFD || stbtt_FindGlyphIndex(&f.info, int(c))) return c;
  return stbtt_FindGlyphIndex(&f.info, 0xFFFD) ? 0xFFFD : '?';
}

}  // namespace

FaceSet::FaceSet(const std::string& folder, const std::string& icons) {
  const std::string dir = folder.empty() ? default_font_folder : folder;
  // The order matches the style bits, so a style value is the index itself: 0 regular, 1 bold, 2
  // italic, 3 both.
  const char* names[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
  for (int i = 0; i < 4; ++i) faces_[std::size_t(i)] = load_face(dir + "/" + names[i]);
  icons_ = load_face(icons.empty() ? "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
                                   : icons);
}

// Defaulted here, where Face is a complete type, as the unique_ptr members need for deleting it.
FaceSet::~FaceSet() = default;

// Falls back by dropping italic first, then bold: style 3 tries faces 3, 1 and 0, while style 2
// tries 2 and then 0. The style indexes the array, so it must stay within 0 to 3.
const FaceSet::Face* FaceSet::face_for(char32_t c, int style) const {
  if (is_icon(c)) return icons_.get();
  for (int s : {style, style & bold, 0})
    if (faces_[std::size_t(s)]) return faces_[std::size_t(s)].get();
  return nullptr;
}

// Clamps the size to the same 1 to 300 range as Fonts::glyph, so measuring from the faces alone
// agrees with what is baked.
float FaceSet::advance(char32_t c, int px, int style) const {
  px = std::clamp(px, 1, 300);
  // Without this test a missing icon font would look like the built-in font below, and the icon
  // would be measured as a question mark.
  if (is_icon(c) && !icons_) return 0;
  if (const Face* f = face_for(c, style)) {
    c = drawable(*f, c);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f->info, int(c), &adv, &lsb);
    return float(adv) * f->scale(px);
  }
  char text[2] = {char(c >= 32 && c < 127 ? c : '?'), 0};
  return float(stb_easy_font_width(text)) * easy_scale(px);
}

float FaceSet::kerning(char32_t a, char32_t b, int px, int style) const {
  // A zero for the first letter means there is none before it, as at the start of a line. Icons
  // come from another face, so no pair involving one is kerned.
  if (!a || is_icon(a) || is_icon(b)) return 0;
  const Face* f = face_for(a, style);
  if (!f) return 0;
  return float(stbtt_GetCodepointKernAdvance(&f->info, int(a), int(b))) * f->scale(px);
}

// Measured from the regular face whatever the style, so bold and italic runs on one line share a
// baseline.
float FaceSet::ascent(int px) const {
  if (const Face* f = faces_[0].get()) return float(f->ascent) * f->scale(px);
  return easy_ascent * easy_scale(px);
}

float FaceSet::descent(int px) const {
  if (const Face* f = faces_[0].get()) return float(f->descent) * f->scale(px);
  return -(easy_line - easy_ascent) * easy_scale(px);
}

// The face's descent is negative, so subtracting it adds the part below the baseline to the
// height.
float FaceSet::line_height(int px) const {
  if (const Face* f = faces_[0].get()) return float(f->ascent - f->descent + f->gap) * f->scale(px);
  return easy_line * easy_scale(px);
}

Fonts::Fonts(UiBatch& batch, const std::string& folder) : batch_(batch), faces_(folder) {
  if (!faces_.truetype())
    engine::log_warning("no TrueType font at " + (folder.empty() ? std::string(default_font_folder) : folder) +
                        "/DejaVuSans.ttf (Debian's fonts-dejavu-core); text uses the built-in font");
}

Fonts::~Fonts() = default;

// Packs boxes left to right in rows, leaving a one-pixel gap after each. After a 10 by 12 box at x
// 0 the next goes to x 11, and if 12 is the tallest in the row, the next row starts 13 lower.
// False means the box can't go in; the shelf may already have moved to a new row by then.
bool Fonts::place(int w, int h, int& x, int& y) {
  const int size = UiBatch::atlas_size;
  if (w + 1 > size || h + 1 > size) return false;
  if (shelf_x_ + w + 1 > size) {
    shelf_y_ += shelf_h_ + 1;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + 1 > size) return false;
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + 1;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

// Bakes on first use and serves later calls from the cache. The returned reference holds until a
// later call fills the atlas and empties the cache, so copy the glyph to keep it longer.
const Glyph& Fonts::glyph(char32_t c, int px, int style) {
  px = std::clamp(px, 1, 300);
  // Packs the style into the top byte, the size above bit 32 and the code point into the low half;
  // the clamp keeps the size clear of the style bits. Bold at 16 px differs from regular at 16 px
  // in bit 56 alone.
  std::uint64_t key = std::uint64_t(style) << 56 | std::uint64_t(px) << 32 | c;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // Baking comes before the insertion because it may clear the whole map; the new entry must
  // survive that.
  Glyph g = bake(c, px, style);
  return glyphs_.emplace(key, g).first->second;
}

// Draws the letter into a grey bitmap, finds room in the atlas, uploads it and returns its box and
// texture coordinates. A letter without pixels, such as a space, still gets its advance but uses
// no atlas room.
Glyph Fonts::bake(char32_t c, int px, int style) {
  Glyph g;
  std::vector<std::uint8_t> bitmap;
  int w = 0, h = 0;
  float left = 0, top = 0;
  if (FaceSet::is_icon(c) && !faces_.face_for(c, style)) return g;  // no icon font: nothing to draw
  if (const FaceSet::Face* f = faces_.face_for(c, style)) {
    c = drawable(*f, c);
    float s = f->scale(px);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f->info, int(c), &adv, &lsb);
    g.advance = float(adv) * s;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is measured with y down from the baseline, so y0 is negative for what stands above
    // it. With y0 = -12 and y1 = 3 the bitmap is 15 rows high, its top 12 above the baseline and
    // its bottom 3 below.
    stbtt_GetCodepointBitmapBox(&f->info, int(c), s, s, &x0, &y0, &x1, &y1);
    w = x1 - x0;
    h = y1 - y0;
    if (w > 0 && h > 0) {
      bitmap.assign(std::size_t(w) * std::size_t(h), 0);
      stbtt_MakeCodepointBitmap(&f->info, bitmap.data(), w, h, w, s, s, int(c));
    }
    left = float(x0);
    top = float(-y0);
  } else {
    // The built-in font: ASCII only, drawn from its quads.
    char text[2] = {char(c >= 32 && c < 127 ? c : '?'), 0};
    float s = easy_scale(px);
    g.advance = float(stb_easy_font_width(text)) * s;
    // Shared by successive calls, so baking must stay on one thread. A quad takes 64 bytes, four
    // vertices of 16, which gives room for 64 quads.
    static char buffer[4096];
    int quads = stb_easy_font_print(0, 0, text, nullptr, buffer, sizeof buffer);
    w = int(std::ceil(g.advance)) + 1;
    h = int(std::ceil(easy_line * s)) + 1;
    bitmap.assign(std::size_t(w) * std::size_t(h), 0);
    for (int q = 0; q < quads; ++q) {
      const float* v = reinterpret_cast<const float*>(buffer + q * 64);
      float qx0 = v[0] * s, qy0 = v[1] * s, qx1 = v[8] * s, qy1 = v[9] * s;  // corners 0 and 2
      // Rounds each stroke outward to whole pixels so thin ones don't vanish. At 16 px the scale
      // is 1.6, and a stroke from 2 to 3 units covers 3.2 to 4.8, which fills pixels 3 and 4.
      for (int y = std::max(0, int(qy0)); y < std::min(h, int(std::ceil(qy1))); ++y)
        for (int x = std::max(0, int(qx0)); x < std::min(w, int(std::ceil(qx1))); ++x)
          bitmap[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 255;
    }
    top = easy_ascent * s;
  }
  g.x0 = left;
  g.x1 = left + float(w);
  g.y1 = top;
  g.y0 = top - float(h);
  // An empty box, with x1 equal to x0, tells draw_text there is nothing to queue.
  if (w <= 0 || h <= 0) {
    g.x1 = g.x0;
    return g;
  }
  int ax = 0, ay = 0;
  if (!place(w, h, ax, ay)) {
    // Full: start again (what is queued is drawn first).
    batch_.clear_atlas();
    // Cached glyphs point at atlas pixels that are about to be reused, so they go together with
    // the atlas. The shelf restarts to the right of the reserved corner, as in the member
    // initialisers, to keep that corner free.
    glyphs_.clear();
    shelf_x_ = UiBatch::reserved_width;
    shelf_y_ = 0;
    shelf_h_ = UiBatch::reserved_height;
    if (!place(w, h, ax, ay)) return g;
  }
  batch_.upload_atlas(ax, ay, w, h, bitmap.data());
  const float size = float(UiBatch::atlas_size);
  // The vertical coordinates run from the bitmap's last row to its first, because bitmap rows go
  // down while the quads have y up.
  g.uv = {float(ax) / size, float(ay + h) / size, float(ax + w) / size, float(ay) / size};
  return g;
}

// Reads a lead byte, then the continuation bytes it announces. The bytes E2 82 AC announce two
// more, start from 2 and gather six bits from each, giving U+20AC.
std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n == 0) {
      out.push_back(b);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = n > 0 && i + std::size_t(n) < s.size();
    char32_t c = n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; ok && k <= n; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
      ok = (cb >> 6) == 2;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      // Skips one byte alone, so a valid letter right after a broken sequence is still decoded.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += std::size_t(n) + 1;
  }
  return out;
}

namespace {

struct Look {
  int size;
  engine::Color color;
  int style;
};

}  // namespace

// Walks the text once with a stack of looks, whose bottom entry is the caller's. An accepted
// opening tag pushes a changed copy and its closing tag pops it, so the stack stays one longer
// than the list of open tags and can't run empty.
std::vector<Span> parse_rich_text(std::string_view text, bool rich, int size, engine::Color color, float scale) {
  std::vector<Span> spans;
  std::vector<Look> stack{{size, color, regular}};
  std::vector<std::string> open;  // the names of the open tags, innermost last
  std::string pending;
  // Ends the current run with the look on top of the stack, so it has to run before that stack
  // changes.
  auto emit = [&] {
    if (pending.empty()) return;
    const Look& l = stack.back();
    spans.push_back({decode_utf8(pending), l.size, l.color, l.style});
    pending.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        std::string_view body = closing ? tag.substr(1) : tag;
        std::size_t eq = body.find('=');
        std::string name(body.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : std::string(body.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
          value = value.substr(1, value.size() - 2);
        bool known = name == "b" || name == "i" || name == "size" || name == "color";
        // A closing tag must match the innermost open one; any other is kept as plain text.
        if (known && closing && !open.empty() && open.back() == name) {
          emit();
          open.pop_back();
          stack.pop_back();
          i = close + 1;
          continue;
        }
        // An opening tag counts only when it is closed later on.
        if (known && !closing && text.find("</" + name + ">", close) != std::string_view::npos) {
          Look l = stack.back();
          bool ok = true;
          if (name == "b") l.style |= bold;
          else if (name == "i") l.style |= italic;
          else if (name == "size") {
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // The whole value has to be a positive number: a size of 12px is refused and the tag
            // shows as written. A size of 20 at scale 1.5 becomes 30 pixels.
            ok = end && *end == 0 && !value.empty() && v > 0;
            if (ok) l.size = std::max(1, int(std::lround(v * double(scale))));
          } else {
            auto c = engine::parse_html_color(value);
            ok = c.has_value();
            if (ok) l.color = *c;
          }
          if (ok) {
            emit();
            stack.push_back(l);
            open.push_back(name);
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Reached by plain letters and by refused tags. Of a refused tag just the opening bracket is
    // taken here, and scanning goes on with the character after it.
    pending.push_back(text[i]);
    ++i;
  }
  emit();
  return spans;
}

namespace {

// Leaves out trailing spaces, which would otherwise push centred and right-aligned lines to the
// left. A line with nothing but spaces counts as 0.
float visible_width(const TextLine& l) {
  for (auto it = l.glyphs.rbegin(); it != l.glyphs.rend(); ++it)
    if (it->c != ' ') return it->x + it->advance;
  return 0;
}

// Measures through the glyph cache, so asking for an advance bakes the letter and may empty the
// atlas on the way.
class FontMetrics : public TextMetrics {
 public:
  explicit FontMetrics(Fonts& fonts) : fonts_(fonts) {}
  float advance(char32_t c, int px, int style) const override { return fonts_.glyph(c, px, style).advance; }
  float kerning(char32_t a, char32_t b, int px, int style) const override { return fonts_.kerning(a, b, px, style); }
  float line_height(int px) const override { return fonts_.line_height(px); }

 private:
  Fonts& fonts_;
};

// Places the letters at the sizes given, without shrinking. Each letter goes at the line's width
// so far plus kerning, and a letter that would pass the limit starts a new line.
TextLayout lay_out_once(const TextMetrics& metrics, const std::vector<Span>& spans, float max_width) {
  TextLayout out;
  std::vector<TextLine>& lines = out.lines;
  lines.resize(1);
  // Empty text still gives one line, so its height is that of one 14 px line rather than 0.
  int base_size = spans.empty() ? 14 : spans.front().size;
  lines.back().size = base_size;
  char32_t prev = 0;
  for (const Span& sp : spans) {
    for (char32_t c : sp.text) {
      if (c == '\r') continue;
      if (c == '\n') {
        lines.push_back({});
        // A blank line has no letters to set its height, so it takes the size of the run its line
        // break is in.
        lines.back().size = sp.size;
        prev = 0;
        continue;
      }
      if (c == '\t') c = ' ';
      TextLine* line = &lines.back();
      // Kerning moves this letter against the one before it.
      float advance = metrics.advance(c, sp.size, sp.style);
      float kern = line->glyphs.empty() ? 0 : metrics.kerning(prev, c, sp.size, sp.style);
      if (line->glyphs.empty()) line->size = sp.size;
      // A space doesn't cause a break, and the first letter of a line is placed however wide it
      // is, so narrow blocks still make progress.
      if (c != ' ' && !line->glyphs.empty() && line->width + kern + advance > max_width) {
        // Break at the last space, or before this letter when the word is longer than the line.
        int brk = -1;
        for (int k = int(line->glyphs.size()) - 1; k >= 0; --k)
          if (line->glyphs[std::size_t(k)].c == ' ') {
            brk = k;
            break;
          }
        // With letters and spaces 10 wide and a limit of 45, the d of "ab cd" would end at 50. The
        // line keeps "ab", the space is dropped, the c moves to x 0 of the next line and the d
        // follows at 10.
        TextLine next;
        if (brk >= 0) {
          next.glyphs.assign(line->glyphs.begin() + brk + 1, line->glyphs.end());
          line->glyphs.resize(std::size_t(brk));
        } else {
          out.split_word = true;
        }
        line->width = line->glyphs.empty() ? 0 : line->glyphs.back().x + line->glyphs.back().advance;
        const float base = next.glyphs.empty() ? 0 : next.glyphs.front().x;
        next.size = sp.size;
        for (PlacedGlyph& p : next.glyphs) {
          p.x -= base;
          next.size = std::max(next.size, p.size);
        }
        next.width = next.glyphs.empty() ? 0 : next.glyphs.back().x + next.glyphs.back().advance;
        lines.push_back(std::move(next));
        line = &lines.back();
        kern = 0;
      }
      line->glyphs.push_back({c, sp.size, sp.color, sp.style, line->width + kern, advance});
      line->width += kern + advance;
      line->size = std::max(line->size, sp.size);
      prev = c;
    }
  }
  for (const TextLine& l : lines) {
    out.height += metrics.line_height(l.size);
    out.width = std::max(out.width, visible_width(l));
  }
  return out;
}

}  // namespace

// Lays the text out, then shrinks and repeats while it overflows. Without wrapping or a positive
// width there is no limit to fit, and the first layout stands.
TextLayout lay_out_text(const TextMetrics& metrics, const std::vector<Span>& spans, const TextBlock& block) {
  const bool bounded = block.wrap && block.rect.width > 0;
  const float max_width = bounded ? block.rect.width : 1e9f;
  TextLayout out = lay_out_once(metrics, spans, max_width);
  if (!bounded) return out;
  // A word split across lines or lines below the block: smaller letters until the text fits.
  std::vector<Span> smaller = spans;
  auto overflows = [&] { return out.split_word || (block.rect.height > 0 && out.height > block.rect.height + 0.5f); };
  while (overflows()) {
    bool shrunk = false;
    for (Span& sp : smaller) {
      // Every run shrinks by a tenth, rounded down, so the sizes keep their rough proportions: 20
      // goes to 18, 16, then 14.
      const int next = std::max(kSmallestTextPx, int(std::floor(float(sp.size) * 0.9f)));
      shrunk = shrunk || next < sp.size;
      sp.size = next;
    }
    // No run got smaller, so another round would change nothing. The last layout is returned even
    // if it still overflows.
    if (!shrunk) break;
    out = lay_out_once(metrics, smaller, max_width);
  }
  return out;
}

// Lays out first, which bakes the letters, then goes down the lines and queues a quad for each
// letter that has pixels.
glm::vec2 draw_text(UiBatch& batch, Fonts& fonts, const std::vector<Span>& spans, const TextBlock& block) {
  const TextLayout layout = lay_out_text(FontMetrics(fonts), spans, block);
  const engine::Rect& r = block.rect;
  const int a = int(block.alignment);
  // The alignments count row by row: 5 gives row 1 and column 2, middle right.
  const int row = a / 3, col = a % 3;  // upper, middle, lower; left, centre, right
  const float total = layout.height;
  // The upper edge of the text, with y up. For a block from 100 to 150 and text 20 high, the
  // middle row starts at 135.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
  for (const TextLine& l : layout.lines) {
    float w = visible_width(l);
    float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    // Whole-pixel line starts and baselines keep the baked bitmaps from blurring.
    x0 = std::round(x0);
    float baseline = std::round(top - fonts.ascent(l.size));
    for (const PlacedGlyph& p : l.glyphs) {
      if (p.c == ' ') continue;
      // Looked up again instead of kept from the layout, since baking a later letter may have
      // emptied the atlas meanwhile.
      Glyph g = fonts.glyph(p.c, p.size, p.style);
      if (g.x1 <= g.x0) continue;
      engine::Rect q{x0 + p.x + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0};
      batch.quad(q, g.uv, p.color, batch.atlas(), true);
    }
    top -= fonts.line_height(l.size);
  }
  return {layout.width, layout.height};
}

// ---- measuring without drawing -----------------------------------------------------------------

engine::Rect text_room(const engine::Rect& rect, int px) {
  // The quarter cap leaves at least half of a small rectangle. Letters of 20 px in a 100 by 30 box
  // leave 80 by 24; in a box 16 wide the side padding is 4, not 10.
  const float pad_x = std::min(0.5f * float(px), rect.width * 0.25f), pad_y = std::min(0.15f * float(px), rect.height * 0.25f);
  return {rect.x + pad_x, rect.y + pad_y, rect.width - 2 * pad_x, rect.height - 2 * pad_y};
}

LabelText label_text(const engine::Text& text, const engine::Rect& rect, float scale) {
  const int px = std::max(1, int(std::lround(float(text.font_size) * scale)));
  LabelText out{parse_rich_text(text.text(), text.rich_text, px, text.color(), scale), {}};
  int biggest = px;
  // A run enlarged by a size tag also needs its padding, so the biggest run decides, with the
  // label's own size as the minimum.
  for (const Span& sp : out.spans) biggest = std::max(biggest, sp.size);
  out.room = text_room(rect, biggest);
  return out;
}

// Uses the single-pass layout on purpose of measuring at full size: lay_out_text would shrink the
// letters and hide the misfit.
std::string text_misfit(const TextMetrics& metrics, const engine::Text& text, const engine::Rect& rect, float scale) {
  const auto [spans, room] = label_text(text, rect, scale);
  const float room_w = room.width, room_h = room.height;
  const TextLayout l = lay_out_once(metrics, spans, std::max(room_w, 1.0f));
  if (!l.split_word && l.width <= room_w + 0.5f && l.height <= room_h + 0.5f) return {};
  char buf[128];
  if (l.split_word) {
    // When a word had to be split, the wrapped width says little, so the text is measured again on
    // one line for the message.
    const TextLayout one_line = lay_out_once(metrics, spans, 1e9f);
    std::snprintf(buf, sizeof buf, "is %.0f px wide on one line, a word too long for the %.0f px inside its padding",
                  one_line.width, room_w);
  } else {
    std::snprintf(buf, sizeof buf, "needs %.0f x %.0f px and has %.0f x %.0f inside its padding", l.width, l.height,
                  room_w, room_h);
  }
  return buf;
}

}  // namespace app::window
