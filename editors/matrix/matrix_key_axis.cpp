/*
 * Converts between pitches and pixel rows and works out the vertical scroll that brings a note
 * into view. Rows run downwards from the highest pitch; going from pitch to window y subtracts the
 * scroll, and going from y to pitch adds it back. The scrolling functions look up a note-on, pass
 * its pitch to PitchScrollTarget and leave the window alone when the answer is negative.
 */
#include "editors/matrix/matrix_key_axis.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "platform/editor_services.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr int kVelocityColours[8] = {7, 10, 12, 14, 17, 21, 23, 1};
constexpr uint8_t kNoteOnNibble = 0x90;

bool IsNoteOnCell(EventCellRef cell) {
  // In MIDI a note-on with velocity 0 ends a note, so it does not count here.
  return (cell.Status() & 0xF0) == kNoteOnNibble && Data2OfWord(cell.Data()) > 0;
}

// Floor division for a y above the first row.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int MatrixContentHeight(EditorWindowPtr window) { return kMatrixPitches * MatrixRowHeight(window); }

int32_t PitchRowOffset(EditorWindowPtr window, int pitch) {
  return (kMatrixPitches - 1 - std::clamp(pitch, 0, kMatrixPitches - 1)) * MatrixRowHeight(window);
}

int32_t PitchRowY(EditorWindowPtr window, int top, int pitch) {
  const int32_t scroll = window ? EditorWindowRef(window).ScrollY() : 0;
  return top - scroll + PitchRowOffset(window, pitch);
}

int PitchAtY(EditorWindowPtr window, int top, int y) {
  const int32_t scroll = window ? EditorWindowRef(window).ScrollY() : 0;
  const int64_t offset = int64_t{y} - top + scroll;
  // The offset is clamped while still 64 bits wide, so the narrowing cast cannot overflow. One
  // pixel above the rows gives row -1, hence pitch 128, which the last clamp turns into 127.
  const int32_t row = FloorDiv(static_cast<int32_t>(std::clamp<int64_t>(offset, -(1 << 20), 1 << 20)),
                               MatrixRowHeight(window));
  return std::clamp(kMatrixPitches - 1 - row, 0, kMatrixPitches - 1);
}

int PitchAtY(EditorWindowPtr window, int y) {
  FrameRect box;
  GetContentRect(window, &box, 0);
  return PitchAtY(window, box.y, y);
}

// Each entry covers 16 velocities: 100 >> 4 is 6, which picks 23.
int VelocityColourEntry(int velocity) { return kVelocityColours[std::clamp(velocity, 0, 127) >> 4]; }

int32_t PitchScrollTarget(int32_t scroll, int32_t visible, int rowHeight, int pitch) {
  const int32_t e = (kMatrixPitches - 1 - std::clamp(pitch, 0, kMatrixPitches - 1)) * rowHeight;
  if (e >= scroll && int64_t{e} + rowHeight <= int64_t{scroll} + visible) return -1;
  // With rows of 10, 200 visible and scroll 0, pitch 60 has e = 670 and the target is 670 - 95 =
  // 575. The floor of 0 keeps -1 free to mean "already visible".
  return std::max<int32_t>(0, e - (visible - rowHeight) / 2);
}

int32_t MatrixVisibleHeight(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.Panes() != 0 && w.FirstPaneSize() > 0) return w.FirstPaneSize();
  FrameRect box;
  GetContentRect(window, &box, 0);
  return std::max(0, box.h);
}

Ptr32 FirstNoteOn(Ptr32 events, bool selectedOnly) {
  if (!events) return 0;
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    EventCellRef cell(c);
    if (IsNoteOnCell(cell) && (!selectedOnly || cell.Selected())) return c;
  }
  return 0;
}

int ScrollToPitch(EditorWindowPtr window, Ptr32 events, int pitch, bool animate) {
  if (!window) return 0;
  if (events) {
    // With a list, the incoming pitch only decides whether a selected note is preferred; its value
    // is then replaced by the note's.
    Ptr32 note = pitch != 0 ? FirstNoteOn(events, true) : 0;
    if (!note) note = FirstNoteOn(events, false);
    if (!note) return 0;
    pitch = Data1OfWord(CellData(note));
  }
  EditorWindowRef w(window);
  const int32_t target = PitchScrollTarget(w.ScrollY(), MatrixVisibleHeight(window), MatrixRowHeight(window), pitch);
  if (target < 0) return 0;
  // ScrollEditorBy is given a distance, SetScrollY the absolute position.
  if (animate) ScrollEditorBy(window, 1, target - w.ScrollY());
  else w.SetScrollY(target);
  return 1;
}

void ScrollTemplateToFirstNote(EditorWindowPtr templateWindow, int32_t sequence) {
  if (!templateWindow || sequence < 0) return;
  Ptr32 events = SeqEvents(sequence);
  Ptr32 note = FirstNoteOn(events, false);
  if (!note) return;
  EditorWindowRef w(templateWindow);
  // A template has no content box yet: its window height less the header.
  const int32_t visible = std::max(0, w.Height() - EditorFrameRef(templateWindow).HeaderHeight());
  const int32_t target =
      PitchScrollTarget(w.ScrollY(), visible, MatrixRowHeight(templateWindow), Data1OfWord(CellData(note)));
  if (target >= 0) w.SetScrollY(target);
}

}  // namespace orvandel
