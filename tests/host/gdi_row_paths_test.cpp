// The row-at-a-time drawing paths give the same bytes as the pixel loops:
// every case draws twice over the same random fixture (fixed seeds), once
// with the row paths and once without, across pixel formats, clips, fills,
// raster operations, blits from other formats, overlapping copies within
// one surface, ScrollDC, text and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/gdi/pixel_rows.h"
#include "host/gdi/rop.h"
#include "host/gdi/surface.h"

namespace host {
namespace {

// The literal boxes, lines and clips below are fitted to this size: some must end on its edges and
// others must stick out, so changing it means revisiting them.
constexpr int kWidth = 48, kHeight = 40;

// The window side for window DCs: a 100 x 80 surface, the DC's (0, 0) at
// (10, 20), its visible part with a hole where another window lies.
struct RowWindows {
  // One surface stands for the window at any time. Each window Canvas replaces it, and a DC made
  // for the known window draws on it, so two such DCs share their pixels.
  static inline std::shared_ptr<Surface> surface;
  static inline HWND known = 0x90000011u;
  static bool Target(HWND hwnd, bool, WindowDrawTarget* out) {
    if (hwnd != known) return false;
    out->surface = surface;
    out->origin = POINT{10, 20};
    // The region is in surface coordinates. Less the origin (10, 20), the window shows client x 0
    // to 41 and y 0 to 36, and the hole is client 14..26 x 10..21. Drawing across the full 48 x 40
    // therefore also runs past the visible right and bottom edges.
    Region visible(RECT{10, 20, 52, 57});
    visible.Subtract(RECT{24, 30, 36, 41});
    out->visible = visible;
    return true;
  }
};

enum class Kind { Ddb, Dib8, Dib32, Window };
// The kind selects how Canvas builds its pixels; for a window the bit count is not consulted,
// since the surface has one fixed layout.
struct Format {
  const char* name;
  Kind kind;
  int bits;
};
const Format kFormats[] = {
    {"ddb1", Kind::Ddb, 1},    {"ddb4", Kind::Ddb, 4},    {"ddb8", Kind::Ddb, 8},
    {"ddb16", Kind::Ddb, 16},  {"ddb24", Kind::Ddb, 24},  {"ddb32", Kind::Ddb, 32},
    {"dib8", Kind::Dib8, 8},   {"dib32", Kind::Dib32, 32}, {"window", Kind::Window, 32},
};

// A DC over random pixels of one format.
class Canvas {
 public:
  // The contents depend on the format and seed alone, so two canvases built with the same pair
  // start out equal. The comparison of the two drawing paths rests on that.
  Canvas(const Format& f, uint32_t seed) : kind_(f.kind) {
    std::mt19937 random(seed);
    auto byte = [&] { return uint8_t(random() & 0xFF); };
    if (f.kind == Kind::Window) {
      RowWindows::surface = std::make_shared<Surface>(100, 80, 0);
      for (uint32_t& p : RowWindows::surface->pixels) p = random() & 0xFFFFFF;
      // The surface has just been replaced, so the geometry generation is raised before a DC is
      // created over the new one.
      BumpWindowGeometryGeneration();
      dc_ = CreateWindowDC(RowWindows::known, false, nullptr);
      return;
    }
    dc_ = CreateCompatibleDC(0);
    if (f.kind == Kind::Ddb) {
      bitmap_ = CreateBitmap(kWidth, kHeight, 1, UINT(f.bits), nullptr);
      BITMAP info{};
      // The row size is asked for because it depends on the depth and includes padding. At 1 bit,
      // 48 pixels take 6 bytes, so 40 rows need 240 bytes.
      GetObject(bitmap_, sizeof info, &info);
      std::vector<uint8_t> bits(size_t(info.bmWidthBytes) * kHeight);
      for (uint8_t& b : bits) b = byte();
      SetBitmapBits(bitmap_, DWORD(bits.size()), bits.data());
    } else {
      // BITMAPINFO declares room for a single colour, so the header lives in a byte buffer large
      // enough for a full table of 256 four-byte entries.
      std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
      auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
      bmi->bmiHeader.biSize = 40;
      bmi->bmiHeader.biWidth = kWidth;
      // A negative height makes the section top-down: the first row in memory is the top row.
      bmi->bmiHeader.biHeight = -kHeight;
      bmi->bmiHeader.biPlanes = 1;
      bmi->bmiHeader.biBitCount = WORD(f.bits);
      if (f.bits == 8) {
        // A table of its own: 64 random colours, some twice.
        bmi->bmiHeader.biClrUsed = 64;
        for (size_t i = 0; i < 64 * 4; ++i) header[sizeof(BITMAPINFOHEADER) + i] = byte();
        // Entry 40 becomes a copy of entry 3, so one colour has two indices and a search from
        // colour to index has more than one possible answer.
        std::memcpy(&header[sizeof(BITMAPINFOHEADER) + 40 * 4], &header[sizeof(BITMAPINFOHEADER) + 3 * 4], 4);
      }
      void* bits = nullptr;
      bitmap_ = CreateDIBSection(dc_, bmi, DIB_RGB_COLORS, &bits, 0, 0);
      auto* p = static_cast<uint8_t*>(bits);
      size_t size = DibRowBytes(kWidth, f.bits) * kHeight;
      // The 8-bit indices stay below 64, the number of colours the table declares. The 32-bit
      // pixels take any byte, including a random unused top byte.
      for (size_t i = 0; i < size; ++i) p[i] = f.bits == 8 ? uint8_t(byte() % 64) : byte();
    }
    previous_ = SelectObject(dc_, bitmap_);
  }
  // A window canvas gives back only its DC; the surface stays in RowWindows until the next window
  // canvas replaces it. Otherwise the old bitmap is selected back first, as a bitmap still
  // selected into a DC must not be deleted.
  ~Canvas() {
    if (kind_ == Kind::Window) {
      ReleaseWindowDC(dc_);
      return;
    }
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would hold the same handles and release them a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  // Returns a copy, so a snapshot taken before drawing survives it. For a window this is the
  // entire 100 x 80 surface, so stray writes outside the window or into its hole show up in the
  // comparison too.
  Surface Pixels() const {
    if (kind_ == Kind::Window) return *RowWindows::surface;
    Surface out;
    GetBitmapPixels(bitmap_, &out);
    return out;
  }

 private:
  Kind kind_;
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ previous_ = 0;
};

// The clips a case draws under (logical coordinates).
enum class Clip { None, Rect, Complex, Empty };
const Clip kClips[] = {Clip::None, Clip::Rect, Clip::Complex, Clip::Empty};
const char* ClipName(Clip c) {
  switch (c) {
    case Clip::None: return "no clip";
    case Clip::Rect: return "rect clip";
    case Clip::Complex: return "complex clip";
    default: return "empty clip";
  }
}
// Expects a DC with no clip yet, since the calls narrow or extend what is already there.
void ApplyClip(HDC dc, Clip c) {
  switch (c) {
    case Clip::None: break;
    case Clip::Rect: IntersectClipRect(dc, 6, 5, 41, 33); break;
    case Clip::Complex: {
      // A frame with a hole, and a separate strip at the bottom.
      IntersectClipRect(dc, 2, 2, 46, 30);
      // The hole matches the box {14, 9, 31, 21} in FillRectsOf, so that box is clipped away
      // entirely.
      ExcludeClipRect(dc, 14, 9, 31, 21);
      HRGN strip = CreateRectRgn(3, 33, 44, 38);
      // The strip starts at row 33 while the frame ends at row 30, so the clip becomes two
      // separate parts. The DC keeps its own copy of the region, which is why the strip can be
      // deleted next.
      ExtSelectClipRgn(dc, strip, RGN_OR);
      DeleteObject(strip);
      break;
    }
    // A rectangle of zero width leaves an empty clip, under which nothing may be drawn; that
    // differs from having no clip at all.
    case Clip::Empty: IntersectClipRect(dc, 10, 10, 10, 20); break;
  }
}

// Where a blit's source comes from.
enum class Source { Same, Mono, Deep, None };

// One drawing to be replayed on different fixtures. The name goes into failure messages, and the
// source tells the tests which second canvas to build.
struct Case {
  std::string name;
  Source source;
  // With Source::None the src argument is 0, so such a case may use only dst. What it selects into
  // the DC it must take out again before deleting it.
  std::function<void(HDC dst, HDC src)> draw;
  // The destination stays as it was (a hollow brush counts as black, which
  // some operations leave alone).
  bool unchanged = false;
};

// The drawing state every case starts from.
void Prepare(HDC dc) {
  // These two colours reach the pixels through mono sources, where 0 bits become the text colour
  // and 1 bits the background colour, and through hatch gaps, opaque text and dashed lines.
  SetTextColor(dc, RGB(20, 180, 60));
  SetBkColor(dc, RGB(230, 210, 40));
  // An origin off zero shifts the 8 x 8 brush pattern: pattern column 0 falls on x 3, 11 and so
  // on, so a path that ignored the origin would give different hatches.
  SetBrushOrgEx(dc, 3, 1, nullptr);
}

// Takes ownership of the brush, so callers can pass a freshly created one. It is deselected before
// it is deleted.
template <class F>
void WithBrush(HDC dc, HBRUSH brush, F&& fn) {
  HGDIOBJ old = SelectObject(dc, brush);
  fn();
  SelectObject(dc, old);
  DeleteObject(brush);
}

// Boxes that overlap, touch the edges, stick out and are empty, filled
// with one call or rectangle by rectangle; the brush is deleted after.
void FillRectsOf(HDC dc, HBRUSH brush, bool oneByOne) {
  // {20, 20, 20, 25} has no width and {30, 8, 26, 12} has its left and right swapped. {-4, 10, 8,
  // 12} starts left of the surface, and {40, 30, 60, 50} runs past its lower right corner.
  const RECT boxes[] = {{3, 2, 9, 3}, {5, 2, 12, 6}, {-4, 10, 8, 12}, {40, 30, 60, 50},
                        {20, 20, 20, 25}, {30, 8, 26, 12}, {14, 9, 31, 21}, {0, 36, 48, 40}};
  if (oneByOne) {
    for (const RECT& r : boxes) FillRect(dc, &r, brush);
  } else {
    FillRects(dc, boxes, int(std::size(boxes)), brush);
  }
  DeleteObject(brush);
}

// The closures outlive this function and its loops, so they capture boxes, codes and pens by
// value. Adding a case in the middle shifts the seeds of those after it in the main comparison.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  const RECT box{3, 2, 45, 37};
  cases.push_back({"FillRect solid", Source::None, [box](HDC d, HDC) {
                     HBRUSH b = CreateSolidBrush(RGB(200, 40, 90));
                     FillRect(d, &box, b);
                     DeleteObject(b);
                   }});
  cases.push_back({"FillRect hatched", Source::None, [box](HDC d, HDC) {
                     HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 40, 250));
                     FillRect(d, &box, b);
                     DeleteObject(b);
                   }});
  cases.push_back({"FillRects solid", Source::None, [](HDC d, HDC) { FillRectsOf(d, CreateSolidBrush(RGB(200, 40, 90)), false); }});
  cases.push_back({"FillRects hatched", Source::None,
                   [](HDC d, HDC) { FillRectsOf(d, CreateHatchBrush(HS_DIAGCROSS, RGB(10, 40, 250)), false); }});
  cases.push_back({"FrameRect", Source::None, [box](HDC d, HDC) {
                     HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
                     FrameRect(d, &box, b);
                     DeleteObject(b);
                   }});
  cases.push_back({"InvertRect", Source::None, [](HDC d, HDC) {
                     RECT r{-4, 7, 60, 31};
                     InvertRect(d, &r);
                   }});
  cases.push_back({"FillRgn and InvertRgn", Source::None, [](HDC d, HDC) {
                     HRGN rgn = CreateRectRgn(4, 4, 30, 30);
                     HRGN other = CreateRectRgn(20, 20, 44, 38);
                     // XOR leaves out the overlap, 20 to 30 on both axes, so the region is not a
                     // rectangle and its rows differ in where they start and end.
                     CombineRgn(rgn, rgn, other, RGN_XOR);
                     HBRUSH b = CreateSolidBrush(RGB(90, 90, 200));
                     FillRgn(d, rgn, b);
                     // The shift makes the inversion cover both freshly filled and untouched
                     // pixels.
                     OffsetRgn(rgn, 3, -2);
                     InvertRgn(d, rgn);
                     DeleteObject(b);
                     DeleteObject(other);
                     DeleteObject(rgn);
                   }});
  cases.push_back({"Rectangle with a NOTXOR pen", Source::None, [](HDC d, HDC) {
                     HBRUSH b = CreateSolidBrush(RGB(255, 128, 0));
                     WithBrush(d, b, [&] {
                       // The mode applies to the interior brush as well as the outline. The
                       // outline uses the DC's default black pen, for which ~(0 ^ d) inverts the
                       // destination.
                       SetROP2(d, R2_NOTXORPEN);
                       Rectangle(d, 5, 6, 40, 35);
                       SetROP2(d, R2_COPYPEN);
                     });
                   }});
  struct NamedRop {
    const char* name;
    DWORD rop;
  };
  const NamedRop patterns[] = {{"PATCOPY", PATCOPY},     {"PATINVERT", PATINVERT}, {"DSTINVERT", DSTINVERT},
                               {"DPo", 0x00FA0089},      {"BLACKNESS", BLACKNESS}, {"WHITENESS", WHITENESS},
                               {"DPna", 0x000A0329}};
  for (const NamedRop& r : patterns) {
    DWORD rop = r.rop;
    cases.push_back({std::string("PatBlt ") + r.name + " solid", Source::None, [rop](HDC d, HDC) {
                       // The negative extents run back from (40, 35) and cover x 3 to 39 and y 4
                       // to 34.
                       WithBrush(d, CreateSolidBrush(RGB(70, 200, 150)), [&] { PatBlt(d, 40, 35, -37, -31, rop); });
                     }});
    // A black pattern and no source leave table bits 0 and 1, the results for destination 0 and 1.
    // When they read binary 10 the destination is kept: PATINVERT's 0x5A & 3 is 2, so it is marked
    // unchanged, while PATCOPY's 0xF0 & 3 is 0 and paints black.
    cases.push_back({std::string("PatBlt ") + r.name + " hollow", Source::None,
                     [rop](HDC d, HDC) {
                       HGDIOBJ old = SelectObject(d, GetStockObject(NULL_BRUSH));
                       PatBlt(d, 2, 3, 44, 30, rop);
                       SelectObject(d, old);
                     },
                     (Rop3Table(rop) & 3) == 2});
    cases.push_back({std::string("PatBlt ") + r.name + " hatched", Source::None, [rop](HDC d, HDC) {
                       // Transparent mode keeps the background colour out of the hatch gaps,
                       // unlike the hatched FillRect cases, which run in the default opaque mode.
                       SetBkMode(d, TRANSPARENT);
                       WithBrush(d, CreateHatchBrush(HS_CROSS, RGB(250, 0, 0)), [&] { PatBlt(d, 2, 3, 44, 30, rop); });
                     }});
  }
  const NamedRop sources[] = {{"SRCCOPY", SRCCOPY},     {"SRCAND", SRCAND},         {"SRCPAINT", SRCPAINT},
                              {"SRCINVERT", SRCINVERT}, {"NOTSRCCOPY", NOTSRCCOPY}, {"SRCERASE", SRCERASE},
                              {"MERGECOPY", MERGECOPY}, {"PSDPxax", 0x00B8074A}};
  for (Source s : {Source::Same, Source::Mono, Source::Deep}) {
    const char* from = s == Source::Same ? " from the same format" : s == Source::Mono ? " from mono" : " from 32 bits";
    for (const NamedRop& r : sources) {
      DWORD rop = r.rop;
      // The source rectangle reaches past the source's top left corner.
      cases.push_back({std::string("BitBlt ") + r.name + from, s, [rop](HDC d, HDC src) {
                         // Source (0, 0) lands on destination (7, 6), so the first 5 columns and 3
                         // rows of the blit have no source pixels behind them.
                         WithBrush(d, CreateSolidBrush(RGB(120, 10, 220)),
                                   [&] { BitBlt(d, 2, 3, 44, 34, src, -5, -3, rop); });
                       }});
    }
    cases.push_back({std::string("BitBlt hatched pattern") + from, s, [](HDC d, HDC src) {
                       // This code takes the destination where the source is 1 and the pattern
                       // where it is 0, so all three operands affect the result, here with a brush
                       // that varies by position.
                       WithBrush(d, CreateHatchBrush(HS_BDIAGONAL, RGB(0, 90, 0)),
                                 [&] { BitBlt(d, 1, 1, 40, 30, src, 4, 6, 0x00B8074A); });
                     }});
    cases.push_back({std::string("StretchBlt mirrored") + from, s, [](HDC d, HDC src) {
                       // Both widths are 40 and both heights 33, so this mirrors without scaling.
                       StretchBlt(d, 44, 2, -40, 33, src, 1, 2, 40, 33, SRCCOPY);
                     }});
    cases.push_back({std::string("StretchBlt shrinking") + from, s, [](HDC d, HDC src) {
                       // Neither ratio is whole, 47 to 20 and 39 to 15, so the choice of source
                       // pixels has to round the same way in both paths.
                       StretchBlt(d, 2, 2, 20, 15, src, 0, 0, 47, 39, SRCCOPY);
                     }});
  }
  // Overlapping copies within one surface, both ways, and ScrollDC.
  cases.push_back({"BitBlt onto itself, down and right", Source::None, [](HDC d, HDC) {
                     // The target lies 4 rows lower, so rows have to be copied from the bottom up,
                     // or from a saved copy; otherwise source rows would be overwritten before
                     // they are read.
                     BitBlt(d, 5, 4, 40, 33, d, 0, 0, SRCCOPY);
                   }});
  cases.push_back({"BitBlt onto itself, up and left", Source::None, [](HDC d, HDC) {
                     // The opposite direction: moving up 5 rows needs the top rows copied first.
                     BitBlt(d, 0, 0, 43, 35, d, 3, 5, SRCCOPY);
                   }});
  cases.push_back({"BitBlt onto itself with SRCINVERT", Source::None, [](HDC d, HDC) {
                     BitBlt(d, 1, 2, 44, 30, d, 4, 0, SRCINVERT);
                   }});
  cases.push_back({"ScrollDC within a scroll and a clip rectangle", Source::None, [](HDC d, HDC) {
                     RECT scroll{2, 3, 44, 36}, clip{4, 1, 40, 38}, update{};
                     HRGN rgn = CreateRectRgn(0, 0, 0, 0);
                     // The region and the update rectangle are filled in but not compared; the
                     // tests look at the pixels only.
                     ScrollDC(d, 4, -3, &scroll, &clip, rgn, &update);
                     DeleteObject(rgn);
                   }});
  cases.push_back({"ScrollDC of the whole device", Source::None, [](HDC d, HDC) {
                     RECT update{};
                     ScrollDC(d, -6, 5, nullptr, nullptr, 0, &update);
                     // A second, purely vertical scroll works on what the first, diagonal one left
                     // behind.
                     ScrollDC(d, 0, -9, nullptr, nullptr, 0, &update);
                   }});
  // Text: opaque and clipped rectangles, the cell background, transparent.
  cases.push_back({"ExtTextOut opaque and clipped", Source::None, [](HDC d, HDC) {
                     HFONT font = CreateFont(-13, 0, 0, 0, 700, 0, 1, 0, 0, 0, 0, 0, 0, "Sans");
                     HGDIOBJ old = SelectObject(d, font);
                     RECT r{-2, 4, 30, 20};
                     // The opaque rectangle starts left of the surface, and the text is cut at its
                     // edges. The 7 is the character count and must follow the string.
                     ExtTextOut(d, 1, 3, ETO_OPAQUE | ETO_CLIPPED, &r, "Wg12:34", 7, nullptr);
                     SetBkMode(d, OPAQUE);
                     TextOut(d, 4, 20, "Track 7", 7);
                     SetBkMode(d, TRANSPARENT);
                     TextOut(d, -3, 27, "Abc xyz", 7);
                     SelectObject(d, old);
                     DeleteObject(font);
                   }});
  // Lines: copying, XOR, dashed in opaque mode (gaps in the background
  // colour), wide pens and the null pen (which draws nothing).
  struct NamedPen {
    const char* name;
    int style, width, rop2;
  };
  const NamedPen pens[] = {{"solid", PS_SOLID, 1, R2_COPYPEN},
                           {"XOR", PS_SOLID, 1, R2_XORPEN},
                           {"dashed", PS_DASH, 1, R2_COPYPEN},
                           {"dotted MERGENOT", PS_DOT, 1, R2_MERGEPENNOT},
                           {"wide", PS_SOLID, 3, R2_COPYPEN},
                           {"two wide XOR", PS_SOLID, 2, R2_XORPEN},
                           {"null", PS_NULL, 1, R2_COPYPEN}};
  for (const NamedPen& p : pens) {
    NamedPen pen = p;
    cases.push_back({std::string("Polyline ") + p.name, Source::None, [pen](HDC d, HDC) {
                       HPEN h = CreatePen(pen.style, pen.width, RGB(250, 250, 250));
                       HGDIOBJ old = SelectObject(d, h);
                       // In opaque mode the gaps of dashed and dotted pens are painted in the
                       // background colour instead of being skipped.
                       SetBkMode(d, OPAQUE);
                       SetROP2(d, pen.rop2);
                       // Consecutive segments share a vertex. Under XOR a joint drawn twice would
                       // cancel itself out, so the paths must agree on which segment owns it.
                       POINT pts[] = {{-3, 2}, {46, 2}, {30, 38}, {2, 20}, {44, 12}};
                       Polyline(d, pts, 5);
                       SetROP2(d, R2_COPYPEN);
                       SelectObject(d, old);
                       DeleteObject(h);
                     },
                     pen.style == PS_NULL});
    // Single lines each way: along the axes both ways, steep and shallow
    // slopes in every octant, one point, and lines that leave the surface.
    cases.push_back({std::string("LineTo ") + p.name, Source::None, [pen](HDC d, HDC) {
                       HPEN h = CreatePen(pen.style, pen.width, RGB(250, 250, 250));
                       HGDIOBJ old = SelectObject(d, h);
                       SetBkMode(d, OPAQUE);
                       SetROP2(d, pen.rop2);
                       // A RECT serves here as a pair of points, left and top to right and bottom.
                       // As the end point is not drawn, {20, 20, 20, 20} covers no pixel with a
                       // one-pixel pen and {40, 30, 41, 31} covers one.
                       const RECT lines[] = {{2, 2, 45, 2},    {45, 5, 2, 5},    {4, 1, 4, 38},    {7, 38, 7, 1},
                                             {1, 1, 46, 37},   {46, 1, 1, 37},   {10, 39, 30, 0},  {30, 0, 10, 39},
                                             {0, 20, 47, 25},  {47, 28, 0, 23},  {20, 20, 20, 20}, {-20, 10, 70, 14},
                                             {20, -10, 22, 60}, {40, 30, 41, 31}, {12, 33, 13, 33}};
                       for (const RECT& l : lines) {
                         MoveToEx(d, l.left, l.top, nullptr);
                         LineTo(d, l.right, l.bottom);
                       }
                       SetROP2(d, R2_COPYPEN);
                       SelectObject(d, old);
                       DeleteObject(h);
                     },
                     pen.style == PS_NULL});
  }
  return cases;
}

