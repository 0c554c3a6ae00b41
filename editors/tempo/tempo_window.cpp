/*
 * Keeps one TempoOperation in a static state and shows it as rows of fields, with kTempoFields
 * deciding where a field lies, for which operations it appears and how far it steps. A click goes
 * from the mouse-down slot to TempoWindowClick and on to StepTempoField or SetTempoField, which
 * clamps and stores the value, runs the operation again and invalidates the window; the drawing
 * follows later. Do It, Undo and opening the window end with the same rerun and redraw. Without a
 * current song the rerun does nothing, though settings can still change.
 */
#include "editors/tempo/tempo_window.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editors/tempo/tempo_graph.h"
#include "engine/engine_utilities.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/builtin_icons.h"
#include "platform/cell_text.h"
#include "platform/dialog_window.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/preferences_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/tempo_map.h"
#include "song/tempo_operation_services.h"
#include "song/time_conversion.h"

namespace orvandel {

namespace {

// Positions count a bar as 0xF0000 units, so a beat is 0x3C000 and a sixteenth 0xF000. Both
// divisions come out even, which PositionText relies on for its remainders.
constexpr int32_t kTempoBeatLength = kTempoBarLength / 4;
constexpr int32_t kTempoSixteenthLength = kTempoBarLength / 16;
constexpr int32_t kLastPosition = 0x7EF00000;
constexpr int32_t kTempoBpm = 10000;
constexpr int kMaxDensity = 8;
constexpr int32_t kMaxWidth = 12000;
constexpr int kDragPixelsPerStep = 4;
constexpr int kWindowX = 40, kWindowY = 40;

// Layout: rows of label and up to two values on the left, buttons on the
// right, the operation row on top and the graph below.
constexpr int kLabelX = 10;
// The rows end just above the graph: row 11 starts at 34 + 11 * 18 = 232 and its box ends at 248,
// while kGraphBox starts at 254. A further row needs the graph moved.
constexpr int kFirstRowY = 34;
constexpr int kRowHeight = 18;
constexpr int kValueX[2] = {130, 250};
constexpr int kValueWidth = 110;
constexpr int kValueHeight = 16;
constexpr int kIconSize = 16;
constexpr int kIconGap = 6;
constexpr TempoBox kOperationBox{10, 8, 340, 18};
constexpr TempoBox kButtonBoxes[3] = {{450, 34, 96, 20}, {450, 62, 96, 20}, {450, 90, 96, 20}};
constexpr TempoBox kGraphBox{8, 254, 544, 180};

// Which operations show a field: bit n for operation n.
constexpr uint8_t kTempoAllOps = 0x3F;
// Builds a shownFor mask at compile time: TempoOps({0, 4}) sets bits 0 and 4 and gives 0x11.
constexpr uint8_t TempoOps(std::initializer_list<int> ops) {
  uint8_t m = 0;
  for (int o : ops) m = static_cast<uint8_t>(m | (1u << o));
  return m;
}

struct TempoFieldSpec {
  TempoField field;
  int row;     // -1: not in a row (operation row, buttons)
  int column;  // 0 or 1
  uint8_t shownFor;
  bool editable;
  int32_t step, fineStep;
  const char* label;  // the row's label, on the first field of the row
};

// A new editable field needs more than a line here: TempoLimitsOf, TempoFieldValue, TempoFieldText
// and SetTempoField each switch over the fields, and the default range {0, 0} would clamp it to 0.
// Rows are fixed, so a row hidden for an operation stays blank and the others do not move up.
constexpr TempoFieldSpec kTempoFields[] = {
    {TempoField::kStartPosition, 0, 0, kTempoAllOps, true, kTempoBarLength, kTempoBeatLength, "Position:"},
    {TempoField::kEndPosition, 0, 1, kTempoAllOps, true, kTempoBarLength, kTempoBeatLength, ""},
    {TempoField::kStartTime, 1, 0, kTempoAllOps, false, 0, 0, "Time:"},
    {TempoField::kEndTime, 1, 1, kTempoAllOps, false, 0, 0, ""},
    {TempoField::kStartTempo, 2, 0, TempoOps({kTempoCurve, kTempoConstant}), true, kTempoBpm, 100, "Tempo:"},
    {TempoField::kEndTempo, 2, 1, TempoOps({kTempoCurve}), true, kTempoBpm, 100, ""},
    {TempoField::kCurveType, 3, 0, TempoOps({kTempoCurve}), true, 1, 1, "Curve Type:"},
    {TempoField::kCurvature, 4, 0, TempoOps({kTempoCurve}), true, 100, 1, "Curvature:"},
    {TempoField::kDensity, 5, 0, TempoOps({kTempoCurve, kTempoThin, kTempoRandomize}), true, 1, 1, "Density:"},
    {TempoField::kScale, 6, 0, TempoOps({kTempoScale, kTempoStretch}), true, 10000, 100, "Scale[%]:"},
    {TempoField::kNewEndPosition, 7, 0, TempoOps({kTempoStretch}), false, 0, 0, "New End Position:"},
    {TempoField::kNewEndTime, 8, 0, TempoOps({kTempoStretch}), false, 0, 0, "New End Time:"},
    {TempoField::kAverageTempo, 9, 0, kTempoAllOps, false, 0, 0, "Average Tempo:"},
    {TempoField::kRandomize, 10, 0, TempoOps({kTempoRandomize}), true, kTempoBpm, 1000, "Randomize [bpm]:"},
    {TempoField::kContinue, 11, 0, TempoOps({kTempoCurve, kTempoConstant}), true, 1, 1, "Continue with new tempo"},
};

const char* const kOperationNames[6] = {
    "Create Tempo Curve",           "Create Constant Tempo",           "Scale Existing Tempo Changes",
    "Stretch Existing Tempo Curve", "Thin Out Existing Tempo Changes", "Randomize Tempo",
};
const char* const kButtonNames[3] = {"Cancel", "Undo", "Do It"};

// The settings outlive the window: closing it clears the pointer, while initialised stays true so
// that OpenTempoWindow does not put the defaults back.
struct TempoWindowState {
  TempoOperation op;
  bool initialised = false;
  WindowRecord* window = nullptr;
};

TempoWindowState& TempoState() {
  static TempoWindowState state;
  return state;
}

// Null for kNone, kOperation and the three buttons, which have no line in the table; callers must
// allow for it.
const TempoFieldSpec* TempoSpecOf(TempoField field) {
  for (const TempoFieldSpec& s : kTempoFields)
    if (s.field == field) return &s;
  return nullptr;
}

int TempoButtonIndex(TempoField field) {
  switch (field) {
    case TempoField::kCancel: return 0;
    case TempoField::kUndo: return 1;
    case TempoField::kDoIt: return 2;
    default: return -1;
  }
}

bool IsStretch() { return TempoState().op.operation == kTempoStretch; }
bool IsWidth() { return TempoState().op.curveType == 2; }

struct TempoLimits {
  int32_t minimum, maximum;
};
// The inclusive range SetTempoField clamps to. That of kCurvature depends on the curve type in
// force, so a new curve type has to be stored before this is asked.
TempoLimits TempoLimitsOf(TempoField field) {
  switch (field) {
    case TempoField::kOperation: return {kTempoCurve, kTempoRandomize};
    case TempoField::kStartPosition:
    case TempoField::kEndPosition: return {kTempoBar1, kLastPosition};  // the tempo list begins at bar 1
    case TempoField::kStartTempo:
    case TempoField::kEndTempo: return {kMinTempoValue, kMaxTempoValue};
    case TempoField::kCurveType: return {0, 2};
    case TempoField::kCurvature: return IsWidth() ? TempoLimits{0, kMaxWidth} : TempoLimits{-10000, 10000};
    case TempoField::kDensity: return {0, kMaxDensity};
    // Down to a tenth (-90 %), up to ten times (+900 %).
    case TempoField::kScale: return {-900000, 9000000};
    case TempoField::kRandomize: return {0, 100 * kTempoBpm};
    case TempoField::kContinue: return {0, 1};
    default: return {0, 0};
  }
}

// The times that follow the positions.
void UpdateTempoTimes(TempoOperation& op) {
  op.startTime = PositionToTime(op.startPosition);
  op.endTime = PositionToTime(op.endPosition);
}

// Bars, beats and sixteenths count from 1, and so does the last number, the remaining units
// divided by 256. One bar, one beat, two sixteenths and 0x500 units past bar 1 give "2 2 3 6"; bar
// 1 itself and anything before it give "1 1 1 1".
std::string PositionText(int32_t position) {
  int64_t rel = int64_t{position} - kTempoBar1;
  if (rel < 0) rel = 0;
  char text[48];
  std::snprintf(text, sizeof text, "%lld %d %d %d", static_cast<long long>(rel / kTempoBarLength + 1),
                static_cast<int>(rel % kTempoBarLength / kTempoBeatLength + 1),
                static_cast<int>(rel % kTempoBeatLength / kTempoSixteenthLength + 1),
                static_cast<int>((rel % kTempoSixteenthLength >> 8) + 1));
  return text;
}

// FrameTime as hours:minutes:seconds:frames (80 units a frame).
std::string TimeText(uint32_t frameTime) {
  // The max keeps the divisions below from dividing by zero. At 25 frames per second 146480 units
  // are 1831 frames, or 73 seconds and 6 frames: "00:01:13:06".
  int fps = std::max(1, SongSmpteFormat(CurrentSong()).framesPerSecond);
  uint32_t frames = frameTime / 80;
  uint32_t seconds = frames / static_cast<uint32_t>(fps);
  char text[48];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60,
                frames % static_cast<uint32_t>(fps));
  return text;
}

std::string BpmText(int64_t tempo) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(tempo / kTempoBpm),
                static_cast<long long>(tempo % kTempoBpm / 100));
  return text;
}

