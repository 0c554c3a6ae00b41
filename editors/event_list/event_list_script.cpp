/*
 * Answers the script step `event-list` by logging the rows in view in the first event or tempo
 * list window found. RunEventListStep finds that window and its screen origin, EventListLines
 * turns scroll position, filter and row height into a state line and the row lines, and
 * EventRowText builds the quoted text from a row's cells. The command gets known through a
 * constant whose initializer calls RegisterEventListScriptCommands. While its lines are built, the
 * listed window is made the current one, and the previous one is put back afterwards.
 */
#include "editors/event_list/event_list_script.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_rows.h"
#include "forms/editor_frame.h"
#include "host/automation/script_commands.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr int kScrRowsMargin = 8;

// The first match in FirstWindow/NextWindow order wins; records without an editor window are
// passed over. A null result is what RunEventListStep reports as no open window.
WindowRecord* ScrFrontEventList(uint16_t type) {
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (w && EditorWindowRef(w).Type() == type) return r;
  }
  return nullptr;
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kEventListCommandRegistered = (RegisterEventListScriptCommands(), true);

std::string ScrTitleOf(WindowRecord* record) {
  // Zero-filled, so a record without a window gives an empty title; a long one is cut to 255
  // characters and the terminator.
  char title[256] = {};
  if (record && record->window) host::GetWindowTextA(record->window, title, sizeof title);
  return title;
}

}  // namespace

std::string EventRowText(Ptr32 event) {
  std::string line(kListContentCharacters, ' ');
  for (const RowCell& cell : EventRowCells(event, CurrentRowOptions())) {
    if (cell.kind != RowCellKind::kText || cell.column < 0 || cell.column >= kListContentCharacters) continue;
    // The text is cut to what fits right of its column, and as many characters are replaced as are
    // written, so the line keeps its length. With 48 characters, a 5-character text at column 45
    // has room for 3.
    const size_t room = static_cast<size_t>(kListContentCharacters - cell.column);
    line.replace(static_cast<size_t>(cell.column), std::min(room, cell.text.size()), cell.text.substr(0, room));
  }
  // The figure spaces of the position fields are blanks here.
  for (char& ch : line)
    if (ch == kFigureSpace) ch = ' ';
  // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::vector<std::string> EventListLines(EditorWindowPtr window, int screenX, int screenY) {
  std::vector<std::string> lines;
  if (!IsEditorWindow(window)) return lines;
  const EditorWindowPtr saved = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  EventListWindowRef w(window);
  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  const int32_t total = CountAllRows(events, filter);
  SetFontSize(ListFontOfWindow(window));
  // Read between the two SetFontSize calls, while the list's own font is set; at least 1, so the
  // logged box never has zero width.
  const int cw = std::max<int>(Port().charWidth, 1);
  SetFontSize(2);
  const int rh = ListRowHeight(window);
  FrameRect box;
  GetContentRect(window, &box, 0);
  char text[320];
  // The header column lies left of the content, from the captions line's
  // top.
  const int headerX = screenX + box.x - std::max<int>(0, w.TrackListWidth()) - std::max<int>(0, w.LeftHeaderWidth());
  const int headerY = screenY + box.y - std::max<int>(0, w.HeaderHeight());
  std::snprintf(text, sizeof text, "filter %d scroll %d rows %d header %d %d", static_cast<int>(w.FilterMask()),
                static_cast<int>(w.ScrollY()), static_cast<int>(total), headerX, headerY);
  lines.push_back(text);
  for (int32_t row = 0; row < total; ++row) {
    // Row 0 starts one row height down because the start line lies above it. With box.y 40, scroll
    // 32 and row height 16, row 0 has its top at 24 and ends at 40, so it is skipped; row 1 at 40
    // is the first one logged.
    const int64_t top = int64_t{box.y} - w.ScrollY() + int64_t{row + 1} * rh;
    if (top + rh <= box.y) continue;
    // Tops grow with the row number, so the first row below the content ends the loop. Rows cut by
    // an edge are still logged with their full box.
    if (top >= box.y + box.h) break;
    const Ptr32 event = EventOfRow(events, row, filter);
    if (!event) break;
    std::snprintf(text, sizeof text, "row %d \"%s\" selected %d box %d %d %d %d", static_cast<int>(row),
                  EventRowText(event).c_str(), IsCellSelected(event) ? 1 : 0,
                  screenX + box.x + kScrRowsMargin - static_cast<int>(w.ScrollX()), screenY + static_cast<int>(top),
                  kListContentCharacters * cw, rh);
    lines.push_back(text);
  }
  SetCurrentEditorWindow(saved);
  return lines;
}

std::string RunEventListStep(const std::vector<std::string>& args) {
  // The same test as in the registered check, so a direct caller also gets a reason instead of a
  // listing.
  if (args.size() != 1 || (args[0] != "list" && args[0] != "tempo")) return "event-list: unknown step";
  const bool tempo = args[0] == "tempo";
  WindowRecord* record = ScrFrontEventList(tempo ? WT_TEMPO_LIST : WT_EVENT_LIST);
  if (!record) return tempo ? "event-list: no tempo list window is open" : "event-list: no event list window is open";
  EditorWindowPtr window = FindEditorWindow(record);
  // Without a host window the origin stays 0, 0 and the boxes are relative to the window.
  host::POINT origin{0, 0};
  if (record->window) host::ClientToScreen(record->window, &origin);
  host::automation::Log("event-list \"" + ScrTitleOf(record) + "\"");
  for (const std::string& line : EventListLines(window, origin.x, origin.y)) host::automation::Log(line);
  return "";
}

void RegisterEventListScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "event-list";
  c.minArgs = 1;
  c.maxArgs = 1;
  c.check = [](const host::automation::ScriptStep& step) {
    return step.args.size() == 1 && (step.args[0] == "list" || step.args[0] == "tempo")
               ? std::string()
               : std::string("event-list: list or tempo only");
  };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunEventListStep(step.args); };
  c.usage = "event-list list|tempo";
  c.help = "logs the rows the front event list (or, with tempo, the tempo list) shows, with their texts and boxes";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
