#include "editors/matrix/matrix_notes.h"

#include <algorithm>
#include <climits>

#include "editors/common/time_axis.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_key_axis.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/offscreen_buffer.h"
#include "platform/port_colours.h"
#include "platform/song_pointers.h"
#include "platform/window_native_state.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/note_reach.h"
#include "song/sequences.h"
#include "song/signature_state.h"

namespace orvandel {
namespace {

constexpr int kEmptyAreaSize = 9999;
constexpr int32_t kMinBarLength = 256;  // one tick
constexpr int kMostGridBars = 4000;
constexpr int kBeatLinesFromZoom = 14;
constexpr host::COLORREF kBarLineColour = 0x02A0A0A0;
constexpr host::COLORREF kBeatLineColour = 0x02D8D8D8;
constexpr host::COLORREF kOctaveLineColour = 0x02C0C0C0;

struct NotesState {
  MatrixWalkStats stats;
  NoteBarObserver observer = nullptr;
};
NotesState& S() {
  static NotesState state;
  return state;
}

// The form engine hands its click routines no place: a note's box is the
// walk's item box, the free content's press the mouse.
int ClickNote(SpecItem*, int, int, DataPtr data) {
  const WalkContext& walk = Walk();
  return MatrixNoteClick(data ? host::ToAddr32(data) : 0, walk.x, walk.y);
}
int ClickEmpty(SpecItem*, int, int, DataPtr) { return MatrixEmptyClick(Input().mouseX, Input().mouseY); }
int DrawNothing(SpecItem*, int, int, DataPtr) { return 0; }

RoutineItem& NoteItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickNote, DrawNothing};
  return item;
}
RoutineItem& EmptyItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickEmpty, DrawNothing};
  return item;
}

// Hands an item in a box of its own to the walk's end-item callback.
void Offer(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  EndItemCallback end = WalkEndItemCallback();
  if (!end) return;
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(std::clamp(w, 0, 0x7FFF));
  walk.h = static_cast<int16_t>(std::clamp(h, 0, 0x7FFF));
  end(item, x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}

// How far the notes of the shown list reach, measured once and kept by
// the window while no song was edited.
struct MatrixReachState {
  bool known = false;
  SongPtr song = 0;
  Ptr32 list = 0;
  uint32_t stamp = 0;
  NoteReach reach;
};

NoteReach ReachOf(EditorWindowPtr window, const CellSpan& span, Ptr32 list) {
  WindowNativeState* native = NativeStateOf(window);
  MatrixReachState* state = native ? &native->Part<MatrixReachState>() : nullptr;
  const uint32_t stamp = SongEditStamp();
  if (state && state->known && state->song == CurrentSong() && state->list == list && state->stamp == stamp)
    return state->reach;
  const NoteReach reach = MeasureNoteReach(span);
  if (state) *state = MatrixReachState{true, CurrentSong(), list, stamp, reach};
  return reach;
}

void ForgetReach(EditorWindowPtr window) {
  if (WindowNativeState* native = NativeStateOf(window)) native->Drop<MatrixReachState>();
}

}  // namespace

uint16_t NoteBarStyle(bool selected, bool whiteBackground) {
  if (whiteBackground) return selected ? kBarWhiteSelected : kBarWhiteUnselected;
  return selected ? kBarColouredSelected : kBarColouredUnselected;
}

VelocityLine VelocityLineOf(const NoteBar& bar) {
  VelocityLine line;
  if (bar.h <= 6) return line;
  line.x = bar.x + 4;
  const bool twoRows = !bar.whiteBackground && !bar.selected;
  line.firstRow = twoRows ? bar.y + 3 : bar.y + 4;
  line.rows = twoRows ? 2 : 1;
  const int64_t length = int64_t{std::max(0, bar.w - 8)} * std::clamp(bar.velocity, 0, 127) / 128 + 1;
  line.length = static_cast<int>(length);
  return line;
}

