/*
 * Lets a script open a matrix window, read back its notes and learn where to click in it.
 * RunMatrixStep carries out a step and answers with an empty string or the reason it failed; what
 * a step finds goes to the automation log instead. Places are worked out in window coordinates
 * with the time and key axis functions, and the window's screen origin is added last. The command
 * registers itself during static initialisation, and its check tests verb and argument count apart
 * from the run.
 */
#include "editors/matrix/matrix_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "editors/common/script_positions.h"
#include "editors/common/time_axis.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_notes.h"
#include "forms/editor_frame.h"
#include "host/automation/script_commands.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Positions and lengths count 256 units to a tick, so a stored length of 24576 is logged as 96
// ticks.
constexpr int32_t kTickUnit = 256;

// Takes the first match in the window manager's order. Records without an editor window are passed
// over, so a caller may look up the editor window of the result again.
WindowRecord* FrontOfType(uint16_t type) {
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (w && EditorWindowRef(w).Type() == type) return r;
  }
  return nullptr;
}

// Without a record or a native window the origin stays (0, 0), and sums made with it remain window
// coordinates.
host::POINT ScreenOrigin(WindowRecord* record) {
  host::POINT origin{0, 0};
  if (record && record->window) host::ClientToScreen(record->window, &origin);
  return origin;
}

// Finds the Nth launch event in the arrange window's folder and opens a matrix window on the
// sequence it plays. The caller has made sure that n is at least 1.
std::string Open(long long n) {
  WindowRecord* arrange = FrontOfType(WT_ARRANGE);
  if (!arrange) return "matrix: no arrange window is open";
  const int32_t folder = EditorWindowRef(FindEditorWindow(arrange)).Sequence();
  Ptr32 list = SeqEvents(folder);
  if (!list) return "matrix: the arrange window shows no folder";
  const CellSpan span = ListSpan(list);
  long long k = 0;
  for (Ptr32 e = SkipContinuations(span, list); !IsListEnd(span, e); e = NextEvent(span, e)) {
    // Events that are no launches fail the first test and so never raise k. With n = 2, the first
    // launch makes k 1 and is passed over, the second makes it 2 and goes on below.
    LaunchRef launch = LaunchRef::IfLaunch(e);
    if (!launch || ++k != n) continue;
    const int32_t sequence = launch.Sequence();
    // The Nth object is settled here, so one without a living sequence ends the step with an error
    // rather than letting a later object take its place.
    if (sequence <= 0 || !GetSeqPtr(sequence)) return "matrix: that object plays no sequence";
    return OpenWindowOfType(WT_MATRIX, sequence) ? "" : "matrix: the window did not open";
  }
  return "matrix: the folder has no such object";
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kMatrixCommandRegistered = (RegisterMatrixScriptCommands(), true);

// The toolbox of the side column: six cells of 16 x 16 below the header,
// 2 pixels in, laid out in as few rows as the column's width allows.
constexpr int kMatrixToolboxCells = 6;
constexpr int kToolCellSize = 16;
struct ToolCell {
  int x = 0, y = 0;
};
// Gives the middle of a cell in window coordinates. The column starts left of the content by the
// widths of the track list and the header, where a negative width counts as none.
ToolCell ToolboxCellPoint(EditorWindowPtr window, int index) {
  EditorFrameRef w(window);
  FrameRect content;
  GetContentRect(window, &content, 0);
  const int left = content.x - std::max<int>(0, w.TrackListWidth()) - std::max<int>(0, w.LeftHeaderWidth());
  const int top = content.y;
  const int boxW = std::max(0, w.LeftHeaderWidth() - 5);
  int columns = std::max(1, boxW / kToolCellSize);
  const int rows = (kMatrixToolboxCells - 1) / columns + 1;
  // The columns are cut to what the row count needs. A header width of 85 gives boxW 80 and 5
  // columns, hence 2 rows, which need only 3 columns; index 4 then lies in column 1, row 1, at
  // left + 26, top + 24.
  columns = (kMatrixToolboxCells - 1) / rows + 1;
  return ToolCell{left + 2 + (index % columns) * kToolCellSize + kToolCellSize / 2,
                  top + (index / columns) * kToolCellSize + kToolCellSize / 2};
}

// Accepts a decimal number only if it fills the whole text: "12" passes, "12x" and an empty text
// fail. Even on failure *out is written, so callers must test the answer first.
bool ParseNumber(const std::string& text, long long* out) {
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return end && *end == 0 && !text.empty();
}

}  // namespace