// The sign is written apart from the digits, because the whole part alone would lose it: -5000 is
// -50 hundredths, whose whole part is 0, and the text is "-0.50".
std::string PercentText(int64_t millionths) {
  char text[32];
  int64_t hundredths = millionths / 100;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                static_cast<long long>((hundredths < 0 ? -hundredths : hundredths) / 100),
                static_cast<long long>((hundredths < 0 ? -hundredths : hundredths) % 100));
  return text;
}

// The average tempo of the affected range as the preview plays it (the
// song's tempo list where the preview holds nothing).
int32_t AverageOfRange(const TempoOperation& op) {
  int32_t start = op.startPosition;
  // A stretch moves the end of the range, so its average runs to affectedEnd, the value shown as
  // the new end position.
  int32_t end = op.operation == kTempoStretch ? op.affectedEnd : op.endPosition;
  int32_t tempo = TempoAtPosition(start);
  if (end <= start) return tempo;
  Ptr32 list = TempoPreviewEvents();
  if (!list) list = ItemEventList(kTempoList, 0);
  int32_t at = start;
  int64_t frames = 0;
  if (list) {
    CellSpan span = ListSpan(list);
    // Adds up the time of the spans between tempo events, relying on the list being in position
    // order. Events at or before the start add no span and only replace the tempo in force, so the
    // last of them counts.
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsTempoEventCell(c)) continue;
      int32_t position = PositionOfWord(CellWord(c));
      int32_t value = static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu);
      if (position >= end) break;
      if (position > at) {
        // The span up to this event ran at the tempo before it. With one event a bar into a
        // two-bar range, the first bar is added here and the second after the loop.
        frames += TempoSpanFrames(position - at, tempo);
        at = position;
      }
      tempo = value;
    }
  }
  frames += TempoSpanFrames(end - at, tempo);
  return AverageTempo(end - start, frames, tempo);
}

