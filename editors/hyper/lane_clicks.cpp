#include "editors/hyper/lane_clicks.h"

#include <algorithm>
#include <cstdlib>

#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/hyper/lane_definition.h"
#include "editors/hyper/lane_drawing.h"
#include "editors/hyper/lane_editing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr uint8_t kOwnSustainLaunch = 0x24;
constexpr uint8_t kSustainNumber = 64;
constexpr int32_t kTick = 256;
constexpr int kFieldPosition = 1;
constexpr int kFieldValue = 4;
constexpr int kPickValueSpan = 640;  // value steps of the pick: 640 / lane height

int ClickItem(SpecItem* item, int x, int y, DataPtr data) { return HyperItemClick(item, x, y, data); }
int DrawNothing(SpecItem*, int, int, DataPtr) { return 0; }
RoutineItem& LaneItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickItem, DrawNothing};
  return item;
}

// An event of the sequence by its offset in the list; 0 when the offset no
// longer names an event of the lane.
Ptr32 LaneEventAt(int32_t sequence, const LaneEvent& lane, int offset) {
  if (offset < 0) return 0;
  const Ptr32 list = SeqEvents(sequence);
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  const Ptr32 c = list + static_cast<uint32_t>(offset);
  if (!span.Holds(c) || IsListEnd(span, c) || IsContinuationWord(CellWord(c))) return 0;
  return EventMatchesLane(span, c, lane) ? c : 0;
}

int OffsetOf(int32_t sequence, Ptr32 event) {
  const Ptr32 list = SeqEvents(sequence);
  return event && list && event >= list ? static_cast<int>(event - list) : -1;
}

// The box the lane stands in, in window pixels, and how its positions map.
struct LaneGeometry {
  int x = 0, y = 0, w = 0, h = 0;
  int32_t shift = 0;
  uint8_t launchStatus = kStatusLaunch;
};

// The sequence position under a mouse x: positions before the sequence's
// start count as its start.
int32_t PositionAt(EditorWindowPtr window, const LaneGeometry& g, int mouseX) {
  const int64_t position = int64_t{XToPosition(window, mouseX)} - g.shift;
  return static_cast<int32_t>(std::clamp<int64_t>(position, kBarOnePosition, kMaxEventPosition) & ~int64_t{0xFF});
}

// The lane drawn while the press runs (the press comes in a walk that
// does not draw).
void Redraw(int32_t sequence, const LaneGeometry& g, int flags, int32_t from, int32_t to, int value,
            int selectedShift = 0) {
  const SavedWalkState saved = SaveWalkState();
  {
    const SavedWalkClip clip(SavedWalkClip::Start::Port);
    Walk().drawing = 1;
    DrawHyperLaneShifted(flags, sequence, g.shift, g.launchStatus, g.x, g.y, g.w, g.h, from, to, value, selectedShift);
  }
  RestoreWalkState(saved);
}

// The velocity change of the selected notes a release will make: the
// wanted difference, kept so that every selected note of the lane stays
// inside 1..127 (the change moves them all by one difference).
int KeptVelocityShift(int32_t sequence, const LaneEvent& lane, int wanted) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events || wanted == 0) return 0;
  const CellSpan span = ListSpan(events);
  int low = 127, high = 1;
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, kLaneWalkLimit); c;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) {
    if (!IsCellSelected(c)) continue;
    const int v = LaneValueOf(CellData(c));
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (low > high) return 0;
  return std::clamp(wanted, 1 - low, 127 - high);
}

// Every lane event selected, everything else of the sequence not.
void SelectOnlyLane(int32_t sequence, const LaneEvent& lane, int32_t from) {
  DeselectSeq(sequence, false);
  SelectLaneEvents(sequence, from, kLaneWalkLimit, -1, lane, 0, nullptr);
}

}  // namespace

HyperPressResult& LastHyperPress() {
  static HyperPressResult result;
  return result;
}

SpecItem* HyperLaneItem() { return LaneItem().spec(); }

Ptr32 PickLaneEvent(int32_t sequence, int32_t from, int32_t to, int32_t near, int nearValue, int low, int high,
                    const LaneEvent& lane) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events || to < from) return 0;
  const CellSpan span = ListSpan(events);
  const int64_t scale = int64_t{to} - from < kLaneNarrowRange ? kTick : 1;
  Ptr32 best = 0;
  int64_t bestDistance = INT64_MAX;
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, to + 1); c;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, to + 1)) {
    const int32_t position = PositionOfWord(CellWord(c));
    if (position < from) continue;
    const int value = LaneValueOf(CellData(c));
    if (value < low || value > high) continue;
    SetCellSelected(c, true);
    const int64_t distance = std::llabs(int64_t{position} - near) + scale * std::abs(value - nearValue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = c;
    }
  }
  return best;
}

int HyperItemClick(SpecItem*, int, int, DataPtr) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return 0;
  return HyperClick(EditorWindowRef(window).Sequence(), 0);
}