// Walks the event list from its first real event and makes one line per sounding note, in view or
// not. The result is empty if the window is no record or its sequence has no event list.
std::vector<std::string> MatrixListLines(EditorWindowPtr window, int screenX, int screenY) {
  std::vector<std::string> lines;
  EditorWindowRef w(window);
  if (!w.IsRecord()) return lines;
  const int32_t sequence = w.Sequence();
  Ptr32 list = SeqEvents(sequence);
  if (!list) return lines;
  FrameRect content;
  GetContentRect(window, &content, 0);
  const int h = MatrixRowHeight(window);
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = SkipContinuations(span, list); !IsListEnd(span, e); e = NextEvent(span, e)) {
    // A note-on with velocity 0 is a note-off in MIDI, so it gets no line.
    if ((CellStatus(e) & 0xF0) != 0x90 || Data2OfWord(CellData(e)) == 0) continue;
    const int32_t position = PositionOfWord(CellWord(e));
    // The length is kept in the cell right behind the note's first cell. Holds must come first,
    // since that cell may lie past the end of the list and must not be read then.
    const Ptr32 lengthCell = e + kEventCellSize;
    const bool hasLength = span.Holds(lengthCell) && IsContinuationWord(CellWord(lengthCell)) &&
                           CellWord(lengthCell) != kNoLengthCell;
    const int32_t length = hasLength ? NoteLengthOfCell(CellWord(lengthCell)) : 0;
    long long bar = 0, tick = 0;
    ScriptBarAndTick(position, sequence, &bar, &tick);
    const int pitch = Data1OfWord(CellData(e));
    char text[256];
    std::snprintf(text, sizeof text, "note %d bar %lld tick %lld length %d velocity %d selected %d ", pitch, bar,
                  tick, length / kTickUnit, Data2OfWord(CellData(e)), IsCellSelected(e) ? 1 : 0);
    std::string line = text;
    const int x0 = PositionToX(window, position);
    // The sum is made in 64 bits and capped at the list end, so a long note near the end cannot
    // overflow the 32-bit position.
    const int x1 = PositionToX(window, static_cast<int32_t>(std::min<int64_t>(int64_t{position} + length,
                                                                               kEndOfListPosition)));
    const int y = PitchRowY(window, content.y, pitch);
    // Any overlap with the content box counts as visible; a note that merely touches an edge does
    // not. The box is logged uncut, so parts of it can lie outside the content.
    const bool visible = hasLength && x1 > content.x && x0 < content.x + content.w && y + h > content.y &&
                         y < content.y + content.h;
    if (visible) {
      std::snprintf(text, sizeof text, "box %d %d %d %d", screenX + x0, screenY + y, std::max(1, x1 - x0), h);
      line += text;
    } else {
      line += "box none";
    }
    lines.push_back(line);
  }
  return lines;
}

std::string RunMatrixStep(const std::vector<std::string>& args) {
  if (args.empty()) return "matrix: open, list or point";
  if (args[0] == "open") {
    long long n = 0;
    if (args.size() != 2 || !ParseNumber(args[1], &n) || n < 1) return "matrix: open N (from 1)";
    return Open(n);
  }
  // All verbs but open work on the front matrix window, so without one even an unknown verb gets
  // this answer.
  WindowRecord* record = FrontOfType(WT_MATRIX);
  if (!record) return "matrix: no matrix window is open";
  EditorWindowPtr window = FindEditorWindow(record);
  const host::POINT origin = ScreenOrigin(record);
  if (args[0] == "list" && args.size() == 1) {
    for (const std::string& line : MatrixListLines(window, origin.x, origin.y)) host::automation::Log(line);
    return "";
  }
  if (args[0] == "point" && args.size() == 4) {
    long long bar = 0, tick = 0, pitch = 0;
    // The ranges are tested before the pitch is narrowed to int and before bar and tick are turned
    // into a position.
    if (!ParseNumber(args[1], &bar) || !ParseNumber(args[2], &tick) || !ParseNumber(args[3], &pitch) || bar < 1 ||
        tick < 0 || pitch < 0 || pitch > 127)
      return "matrix: point BAR TICK PITCH";
    const int32_t sequence = EditorWindowRef(window).Sequence();
    FrameRect content;
    GetContentRect(window, &content, 0);
    const int x = PositionToX(window, ScriptPositionOf(sequence, bar, tick));
    // Half a row is added to reach the row's middle: with rows 9 high, 4 pixels below the row's
    // top.
    const int y = PitchRowY(window, content.y, static_cast<int>(pitch)) + MatrixRowHeight(window) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "point %d %d", origin.x + x, origin.y + y);
    host::automation::Log(text);
    return "";
  }
  if (args[0] == "tool" && args.size() == 2) {
    long long index = 0;
    if (!ParseNumber(args[1], &index) || index < 0 || index >= kMatrixToolboxCells) return "matrix: tool 0-5";
    const ToolCell cell = ToolboxCellPoint(window, static_cast<int>(index));
    char text[64];
    std::snprintf(text, sizeof text, "point %d %d", origin.x + cell.x, origin.y + cell.y);
    host::automation::Log(text);
    return "";
  }
  return "matrix: open, list, point or tool";
}

void RegisterMatrixScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "matrix";
  c.minArgs = 1;
  c.maxArgs = 4;
  // The verb counts as an argument, which is why point, with its three numbers, needs 4. Only the
  // count is tested here; the numbers themselves are parsed when the step runs.
  c.check = [](const host::automation::ScriptStep& step) {
    const std::string& verb = step.args.empty() ? std::string() : step.args[0];
    const size_t n = step.args.size();
    const bool ok = (verb == "open" && n == 2) || (verb == "list" && n == 1) || (verb == "point" && n == 4) ||
                    (verb == "tool" && n == 2);
    return ok ? std::string() : std::string("matrix: open N, list, point BAR TICK PITCH or tool N");
  };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunMatrixStep(step.args); };
  c.usage = "matrix open N | matrix list | matrix point BAR TICK PITCH | matrix tool N";
  c.help = "opens a matrix window on an object's sequence, logs its notes with their boxes, a row's or a tool's point";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