// Only marks the client area for repainting. The background need not be erased with it, since
// DrawTempoWindow erases the whole area itself.
void RedrawTempoWindow() {
  WindowRecord* record = TempoWindow();
  if (record && record->window) host::InvalidateRect(record->window, nullptr, host::FALSE);
}

// The times are brought up to date first, because TempoFieldChanged is handed the whole operation
// and would otherwise get times of the old positions.
void RerunTempoOperation() {
  TempoOperation& op = TempoState().op;
  if (!CurrentSong()) return;
  UpdateTempoTimes(op);
  TempoFieldChanged(op);
}

// The window's slots and form.  The form is a routine container: its
// routine draws the window when the walk draws.
int32_t TempoDrawSlot(int32_t, int32_t, int32_t) {
  DrawTempoWindow();
  return 0;
}
int32_t TempoMouseDownSlot(int32_t, int32_t, int32_t) {
  TempoWindowClick(Input().mouseX, Input().mouseY, (Input().modifiers & kModCtrl) != 0);
  return 0;
}
int TempoContent(SpecItem*, int, int, DataPtr) {
  if (Walk().drawing) DrawTempoWindow();
  return 0;
}
RoutineContainerItem tempoContentItem{SpecItem{kKindRoutine}, TempoContent, nullptr};

