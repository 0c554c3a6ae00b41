// The waveform box of a key's row: its cached one-bit picture, the dimmed
// copy outside the region, the region's frame, the region drag and the
// snap of the region's ends to zero crossings.  See wave_player_window.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/mouse_input.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "media/wave/peak_overview.h"
#include "media/wave/wave_player_interface.h"
#include "media/windows/wave_picture.h"
#include "media/windows/wave_player_layout.h"
#include "media/windows/wave_player_window.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/handle_memory.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

// The picture of the last waveform drawn: its key, its size and the
// overview it came from; freed when another row is drawn or an edit changes
// it.
struct WaveformCache {
  Handle picture = 0;
  int key = -1;
  int width = 0, height = 0;
  Handle overview = 0;
  int32_t frames = 0;
};
WaveformCache& WaveCache() {
  static WaveformCache cache;
  return cache;
}

// The blocks of an overview handle: the count its size holds, never more
// than its own count says.
WaveBlocks WaveBlocksOf(Handle overview) {
  WaveBlocks b;
  if (!overview) return b;
  const uint32_t size = GetHandleSize(overview);
  if (size < 8) return b;
  PeakOverviewRef view(HandleData(overview));
  const int32_t frames = view.Frames();
  if (frames <= 0) return b;
  const uint32_t claimed = (static_cast<uint32_t>(frames) + 255) / 256;
  b.count = std::min(claimed, (size - 8) / 2);
  b.pairs = reinterpret_cast<const int8_t*>(host::HostPtr(HandleData(overview) + 8));
  return b;
}

// The current region of a record, its length read as the rest of the file
// when it is 0 (the whole file).
WaveRegion WaveRegionOfRecord(WaveKeyRecordRef record) {
  WaveRegion r{record.RegionStart(), record.RegionLength()};
  ClampWaveRegion(record.FileFrames(), &r.start, &r.length);
  return r;
}

void DrawWaveOutOfMemory(int x, int y, int w, int h) {
  // The box filled, the text over it in the background colour.
  FillBox(x, y, w, h);
  Port().reverse = 1;
  DrawSmallTextKeepMode(x + 2, y, "Out of memory");
  Port().reverse = 0;
}

}  // namespace

bool WaveformCached(int* key) {
  if (key) *key = WaveCache().key;
  return WaveCache().picture != 0;
}

void FreeWaveformCache() {
  WaveformCache& c = WaveCache();
  if (c.picture) DisposeHandle(c.picture);
  c = WaveformCache{};
}

void DrawWaveDisplay(int key, WaveKeyRecordRef record, int x, int y, int w, int h, bool dragging) {
  // A box of 4 pixels or less has no inside to draw.
  if (w <= 4 || h <= 4 || !WaveRecordHasFile(record)) return;
  const int iw = w - 4, ih = h - 4;
  const int ix = x + 2, iy = y + 2;
  EraseBox(x, y, w, h);
  const WaveRegion region = WaveRegionOfRecord(record);
  const WaveRegionColumns cols = WaveRegionColumnsOf(record.FileFrames(), region.start, region.length, w);
  Handle overview = GetKeyOverview(key);
  const WaveBlocks blocks = WaveBlocksOf(overview);
  if (!overview || blocks.count == 0) {
    if (cols.end > cols.start) {
      OrGreyPattern(ix + cols.start, iy, cols.end - cols.start, ih);
      FrameBox(ix + cols.start, iy, cols.end - cols.start, ih);
    }
    return;
  }
  const uint32_t bytes = WavePictureBytes(iw, ih);
  if (bytes >= kWavePictureLimit) {
    FillBox(ix, iy, iw, ih);
    return;
  }
  WaveformCache& c = WaveCache();
  if (c.picture && (c.key != key || c.width != iw || c.height != ih || c.overview != overview ||
                    c.frames != record.FileFrames()))
    FreeWaveformCache();
  if (!c.picture) {
    Handle picture = NewHandle(bytes);
    if (!picture) {
      DrawWaveOutOfMemory(ix, iy, iw, ih);
      return;
    }
    // The file's columns: as many as its frames fill at f frames each.
    const int64_t fileColumns =
        (static_cast<int64_t>(std::max<int32_t>(0, record.FileFrames())) + cols.framesPerPixel - 1) / cols.framesPerPixel;
    const int columns = static_cast<int>(std::clamp<int64_t>(fileColumns, 0, iw));
    RenderWavePicture(blocks, columns, iw, ih, std::span<uint8_t>(host::HostPtr(HandleData(picture)), bytes));
    c = WaveformCache{picture, key, iw, ih, overview, record.FileFrames()};
  }
  const uint8_t* cached = host::HostPtr(HandleData(c.picture));
  const int stride = static_cast<int>(WavePictureStride(iw));
  const bool whole = cols.start <= 0 && cols.end >= iw;
  if (whole && !dragging) {
    DrawBitmapInverse(ix, iy, iw, ih, stride, cached, kRopSrcCopy);
  } else {
    std::vector<uint8_t> copy(cached, cached + bytes);
    DimWavePicture(cols.start, cols.end, dragging, iw, ih, copy);
    DrawBitmapInverse(ix, iy, iw, ih, stride, copy.data(), kRopSrcCopy);
  }
  if (cols.end > cols.start) FrameBox(ix + cols.start, iy, cols.end - cols.start, ih);
}