// The window target procedure and the row path switch are global, so the fixture installs its own
// procedure and afterwards puts the earlier one back, leaving the row paths on for later tests.
class GdiRowPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetWindowTargetProc();
    SetWindowTargetProc(&RowWindows::Target);
  }
  void TearDown() override {
    SetRowFastPaths(true);
    SetWindowTargetProc(previous_);
    BumpWindowGeometryGeneration();
  }
  WindowTargetProc previous_ = nullptr;
};

// Draws a case onto a fresh fixture; answers the destination's pixels
// before and after.
std::pair<Surface, Surface> DrawCase(const Format& dst, const Format* src, Clip clip, const Case& c, uint32_t seed,
                                bool rows) {
  SetRowFastPaths(rows);
  // The source first; a window source of a window destination is a second
  // DC on the destination's own surface.
  std::unique_ptr<Canvas> source;
  // Building a second window Canvas would replace the surface the first one draws on, so window to
  // window uses one Canvas and an extra DC.
  bool shared = src && src->kind == Kind::Window && dst.kind == Kind::Window;
  // Another seed keeps the source different from the destination; with equal contents, operations
  // such as SRCINVERT could hide errors.
  if (src && !shared) source = std::make_unique<Canvas>(*src, seed + 1);
  Canvas target(dst, seed);
  HDC windowSource = shared ? CreateWindowDC(RowWindows::known, false, nullptr) : 0;
  HDC sourceDc = source ? source->dc() : windowSource;
  Prepare(target.dc());
  ApplyClip(target.dc(), clip);
  // Taken after the state and clip are set but before drawing, so the difference from the later
  // snapshot is the work of the case alone.
  Surface before = target.Pixels();
  c.draw(target.dc(), sourceDc);
  Surface after = target.Pixels();
  if (windowSource) ReleaseWindowDC(windowSource);
  SetRowFastPaths(true);
  return {std::move(before), std::move(after)};
}

