/*
 * Draws the ruler strip: the bar ruler, the inverted cycle and drop bands, the two sequence
 * handles, and grey over the parts outside the sequence. DrawTopRuler hands the strip to the
 * running walk as an item, and DrawLocatorRange redraws the part touched by a locator change; both
 * go through WalkRulerItem. Size, clip and window pass through the shared walk context, so code
 * that changes it must put it back. For the bands, the switches come from the display copies and
 * the positions from the engine's header.
 */
#include "editors/common/ruler_drawing.h"

#include <algorithm>

#include "editors/common/bar_ruler.h"
#include "editors/common/frames_3d.h"
#include "editors/common/kept_colors.h"
#include "editors/common/ruler_clicks.h"
#include "editors/common/ruler_strip.h"
#include "editors/common/time_axis.h"
#include "forms/color_records.h"
#include "forms/color_schemes.h"
#include "forms/editor_frame.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int kTopRulerWidth = 9999;
constexpr int kSkipCycleHeight = 3;
constexpr int kEndHandleWidth = 22;
constexpr int kEndHandleGap = 2;
// One more than the box width, so the 22 pixel box ends one pixel short of the sequence start.
constexpr int kStartHandleGap = 23;
constexpr uint16_t kHandleStyle = 0x4000;
constexpr int kDottedLineLeast = 20;
// Bit 0 for the cycle switch and bit 8 for the drop switch: 1 + 256.
constexpr uint16_t kBothDisplays = 257;
constexpr int32_t kOpenEnd = 0x7F000000;

// The routine item of the strip; its data is the shown sequence's header.
int DrawRulerItem(SpecItem*, int x, int y, DataPtr data) {
  DrawRuler(x, y, data ? host::ToAddr32(data) : 0);
  return 0;
}

RoutineItem& RulerRoutineItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, RulerClick, DrawRulerItem};
  return item;
}

// The x of an absolute song position in the window, held to what a box
// can take.
int XOfClock(EditorWindowPtr window, int64_t clock) {
  return ClockToX(window, static_cast<int32_t>(std::clamp<int64_t>(clock, 0, kOpenEnd)));
}

// A band between two positions over the given height; a range running
// backwards (a skip cycle) only 3 pixels high.
RulerBand BandOf(EditorWindowPtr window, int32_t start, int32_t end, int y, int h) {
  RulerBand b;
  b.shown = true;
  const int x0 = XOfClock(window, start), x1 = XOfClock(window, end);
  b.x = std::min(x0, x1);
  b.w = std::abs(x1 - x0);
  b.y = y;
  b.h = end < start ? std::min(h, kSkipCycleHeight) : h;
  // Low strips can ask for a negative height: at strip height 5 f is 0, and a cycle band shown
  // with a drop band gets f - 1 = -1. It becomes 0, which DrawRuler skips.
  b.h = std::max(b.h, 0);
  return b;
}

// The strip of the current window: its left, top and width (right of the
// track list, below the toolbar).
struct Strip {
  int x = 0, y = 0, w = 0, h = 0;
};
Strip StripOf(EditorWindowPtr window) {
  FrameRect box;
  GetContentRect(window, &box, kContentKeepTopRuler);
  return Strip{box.x, box.y, box.w, EditorFrameRef(window).HeaderHeight()};
}

}  // namespace

RulerBands RulerBandsOf(int stripHeight) {
  RulerBands b;
  // A strip 31 high gives f = 78 / 10 = 7 and g = 15. RulerHitBand gives 9 for the same strip, so
  // the two are not interchangeable.
  b.f = (3 * stripHeight - 15) / 10;
  b.g = 2 * b.f + 1;
  return b;
}

SeqHandleDragOffsets& SeqHandleDrag() {
  // One set shared by the whole program: DragSeqHandle writes it and clears it at the release, so
  // drawing can add it without asking whether a drag is running.
  static SeqHandleDragOffsets offsets;
  return offsets;
}