void SnapRegionToZeroCrossing(WaveKeyRecordRef record, int key, int ends) {
  if (!WaveRecordHasFile(record)) return;
  const int32_t frames = record.FileFrames();
  WaveRegion r = WaveRegionOfRecord(record);
  if (ends & 2) {
    const int32_t j = WaveSnapBackCount(r, frames);
    if (j > 0) {
      std::vector<int16_t> before(static_cast<size_t>(j) + 1);
      const int32_t code = ReadWaveSamples(key, r.start - j, j + 1, before.data());
      if (code != 0)
        ShowWavePlayerError(code, record);
      else
        r = SnapWaveStart(r, before);
    }
  }
  if (ends & 1) {
    const int32_t n = WaveSnapForwardCount(r, frames);
    if (n > 0) {
      std::vector<int16_t> after(static_cast<size_t>(n));
      const int32_t code = ReadWaveSamples(key, r.start + r.length, n, after.data());
      if (code != 0)
        ShowWavePlayerError(code, record);
      else
        r = SnapWaveEnd(r, after);
    }
  }
  record.SetRegionStart(r.start);
  record.SetRegionLength(r.length);
}

void WaveDisplayClick(int key, int boxX, int boxY, int boxW, int boxH) {
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  if (!WaveRecordHasFile(record) || boxW <= 4 || boxH <= 4) return;
  WindowRecord* window = CurrentWindowRecord();
  const int innerX = boxX + 2, innerY = boxY + 2, innerH = boxH - 4;
  WaveRegion region = WaveRegionOfRecord(record);
  const int32_t frames = record.FileFrames();
  const WaveRegionColumns cols = WaveRegionColumnsOf(frames, region.start, region.length, boxW);
  const WaveRegionHitAreas areas = WaveRegionHitAreasOf(cols, innerH);
  const InputState& in = Input();
  const WaveRegionPart part = WaveRegionPartAt(areas, innerH, in.mouseX - innerX, in.mouseY - innerY);
  if (part == WaveRegionPart::kNone) return;
  SetCursorShape(part == WaveRegionPart::kMiddle ? kCursorMove : kCursorSizeWe);
  auto redraw = [&](bool dragging) {
    if (!window || !window->window) return;
    // The row's fields (Start, Length) follow at once: the whole row.
    int rowHeight = 0;
    WavePlayerRowLayout(window, &rowHeight);
    const int top = WaveRowTop(key, rowHeight);
    host::RECT r{0, top, 30000, top + rowHeight};
    host::InvalidateRect(window->window, &r, host::FALSE);
    host::UpdateWindow(window->window);
    if (dragging) {
      // The drag lines are drawn over the row as the paint left it.
      DrawWaveDisplay(key, record, boxX, boxY, boxW, boxH, true);
    }
  };
  host::HWND previous = BeginMouseCapture(window);
  int lastX = in.mouseX;
  while (MouseButtons() != 0) {
    // Beyond the window's edges the content scrolls, and what it scrolled
    // counts as movement.
    int scroll = 0;
    if (window && window->window) {
      host::RECT client{};
      host::GetClientRect(window->window, &client);
      if (in.mouseX >= client.right) scroll = in.mouseX - client.right + 1;
      if (in.mouseX < 0) scroll = in.mouseX;
      if (EditorWindowPtr editor = FindEditorWindow(window); editor && scroll != 0) {
        EditorWindowRef e(editor);
        const int32_t before = e.ScrollX();
        e.SetScrollX(std::max<int32_t>(0, before + scroll));
        scroll = e.ScrollX() - before;
        if (scroll) host::InvalidateRect(window->window, nullptr, host::FALSE);
      } else {
        scroll = 0;
      }
    }
    const int d = in.mouseX - lastX + scroll;
    lastX = in.mouseX;
    if (d == 0) continue;
    const WaveRegion moved = MoveWaveRegion(part, region, d, cols.framesPerPixel, frames);
    if (moved.start == region.start && moved.length == region.length) continue;
    region = moved;
    record.SetRegionStart(region.start);
    record.SetRegionLength(region.length);
    redraw(true);
  }
  EndMouseCapture(previous);
  SnapRegionToZeroCrossing(record, key, 3);
  FreeWaveformCache();
  const int32_t code = AssignWaveKey(key, record, 1);
  if (code > 1) ShowWavePlayerError(code, record);
  SetCursorShape(kCursorArrow);
  redraw(false);
}

}  // namespace orvandel