TEST_F(GdiRowPaths, EveryCaseGivesTheBytesOfThePixelLoops) {
  const Format mono{"ddb1", Kind::Ddb, 1}, deep{"ddb32", Kind::Ddb, 32};
  std::vector<Case> cases = Cases();
  uint32_t seed = 1234;
  for (const Format& f : kFormats)
    for (Clip clip : kClips)
      for (const Case& c : cases) {
        // Each combination gets its own seed, but the fast and slow runs share it and so start
        // from equal pixels.
        ++seed;
        const Format* src = c.source == Source::None   ? nullptr
                            : c.source == Source::Mono ? &mono
                            : c.source == Source::Deep ? &deep
                                                       : &f;
        auto fast = DrawCase(f, src, clip, c, seed, true);
        auto slow = DrawCase(f, src, clip, c, seed, false);
        std::string where = std::string(f.name) + ", " + ClipName(clip) + ": " + c.name;
        // If the starting pixels differed, comparing the results would mean nothing, so the test
        // stops here.
        ASSERT_TRUE(fast.first.pixels == slow.first.pixels) << "the fixture differs, " << where;
        ASSERT_EQ(fast.second.width, slow.second.width) << where;
        // The first differing pixel, to say where.
        for (size_t i = 0; i < fast.second.pixels.size(); ++i)
          if (fast.second.pixels[i] != slow.second.pixels[i]) {
            ADD_FAILURE() << where << ": pixel (" << i % size_t(fast.second.width) << ", "
                          << i / size_t(fast.second.width) << ") rows " << std::hex << fast.second.pixels[i]
                          << " pixels " << slow.second.pixels[i];
            break;
          }
        // Checking the fast result is enough, because the loop above already reports any
        // difference from the slow one.
        if (clip == Clip::Empty) {
          EXPECT_TRUE(fast.second.pixels == fast.first.pixels) << "drawn outside the clip, " << where;
        }
      }
}

