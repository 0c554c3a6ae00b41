/*
 * Turns geometry lines into pictures and the pictures into text sources plus a manifest.
 * ParseGeometry checks sizes, shapes and depths, and the drawing code relies on those checks.
 * GenerateSkinArt then draws each picture through DrawSkinImage, once or, for both depths, twice.
 * There a Painter fills a canvas cell by cell, and the colours are reduced until each can have its
 * own key character. ArtRows hands out these keys while it writes the rows, so the rows must be
 * made before the colour lists that precede them in the output.
 */
#include "tools/skinart/skin_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace skinart {
namespace {

// The characters that stand for colours in the art rows: no blank, no '.',
// '#' or '=' (which mean something to the art readers).
constexpr std::string_view kSkinArtKeys =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@$%&*+-/:;<>?^_|~!";

// Channels are plain signed ints and may leave 0 to 255 while colours are computed; they are
// brought back into range only when a pixel is stored.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Clamps each channel, then packs it as 0xRRGGBB: {300, -5, 16} becomes 0xFF0010.
uint32_t Pack(Rgb c) {
  auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(c.r) << 16 | clamp(c.g) << 8 | clamp(c.b);
}

// Does not clamp, so successive shades add up exactly: 30 up and then 40 down is the same as 10
// down, even if the first step went past 255.
Rgb Shade(Rgb c, int d) { return Rgb{c.r + d, c.g + d, c.b + d}; }

// 0 per cent gives a, 100 gives b. Integer division drops the fraction: from 180 to 224 at 70 per
// cent is 180 + 30 = 210.
Rgb Mix(Rgb a, Rgb b, int percent) {
  return Rgb{a.r + (b.r - a.r) * percent / 100, a.g + (b.g - a.g) * percent / 100, a.b + (b.b - a.b) * percent / 100};
}

// A small integer hash: the grain of faces and textures.
int SkinGrain(int x, int y, int seed) {
  // Unsigned arithmetic, because these products are meant to wrap; with signed ints the overflow
  // would be undefined.
  uint32_t n = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  n = (n ^ (n >> 13)) * 1274126177u;
  // Yields 0 to 3. Callers subtract 1, so the grain runs from -1 to 2 and is slightly brighter
  // than the base on average.
  return static_cast<int>((n >> 28) & 3);
}

// The colours of a scheme, taken from the program's existing pictures: the
// greys of the fader and frames, the blue-grey of the value knob.
struct Scheme {
  // Body fills the surfaces, light and dark serve the edges and frames, and lamp is the colour of
  // lit parts.
  Rgb body, light, dark, lamp;
};

// A name that is not listed gets the grey colours without an error; ParseGeometry does not check
// scheme names either.
Scheme SchemeOf(const std::string& name) {
  if (name == "steel") return {{0x72, 0x78, 0x80}, {0xA6, 0xAE, 0xBC}, {0x3A, 0x3E, 0x46}, {0x40, 0xC0, 0xFF}};
  if (name == "dark") return {{0x55, 0x5B, 0x63}, {0x8C, 0x8C, 0x8C}, {0x18, 0x18, 0x18}, {0xFF, 0x50, 0x40}};
  if (name == "warm") return {{0xA0, 0x96, 0x88}, {0xD8, 0xD0, 0xC4}, {0x50, 0x48, 0x40}, {0xFF, 0xC0, 0x30}};
  return {{0xB4, 0xB4, 0xB4}, {0xE0, 0xE0, 0xE0}, {0x40, 0x46, 0x4E}, {0x30, 0xE8, 0x60}};
}

// The button variants' tints (16 face words map onto 7 variants).
constexpr Rgb kVariantTints[7] = {{0xB4, 0xB4, 0xB4}, {0x8C, 0x9C, 0xB8}, {0xB8, 0x8C, 0x8C}, {0x8C, 0xB0, 0x8C},
                                  {0xC0, 0xB0, 0x80}, {0x9C, 0x9C, 0xA8}, {0x70, 0x78, 0x80}};

// Draws on a canvas it does not own: the canvas must outlive it, and its pixel vector must already
// have width times height entries.
class Painter {
 public:
  explicit Painter(Canvas& c) : c_(c) {}
  // Clips against the whole canvas, not against one element, so a drawing function must stay
  // inside its own cell or it paints over the neighbouring one.
  void Set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= c_.width || y >= c_.height) return;
    c_.pixels[static_cast<size_t>(y) * static_cast<size_t>(c_.width) + static_cast<size_t>(x)] = Pack(colour);
  }
  void Rect(int x, int y, int w, int h, Rgb colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, colour);
  }
  // A bevel `t` pixels thick: light on the top and left, dark on the
  // bottom and right (swapped when sunken).
  void Bevel(int x, int y, int w, int h, int t, Rgb light, Rgb dark, bool sunken) {
    // Each turn draws a ring one pixel further in. The columns come after the rows, so the top
    // right corner takes the right side's colour and the bottom left corner the left side's.
    for (int k = 0; k < t; ++k) {
      const Rgb a = sunken ? dark : light, b = sunken ? light : dark;
      for (int i = x + k; i < x + w - k; ++i) Set(i, y + k, a), Set(i, y + h - 1 - k, b);
      for (int j = y + k; j < y + h - k; ++j) Set(x + k, j, a), Set(x + w - 1 - k, j, b);
    }
  }
  // The body with grain inside the box.
  void Grained(int x, int y, int w, int h, Rgb base, int seed, int strength) {
    // With strength 3 the shades are -3, 0, 3 or 6. The hash takes canvas coordinates, so elements
    // that share a seed still differ in their grain.
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, Shade(base, (SkinGrain(i, j, seed) - 1) * strength));
  }

 private:
  Canvas& c_;
};