RulerLocatorBands LocatorBandsOf(EditorWindowPtr window, int, int y, int stripHeight) {
  RulerLocatorBands bands;
  SongPtr song = CurrentSong();
  if (!song || !EditorWindowRef(window).IsRecord()) return bands;
  SongHeaderRef engine(song);
  SongHeaderRef display = SongBlockRef(song).Display();
  const bool cycle = display.Cycle() != 0, drop = display.Punch() != 0;
  const RulerBands f = RulerBandsOf(stripHeight);
  const uint16_t both = static_cast<uint16_t>((cycle ? 1 : 0) | (drop ? 256 : 0));
  if (both == kBothDisplays) {
    // The two bands share the height: at 31 the cycle band takes 6 rows from y and the drop band 7
    // rows from y + 7, with one row free between them. Alone, the cycle band takes 15.
    bands.cycle = BandOf(window, engine.LeftLocator(), engine.RightLocator(), y, f.f - 1);
    bands.drop = BandOf(window, engine.PunchIn(), engine.PunchOut(), y + f.f, f.f);
  } else if (cycle) {
    bands.cycle = BandOf(window, engine.LeftLocator(), engine.RightLocator(), y, f.g);
  } else if (drop) {
    // Only the drop display: the range between the locators below F.
    bands.drop = BandOf(window, engine.LeftLocator(), engine.RightLocator(), y + f.f, f.f);
  }
  return bands;
}

void DrawRuler(int x, int y, Ptr32 sequenceHeader) {
  WalkContext& walk = Walk();
  EditorWindowPtr window = walk.currentWindow ? walk.currentWindow : CurrentEditorWindow();
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  const int h = w.HeaderHeight();
  const int width = walk.w;
  if (h <= 0 || width <= 0) return;
  const RulerBands f = RulerBandsOf(h);
  const SavedWalkClip saved;
  // Drawn before the clip is set, because its row lies just below the clip: at height 31 the line
  // is at 28 and the clip covers 2 to 27.
  if (walk.drawing) DrawEtchedHorizontal(x, y + h - 3, width);
  ClipRect(x, y + 2, width, h - 5);
  // The song state's colours for the strip only.
  const KeptColors kept;
  SetSongStateColors();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(width);
  walk.h = static_cast<int16_t>(std::max(0, h - 5));
  DrawBarRuler(window, x, y + 2, nullptr);
  walk.w = savedW;
  walk.h = savedH;
  if (h >= kDottedLineLeast) {
    // The pattern moves with the content.
    DrawingPort& port = Port();
    const uint16_t selector = port.patternLineSelector;
    // Only the low bit follows the scroll position, so odd and even scrolls select different
    // patterns: ScrollX 5 sets the bit, 6 clears it.
    port.patternLineSelector = static_cast<uint16_t>((selector & ~1u) | (w.ScrollX() & 1));
    DrawHLinePattern(x, y + f.g + 2, width);
    port.patternLineSelector = selector;
  }
  const RulerLocatorBands bands = LocatorBandsOf(window, x, y, h);
  for (const RulerBand* b : {&bands.cycle, &bands.drop}) {
    // Inverting needs the freshly drawn ruler beneath; a second inversion of the same pixels would
    // remove the band.
    if (b->shown && b->w > 0 && b->h > 0) InvertBox(b->x, b->y, b->w, b->h);
  }
  if (sequenceHeader) {
    const SeqHandleDragOffsets& drag = SeqHandleDrag();
    // Added in 64 bits and held between 0 and kOpenEnd before the cast, so a long sequence cannot
    // overflow.
    const int64_t end = int64_t{kBarOnePosition} + SequenceRef(sequenceHeader).Length() + drag.end;
    const int endX = PositionToX(window, static_cast<int32_t>(std::clamp<int64_t>(end, 0, kOpenEnd)));
    const int right = walk.clipRight;
    if (endX < right) OrGreyPattern(endX, y, right - endX, h - 3);
    DrawBox(endX + kEndHandleGap, y + 2, kEndHandleWidth, std::max(0, f.g - 3), kHandleStyle);
    const int64_t start = int64_t{kBarOnePosition} + drag.start;
    const int startX = PositionToX(window, static_cast<int32_t>(std::clamp<int64_t>(start, 0, kOpenEnd)));
    const int left = walk.clipLeft;
    if (startX > left) OrGreyPattern(left, y, startX - left, h - 3);
    DrawBox(startX - kStartHandleGap, y + 2, kEndHandleWidth, std::max(0, f.g - 3), kHandleStyle);
  }
}

