/*
 * Paints each command of a picture text onto an RGB canvas as soon as its line is read, and after
 * the last line turns the finished canvas into palette indices and DIB bytes. A command therefore
 * sees just the size, colours and keys given above it, while the depth counts only at the end. Put
 * and Rect cut at the canvas edges, so the shapes need no clipping of their own. The first error
 * ends the reading with a message and leaves the output string as it was.
 */
#include "tools/rescomp/picture_art.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <vector>

namespace rescomp {
namespace {

struct FontGlyph {
  unsigned char c;
  uint8_t rows[7];
};

// The converter's own 5 x 7 capitals, digits and signs.
constexpr FontGlyph kFont[] = {
    {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x21, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {0x22, {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x23, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {0x25, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {0x26, {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {0x27, {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {0x28, {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {0x29, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {0x2A, {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
    {0x2B, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {0x2C, {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {0x2D, {0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00}},
    {0x2E, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {0x2F, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {0x30, {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {0x31, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {0x32, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {0x33, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {0x34, {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {0x35, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {0x36, {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {0x37, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {0x38, {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {0x39, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {0x3A, {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {0x3C, {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {0x3D, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {0x3E, {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {0x3F, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {0x41, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {0x42, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {0x43, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {0x44, {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {0x45, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {0x46, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {0x47, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {0x48, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {0x49, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {0x4A, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {0x4B, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {0x4C, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {0x4D, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {0x4E, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {0x4F, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {0x50, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {0x51, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {0x52, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {0x53, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {0x54, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {0x55, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {0x56, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {0x57, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {0x58, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {0x59, {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {0x5A, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {0x95, {0x00, 0x00, 0x0E, 0x0E, 0x0E, 0x00, 0x00}},
    {0xC0, {0x08, 0x04, 0x0E, 0x11, 0x1F, 0x11, 0x11}},
    {0xC4, {0x11, 0x0E, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {0xC7, {0x0E, 0x11, 0x10, 0x10, 0x11, 0x0E, 0x04}},
    {0xC8, {0x08, 0x1F, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {0xC9, {0x02, 0x1F, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {0xD6, {0x11, 0x0E, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {0xDC, {0x11, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0E}},
};

std::string At(int line) { return "line " + std::to_string(line) + ": "; }

// from_chars must use up the whole word, so "12x", "+5" and an empty word fail while "-5" passes.
// After a failure the value may still have changed, as "12x" stores 12.
bool Number(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && value > -100000 && value < 100000;
}

// Words separated by blanks; a word in double quotes keeps its blanks.
// False for a quote that is not closed.
bool Words(std::string_view line, std::vector<std::string>& words) {
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    // A quote counts only at the start of a word; inside a bare word it is an ordinary character.
    // The quoted word may be empty, and the next word may follow the closing quote directly: "A"B
    // gives A and B.
    if (line[at] == '"') {
      size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return false;
      words.emplace_back(line.substr(at + 1, close - at - 1));
      at = close + 1;
      continue;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return true;
}

// A width of 0 means that no size command has come yet; PictureFromArt relies on this. After it,
// pixels holds width * height entries, all black until painted.
struct Canvas {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  void Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = rgb;
  }
  void Rect(int x, int y, int w, int h, uint32_t rgb) {
    // Cutting the box first bounds the work by the canvas. With x = -3 and w = 5 the columns 0 and
    // 1 remain; a zero or negative size leaves an empty range and paints nothing.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int j = y0; j < y1; ++j)
      for (int i = x0; i < x1; ++i) Put(i, j, rgb);
  }
};

// Blends each colour byte by itself; step 0 gives a and step steps - 1 gives b. From 0 to 255 in 4
// steps a byte takes 0, 85, 170 and 255. A single step returns a, which also avoids a division by
// 0.
uint32_t Mix(uint32_t a, uint32_t b, int step, int steps) {
  if (steps <= 1) return a;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    const int c = ca + (cb - ca) * step / (steps - 1);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

// Bresenham's algorithm in all directions: dy is kept negative, err tracks the distance from the
// ideal line, and one turn may step in x, in y or in both. Both end points are painted.
void Line(Canvas& c, int x1, int y1, int x2, int y2, int thick, uint32_t rgb) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  const int half = thick / 2;
  // Each turn advances along the longer axis, and PictureFromArt lets that be at most 2 *
  // kPictureMaxSide pixels, so the end point is reached well before the guard runs out.
  for (int guard = 0; guard < 4 * kPictureMaxSide; ++guard) {
    c.Rect(x1 - half, y1 - half, thick, thick, rgb);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Poly(Canvas& c, const std::vector<int>& xy, uint32_t rgb) {
  const size_t n = xy.size() / 2;
  for (int y = 0; y < c.height; ++y) {
    // Edges are tested at the middle of the pixel row, while the corners are whole numbers, so a
    // scan line never passes exactly through a corner.
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
      const double ax = xy[2 * i], ay = xy[2 * i + 1];
      const double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
      // An edge counts when its ends lie on different sides of the scan line. A horizontal edge
      // never does, so by - ay is not 0 here. The edge from (0,0) to (4,8) meets row 2 at x =
      // 1.25.
      if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
    }
    // A closed outline crosses a row an even number of times, so the sorted crossings pair up into
    // the spans inside the shape; the gap between two pairs stays unpainted.
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Rounding picks the pixels by their middles: crossings at 2.3 and 5.7 fill x = 2 to 5. The
      // right end is left out, so two spans that meet do not share a pixel.
      for (int x = std::max(0, static_cast<int>(xs[i] + 0.5)); x < std::min(c.width, static_cast<int>(xs[i + 1] + 0.5));
           ++x)
        c.Put(x, y, rgb);
    }
  }
}

// UTF-8 text as the font's characters: lower case raised, ß as SS.
bool FontText(const std::string& text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    unsigned code = b;
    if (b >= 0x80) {
      if ((b & 0xE0) != 0xC0 || i + 1 >= text.size()) return false;
      // Only codes up to 0xFF can pass the check below, and from 0xA0 on Windows-1252 agrees with
      // Unicode there, so the code serves directly: ä is C3 A4, which gives 3 << 6 | 0x24 = 0xE4.
      code = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      ++i;
      if (code == 0x2022) code = 0x95;
    }
    if (code == 0xDF) {
      out += "SS";
      continue;
    }
    if (code >= 'a' && code <= 'z') code -= 32;
    // These letters also lie 32 above their capitals: ä 0xE4 becomes 0xC4. The division sign 0xF7
    // has no case, and 0xFF is left out because 0xFF - 32 would be ß.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7) code -= 32;
    if (code > 0xFF || !PictureFontGlyph(static_cast<unsigned char>(code))) return false;
    out += static_cast<char>(code);
  }
  return true;
}

void Text(Canvas& c, int x, int y, int scale, const std::string& text, uint32_t rgb) {
  for (char ch : text) {
    const uint8_t* rows = PictureFontGlyph(static_cast<unsigned char>(ch));
    for (int r = 0; rows && r < 7; ++r)
      for (int b = 0; b < 5; ++b)
        if (rows[r] & (0x10 >> b)) c.Rect(x + b * scale, y + r * scale, scale, scale, rgb);
    // A cell is five glyph columns and a blank one, so at scale 2 the next character starts 12
    // pixels on.
    x += 6 * scale;
  }
}

void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

const uint8_t* PictureFontGlyph(unsigned char c) {
  for (const FontGlyph& g : kFont)
    if (g.c == c) return g.rows;
  return nullptr;
}

bool PictureFromArt(std::string_view source, bool second, std::string& out, std::string& error) {
  Canvas canvas;
  int depth = 8;
  std::map<std::string, uint32_t> colours;
  std::map<char, uint32_t> keys;
  int number = 0;
  size_t at = 0;
  // An art block in progress: its place, scale and the next row.
  bool inArt = false;
  int artX = 0, artY = 0, artScale = 1, artRow = 0;
  auto colourOf = [&](const std::string& name, uint32_t& rgb) {
    auto found = colours.find(name);
    if (found == colours.end()) return false;
    rgb = found->second;
    return true;
  };
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Art rows are taken before the tests for comments and empty lines: in a block '#' may be a
    // key, and an empty line is a blank row that still moves the next one down. Just the bare word
    // end closes the block.
    if (inArt) {
      if (line == "end") {
        inArt = false;
        continue;
      }
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '.') continue;
        auto key = keys.find(line[i]);
        if (key == keys.end()) return error = At(number) + "no key for '" + std::string(1, line[i]) + "'", false;
        canvas.Rect(artX + static_cast<int>(i) * artScale, artY + artRow * artScale, artScale, artScale, key->second);
      }
      ++artRow;
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> w;
    if (!Words(line, w)) return error = At(number) + "a quote is not closed", false;
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    std::vector<int> n;
    // Refills n with count words from position from on. It fails on a missing word too, and n is
    // then shorter, so the conditions below call it before they look at n.
    auto numbers = [&](size_t from, size_t count) {
      n.clear();
      for (size_t i = from; i < from + count; ++i) {
        int v = 0;
        if (i >= w.size() || !Number(w[i], v)) return false;
        n.push_back(v);
      }
      return true;
    };
    auto bad = [&](const std::string& usage) { return error = At(number) + "usage: " + usage, false; };
    if (cmd == "size") {
      if (w.size() != 3 || !numbers(1, 2) || n[0] < 1 || n[1] < 1 || n[0] > kPictureMaxSide || n[1] > kPictureMaxSide)
        return bad("size W H (1 to 1024)");
      if (canvas.width) return error = At(number) + "size comes once", false;
      canvas.width = n[0];
      canvas.height = n[1];
      canvas.pixels.assign(static_cast<size_t>(n[0]) * static_cast<size_t>(n[1]), 0);
      continue;
    }
    if (cmd == "depth") {
      if (w.size() != 2 || !numbers(1, 1) || (n[0] != 1 && n[0] != 4 && n[0] != 8)) return bad("depth 1|4|8");
      depth = n[0];
      continue;
    }
    if (cmd == "colour") {
      if (w.size() != 5 || !numbers(2, 3) || n[0] < 0 || n[0] > 255 || n[1] < 0 || n[1] > 255 || n[2] < 0 ||
          n[2] > 255)
        return bad("colour NAME R G B (0-255)");
      colours[w[1]] = static_cast<uint32_t>(n[0]) << 16 | static_cast<uint32_t>(n[1]) << 8 | static_cast<uint32_t>(n[2]);
      continue;
    }
    if (cmd == "key") {
      uint32_t rgb = 0;
      if (w.size() != 3 || w[1].size() != 1 || w[1][0] == '.' || !colourOf(w[2], rgb)) return bad("key C NAME");
      // The key keeps the colour's value, not its name: giving the name another colour later
      // leaves this key as it is.
      keys[w[1][0]] = rgb;
      continue;
    }
    if (!canvas.width) return error = At(number) + "size comes first", false;
    uint32_t rgb = 0, rgb2 = 0;
    if (cmd == "background") {
      if (w.size() != 2 || !colourOf(w[1], rgb)) return bad("background NAME");
      std::fill(canvas.pixels.begin(), canvas.pixels.end(), rgb);
    } else if (cmd == "rect") {
      if (w.size() != 6 || !numbers(1, 4) || !colourOf(w[5], rgb)) return bad("rect X Y W H NAME");
      canvas.Rect(n[0], n[1], n[2], n[3], rgb);
    } else if (cmd == "frame") {
      int t = 1;
      if ((w.size() != 6 && w.size() != 7) || !numbers(1, 4) || !colourOf(w[5], rgb) ||
          (w.size() == 7 && (!Number(w[6], t) || t < 1)))
        return bad("frame X Y W H NAME [T]");
      // Four strips make the outline, and they overlap in the corners. frame 10 10 20 8 with T 2
      // paints rows 10-11 and 16-17, then columns 10-11 and 28-29.
      canvas.Rect(n[0], n[1], n[2], t, rgb);
      canvas.Rect(n[0], n[1] + n[3] - t, n[2], t, rgb);
      canvas.Rect(n[0], n[1], t, n[3], rgb);
      canvas.Rect(n[0] + n[2] - t, n[1], t, n[3], rgb);
    } else if (cmd == "hgradient" || cmd == "vgradient") {
      int steps = 0;
      if (w.size() != 8 || !numbers(1, 4) || !colourOf(w[5], rgb) || !colourOf(w[6], rgb2) || !Number(w[7], steps) ||
          steps < 1 || steps > 256)
        return bad(cmd + " X Y W H NAME1 NAME2 STEPS (1-256)");
      const bool across = cmd == "hgradient";
      const int length = across ? n[2] : n[3];
      for (int i = 0; i < length; ++i) {
        // With 100 pixels and 4 steps, i = 24 is in band 0 and i = 25 in band 1. With more steps
        // than pixels some bands are skipped and the last one is not reached.
        const int band = length > 0 ? std::min(steps - 1, i * steps / length) : 0;
        const uint32_t c = Mix(rgb, rgb2, band, steps);
        if (across) canvas.Rect(n[0] + i, n[1], 1, n[3], c);
        else canvas.Rect(n[0], n[1] + i, n[2], 1, c);
      }
    } else if (cmd == "disc" || cmd == "ring") {
      const bool ring = cmd == "ring";
      const size_t count = ring ? 4 : 3;
      if (w.size() != count + 2 || !numbers(1, count) || !colourOf(w[count + 1], rgb) || n[2] < 0 ||
          (ring && n[3] < 1))
        return bad(ring ? "ring CX CY R T NAME" : "disc CX CY R NAME");
      // The inner radius stops at 0, so a ring thicker than its radius still leaves its centre
      // pixel unpainted.
      const int r = n[2], inner = ring ? std::max(0, r - n[3]) : -1;
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
          const int d = x * x + y * y;
          // r * r + r stands for (r + 0.5) squared in whole numbers: R 1 fills all 3 x 3 pixels. A
          // ring with R 5 and T 2 takes 12 < d <= 30, on the axis the pixels at 4 and 5.
          if (d <= r * r + r && (!ring || d > inner * inner + inner)) canvas.Put(n[0] + x, n[1] + y, rgb);
        }
    } else if (cmd == "line") {
      int t = 1;
      if ((w.size() != 6 && w.size() != 7) || !numbers(1, 4) || !colourOf(w[5], rgb) ||
          (w.size() == 7 && (!Number(w[6], t) || t < 1 || t > 64)))
        return bad("line X1 Y1 X2 Y2 NAME [T]");
      if (std::abs(n[2] - n[0]) > kPictureMaxSide * 2 || std::abs(n[3] - n[1]) > kPictureMaxSide * 2)
        return bad("line X1 Y1 X2 Y2 NAME [T] (a shorter line)");
      Line(canvas, n[0], n[1], n[2], n[3], t, rgb);
    } else if (cmd == "poly") {
      if (w.size() < 8 || (w.size() - 2) % 2 != 0 || !colourOf(w[1], rgb) || !numbers(2, w.size() - 2))
        return bad("poly NAME X1 Y1 X2 Y2 X3 Y3 ...");
      Poly(canvas, n, rgb);
    } else if (cmd == "text") {
      if ((w.size() != 6 && w.size() != 7) || !numbers(1, 3) || n[2] < 1 || n[2] > 16 || !colourOf(w[4], rgb))
        return bad("text X Y SCALE NAME \"TEXT\" [\"SECOND TEXT\"]");
      std::string text;
      if (!FontText(second && w.size() == 7 ? w[6] : w[5], text))
        return error = At(number) + "the text has a character the font lacks", false;
      Text(canvas, n[0], n[1], n[2], text, rgb);
    } else if (cmd == "art") {
      if (w.size() != 4 || !numbers(1, 3) || n[2] < 1 || n[2] > 64) return bad("art X Y SCALE");
      inArt = true;
      artX = n[0];
      artY = n[1];
      artScale = n[2];
      artRow = 0;
    } else {
      return error = At(number) + "unknown command \"" + cmd + "\"", false;
    }
  }
  if (inArt) return error = "an art block has no end", false;
  if (!canvas.width) return error = "the picture has no size", false;

  std::map<uint32_t, int> index;
  std::vector<uint32_t> table;
  // Colours are numbered in the order they first appear, from the top row on. Just what is left on
  // the finished canvas counts: a colour painted over entirely takes no entry, while untouched
  // black does.
  for (uint32_t p : canvas.pixels) {
    if (index.emplace(p, static_cast<int>(table.size())).second) table.push_back(p);
  }
  if (table.size() > (size_t{1} << depth)) {
    return error = "the picture uses " + std::to_string(table.size()) + " colours, more than depth " +
                   std::to_string(depth) + " holds",
           false;
  }
  // Rounds the row's bits up to a multiple of 32: 10 pixels at depth 4 are 40 bits, which become
  // 64 bits or 8 bytes.
  const size_t rowBytes = ((static_cast<size_t>(canvas.width) * static_cast<size_t>(depth) + 31) / 32) * 4;
  out.clear();
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(canvas.width));
  // A positive height tells readers that the rows run bottom up, which the loop over y below must
  // match.
  Put32(out, static_cast<uint32_t>(canvas.height));
  Put16(out, 1);
  Put16(out, depth);
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<uint32_t>(rowBytes * static_cast<size_t>(canvas.height)));
  Put32(out, 2835);
  Put32(out, 2835);
  // Readers find the first row by this count, so it must equal the number of entries written
  // below.
  Put32(out, static_cast<uint32_t>(table.size()));
  Put32(out, 0);
  for (uint32_t c : table) Put32(out, c);  // blue, green, red, 0
  for (int y = canvas.height - 1; y >= 0; --y) {
    // Starting from zero bytes lets the pixels be merged in with |, and leaves the padding at the
    // row's end 0.
    std::string row(rowBytes, '\0');
    for (int x = 0; x < canvas.width; ++x) {
      const int i = index[canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)]];
      if (depth == 8) {
        row[static_cast<size_t>(x)] = static_cast<char>(i);
      } else if (depth == 1) {
        const size_t byte = static_cast<size_t>(x) / 8;
        // The leftmost pixel is the highest bit: x = 10 lands in bit 5 of byte 1.
        row[byte] = static_cast<char>(static_cast<unsigned char>(row[byte]) | (i << (7 - x % 8)));
      } else {
        const size_t byte = static_cast<size_t>(x) / 2;
        // The even pixel takes the high half: indices 3 and 10 make the byte 0x3A.
        row[byte] = static_cast<char>(static_cast<unsigned char>(row[byte]) | (x % 2 ? i : i << 4));
      }
    }
    out += row;
  }
  return true;
}

}  // namespace rescomp