void DrawNoteBar(const NoteBar& bar) {
  const uint16_t colour = static_cast<uint16_t>(VelocityColourEntry(bar.velocity) << 8);
  PushTextRgb();
  PushBackRgb();
  if (bar.h > 3) {
    const int bx = bar.x + 2, by = bar.y + 2, bw = bar.w - 4, bh = bar.h - 3;
    SetBackColorFromTable(colour);
    // The fill: the velocity colour (the background) for an unselected
    // bar, the text colour for a selected one; then the style's frame.
    if (bar.selected) FillBox(bx, by, bw, bh);
    else EraseBox(bx, by, bw, bh);
    DrawBox(bx, by, bw, bh, static_cast<uint16_t>(NoteBarStyle(bar.selected, bar.whiteBackground) & ~0x1F));
    const VelocityLine line = VelocityLineOf(bar);
    if (line.length > 0) {
      // On a selected (text-coloured) bar the line takes the velocity colour.
      if (bar.selected) SetTextColorFromTable(colour);
      for (int r = 0; r < line.rows; ++r) DrawHLine(line.x, line.firstRow + r, line.length);
    }
  } else {
    if (!bar.selected) SetTextColorFromTable(colour);
    else ResetTextColor();
    FillBox(bar.x, bar.y, bar.w, bar.h - 1);
  }
  PopBackRgb();
  PopTextRgb();
}

MatrixWalkStats& LastMatrixWalk() { return S().stats; }
void SetNoteBarObserver(NoteBarObserver observer) { S().observer = observer; }
SpecItem* MatrixNoteItem() { return NoteItem().spec(); }
SpecItem* MatrixEmptyItem() { return EmptyItem().spec(); }

bool IsOffscreenPass(uint16_t flags) { return flags == kMatrixOffscreenErase || flags == kMatrixOffscreenPass; }

void DrawMatrixNotes(EditorWindowPtr window, int x, int y, int32_t sequence, uint16_t flags, bool margins) {
  MatrixWalkStats& stats = S().stats;
  stats = MatrixWalkStats{};
  EditorWindowRef w(window);
  if (!window) return;
  WalkContext& walk = Walk();
  const bool drawing = walk.drawing != 0;
  const int width = walk.w, height = walk.h;
  // The content passes (erase or not, then every note) go through the
  // port's offscreen buffer, so that the window does not flicker.
  struct Offscreen {
    bool held;
    ~Offscreen() {
      if (held) EndOffscreen();
    }
  } offscreen{drawing && IsOffscreenPass(flags) && BeginOffscreen()};
  if (drawing) {
    if (flags & 0x0001) EraseBox(x, y, width, height);
    if (flags & kMatrixDrawGrid) DrawLaneGrid(window, x, y);
  } else {
    Offer(MatrixEmptyItem(), x, y, kEmptyAreaSize, kEmptyAreaSize, nullptr);
  }
  Ptr32 events = sequence >= 0 ? SeqEvents(sequence) : 0;
  if (!events) return;
  const bool notes = (flags & kMatrixDrawNotes) != 0 || !drawing;
  const bool selected = (flags & kMatrixDrawSelected) != 0;
  if (!notes && !selected) return;
  const int h = MatrixRowHeight(window);
  const int margin = margins ? kMatrixClipMargin : 0;
  const int64_t clipTop = int64_t{walk.clipTop} - margin, clipBottom = int64_t{walk.clipBottom} + margin;
  const int64_t clipLeft = int64_t{walk.clipLeft} - margin, clipRight = int64_t{walk.clipRight} + margin;
  const bool white = (w.ViewByte(3) & kMatrixWhiteBackground) != 0;
  const int32_t rowsTop = y - w.ScrollY();
  const CellSpan span = ListSpan(events);
  const Ptr32 first = SkipContinuations(span, events);
  // The walk starts at the first note that can reach the clip: the first
  // event at or after the clip's left edge less the longest note (two
  // pixels and a tick to spare for the rounding of the time axis).
  NoteReach reach = ReachOf(window, span, events);
  const int64_t leftPosition = int64_t{XToPosition(window, static_cast<int32_t>(std::max<int64_t>(clipLeft - 2, INT32_MIN)))};
  const int64_t from = leftPosition - reach.longest - kMinBarLength;
  const Ptr32 start = from <= 0 ? first
                      : FirstEventFromPosition(span, first, reach.end, static_cast<int32_t>(std::min<int64_t>(from, INT32_MAX)));
  bool longer = false;
  // Draws or registers the notes from `begin` up to `stop` (or the first
  // note right of the clip); answers false when it met that note.
  auto walkNotes = [&](Ptr32 begin, Ptr32 stop) {
    for (Ptr32 c = begin; c != stop && !IsListEnd(span, c); c = NextEvent(span, c)) {
      ++stats.visited;
      EventCellRef cell(c);
      const uint8_t status = cell.Status();
      const uint16_t data = cell.Data();
      const bool isSelected = (data & kSelectedBit) != 0;
      const bool noteOn = (status & 0xF0) == 0x90 && Data2OfWord(data) > 0;
      if (!((noteOn && notes) || (isSelected && selected))) continue;
      if ((status & 0xF0) != 0x90) continue;  // only notes have a bar
      const int pitch = Data1OfWord(data);
      const int64_t rowY = int64_t{rowsTop} + (127 - pitch) * h;
      if (rowY + h <= clipTop || rowY >= clipBottom) continue;
      const int32_t position = PositionOfWord(cell.Word());
      const int32_t x0 = PositionToX(window, position);
      if (x0 > clipRight) {
        stats.endedPastClip = true;
        return false;
      }
      // The length cell behind the first cell.
      const Ptr32 lengthCell = c + 6;
      if (!span.Holds(lengthCell)) continue;
      const uint32_t lengthWord = CellWord(lengthCell);
      if (!IsContinuationWord(lengthWord) || lengthWord == kNoLengthCell) continue;
      const int32_t length = NoteLengthOfCell(lengthWord);
      if (length > reach.longest) longer = true;
      const int64_t end = int64_t{position} + length;
      const int32_t x1 = PositionToX(window, static_cast<int32_t>(std::min<int64_t>(end, kEndOfListPosition)));
      if (x1 < clipLeft) continue;
      NoteBar bar;
      bar.x = x0;
      bar.y = static_cast<int>(rowY);
      bar.w = std::max(1, x1 - x0);
      bar.h = h;
      bar.velocity = Data2OfWord(data);
      bar.selected = isSelected;
      bar.whiteBackground = white;
      ++stats.drawn;
      if (drawing) {
        DrawNoteBar(bar);
        if (S().observer) S().observer(bar, c);
      } else {
        Offer(MatrixNoteItem(), bar.x, bar.y, bar.w, bar.h, host::HostPtr(c));
      }
    }
    return true;
  };
  walkNotes(start, 0);
  // A note longer than the measure knew was changed behind the edit count's
  // back: the notes before the start are walked too, and the list is
  // measured again on the next redraw.
  if (longer) {
    ForgetReach(window);
    if (start != first) walkNotes(first, start);
  }
}