// Bit 0 of the element index means pressed and bit 1 lit; the rest selects the tint, so four
// states in a row share one. Element 29 is pressed and unlit, and 29 / 4 = 7 wraps to tint 0. With
// a lamp, the scheme's body colour replaces the tint.
void DrawFace(Painter& p, int x, int y, int w, int h, int element, const Scheme& s, bool withLamp) {
  const Rgb tint = withLamp ? s.body : kVariantTints[(element / 4) % 7];
  const bool pressed = (element & 1) != 0, lit = (element & 2) != 0;
  const Rgb body = pressed ? Shade(tint, -24) : tint;
  p.Rect(x, y, w, h, s.dark);
  p.Grained(x + 1, y + 1, w - 2, h - 2, body, element + 7, 3);
  // The bevel is two pixels thick only if the shorter side has at least 20 pixels, so small faces
  // keep most of their area.
  const int t = std::min(w, h) >= 20 ? 2 : 1;
  p.Bevel(x + 1, y + 1, w - 2, h - 2, t, pressed ? Shade(body, -30) : Mix(body, s.light, 70),
          pressed ? Mix(body, s.light, 40) : Shade(body, -50), pressed);
  if (lit || (withLamp && element % 3 == 0)) {
    // A lamp in the middle, lit in the scheme's lamp colour.
    const int lw = std::max(2, w / 3), lh = std::max(2, h / 3);
    // The unlit lamp is the same colour 120 lower; channels that fall below zero are stored as 0.
    const Rgb lamp = lit ? s.lamp : Shade(s.lamp, -120);
    p.Rect(x + (w - lw) / 2, y + (h - lh) / 2, lw, lh, lamp);
    p.Bevel(x + (w - lw) / 2, y + (h - lh) / 2, lw, lh, 1, Shade(lamp, -60), Mix(lamp, s.light, 50), false);
  }
}

