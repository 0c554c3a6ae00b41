/*
 * Draws the system cursors, builds cursors from bit planes, and holds the current cursor and its
 * show count. A cursor is an IconImage of two planes: a black mask pixel is replaced by the colour
 * plane, a white one keeps the background where the colour is black and inverts it where the
 * colour is white. LoadCursor draws a system cursor once and then reuses its handle.
 * SurfaceWithCursor combines the current handle and the show count to paint the cursor onto a copy
 * of a surface.
 */
#include "host/gdi/cursor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>

#include "host/gdi/gdi_object.h"

namespace host {
namespace {

std::atomic<HCURSOR> current{0};
std::atomic<int> showCount{0};

// Draws a system cursor into 32 x 32 planes.  'X' black, '#' white,
// 'I' inverted, anything else transparent.
class Planes {
 public:
  // A white mask over black colour leaves every pixel transparent until something is put there.
  Planes() : mask(32, 32, 0xFFFFFF), color(32, 32, 0) {}
  void Put(int x, int y, char kind) {
    // Pixels outside the planes are dropped, so drawings and line borders may run over the edge.
    if (x < 0 || y < 0 || x >= 32 || y >= 32) return;
    switch (kind) {
      case 'X': mask.At(x, y) = 0, color.At(x, y) = 0; break;
      case '#': mask.At(x, y) = 0, color.At(x, y) = 0xFFFFFF; break;
      case 'I': mask.At(x, y) = 0xFFFFFF, color.At(x, y) = 0xFFFFFF; break;
      default: break;
    }
  }
  // Each row ends at its terminating zero, and n must not exceed the number of rows given.
  void Art(const char* const* rows, int n, int x0, int y0) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; rows[y][x]; ++x) Put(x0 + x, y0 + y, rows[y][x]);
  }
  // A black line with a white border (drawn first).
  void Line(int x0, int y0, int x1, int y1) {
    // The whole white border is laid before any black, so the border of a later point cannot cover
    // the line's core.
    for (char kind : {'#', 'X'}) {
      int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
      for (int i = 0; i <= n; ++i) {
        // Takes one step per pixel along the longer axis: (16,4) to (10,10) has n = 6 and moves
        // one pixel each way per step. When both ends coincide n is 0, and the test avoids
        // dividing by it.
        int x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
        if (kind == '#') {
          // Pixels already drawn, whose mask is 0, are left alone, so a second stroke's border
          // does not cut into the first where they meet. The clamp only keeps the read inside the
          // plane; Put drops what lies outside.
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (mask.At(std::clamp(x + dx, 0, 31), std::clamp(y + dy, 0, 31)) != 0) Put(x + dx, y + dy, '#');
        } else {
          Put(x, y, 'X');
        }
      }
    }
  }
  Surface mask;
  Surface color;
};

// The tip is at the top left, matching the hotspot (0, 0); the 19 rows must agree with the count
// passed to Art.
const char* kArrow[] = {
    "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......", "X####X......",
    "X#####X.....", "X######X....", "X#######X...", "X########X..", "X#####XXXXX.", "X##X##X.....",
    "X#X.X##X....", "XX..X##X....", "X....X##X...", ".....X##X...", "......X##X..", "......X##X..",
    ".......XX...",
};

