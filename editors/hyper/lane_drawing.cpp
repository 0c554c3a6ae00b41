/*
 * Edits a controller lane in song memory and then draws it, both in one call. DrawHyperLane,
 * DrawLaunchHyper and DrawSequenceHyper all end in DrawHyperLaneShifted, which first replaces a
 * range or inserts a ramp and only then looks up the events to draw, so the picture shows the
 * edited state. FigureLane turns those events into lines and handles; in the Arrange window a
 * background of notes and foreign controllers goes beneath them. Drawing depends on the current
 * editor window and on the clip in the walk context. Counts of what was drawn collect in one
 * static record.
 */
#include "editors/hyper/lane_drawing.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/hyper/lane_definition.h"
#include "editors/hyper/lane_editing.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/offscreen_buffer.h"
#include "platform/port_colours.h"
#include "platform/text.h"
#include "platform/window_types.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr int kValueInset = 3;       // the value area starts 3 pixels below the box's top
constexpr int kLabelInset = 2;       // the label's x inside the box
constexpr int kNoteGroupColumns = 5;  // background notes: a group of columns ...
constexpr int kNotesPerGroup = 2;     // ... shows at most two marks
constexpr int kDotSpacing = 3;        // controller dots of one number lie 3 pixels apart at least
constexpr int kHandleSize = 4;
constexpr int kLabelFont = 101;       // the small font of the Launch boxes' contents

// One record for the whole program. DrawHyperLaneShifted clears it and the drawing helpers add to
// it, so a helper called on its own adds to the counts of the last drawing.
LaneDrawStats& Stats() {
  static LaneDrawStats stats;
  return stats;
}

bool InArrange(EditorWindowPtr window) {
  if (!window) return false;
  const EditorWindowRef w(window);
  return w.Type() == WT_ARRANGE;
}

// The colour word of a lane's colour entry for the colour calls.
uint16_t LaneColourWord(const LaneEvent& lane) {
  // The colour entry goes into the high byte: entry 11 becomes 0x0B00.
  return static_cast<uint16_t>(LaneColour(lane, HyperColourTable()) << 8);
}

// Adding or taking off a shift can pass the 32-bit range, so positions are worked out in 64 bits
// and held at the nearest limit here instead of wrapping round.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void DrawFigure(const LaneFigure& figure) {
  for (const LaneLine& l : figure.lines) DrawLineTo(l.x0, l.y0, l.x1, l.y1);
  for (const LaneLine& h : figure.handles) FillBox(h.x0, h.y0, kHandleSize, kHandleSize);
  Stats().lines = static_cast<int>(figure.lines.size());
  Stats().handles = static_cast<int>(figure.handles.size());
}

// The value in the info line: the template at the edited position with
// the edited value, "Hyper Draw" before it.
void ShowLaneInfo(const LaneEvent& lane, int32_t position, int value) {
  // Without memory for the template nothing is shown. The template lives only for this call and
  // its destructor frees the handle after the info line is finished.
  LaneTemplate templ(lane);
  if (!templ.Event()) return;
  templ.SetValue(std::clamp(value, 0, 127));
  SetLaneEventPosition(templ.Event(), position);
  BeginInfoLineDrawing();
  ShowInfoText(Text("Hyper Draw"), templ.Event());
  EndInfoLineDrawing();
}

// The end of a sequence's events (the range of flag kLaneFlagToEnd).
int32_t LastEventPosition(int32_t sequence) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  const CellSpan span = ListSpan(events);
  // Looks at all events, not only the lane's. The caller takes the larger of this and its own
  // `to`, so the flag can only lengthen the range.
  int32_t last = 0;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c))
    last = std::max(last, PositionOfWord(CellWord(c)));
  return last;
}

}  // namespace

uint8_t* HyperColourTable() {
  // Starts all zero, so LaneColour uses its colour by controller until entries are written.
  static std::array<uint8_t, kLaneColourEntries> table{};
  return table.data();
}

int32_t LaneShiftOfLaunch(Ptr32 launch) {
  if (!launch) return 0;
  // A Launch shown exactly at kBarOnePosition gives shift 0.
  return LaunchShownPosition(PositionOfWord(EventCellRef(launch).Word())) - kBarOnePosition;
}

LaneDrawStats& LastLaneDrawing() { return Stats(); }

void DrawLaneLabel(const LaneEvent& lane, int firstValue, int x, int y, int w, int h) {
  Stats().label = true;
  const std::string label = LaneLabel(lane);
  const int savedFont = Port().fontSizeIndex;
  SetFontSize(kLabelFont);
  const int line = std::max<int>(Port().lineHeight, 1);
  // The label keeps away from the start of the curve. With y 10, h 40 and a line height of 9, a
  // first value of 100 puts it at 10 + 40 - 3 - 9 = 38, a first value of 20 at 13.
  const int ty = firstValue >= 64 ? y + h - kValueInset - line : y + kValueInset;
  Port().textMode = kTextModeTransparent;
  DrawTextAt(x + kLabelInset, ty, label.c_str());
  if (savedFont >= 0) SetFontSize(savedFont);
  if (LaneHasMiddleLine(lane)) {
    Stats().middleLine = true;
    DrawHLinePattern(x, LaneYOfValue(64, y, h), w);
  }
}