void DrawKeys(Painter& p, int x, int y, int w, int h) {
  // One octave, the highest key at the top: 7 white keys across the full
  // width, 5 black keys over the left 60 per cent.
  const Rgb white{0xF4, 0xF4, 0xF0}, black{0x18, 0x18, 0x18}, line{0x72, 0x78, 0x80};
  p.Rect(x, y, w, h, white);
  for (int k = 0; k < 7; ++k) {
    // Multiplying before dividing spreads the rounding over the keys: a height of 90 gives tops at
    // 0, 12, 25, 38, 51, 64 and 77. Each key ends exactly where the next begins, without gaps.
    const int top = y + k * h / 7;
    for (int i = x; i < x + w; ++i) p.Set(i, top, line);
    p.Rect(x + w - 2, top, 2, (k + 1) * h / 7 - k * h / 7, Rgb{0xC8, 0xC8, 0xC8});
  }
  // The black keys use a grid of 12 equal rows that is separate from the 7 white keys. The
  // division rounds down, and since the rows are counted from the bottom, spare pixels end up at
  // the top.
  const int row = h / 12, blackLength = w * 3 / 5;
  // Semitones count upwards from the lowest key of the octave: with a height of 84 a row has 7
  // pixels, and semitone 1 starts at 84 - 14 = 70.
  for (int semitone : {1, 3, 6, 8, 10}) {
    const int top = y + h - (semitone + 1) * row;
    p.Rect(x, top, blackLength, row, black);
    for (int i = x; i < x + blackLength - 1; ++i) p.Set(i, top, Rgb{0x50, 0x50, 0x50});
  }
  // Drawn last, so that the left border also runs over the black keys.
  for (int j = y; j < y + h; ++j) p.Set(x, j, line);
}

// The centre lies between pixels for even sizes. With size 4 it is 1.5 and the radius 2: the
// corner pixel has 4.5 > 4 and is out, its neighbour has 2.5 and is in. The knob and its mask both
// use this test, so their outlines agree for equal sizes.
bool InDisc(int i, int j, int size) {
  const double c = (size - 1) / 2.0, r = size / 2.0;
  return (i - c) * (i - c) + (j - c) * (j - c) <= r * r;
}

// The element index picks one of four ring colours in turn and also seeds the grain. The size is
// used for both directions, and the caller passes the element width.
void DrawKnob(Painter& p, int x, int y, int size, int element, const Scheme& s) {
  const Rgb arcs[4] = {s.body, {0x60, 0xA8, 0xE0}, {0xE0, 0xA8, 0x40}, {0x70, 0xD0, 0x70}};
  const Rgb ring = arcs[element % 4];
  const double c = (size - 1) / 2.0;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      if (!InDisc(i, j, size)) {
        p.Set(x + i, y + j, Rgb{0, 0, 0});
        continue;
      }
      const double d = std::sqrt((i - c) * (i - c) + (j - c) * (j - c));
      // Positive towards the top left, negative towards the bottom right. With size 20, pixel (3,
      // 3) gives (6.5 + 6.5) * 40 / 20 = 26.
      const int light = static_cast<int>(((c - i) + (c - j)) * 40 / size);
      // The ring is the outer sixth of the size: for size 20 it covers distances above about 6.7
      // from the centre.
      if (d > size / 2.0 - size / 6.0) {
        p.Set(x + i, y + j, Shade(ring, light - 10));
      } else {
        p.Set(x + i, y + j, Shade(Shade(s.dark, 30), light + (SkinGrain(i, j, element) - 1) * 2));
      }
    }
}

void DrawDot(Painter& p, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // The same four corners are left out by the dot mask in MaskCopies; change both together.
      const bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
      p.Set(x + i, y + j, corner ? Rgb{0, 0, 0} : (i + j < 3 ? Rgb{0xFF, 0xFF, 0xFF} : Rgb{0xF0, 0xF0, 0xE0}));
    }
}

// The lit form blends 45 per cent of the lamp colour into the body and draws the grip line in the
// full lamp colour.
void DrawPlate(Painter& p, int x, int y, int w, int h, const Scheme& s, bool lit) {
  const Rgb body = lit ? Mix(s.body, s.lamp, 45) : Shade(s.body, -20);
  p.Rect(x, y, w, h, s.dark);
  p.Grained(x + 1, y + 1, w - 2, h - 2, body, 3, 2);
  p.Bevel(x + 1, y + 1, w - 2, h - 2, 1, Mix(body, s.light, 60), Shade(body, -45), false);
  // The cap's grip line across the middle.
  for (int i = x + 3; i < x + w - 3; ++i) p.Set(i, y + h / 2, lit ? s.lamp : Shade(body, -60));
}