// Registered by OpenTempoWindow. With the pointer cleared, the next opening makes a new dialog.
void TempoWindowClosed(void*) {
  TempoWindowState& s = TempoState();
  s.window = nullptr;
  // Closed without Cancel: the preview goes as well.
  DropTempoPreview(s.op);
}

void DrawTempoFieldBox(const TempoFieldSpec& spec) {
  TempoBox box = TempoFieldBox(spec.field);
  if (spec.field == TempoField::kCurveType) {
    for (int type = 0; type < 3; ++type) {
      int x = box.x + type * (kIconSize + kIconGap);
      DrawBuiltinIcon(x, box.y, 33 + type);
      if (type == TempoState().op.curveType) FrameBox(x - 2, box.y - 1, kIconSize + 4, kIconSize + 2);
    }
    return;
  }
  if (spec.field == TempoField::kContinue) {
    DrawBuiltinIcon(box.x, box.y, (TempoState().op.flags & kTempoContinue) ? 32 : 31);
    DrawTextAt(box.x + kIconSize + 4, box.y + 1, spec.label);
    return;
  }
  std::string text = TempoFieldText(spec.field);
  EraseBox(box.x, box.y, box.w, box.h);
  if (spec.editable) FrameBox(box.x, box.y, box.w, box.h);
  // Right-aligned, ending four pixels inside the box. TextWidth depends on the font, so
  // UseDialogFontSize has to come first.
  DrawTextAt(box.x + box.w - 4 - TextWidth(text.c_str()), box.y + 1, text.c_str());
}

}  // namespace

const char* TempoOperationName(int operation) {
  return operation >= 0 && operation < 6 ? kOperationNames[operation] : "";
}

// Hands out the live settings. A change made through this reference skips the clamping, the rerun
// and the redraw of SetTempoField.
TempoOperation& TempoWindowOperation() { return TempoState().op; }

bool TempoFieldShown(TempoField field) {
  if (field == TempoField::kOperation || TempoButtonIndex(field) >= 0) return true;
  const TempoFieldSpec* spec = TempoSpecOf(field);
  // The shift is capped at 7 to stay inside the mask. Operation numbers above 5 meet bits that no
  // field sets, so the table's fields count as hidden.
  return spec && ((spec->shownFor >> std::min<int>(TempoState().op.operation, 7)) & 1) != 0;
}

const char* TempoFieldLabel(TempoField field) {
  if (field == TempoField::kCurvature && IsWidth()) return "Width:";
  if (field == TempoField::kScale && IsStretch()) return "Stretch[%]:";
  const TempoFieldSpec* spec = TempoSpecOf(field);
  return spec ? spec->label : "";
}

// Looks only at the layout, so it answers for hidden fields too. kScale in row 6, column 0 gives
// {130, 142, 110, 16}; a field without a layout gives an empty box, which contains no point.
TempoBox TempoFieldBox(TempoField field) {
  if (field == TempoField::kOperation) return kOperationBox;
  if (int b = TempoButtonIndex(field); b >= 0) return kButtonBoxes[b];
  const TempoFieldSpec* spec = TempoSpecOf(field);
  if (!spec) return {};
  int y = kFirstRowY + spec->row * kRowHeight;
  if (field == TempoField::kCurveType) return {kValueX[0], y, 3 * kIconSize + 2 * kIconGap, kIconSize};
  if (field == TempoField::kContinue) return {kLabelX, y, kIconSize, kIconSize};
  return {kValueX[spec->column], y, kValueWidth, kValueHeight};
}

TempoBox TempoGraphBox() { return kGraphBox; }

TempoField TempoFieldAt(int x, int y) {
  if (kOperationBox.Contains(x, y)) return TempoField::kOperation;
  for (TempoField b : {TempoField::kCancel, TempoField::kUndo, TempoField::kDoIt})
    if (TempoFieldBox(b).Contains(x, y)) return b;
  for (const TempoFieldSpec& spec : kTempoFields)
    if (TempoFieldShown(spec.field) && TempoFieldBox(spec.field).Contains(x, y)) return spec.field;
  return TempoField::kNone;
}