IconImage SystemCursor(int id) {
  Planes p;
  POINT hot{0, 0};
  switch (id) {
    case 32513:  // I-beam, inverting
      for (int y = 8; y < 24; ++y) p.Put(16, y, 'I');
      for (int x = 13; x <= 19; ++x) {
        // The stem's column is left out of both end bars.
        if (x == 16) continue;
        p.Put(x, 7, 'I');
        p.Put(x, 24, 'I');
      }
      hot = POINT{16, 16};
      break;
    case 32514: {  // hourglass
      static const char* glass[] = {
          "XXXXXXXXXXXX", "X##########X", ".X########X.", "..X######X..", "...X####X...", "....X##X....",
          "....X##X....", "...X####X...", "..X######X..", ".X########X.", "X##########X", "XXXXXXXXXXXX",
      };
      p.Art(glass, 12, 10, 10);
      hot = POINT{16, 16};
      break;
    }
    case 32515:  // cross
      p.Line(16, 6, 16, 26);
      p.Line(6, 16, 26, 16);
      hot = POINT{16, 16};
      break;
    case 32516:  // up arrow
      p.Line(16, 4, 16, 27);
      p.Line(16, 4, 10, 10);
      p.Line(16, 4, 22, 10);
      hot = POINT{16, 4};
      break;
    case 32642:  // north-west to south-east
      // The long stroke comes first, then two short ones from each end form the arrowheads; the
      // other double arrows are built the same way.
      p.Line(8, 8, 24, 24), p.Line(8, 8, 8, 14), p.Line(8, 8, 14, 8), p.Line(24, 24, 24, 18), p.Line(24, 24, 18, 24);
      hot = POINT{16, 16};
      break;
    case 32643:  // north-east to south-west
      p.Line(24, 8, 8, 24), p.Line(24, 8, 18, 8), p.Line(24, 8, 24, 14), p.Line(8, 24, 14, 24), p.Line(8, 24, 8, 18);
      hot = POINT{16, 16};
      break;
    case 32644:  // west-east
      p.Line(5, 16, 27, 16), p.Line(5, 16, 10, 11), p.Line(5, 16, 10, 21), p.Line(27, 16, 22, 11), p.Line(27, 16, 22, 21);
      hot = POINT{16, 16};
      break;
    case 32645:  // north-south
      p.Line(16, 5, 16, 27), p.Line(16, 5, 11, 10), p.Line(16, 5, 21, 10), p.Line(16, 27, 11, 22), p.Line(16, 27, 21, 22);
      hot = POINT{16, 16};
      break;
    case 32640:
    case 32646:  // four ways
      p.Line(16, 5, 16, 27), p.Line(5, 16, 27, 16);
      p.Line(16, 5, 12, 9), p.Line(16, 5, 20, 9), p.Line(16, 27, 12, 23), p.Line(16, 27, 20, 23);
      p.Line(5, 16, 9, 12), p.Line(5, 16, 9, 20), p.Line(27, 16, 23, 12), p.Line(27, 16, 23, 20);
      hot = POINT{16, 16};
      break;
    case 32648:  // no: a ring with a bar
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          // Measures from the pixel's centre to the middle at (16, 16). Distances 8 to 11 are
          // black, and a one-pixel white rim lies on either side.
          double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
          if (d <= 11 && d >= 8) p.Put(x, y, 'X');
          else if (d <= 12 && d >= 7) p.Put(x, y, '#');
        }
      p.Line(10, 10, 22, 22);
      hot = POINT{16, 16};
      break;
    case 32641:  // icon: an empty square
      for (int k = 8; k < 24; ++k) p.Put(k, 8, 'X'), p.Put(k, 23, 'X'), p.Put(8, k, 'X'), p.Put(23, k, 'X');
      hot = POINT{16, 16};
      break;
    default:  // arrow (also hand, app-starting and help)
      p.Art(kArrow, 19, 0, 0);
      // Adds a small mark beside the arrow, in columns 13 to 17 and rows 1 to 7.
      if (id == 32651) {
        static const char* mark[] = {"XXXXX", "X###X", "XXX#X", "..X#X", "..XXX", "..X#X", "..XXX"};
        p.Art(mark, 7, 13, 1);
      }
      break;
  }
  IconImage img;
  img.width = img.height = 32;
  img.hotspot = hot;
  // Marks the image as a cursor, so that its hotspot is used rather than its centre.
  img.icon = false;
  img.mask = std::move(p.mask);
  img.color = std::move(p.color);
  return img;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  // A number in place of a name, with no instance, asks for a system cursor; anything else goes to
  // LoadImage.
  if (IS_INTRESOURCE(name) && !instance) {
    WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    bool known = (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647);
    if (!known) return 0;
    static std::map<WORD, HCURSOR> system;
    GdiLock lock(GdiMutex());
    // The lock covers both the map and the first creation, so two threads asking for one id get
    // the same handle.
    HCURSOR& h = system[id];
    if (!h) h = AddIconImage(SystemCursor(id), true);
    return h;
  }
  return HCURSOR(LoadImage(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED));
}

HCURSOR CreateCursor(HINSTANCE, int xHot, int yHot, int width, int height, const void* andPlane, const void* xorPlane) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andPlane || !xorPlane) return 0;
  IconImage img;
  img.width = width;
  img.height = height;
  img.icon = false;
  // Keeps the hotspot on the image: for width 32, an xHot of 40 becomes 31.
  img.hotspot = POINT{std::clamp(xHot, 0, width - 1), std::clamp(yHot, 0, height - 1)};
  // Rows are padded to whole 16-bit words, so a width of 17 takes 4 bytes.
  size_t rowBytes = size_t((width + 15) / 16) * 2;
  auto plane = [&](const void* bits) {
    const auto* b = static_cast<const uint8_t*>(bits);
    Surface s(width, height, 0);
    // The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 of the row, shifted
    // right by 5.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) s.At(x, y) = ((b[size_t(y) * rowBytes + size_t(x / 8)] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
    return s;
  };
  img.mask = plane(andPlane);
  img.color = plane(xorPlane);
  return AddIconImage(std::move(img), false);
}

BOOL DestroyCursor(HCURSOR cursor) {
  // Clears the current cursor first, so that GetCursor does not go on answering a destroyed
  // handle.
  if (cursor == current.load()) current.store(0);
  return DestroyIcon(cursor);
}

HCURSOR CopyCursor(HCURSOR cursor) {
  IconImage img;
  if (!GetIconImage(cursor, &img)) return 0;
  // Copying an icon's handle therefore gives a cursor.
  img.icon = false;
  return AddIconImage(std::move(img), false);
}

HCURSOR SetCursor(HCURSOR cursor) {
  IconImage probe;
  // An unknown handle changes nothing and the answer is the cursor still in use. 0 is accepted and
  // leaves no cursor set.
  if (cursor && !GetIconImage(cursor, &probe)) return current.load();
  return current.exchange(cursor);
}

HCURSOR GetCursor() { return current.load(); }

// The atomic calls answer the old count, so the step is applied again to return the new one.
int ShowCursor(BOOL show) { return show ? showCount.fetch_add(1) + 1 : showCount.fetch_sub(1) - 1; }

// Calls nest: from 0, two hides give -2, and it takes two shows to make the cursor visible again.
bool IsCursorShown() { return showCount.load() >= 0; }

Surface SurfaceWithCursor(const Surface& surface, POINT position) {
  // The caller's surface is never drawn on; if the cursor is hidden or has no image, the plain
  // copy is returned.
  Surface copy = surface;
  IconImage img;
  if (!IsCursorShown() || !GetIconImage(GetCursor(), &img)) return copy;
  POINT hot = img.icon ? POINT{img.width / 2, img.height / 2} : img.hotspot;
  // Places the hotspot, not the corner, at position: with a hotspot of (16, 16) and position (100,
  // 50), drawing starts at (84, 34).
  DrawIconImage(copy, img, position.x - hot.x, position.y - hot.y);
  return copy;
}

}  // namespace host