// One FillRects call fills what FillRect fills box by box, in every
// format and clip, with a solid and a hatched brush.
TEST_F(GdiRowPaths, FillRectsFillsWhatFillRectFillsBoxByBox) {
  const Case cases[][2] = {
      {{"FillRects solid", Source::None,
        [](HDC d, HDC) { FillRectsOf(d, CreateSolidBrush(RGB(200, 40, 90)), false); }},
       {"FillRect solid, box by box", Source::None,
        [](HDC d, HDC) { FillRectsOf(d, CreateSolidBrush(RGB(200, 40, 90)), true); }}},
      {{"FillRects hatched", Source::None,
        [](HDC d, HDC) { FillRectsOf(d, CreateHatchBrush(HS_DIAGCROSS, RGB(10, 40, 250)), false); }},
       {"FillRect hatched, box by box", Source::None,
        [](HDC d, HDC) { FillRectsOf(d, CreateHatchBrush(HS_DIAGCROSS, RGB(10, 40, 250)), true); }}}};
  uint32_t seed = 99;
  for (const Format& f : kFormats)
    for (Clip clip : kClips)
      for (const auto& pair : cases) {
        ++seed;
        // Both runs have the row paths on, so they differ only in one batched call against
        // separate FillRect calls.
        const auto batch = DrawCase(f, nullptr, clip, pair[0], seed, true);
        const auto each = DrawCase(f, nullptr, clip, pair[1], seed, true);
        EXPECT_TRUE(batch.second.pixels == each.second.pixels)
            << f.name << ", " << ClipName(clip) << ": " << pair[0].name;
      }
  // And nothing for no rectangles.
  EXPECT_EQ(FillRects(0, nullptr, 0, 0), 0);
}