int TempoCurveTypeAt(int x, int y) {
  TempoBox box = TempoFieldBox(TempoField::kCurveType);
  if (!box.Contains(x, y)) return -1;
  // Icons repeat every 16 + 6 = 22 pixels. An offset of 45 is type 2, one pixel into its icon; an
  // offset of 18 falls in the gap after the first icon and gives -1.
  int type = (x - box.x) / (kIconSize + kIconGap);
  int inside = (x - box.x) % (kIconSize + kIconGap);
  return type < 3 && inside < kIconSize ? type : -1;
}

int32_t TempoFieldValue(TempoField field) {
  const TempoOperation& op = TempoState().op;
  switch (field) {
    case TempoField::kOperation: return op.operation;
    case TempoField::kStartPosition: return op.startPosition;
    case TempoField::kEndPosition: return op.endPosition;
    // Times are unsigned in the operation. TempoFieldText casts back, so large times are still
    // shown correctly.
    case TempoField::kStartTime: return static_cast<int32_t>(op.startTime);
    case TempoField::kEndTime: return static_cast<int32_t>(op.endTime);
    case TempoField::kStartTempo: return op.startTempo;
    case TempoField::kEndTempo: return op.endTempo;
    case TempoField::kCurveType: return op.curveType;
    case TempoField::kCurvature: return op.curvature;
    case TempoField::kDensity: return op.density;
    case TempoField::kScale: return op.scale;
    case TempoField::kNewEndPosition: return op.affectedEnd;
    case TempoField::kNewEndTime: return static_cast<int32_t>(op.affectedEndTime);
    case TempoField::kAverageTempo: return AverageOfRange(op);
    case TempoField::kRandomize: return static_cast<int32_t>(std::min<uint32_t>(op.randomizeAmount, INT32_MAX));
    case TempoField::kContinue: return (op.flags & kTempoContinue) ? 1 : 0;
    default: return 0;
  }
}

std::string TempoFieldText(TempoField field) {
  int32_t v = TempoFieldValue(field);
  switch (field) {
    case TempoField::kOperation: return TempoOperationName(v);
    case TempoField::kStartPosition:
    case TempoField::kEndPosition:
    case TempoField::kNewEndPosition: return PositionText(v);
    case TempoField::kStartTime:
    case TempoField::kEndTime:
    case TempoField::kNewEndTime: return TimeText(static_cast<uint32_t>(v));
    case TempoField::kStartTempo:
    case TempoField::kEndTempo:
    case TempoField::kAverageTempo:
    case TempoField::kRandomize: return BpmText(v);
    case TempoField::kScale: return PercentText(v);
    case TempoField::kCurveType:
    case TempoField::kCurvature:
    case TempoField::kDensity:
    case TempoField::kContinue: return std::to_string(v);
    default: return "";
  }
}

// The value is clamped before it is compared, so a step beyond a limit answers false and starts no
// rerun: density 9 becomes 8, which is no change when it already stood at 8.
bool SetTempoField(TempoField field, int32_t value) {
  if (!TempoFieldShown(field)) return false;
  if (field != TempoField::kOperation) {
    const TempoFieldSpec* spec = TempoSpecOf(field);
    if (!spec || !spec->editable) return false;
  }
  TempoLimits limits = TempoLimitsOf(field);
  value = std::clamp(value, limits.minimum, limits.maximum);
  if (value == TempoFieldValue(field)) return false;
  TempoOperation& op = TempoState().op;
  switch (field) {
    case TempoField::kOperation: op.operation = static_cast<uint8_t>(value); break;
    case TempoField::kStartPosition: op.startPosition = value; break;
    case TempoField::kEndPosition: op.endPosition = value; break;
    case TempoField::kStartTempo: op.startTempo = value; break;
    case TempoField::kEndTempo: op.endTempo = value; break;
    case TempoField::kCurveType:
      // Stored first, because the curvature limits below depend on it. Going to type 2, a
      // curvature of -500 becomes a width of 0; going back, a width of 12000 becomes a curvature
      // of 10000.
      op.curveType = static_cast<uint8_t>(value);
      // The field now means the width or the curvature: held in its range.
      op.curvature = std::clamp(op.curvature, TempoLimitsOf(TempoField::kCurvature).minimum,
                                TempoLimitsOf(TempoField::kCurvature).maximum);
      break;
    case TempoField::kCurvature: op.curvature = value; break;
    case TempoField::kDensity: op.density = static_cast<uint8_t>(value); break;
    case TempoField::kScale: op.scale = value; break;
    case TempoField::kRandomize: op.randomizeAmount = static_cast<uint32_t>(value); break;
    case TempoField::kContinue:
      op.flags = static_cast<uint8_t>(value ? (op.flags | kTempoContinue) : (op.flags & ~kTempoContinue));
      break;
    default: return false;
  }
  RerunTempoOperation();
  RedrawTempoWindow();
  return true;
}

