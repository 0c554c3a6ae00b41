/*
 * Paints the background behind the bar ruler and supplies helpers for the range to redraw, an
 * event's shown position and the content width. The background follows the current editor window:
 * a texture if one applies, else the plain window colour, else a drawn box. The width helper
 * converts through the time axis and then reads its shared last x, so no other conversion may come
 * between the two steps.
 */
#include "editors/common/ruler_strip.h"

#include <algorithm>

#include "editors/common/time_axis.h"
#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "host/gdi/syscolor.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/song_header.h"

namespace orvandel {

namespace {
constexpr uint16_t kRulerBoxStyle = 5;
}

void DrawRulerBackground(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef r(window);
  const bool white = window && (r.ViewByte(3) & kView3WhiteBackground);
  if (!white && UseBitmapSkins() && LoadBitmapDesc(&BackgroundTexture(1))) {
    DrawBackgroundTexture2(x, y, w, h, window ? r.ScrollX() : 0, 0);
    return;
  }
  if (white) {
    PushBackRgb();
    SetBackColorRgb(host::GetSysColor(host::COLOR_WINDOW));
    EraseBox(x, y, w, h);
    PopBackRgb();
    return;
  }
  DrawBox(x, y, w, h, kRulerBoxStyle);
}

PositionRange UnionRange(int32_t start, int32_t end, int32_t oldStart, int32_t oldEnd) {
  // Only the part between the two ends changed: old 100..300 and new 100..500 give 300..500.
  if (start == oldStart) return {std::min(end, oldEnd), std::max(end, oldEnd)};
  if (end == oldEnd) return {std::min(start, oldStart), std::max(start, oldStart)};
  return {std::min(start, oldStart), std::max(end, oldEnd)};
}

int32_t GetEventDisplayPosition(Ptr32 event, int32_t offset) {
  if (!event) return 0;
  int64_t position = int64_t{PositionOfWord(CellWord(event))} + offset;
  if ((CellStatus(event) & 0xF0) == kStatusLaunch && CurrentSong())
    position += int64_t{kBarOnePosition} - SongHeaderRef(CurrentSong()).StartOffset();
  // The sum is held in 64 bits until this clamp, so a large offset cannot wrap.
  position = std::clamp<int64_t>(position, 0, 0x7FFFFFFF);
  return static_cast<int32_t>(position) & ~0xFF;
}

void SetCachedWidthToSeqEnd(EditorWindowPtr window, Ptr32 sequenceHeader) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || !sequenceHeader) return;
  const int64_t end = int64_t{kBarOnePosition} + SequenceRef(sequenceHeader).Length();
  PositionToX(window, static_cast<int32_t>(std::min<int64_t>(end, kEndOfListPosition)));
  // LastX is read because PositionToX's own answer stops at 10000 pixels. Adding the scroll
  // cancels the scroll that the axis origin subtracted.
  const int64_t width = int64_t{w.ScrollX()} + LastX();
  w.SetCachedWidth(static_cast<uint32_t>(std::clamp<int64_t>(width, 0, 0x7FFFFFFF)));
}

}  // namespace orvandel