// The fixtures are not idle: every case changes its destination where the
// clip lets it (but those that must leave it alone), so an equal result
// never comes from both paths doing nothing.
TEST_F(GdiRowPaths, EveryCaseDrawsSomething) {
  const Format deep{"ddb32", Kind::Ddb, 32}, mono{"ddb1", Kind::Ddb, 1};
  for (const Case& c : Cases()) {
    // The destination here is the 32-bit format, so a case that asks for the same format gets the
    // deep source as well.
    const Format* src = c.source == Source::Mono ? &mono : c.source == Source::None ? nullptr : &deep;
    auto drawn = DrawCase(deep, src, Clip::Complex, c, 77, true);
    // Works in both directions: ordinary cases must change some pixel, and cases marked unchanged
    // must change none.
    EXPECT_EQ(drawn.first.pixels == drawn.second.pixels, c.unchanged) << c.name;
  }
}

// A window source with a hidden part: the hidden pixels are not copied, in
// either path.
TEST_F(GdiRowPaths, WindowSourceWithAHoleCopiesOnlyWhatIsVisible) {
  const Format window{"window", Kind::Window, 32};
  const Format dib{"dib32", Kind::Dib32, 32};
  Case copy{"BitBlt from a window", Source::Same, [](HDC d, HDC src) { BitBlt(d, 0, 0, 48, 40, src, -2, 3, SRCCOPY); }};
  Case self{"BitBlt window to window", Source::Same,
            [](HDC d, HDC src) { BitBlt(d, 3, 1, 40, 36, src, 0, 4, SRCINVERT); }};
  for (Clip clip : kClips) {
    auto fast = DrawCase(dib, &window, clip, copy, 9, true);
    auto slow = DrawCase(dib, &window, clip, copy, 9, false);
    EXPECT_TRUE(fast.second.pixels == slow.second.pixels) << ClipName(clip);
    auto fastSelf = DrawCase(window, &window, clip, self, 10, true);
    auto slowSelf = DrawCase(window, &window, clip, self, 10, false);
    EXPECT_TRUE(fastSelf.second.pixels == slowSelf.second.pixels) << ClipName(clip);
  }
  // The hole of the source (window client 14..26 x 10..21) stayed as the
  // destination's fixture had it.
  auto drawn = DrawCase(dib, &window, Clip::None, copy, 9, true);
  int changedInHole = 0, changedOutside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Inverts the blit's offset: destination (x, y) reads client (x - 2, y + 3), so the hole
      // appears at destination x 16 to 27 and y 7 to 17.
      int sx = x - 2, sy = y + 3;  // source client point
      bool hidden = sx >= 14 && sx < 26 && sy >= 10 && sy < 21;
      bool changed = drawn.first.At(x, y) != drawn.second.At(x, y);
      (hidden ? changedInHole : changedOutside) += changed ? 1 : 0;
    }
  EXPECT_EQ(changedInHole, 0);
  // The visible source reaches 42 columns by 34 rows, 1428 pixels, less the 12 x 11 hole: 1296.
  // The limit leaves room for random pixels that happen to match.
  EXPECT_GT(changedOutside, 1000);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// The several-at-a-time fills and copies cover every count exactly: no