void DrawLaneBackground(int32_t sequence, const LaneEvent& lane, int32_t shift, int x, int y, int w, int h) {
  if (h < kLaneBackgroundLeast || w <= 0) return;
  EditorWindowPtr window = CurrentEditorWindow();
  const Ptr32 events = SeqEvents(sequence);
  if (!window || !events) return;
  const WalkContext& walk = Walk();
  const int left = std::max<int>(x, walk.clipLeft), right = std::min<int>(x + w, walk.clipRight);
  if (left >= right) return;
  // The visible columns become positions of the sequence by taking the shift off. The loop skips
  // events before them and stops at the first one after them, which relies on the events lying in
  // ascending position.
  const int64_t from = int64_t{XToPosition(window, left)} - shift;
  const int64_t to = int64_t{XToPosition(window, right)} - shift;
  const NoteGlyph glyph = SmallNoteGlyph();
  const int area = y + kValueInset;
  int group = INT_MIN, inGroup = 0;
  std::array<int, 128> lastDot;
  // INT_MIN means that the controller has no dot yet. The distance below is taken in 64 bits
  // because cx - INT_MIN would overflow an int.
  lastDot.fill(INT_MIN);
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    const int64_t position = PositionOfWord(CellWord(c));
    if (position < from) continue;
    if (position > to) break;
    const uint8_t status = CellStatus(c);
    const uint16_t data = CellData(c);
    const uint8_t nibble = status & 0xF0;
    if (nibble != 0x90 && nibble != 0xB0) continue;
    // Notes go on to be drawn even when they match, so a velocity lane still has its notes in the
    // background.
    if (EventMatchesLane(span, c, lane)) {
      if (nibble == 0xB0) continue;  // the lane's own controllers are its points
    }
    const int cx = PositionToX(window, Saturate(std::clamp<int64_t>(position + shift, 0, kMaxEventPosition)));
    if (nibble == 0x90) {
      const Ptr32 length = c + kEventCellSize;
      // Notes with velocity 0, with no cell after them or with a cell that says there is no length
      // are passed over before the group count, so they use up no place in it.
      if (Data2OfWord(data) == 0 || !span.Holds(length) || CellWord(length) == kNoLengthCell) continue;
      // Columns 10 to 14 are group 2, for example; a third note starting there is not drawn.
      const int g = cx / kNoteGroupColumns;
      if (g != group) {
        group = g;
        inGroup = 0;
      }
      if (inGroup >= kNotesPerGroup) continue;
      ++inGroup;
      // One pixel row for three semitones, counted down from note 84: note 84 gives 0, note 60
      // gives 8, and note 127 would give -14 but is held at -1. The limit h - 7 stops low notes
      // near the bottom of the box.
      const int off = std::clamp((84 - Data1OfWord(data)) / 3, -1, std::max(-1, h - 7));
      // Bit 15 of a glyph row is its leftmost pixel.
      for (int r = 0; r < glyph.h; ++r)
        for (int b = 0; b < glyph.w; ++b)
          if (glyph.rows[r] & (0x8000 >> b)) FillBox(cx + b, area + off + r, 1, 1);
      ++Stats().notes;
    } else {
      const int number = Data1OfWord(data) & 0x7F;
      if (int64_t{cx} - lastDot[static_cast<size_t>(number)] < kDotSpacing) continue;
      lastDot[static_cast<size_t>(number)] = cx;
      FillBox(cx, LaneYOfValue(LaneValueOf(data), y, h), 1, 1);
      ++Stats().dots;
    }
  }
}

int DrawHyperLane(int flags, int32_t sequence, Ptr32 launch, int x, int y, int w, int h, int32_t from, int32_t to,
                  int value) {
  // Status and shift are read from the Launch here, before any edit, so its address is no longer
  // needed once events are inserted.
  const uint8_t launchStatus = launch ? EventCellRef(launch).Status() : kStatusLaunch;
  return DrawHyperLaneShifted(flags, sequence, LaneShiftOfLaunch(launch), launchStatus, x, y, w, h, from, to, value);
}

