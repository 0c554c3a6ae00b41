// The tempo operations window: one `TempoOperation` edited in a dialog
// window of its own, its fields in rows on the left, the buttons "Cancel",
// "Undo" and "Do It" on the right and the tempo graph below.  Every change
// of a field runs the operation again (`RunTempoOperation`), so the preview
// and the graph always show the current settings; "Do It" runs it once more
// and merges the preview into the tempo list.
//
// A click on a value field steps it: in its left half down, in its right
// half up, by the field's step (a bar, a BPM, a percent ...), by its fine
// step while Ctrl is held; holding the button and dragging up or down keeps
// stepping, one step per four pixels.  The operation row steps through the
// six operations the same way, a curve-type icon chooses its type and the
// check box toggles "Continue with new tempo".  The time fields, "New End
// Position", "New End Time" and "Average Tempo" show what the settings
// give.
//
// The menu command that opens the window is `TempoOperationsMenuCmd`; the
// window stays one per program (opening it again brings it to the front).
// A window closed without "Cancel" drops the preview as Cancel does.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "song/tempo_operations.h"

namespace orvandel {

struct WindowRecord;

inline constexpr char kTempoWindowTitle[] = "Tempo Operations";
inline constexpr int kTempoWindowWidth = 560;
inline constexpr int kTempoWindowHeight = 440;
// Bar 1 and the 4/4 bar the window's positions count in.
inline constexpr int32_t kTempoBar1 = 0x960000;
inline constexpr int32_t kTempoBarLength = 0xF0000;

// The window's fields and buttons.
enum class TempoField : uint8_t {
  kNone,
  kOperation,
  kStartPosition,
  kEndPosition,
  kStartTime,
  kEndTime,
  kStartTempo,
  kEndTempo,
  kCurveType,
  kCurvature,  // "Width:" for curve type 2
  kDensity,
  kScale,      // "Stretch[%]:" for the stretch operation
  kNewEndPosition,
  kNewEndTime,
  kAverageTempo,
  kRandomize,
  kContinue,
  kCancel,
  kUndo,
  kDoIt,
};

// A box in the window's client coordinates.
struct TempoBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The operation's display names (0-5); "" outside.
const char* TempoOperationName(int operation);

// The settings the window edits (kept while the program runs, so that the
// window opens again as it was left).
TempoOperation& TempoWindowOperation();

// Whether a field is shown (and can be clicked) for the current operation.
bool TempoFieldShown(TempoField field);
// The label of a field's row ("Position:", "Width:" ...); "" for buttons
// and the second field of a row.
const char* TempoFieldLabel(TempoField field);
// Where a field lies; for the curve type the box of all three icons.
TempoBox TempoFieldBox(TempoField field);
// The box of the graph.
TempoBox TempoGraphBox();
// The shown field or button under a point; kNone when there is none.
TempoField TempoFieldAt(int x, int y);
// The curve type whose icon lies under a point of the curve-type field
// (-1: none).
int TempoCurveTypeAt(int x, int y);

// A field's value in its own units (positions, TempoValue, millionths,
// the check box 0 or 1 ...) and the text it shows.
int32_t TempoFieldValue(TempoField field);
std::string TempoFieldText(TempoField field);
// Sets a field: the value held in its range, the times that follow the
// positions recomputed, the operation run again and the window redrawn.
// Answers false for a field that cannot be set (display fields, buttons,
// fields not shown) or when the value did not change.
bool SetTempoField(TempoField field, int32_t value);
// Steps a field by `steps` of its step (fine: its fine step).
bool StepTempoField(TempoField field, int steps, bool fine);

// The buttons: "Do It" runs the operation with the current settings and
// merges it; "Cancel" drops the preview and closes the window; "Undo" takes
// back the last applied operation (only when the last undo step is the
// tempo list's) and runs the operation again over the restored list.
void TempoWindowDoIt();
void TempoWindowCancel();
void TempoWindowUndo();

// Opens the window for the current song (the alert "No Song Active"
// without one): the range the locators give (bars 1 to 5 when they make
// none), the tempos in force there, then the operation is run.  When open
// it comes to the front.
void OpenTempoWindow();
// The menu command "Tempo Operations..." (value: none).  With 0x100 it
// answers whether it is enabled (a song is open).
int TempoOperationsMenuCmd(int value);
WindowRecord* TempoWindow();

// Draws the whole window into the current port, and the click at a point
// of its client area (the mouse-down slot; `ctrl` the fine step).
void DrawTempoWindow();
void TempoWindowClick(int x, int y, bool ctrl);

// Tests: the settings and the window forgotten.
void ResetTempoWindowForTesting();

}  // namespace orvandel