SpecItem* RulerItem() { return RulerRoutineItem().spec(); }

namespace {
// The ruler item at x, y through the walk's end-item callback, or drawn
// directly (outside a walk, and for the redraws of the update pass, whose
// walk draws nothing).
void WalkRulerItem(EditorWindowPtr window, int x, int y, bool direct) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  // DrawRuler takes its width from here; the clip, not this value, ends the strip on the right.
  walk.w = kTopRulerWidth;
  walk.h = static_cast<int16_t>(std::max(0, w.HeaderHeight() - 1));
  const int32_t sequence = w.Sequence();
  Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  DataPtr data = header ? host::HostPtr(header) : nullptr;
  EndItemCallback end = direct ? nullptr : WalkEndItemCallback();
  if (end) end(RulerItem(), x, y, data);
  else DrawRulerItem(RulerItem(), x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}
}  // namespace

void DrawTopRuler(EditorWindowPtr window, int x, int y, SpecItem*) { WalkRulerItem(window, x, y, false); }

void DrawLocatorRange(int code, int32_t oldStart, int32_t oldEnd) {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorFrameRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !song || w.HeaderHeight() <= 0) return;
  SongHeaderRef engine(song);
  SongHeaderRef display = SongBlockRef(song).Display();
  const bool cycle = display.Cycle() != 0, drop = display.Punch() != 0;
  bool whole = code == 0;
  PositionRange range;
  if (code == CN_CYCLE) {
    range = {std::min(engine.LeftLocator(), engine.RightLocator()),
             std::max(engine.LeftLocator(), engine.RightLocator())};
    // With both switches on, or when the caller passes 1 for both old ends, the punch range is
    // redrawn as well.
    if ((cycle && drop) || (oldStart == 1 && oldEnd == 1)) {
      range.start = std::min(range.start, engine.PunchIn());
      range.end = std::max(range.end, engine.PunchOut());
    }
  } else if (!whole) {
    if (!cycle && !drop) return;
    // A zero at either old end stretches the redraw to the open end.
    if (oldStart == 0 || oldEnd == 0) oldEnd = kOpenEnd;
    // The old range is included so that its band disappears: 1000 to 5000 moved to 2000 to 6000
    // redraws 1000 to 6000.
    if (code == CN_PUNCH) range = UnionRange(engine.PunchIn(), engine.PunchOut(), oldStart, oldEnd);
    else range = UnionRange(engine.LeftLocator(), engine.RightLocator(), oldStart, oldEnd);
  }
  const Strip strip = StripOf(window);
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  Walk().drawing = 1;
  ClipRect(strip.x, strip.y, strip.w, strip.h);
  // The clip is narrowed only while the locators run forwards; for a skip cycle the whole strip is
  // redrawn.
  if (!whole && engine.RightLocator() >= engine.LeftLocator()) {
    const int x0 = XOfClock(window, range.start), x1 = XOfClock(window, range.end);
    ClipLeft(std::min(x0, x1));
    ClipRight(std::max(x0, x1) + 1);
  }
  WalkRulerItem(window, strip.x, strip.y, true);
  RestoreWalkContext(saved);
}

}  // namespace orvandel