void DrawLaneGrid(EditorWindowPtr window, int x, int y) {
  if (!window) return;
  const WalkContext& walk = Walk();
  const int height = walk.h;
  const int right = walk.clipRight;
  const int32_t sequence = EditorWindowRef(window).Sequence();
  const bool beats = EditorWindowRef(window).ZoomH() <= kBeatLinesFromZoom;
  PushTextRgb();
  // Bar by bar from the bar that holds the content's left edge, each with
  // the time signature in force there (a damaged signature counts as a
  // bar of at least one tick).
  const int32_t left = std::max(XToPosition(window, x), kBarOnePosition);
  SignatureState st;
  GetSignatureState(left, sequence, st);
  int64_t bar = st.start + (left - st.start) / std::max(st.barLength, kMinBarLength) * std::max(st.barLength, kMinBarLength);
  for (int guard = 0; guard < kMostGridBars && bar < kEndOfListPosition; ++guard) {
    GetSignatureState(static_cast<int32_t>(bar), sequence, st);
    const int32_t barLength = std::max(st.barLength, kMinBarLength);
    const int32_t beat = std::clamp(st.beatLength, kMinBarLength, barLength);
    const int32_t bx = PositionToX(window, static_cast<int32_t>(bar));
    if (bx > right) break;
    for (int64_t at = bar; at < bar + barLength; at += beats ? beat : barLength) {
      const int32_t lx = PositionToX(window, static_cast<int32_t>(std::min<int64_t>(at, kEndOfListPosition)));
      if (lx > right) break;
      if (lx < x) continue;
      SetTextColorRgb(at == bar ? kBarLineColour : kBeatLineColour);
      DrawVLine(lx, y, height);
    }
    bar += barLength;
  }
  // The octave lines: above every C.
  SetTextColorRgb(kOctaveLineColour);
  for (int pitch = 0; pitch < kMatrixPitches; pitch += 12) {
    const int32_t ly = PitchRowY(window, y, pitch) + MatrixRowHeight(window) - 1;
    if (ly >= y && ly < y + height) DrawHLine(x, ly, std::max(0, right - x));
  }
  PopTextRgb();
}

}  // namespace orvandel