// Element 0 gets a darker back than the others. The first and last 8 rows are bevelled end pieces,
// and the groove runs between them.
void DrawFader(Painter& p, int x, int y, int w, int h, int element, const Scheme& s) {
  const Rgb back = element == 0 ? Shade(s.body, -60) : Shade(s.body, -40);
  p.Grained(x, y, w, h, back, 11 + element, 3);
  p.Bevel(x, y, w, 8, 1, s.light, s.dark, false);
  p.Bevel(x, y + h - 8, w, 8, 1, s.light, s.dark, false);
  // The groove down the middle, with scale marks every 16 rows.
  const int g = x + w / 2 - 1;
  for (int j = y + 8; j < y + h - 8; ++j) {
    p.Set(g, j, Rgb{0x10, 0x10, 0x10});
    p.Set(g + 1, j, Shade(s.body, -20));
    // Rows count from the element's top, but the loop starts at row 8, so the first mark is at row
    // 16; a height of 64 has marks at 16, 32 and 48.
    if ((j - y) % 16 == 0) p.Set(x + 2, j, s.light), p.Set(x + w - 3, j, s.light);
  }
}

void DrawTexture(Painter& p, int w, int h, const Scheme& s, bool bar) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // A brushed grain: streaks along the rows and a little noise; the bar
      // darkens towards its ends.
      int d = (SkinGrain(0, j, 5) - 1) * 3 + (SkinGrain(i, j, 9) - 1) * 2;
      // The distance from the middle row is scaled to at most 20: with a height of 100, row 0 is
      // darkened by 20, row 25 by 10 and row 50 not at all.
      if (bar) d -= std::abs(j * 2 - h) * 20 / h;
      p.Set(i, j, Shade(Shade(s.body, -30), d));
    }
}

// Takes canvas coordinates and folds them into one element, so the mask repeats for each element
// along either axis. The element sides must not be zero; ParseGeometry sees to that.
bool MaskCopies(const SkinImage& image, int i, int j) {
  const int ew = image.elementWidth, eh = image.elementHeight;
  const int li = i % ew, lj = j % eh;
  if (image.shape == "knobmask") return InDisc(li, lj, ew);
  if (image.shape == "dotmask") return !((li == 0 || li == ew - 1) && (lj == 0 || lj == eh - 1));
  // The lit plate: its frame is copied, its body lights what lies below.
  return li < 2 || lj < 2 || li >= ew - 2 || lj >= eh - 2;
}

// Masking to 24 bits keeps the text at six digits, which fit the buffer with their terminator.
std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "%06X", rgb & 0xFFFFFF);
  return text;
}

// Reduces the colours until they fit the art keys (and the 256-colour
// picture's budget): channel bits are dropped one at a time.
void ReduceColours(Canvas& c, size_t limit) {
  // The first turn only counts; later ones clear one more low bit of each channel, in place. With
  // two bits dropped, 0xB7 becomes 0xB4. The last turn leaves one bit a channel, at most 8
  // colours, so any limit of 8 or more is met.
  for (int drop = 0; drop < 8; ++drop) {
    std::map<uint32_t, int> seen;
    for (uint32_t& px : c.pixels) {
      if (drop > 0) {
        const uint32_t keep = (0xFFu << drop) & 0xFFu;
        const uint32_t m = keep << 16 | keep << 8 | keep;
        px &= m;
      }
      seen.emplace(px, 0);
    }
    if (seen.size() <= limit) return;
  }
}

// Gives each new colour the next key character, in order of first appearance from the top left.
// The canvas must have no more colours than there are key characters, because the index is not
// checked; DrawSkinImage ensures this.
std::string ArtRows(const Canvas& c, std::map<uint32_t, char>& keys) {
  std::string rows;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t px = c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)];
      auto found = keys.find(px);
      if (found == keys.end()) found = keys.emplace(px, kSkinArtKeys[keys.size()]).first;
      rows += found->second;
    }
    rows += '\n';
  }
  return rows;
}