bool StepTempoField(TempoField field, int steps, bool fine) {
  int32_t step = 1;
  if (field != TempoField::kOperation) {
    const TempoFieldSpec* spec = TempoSpecOf(field);
    if (!spec || !spec->editable) return false;
    step = fine ? spec->fineStep : spec->step;
  }
  // Added in 64 bits, because 19 bar steps up from kLastPosition would already pass INT32_MAX.
  // SetTempoField then applies the field's own range.
  int64_t next = int64_t{TempoFieldValue(field)} + int64_t{steps} * step;
  return SetTempoField(field, static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

void TempoWindowDoIt() {
  if (!CurrentSong()) return;
  TempoOperation& op = TempoState().op;
  // The song's tempo may have changed since the last edit, so the times are taken anew before the
  // merge.
  UpdateTempoTimes(op);
  TempoDoIt(op);
  // The preview stays for the next change; it now shows the merged result
  // of the same settings over the new list.
  RerunTempoOperation();
  RedrawTempoWindow();
}

void TempoWindowCancel() {
  // Cancel closes the front window: it runs inside this window.
  WindowRecord* record = TempoWindow();
  // When another window is current, CallWindowHandler runs the cancel for this record. The lambda
  // captures nothing and reaches the settings through TempoState().
  if (record && CurrentWindowRecord() != record) {
    CallWindowHandler(record, [] { CancelTempoOperation(TempoState().op); });
    return;
  }
  CancelTempoOperation(TempoState().op);
}

void TempoWindowUndo() {
  // Without this test the button would take back an edit that has nothing to do with the tempo
  // list.
  if (!LastUndoConcernsTempoList()) return;
  UndoTempoOperation();
  RerunTempoOperation();
  RedrawTempoWindow();
}

WindowRecord* TempoWindow() {
  TempoWindowState& s = TempoState();
  // The kept pointer may outlive its window, so it counts only while the record is live and still
  // the dialog window; otherwise it is forgotten here.
  if (s.window && (!IsLiveWindowRecord(s.window) || s.window != DialogWindow())) s.window = nullptr;
  return s.window;
}

void OpenTempoWindow() {
  SongPtr song = CurrentSong();
  if (!song) {
    Alert(1, kNoSongActiveAlert);
    return;
  }
  TempoWindowState& s = TempoState();
  if (WindowRecord* open = TempoWindow()) {
    if (open->window) host::BringWindowToTop(open->window);
    return;
  }
  TempoOperation& op = s.op;
  // The defaults go in once, on the first opening. Later openings keep the operation, the curve
  // and the other settings, but the range and its two tempos are read afresh below.
  if (!s.initialised) {
    op = TempoOperation{};
    op.density = 2;
    s.initialised = true;
  }
  SongHeaderRef header(song);
  int32_t left = header.LeftLocator(), right = header.RightLocator();
  // The locators serve only when they enclose something. Equal or reversed ones give the four bars
  // from bar 1 to the start of bar 5, 0x960000 to 0xD20000.
  if (left >= 0 && right > left) {
    op.startPosition = left;
    op.endPosition = right;
  } else {
    op.startPosition = kTempoBar1;
    op.endPosition = kTempoBar1 + 4 * kTempoBarLength;
  }
  op.startTempo = TempoAtPosition(op.startPosition);
  op.endTempo = TempoAtPosition(op.endPosition);
  op.owner = 0;
  WindowRecord* record = OpenDialog(kTempoWindowTitle, &tempoContentItem.item, &op, kWindowX, kWindowY, kTempoWindowWidth,
                                    kTempoWindowHeight, kDialogWrap | kDialogWithDocument);
  if (!record) return;
  SetDialogCloseCallback(TempoWindowClosed, nullptr);
  // Has to be set before the redraw below, which finds the window through TempoWindow().
  s.window = record;
  record->slots[kSlotDraw] = TempoDrawSlot;
  record->slots[kSlotMouseDown] = TempoMouseDownSlot;
  RerunTempoOperation();
  RedrawTempoWindow();
}

int TempoOperationsMenuCmd(int value) {
  if (value & 0x100) return CurrentSong() ? 1 : 0;
  OpenTempoWindow();
  return 0;
}

// The font is chosen before any text is measured, and the whole area is erased because rows hidden
// by a change of operation would otherwise stay visible.
void DrawTempoWindow() {
  if (!Port().dc) return;
  UseDialogFontSize();
  EraseBox(0, 0, kTempoWindowWidth, kTempoWindowHeight);
  const TempoOperation& op = TempoState().op;
  // The operation row with its stepping arrows.
  FrameBox(kOperationBox.x, kOperationBox.y, kOperationBox.w, kOperationBox.h);
  DrawBuiltinIcon(kOperationBox.x + 2, kOperationBox.y + 1, 2);
  DrawBuiltinIcon(kOperationBox.x + kOperationBox.w - kIconSize - 2, kOperationBox.y + 1, 3);
  DrawTextAt(kOperationBox.x + kIconSize + 8, kOperationBox.y + 2, TempoOperationName(op.operation));
  for (const TempoFieldSpec& spec : kTempoFields) {
    if (!TempoFieldShown(spec.field)) continue;
    if (spec.column == 0 && spec.field != TempoField::kContinue)
      DrawTextAt(kLabelX, kFirstRowY + spec.row * kRowHeight + 1, TempoFieldLabel(spec.field));
    DrawTempoFieldBox(spec);
  }
  for (int b = 0; b < 3; ++b) {
    const TempoBox& box = kButtonBoxes[b];
    DrawBox(box.x, box.y, box.w, box.h, 0);
    FrameBox(box.x, box.y, box.w, box.h);
    DrawTextAt(box.x + (box.w - TextWidth(kButtonNames[b])) / 2, box.y + 3, kButtonNames[b]);
  }
  DrawTempoGraph(op, kGraphBox.x, kGraphBox.y, kGraphBox.w, kGraphBox.h);
}

// Buttons act as soon as the mouse goes down. For a field that steps, the function stays in its
// loop until the mouse button is released.
void TempoWindowClick(int x, int y, bool ctrl) {
  TempoField field = TempoFieldAt(x, y);
  switch (field) {
    case TempoField::kNone: return;
    case TempoField::kCancel: TempoWindowCancel(); return;
    case TempoField::kUndo: TempoWindowUndo(); return;
    case TempoField::kDoIt: TempoWindowDoIt(); return;
    case TempoField::kCurveType:
      if (int type = TempoCurveTypeAt(x, y); type >= 0) SetTempoField(field, type);
      return;
    case TempoField::kContinue: SetTempoField(field, TempoFieldValue(field) ? 0 : 1); return;
    default: break;
  }
  const TempoFieldSpec* spec = TempoSpecOf(field);
  if (field != TempoField::kOperation && (!spec || !spec->editable)) return;
  TempoBox box = TempoFieldBox(field);
  // The middle of the box decides: the operation box runs from 10 to 350, so x below 180 steps
  // down.
  StepTempoField(field, x < box.x + box.w / 2 ? -1 : 1, ctrl);
  // Dragging up or down while the button is held keeps stepping.
  int startY = y, done = 0;
  while (MouseButtons()) {
    // Counted from where the drag began, with done the steps already taken: 9 pixels up make 2
    // steps, and moving back to 3 pixels makes 0, so -2 is applied. Steps swallowed by a limit
    // count in done too, so dragging back from a limit changes the value at once.
    int steps = (startY - Input().mouseY) / kDragPixelsPerStep;
    if (steps != done) {
      StepTempoField(field, steps - done, (Input().modifiers & kModCtrl) != 0);
      done = steps;
    }
  }
}

// Replaces the state only: an open dialog is not closed here, nor is a preview dropped.
void ResetTempoWindowForTesting() { TempoState() = TempoWindowState{}; }

}  // namespace orvandel