// pixel before or after the range changes, and a copy keeps 24 bits.
TEST(PixelRowHelpers, FillsAndCopiesCoverExactlyTheirCount) {
  // Counts from 0 to 37 take in the empty range and many leftover lengths after whole blocks, and
  // the starts shift the alignment by one pixel each. At most 2 + 37 = 39 of the 44 pixels are in
  // use, so untouched ones remain behind the range.
  for (size_t count = 0; count <= 37; ++count)
    for (size_t start = 0; start < 3; ++start) {
      std::vector<uint32_t> out(44, 0xAB000001u), in(44);
      // Every second input has its top byte set: in[1] is 0xFF102031 and must arrive as 0x102031.
      for (size_t i = 0; i < in.size(); ++i) in[i] = 0xFF000000u * (i % 2) + 0x00102030u + uint32_t(i);
      FillPixels(out.data() + start, count, 0x00C0FFEEu);
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i >= start && i < start + count ? 0x00C0FFEEu : 0xAB000001u) << count << " " << i;
      std::fill(out.begin(), out.end(), 0xAB000001u);
      // Reading from in[1] makes source and destination alignment differ for most starts. With
      // start 2, out[2] receives in[1].
      CopyColourPixels(out.data() + start, in.data() + 1, count);
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i >= start && i < start + count ? (in[i - start + 1] & 0xFFFFFFu) : 0xAB000001u)
            << count << " " << i;
    }
}

}  // namespace
}  // namespace host