// The id is a separate parameter because the high-colour twin of a picture is numbered 4000 above
// the id stored in the image.
std::string Title(const SkinImage& image, int id) {
  return "# skin picture " + std::to_string(id) + ": " + image.shape + " " + std::to_string(image.elementWidth) + " x " +
         std::to_string(image.elementHeight) + ", " + std::to_string(image.count) + " along " +
         (image.alongX ? "x" : "y") + "\n# drawn by tools/skinart from resources/skins/skin_geometry.txt\n";
}

// bitmap_art.h: "= c RRGGBB" lines, then the rows.
std::string HighColourArt(const SkinImage& image, int id) {
  Canvas c = DrawSkinImage(image, false);
  std::map<uint32_t, char> keys;
  const std::string rows = ArtRows(c, keys);
  std::vector<std::pair<char, uint32_t>> ordered;
  for (const auto& [rgb, key] : keys) ordered.emplace_back(key, rgb);
  // The map is ordered by colour value; sorting by key position restores the order in which the
  // colours appeared in the rows.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return kSkinArtKeys.find(a.first) < kSkinArtKeys.find(b.first);
  });
  std::string out = Title(image, id);
  for (const auto& [key, rgb] : ordered) out += std::string("= ") + key + " " + Hex(rgb) + "\n";
  return out + rows;
}

// picture_art.h: size, depth, colours and keys, one art block.
std::string PictureArt(const SkinImage& image, int id, bool mask) {
  // Only 8-bit pictures ask for the lower colour limit. Masks leave DrawSkinImage before any
  // reduction, with black and white alone.
  Canvas c = DrawSkinImage(image, !mask);
  std::map<uint32_t, char> keys;
  const std::string rows = ArtRows(c, keys);
  std::vector<std::pair<char, uint32_t>> ordered;
  for (const auto& [rgb, key] : keys) ordered.emplace_back(key, rgb);
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return kSkinArtKeys.find(a.first) < kSkinArtKeys.find(b.first);
  });
  std::ostringstream out;
  out << Title(image, id) << "size " << c.width << " " << c.height << "\ndepth " << (mask ? 1 : 8) << "\n";
  for (const auto& [key, rgb] : ordered) {
    out << "colour c" << key << " " << (rgb >> 16 & 0xFF) << " " << (rgb >> 8 & 0xFF) << " " << (rgb & 0xFF) << "\n";
  }
  for (const auto& [key, rgb] : ordered) out << "key " << key << " c" << key << "\n";
  out << "art 0 0 1\n" << rows << "end\n";
  return out.str();
}

}  // namespace

// Stops at the first bad line, and the pictures read before it stay in the output. Words after the
// scheme are ignored.
bool ParseGeometry(std::string_view text, std::vector<SkinImage>& out, std::string& error) {
  out.clear();
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    SkinImage image;
    std::string axis, depths;
    if (!(words >> image.id >> image.shape >> image.elementWidth >> image.elementHeight >> image.count >> axis >>
          depths)) {
      error = "line " + std::to_string(number) + ": expected ID SHAPE W H COUNT AXIS DEPTHS [SCHEME]";
      return false;
    }
    std::string scheme;
    if (words >> scheme) image.scheme = scheme;
    auto bad = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (axis != "x" && axis != "y") return bad("the axis is x or y");
    image.alongX = axis == "x";
    if (depths == "both") image.depths = Depths::Both;
    else if (depths == "high") image.depths = Depths::High;
    else if (depths == "mask") image.depths = Depths::Mask;
    else return bad("the depths are both, high or mask");
    // Ids must fit 16 bits. With both depths the twin at id + 4000 must fit as well, so the
    // highest such id is 61535.
    if (image.id <= 0 || image.id > 0xFFFF || (image.depths == Depths::Both && image.id + 4000 > 0xFFFF))
      return bad("the id is out of range");
    // Keeps every side positive, on which the divisions in the drawing code depend, and limits the
    // whole picture, not just one element, to 1024 pixels a side.
    if (image.elementWidth < 1 || image.elementHeight < 1 || image.count < 1 || image.Width() > 1024 ||
        image.Height() > 1024)
      return bad("the picture's size is out of range");
    static const std::string_view kShapes[] = {"face", "switch", "keys", "knob", "dot", "plate", "litplate",
                                               "fader", "texture", "bar", "knobmask", "dotmask", "platemask"};
    if (std::find(std::begin(kShapes), std::end(kShapes), image.shape) == std::end(kShapes))
      return bad("unknown shape " + image.shape);
    const bool maskShape = image.shape.ends_with("mask");
    // Mask shapes are written with depth 1, which has room for their two colours only, so shape
    // and depths must agree.
    if (maskShape != (image.depths == Depths::Mask)) return bad("masks and only masks have the depths mask");
    out.push_back(image);
  }
  return true;
}

