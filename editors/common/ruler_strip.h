// The ruler strip's drawing above the content of the windows with a time
// axis: the background of the bar ruler and of a score staff's ruler.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// View byte 3 bit 0x10: the window has a white background.
inline constexpr uint8_t kView3WhiteBackground = 0x10;

// The second background texture aligned to the current window's scroll
// position, unless the window has a white background or skins are off;
// without a texture the box gets box style 5 (a white-background window
// its system window colour).
void DrawRulerBackground(int x, int y, int w, int h);

// The range a locator change redraws: with an equal start the span between
// the two ends, with an equal end the span between the two starts, else
// from the smaller start to the larger end.
struct PositionRange {
  int32_t start = 0, end = 0;
  bool operator==(const PositionRange&) const = default;
};
PositionRange UnionRange(int32_t start, int32_t end, int32_t oldStart, int32_t oldEnd);
// An event's position + offset, low 8 bits cleared; a Launch counts from
// the song start (minus the song's start offset, plus bar 1).
int32_t GetEventDisplayPosition(Ptr32 event, int32_t offset);
// The cached content width becomes the scroll x plus the x of the
// sequence's end (bar 1 + its length).
void SetCachedWidthToSeqEnd(EditorWindowPtr window, Ptr32 sequenceHeader);

}  // namespace orvandel