int DrawHyperLaneShifted(int flags, int32_t sequence, int32_t shift, uint8_t launchStatus, int x, int y, int w, int h,
                         int32_t from, int32_t to, int value, int selectedShift) {
  const Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return 0;
  const LaneEvent lane = LaneEventDefinition(sequence);
  if (flags & kLaneFlagToEnd) to = std::max(to, LastEventPosition(sequence));
  int inserted = 0;
  // The line starts from the lane's value at the range start as it stood
  // before the range was replaced.
  const int fromValue = (flags & kLaneFlagLine) ? LaneValueAt(sequence, lane, from) : -1;
  // Replacing can delete the event at `from`, which is why its value was read above. The
  // replacement puts its event at `to` and the line only fills positions before `to`, so the two
  // flags together make a complete ramp.
  if (flags & kLaneFlagReplace) inserted += ReplaceLaneRange(sequence, lane, from, to, value) ? 1 : 0;
  if (flags & kLaneFlagLine) inserted += DrawLaneLineFrom(sequence, lane, launchStatus, from, fromValue, to, value);
  // The edits above need neither a window nor a drawing walk; everything from here on does.
  if (!(flags & kLaneFlagDraw) || w <= 0 || h <= 0) return inserted;
  WalkContext& walk = Walk();
  EditorWindowPtr window = CurrentEditorWindow();
  if (!walk.drawing || !window) return inserted;
  // Cleared before the clip test, so a lane that is clipped away reads as nothing drawn, while a
  // call that only edits leaves the earlier counts.
  Stats() = LaneDrawStats{};
  const SavedWalkClip savedClip;
  if (!ClipRect(x, y, w, h)) return inserted;
  // When BeginOffscreen fails the lane is drawn directly, and EndOffscreen is then not called.
  const bool offscreen = (flags & kLaneFlagOffscreen) && BeginOffscreen();
  PushTextRgb();
  PushBackRgb();
  DrawBox(x, y, w, h, kLaneBoxStyle);
  SetTextColorRgb(kPaletteBlack);
  if (InArrange(window)) DrawLaneBackground(sequence, lane, shift, x, y, w, h);
  const uint16_t colour = LaneColourWord(lane);
  Stats().colour = colour >> 8;
  SetTextColorFromTable(colour);
  // Looked up after the edits, so that no cell address from before an insert is used.
  const Ptr32 events = SeqEvents(sequence);
  LaneBox box;
  box.top = y;
  box.height = h;
  box.offset = shift;
  box.xOf = [window](int32_t position) { return PositionToX(window, position); };
  box.join = (flags & kLaneFlagJoin) != 0;
  box.launchStatus = launchStatus;
  // Only what the clip shows is figured.
  box.limited = true;
  // The clip edges are song positions; without taking the shift off they would not compare with
  // the sequence's own event positions.
  box.viewFrom = Saturate(int64_t{XToPosition(window, std::max<int>(x, walk.clipLeft))} - shift);
  box.viewTo = Saturate(int64_t{XToPosition(window, std::min<int>(x + w, walk.clipRight))} - shift);
  // A velocity preview moves the values of the selected notes; any other lane is shown with the
  // range [from, to) replaced by one value.
  if ((flags & kLaneFlagPreview) && (lane.status & 0xF0) == 0x90) {
    box.selectedShift = selectedShift;
  } else if (flags & kLaneFlagPreview) {
    box.replace = true;
    box.replaceFrom = from;
    box.replaceTo = to;
    box.replaceValue = value;
  }
  const LaneFigure figure = FigureLane(ListSpan(events), events, lane, box);
  // A negative first value leaves out the label and with it the middle line.
  if (figure.firstValue >= 0) DrawLaneLabel(lane, figure.firstValue, x, y, w, h);
  DrawFigure(figure);
  PopBackRgb();
  PopTextRgb();
  if (offscreen) EndOffscreen();
  if (flags & kLaneFlagInfo) ShowLaneInfo(lane, to, value);
  return inserted;
}

void DrawLaunchHyper(Ptr32 launch, int x, int y) {
  const int32_t sequence = launch ? GetLaunchSequence(launch) : -1;
  const WalkContext& walk = Walk();
  if (!walk.drawing) return;
  const int w = walk.w, h = walk.h;
  // The two edge lines take one column and one row, so a box 1 pixel wide or high has no room left
  // for the lane.
  if (sequence < 0 || !GetSeqPtr(sequence) || w <= 1 || h <= 1) return;
  DrawHLine(x, y, w);
  DrawVLine(x, y, h);
  DrawHyperLane(kLaneDrawNormal, sequence, launch, x + 1, y + 1, w - 1, h - 1, 0, kLaneWalkLimit, 0);
}

void DrawSequenceHyper(int32_t sequence, int x, int y) {
  const WalkContext& walk = Walk();
  if (!walk.drawing) return;
  // Launch 0 means shift 0 and the status kStatusLaunch, so events appear at their own positions
  // in the sequence.
  DrawHyperLane(kLaneDrawNormal, sequence, 0, x, y, walk.w, walk.h, 0, kLaneWalkLimit, 0);
}

}  // namespace orvandel