int HyperClick(int32_t sequence, Ptr32 launch) {
  HyperPressResult& result = LastHyperPress();
  result = HyperPressResult{};
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window || sequence < 0 || !GetSeqPtr(sequence)) return 1;
  const WalkContext& walk = Walk();
  LaneGeometry g{walk.x, walk.y, walk.w, walk.h, 0, kStatusLaunch};
  if (launch) {
    g.x += 1, g.y += 1, g.w -= 1, g.h -= 1;
    g.shift = LaneShiftOfLaunch(launch);
    g.launchStatus = EventCellRef(launch).Status();
  }
  if (g.w <= 0 || g.h <= 0) return 1;
  const LaneEvent lane = LaneEventDefinition(sequence);
  const bool velocity = (lane.status & 0xF0) == 0x90;
  const bool sustain = (lane.status & 0xF0) == 0xB0 && lane.number == kSustainNumber &&
                       g.launchStatus != kOwnSustainLaunch;
  SetUndoName(kHyperDrawUndo);
  const uint16_t modifiers = Input().modifiers;
  const int pressX = Input().mouseX, pressY = Input().mouseY;

  // Shift+Ctrl double click: the whole lane goes.
  if ((modifiers & (kModShift | kModCtrl | kModAlt)) == (kModShift | kModCtrl) && Input().clickCount == 2) {
    SelectOnlyLane(sequence, lane, 0);
    MakeUndo(kUndoSequence, sequence, 0);
    DeleteSelectedEvents(kSequenceList, sequence, 0);
    result.wholeLaneDeleted = true;
    Redraw(sequence, g, kLaneRedrawAfterEdit, 0, kLaneWalkLimit, 0);
    PostChangeNotice(CN_EVENTS, window, sequence, 0, 0, 0);
    if (!IsClickHeld()) return 1;
  }

  const bool move = (modifiers & kModCtrl) != 0;
  const bool shift = (modifiers & kModShift) != 0;
  MakeUndo(kUndoSequence, sequence, 0);
  if (!velocity) PurgeMarkedEvents(sequence, lane);

  // The pick: the lane event nearest to the press in a box of 6 pixels
  // left and right and 640 / height value steps up and down.
  // Points are picked by the value drawn under the press; the drag's
  // values come from the mouse's own axis.
  const int32_t pressPosition = PositionAt(window, g, pressX);
  const int pressValue = LaneValueFromY(pressY, g.y, g.h, velocity);
  const int drawnValue = LaneValueDrawnAt(pressY, g.y, g.h);
  const int steps = kPickValueSpan / g.h;
  const Ptr32 picked = PickLaneEvent(sequence, PositionAt(window, g, pressX - kLanePickPixels),
                                     PositionAt(window, g, pressX + kLanePickPixels), pressPosition, drawnValue,
                                     drawnValue - steps, drawnValue + steps, lane);
  if (!picked && velocity) return 1;
  const int pickedOffset = OffsetOf(sequence, picked);
  result.picked = pickedOffset;
  const int32_t start = picked ? PositionOfWord(CellWord(picked)) : pressPosition;
  const int startValue = picked ? LaneValueOf(CellData(picked)) : pressValue;
  if (move) SelectOnlyLane(sequence, lane, start);

  // The drag.
  bool infoOpen = false;
  int value = startValue;
  int32_t position = start;
  int32_t movedPosition = start;
  int movedValue = startValue;
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    if (!infoOpen && IsHeldLong()) {
      PrepareInfoLine();
      infoOpen = true;
    }
    if (shift) {
      value = std::clamp(startValue + (pressY - Input().mouseY), 0, 127);
    } else {
      value = LaneValueFromY(Input().mouseY, g.y, g.h, velocity);
      if (sustain) value = SnapSustainValue(value);
    }
    position = PositionAt(window, g, Input().mouseX);
    const int info = infoOpen ? kLaneFlagInfo : 0;
    if (move) {
      // The position change is given in ticks and answered in position
      // units.
      if (!shift && position != movedPosition &&
          ChangeSeqEvents(sequence, kFieldPosition, (position - movedPosition) / kTick))
        movedPosition += AppliedDifference();
      if (!sustain && value != movedValue && ChangeSeqEvents(sequence, kFieldValue, value - movedValue))
        movedValue += AppliedDifference();
      result.moved = true;
      Redraw(sequence, g, kLaneRedrawAfterEdit | info, movedPosition, movedPosition, value);
    } else if (!velocity) {
      Redraw(sequence, g, kLaneRedrawAfterEdit | kLaneFlagPreview | info, std::min(start, position),
             std::max(start, position), value);
    } else {
      // The selected notes shown with the velocities the release gives them.
      Redraw(sequence, g, kLaneRedrawAfterEdit | kLaneFlagPreview | info, start, start, value,
             KeptVelocityShift(sequence, lane, value - startValue));
    }
    uperiodic();
  }
  EndMouseCapture(previous);
  if (infoOpen) HideInfoLine();
  result.value = value;

  // The release.
  if (velocity) {
    if (Ptr32 note = LaneEventAt(sequence, lane, pickedOffset)) {
      const int d = value - LaneValueOf(CellData(note));
      if (d != 0) ChangeSeqEvents(sequence, kFieldValue, d);
      result.velocities = true;
    }
  } else if (!infoOpen && picked) {
    if (Ptr32 event = LaneEventAt(sequence, lane, pickedOffset)) {
      MarkEventDeleted(event);
      result.deletedPicked = true;
    }
  } else if (!move) {
    // The drag's event stands at the release; the range between the start
    // and the release (the start's own event kept) is replaced by it, and
    // the ramp runs from the start's value to it in time order.
    if (position >= start) {
      ReplaceLaneRangeAt(sequence, lane, start + kTick, position + kTick, value, position);
      result.lineEvents = DrawLaneLineFrom(sequence, lane, g.launchStatus, start, startValue, position, value);
    } else {
      ReplaceLaneRangeAt(sequence, lane, position, start, value, position);
      result.lineEvents = DrawLaneLineFrom(sequence, lane, g.launchStatus, position, value, start, startValue);
    }
    result.drawn = true;
  }
  CompactSeq(kSequenceList, sequence, false);
  Redraw(sequence, g, kLaneRedrawAfterEdit, 0, kLaneWalkLimit, 0);
  PostChangeNotice(CN_EVENTS, window, sequence, 0, 0, 0);
  return 1;
}

}  // namespace orvandel