Canvas DrawSkinImage(const SkinImage& image, bool lowColour) {
  Canvas c;
  c.width = image.Width();
  c.height = image.Height();
  c.pixels.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
  Painter p(c);
  const Scheme s = SchemeOf(image.scheme);
  const std::string& shape = image.shape;
  // Returns early: the two mask values have to stay exact and need no colour reduction.
  if (shape.ends_with("mask")) {
    for (int j = 0; j < c.height; ++j)
      for (int i = 0; i < c.width; ++i) p.Set(i, j, MaskCopies(image, i, j) ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
    return c;
  }
  // Textures are drawn once over the whole canvas, so the element count only changes their size.
  if (shape == "texture" || shape == "bar") {
    DrawTexture(p, c.width, c.height, s, shape == "bar");
  } else {
    for (int e = 0; e < image.count; ++e) {
      const int x = image.alongX ? e * image.elementWidth : 0, y = image.alongX ? 0 : e * image.elementHeight;
      const int w = image.elementWidth, h = image.elementHeight;
      if (shape == "face") DrawFace(p, x, y, w, h, e, s, false);
      else if (shape == "switch") DrawFace(p, x, y, w, h, e, s, true);
      else if (shape == "keys") DrawKeys(p, x, y, w, h);
      else if (shape == "knob") DrawKnob(p, x, y, w, e, s);
      else if (shape == "dot") DrawDot(p, x, y, w, h);
      else if (shape == "plate") DrawPlate(p, x, y, w, h, s, false);
      else if (shape == "litplate") DrawPlate(p, x, y, w, h, s, true);
      else if (shape == "fader") DrawFader(p, x, y, w, h, e, s);
    }
  }
  // The low limit is 64 colours; otherwise the number of key characters, 80, is the limit, so
  // ArtRows can give each colour a key.
  ReduceColours(c, lowColour ? 64 : kSkinArtKeys.size());
  return c;
}

// File names come from the ids alone: picture 120 with both depths gives skin120.txt with 256
// colours and skin4120.txt in high colour, each with its own manifest line.
std::vector<ArtFile> GenerateSkinArt(const std::vector<SkinImage>& images) {
  std::vector<ArtFile> files;
  std::string manifest =
      "# The skin pictures tools/skinart drew from resources/skins/skin_geometry.txt.\n";
  for (const SkinImage& image : images) {
    const std::string id = std::to_string(image.id);
    switch (image.depths) {
      case Depths::Mask:
        files.push_back({"skin" + id + ".txt", PictureArt(image, image.id, true)});
        manifest += "BITMAP " + id + " skin" + id + ".txt pictureart\n";
        break;
      case Depths::High:
        files.push_back({"skin" + id + ".txt", HighColourArt(image, image.id)});
        manifest += "BITMAP " + id + " skin" + id + ".txt bitmapart\n";
        break;
      case Depths::Both: {
        const std::string high = std::to_string(image.id + 4000);
        files.push_back({"skin" + id + ".txt", PictureArt(image, image.id, false)});
        files.push_back({"skin" + high + ".txt", HighColourArt(image, image.id + 4000)});
        manifest += "BITMAP " + id + " skin" + id + ".txt pictureart\n";
        manifest += "BITMAP " + high + " skin" + high + ".txt bitmapart\n";
        break;
      }
    }
  }
  files.push_back({"skins.list", manifest});
  return files;
}

}  // namespace skinart
