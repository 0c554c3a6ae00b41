/*
 * Keeps the list of key commands with one of them selected, and either gives that command a
 * pressed key or finds the command a key belongs to. It all works on one static WindowState:
 * clicks, filter setters and selection changes alter it and call Redraw, which only invalidates
 * the window, and the later paint reads it back. CommandListRows turns the filters and search text
 * into rows; drawing, clicking and scrolling take their row numbers from it, so a number means the
 * same command in each. The selection and filters do not need an open window and outlast a closed
 * one.
 */
#include "platform/key_commands_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "forms/mouse_input.h"
#include "host/user/paint.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/key_command_routines.h"
#include "platform/key_command_table.h"
#include "platform/key_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/documents.h"

namespace orvandel {
namespace {

// The whole state of the window, held once in S(). The group and entry are indexes into
// KeyCommandGroups(), with -1 for none, and firstRow counts rows of the filtered list, group names
// included.
struct WindowState {
  LearnMode learn = LearnMode::kNone;
  int group = -1;
  int entry = -1;
  bool searching = false;
  bool hideUnused = false;
  bool hideUsed = false;
  std::string search;
  int firstRow = 0;
  int listHeight = 0;
  WindowRecord* record = nullptr;
};

constexpr int kListLeft = 6;
constexpr int kContentHeight = 400;
constexpr const char* kButtonLabels[] = {"Learn Key", "Learn sep. Key", "Learn MIDI", "Hide Unused", "Hide Used"};
// The boxes, the labels and the lit flags of DrawKeyCommandsHeader share one order.
// KeyCommandsClick takes indexes 0 to 2 as learn modes, 3 as Hide Unused and the rest as Hide
// Used, so a new button has to be added in all of these places.
constexpr KeyCommandsBox kButtons[] = {
    {300, 6, 90, 14}, {396, 6, 100, 14}, {502, 6, 90, 14}, {300, 24, 90, 14}, {396, 24, 100, 14}};

WindowState& S() {
  static WindowState state;
  return state;
}

// Checks both indexes against the tables before use, so callers only have to test for null.
const KeyCommand* Selected() {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  WindowState& s = S();
  if (s.group < 0 || static_cast<size_t>(s.group) >= groups.size()) return nullptr;
  std::span<const KeyCommand> entries = groups[static_cast<size_t>(s.group)].entries;
  if (s.entry < 0 || static_cast<size_t>(s.entry) >= entries.size()) return nullptr;
  return &entries[static_cast<size_t>(s.entry)];
}

// Only the character 8 without modifiers counts. Backspace with Ctrl, for example, is not a
// clearing key and can be learned like any other.
bool PlainBackspace(const KeyAssignment& key) {
  return key.key == 8 && key.modifiers == 0 && !(key.flags & kKeyFlagVirtual);
}

// Changes the selected command's stored assignment through a KeyAssignmentRef. The learn mode is
// left on, so the next key replaces this one until the mode is switched off.
int32_t Learn(const KeyAssignment& key) {
  const KeyCommand* entry = Selected();
  if (!entry) return 0;
  KeyAssignmentRef a(entry->id);
  WindowState& s = S();
  if (Document* document = ActiveDocument()) document->changed = 1;
  if (PlainBackspace(key)) {
    if (s.learn == LearnMode::kMidi) {
      // Each mode clears only its own part: MIDI learning zeroes the three MIDI bytes and keeps
      // the key, while the key modes zero key, modifiers and flags and keep the MIDI bytes.
      for (int i = 0; i < 3; ++i) a.SetMidi(i, 0);
    } else {
      a.SetKey(0);
      a.SetModifiers(0);
      a.SetFlags(0);
    }
    RefreshMenuTexts();
    return 0;
  }
  // The MIDI part is learned from MIDI input, not from keys.
  if (s.learn == LearnMode::kMidi) return 0;
  a.SetKey(key.key);
  a.SetModifiers(key.modifiers);
  a.SetFlags(key.flags);
  RefreshMenuTexts();
  // Another command of the same context with this key is reported; the
  // selected one is kept from finding itself by its key byte raised by one
  // for the search.
  // The sequence-window group searches as a window of that class.
  int context = KeyCommandGroups()[static_cast<size_t>(s.group)].context;
  if (context == kContextSequenceWindows) context = 0x2000;
  // For a learned 'k' (0x6B) the command holds 0x6C during the search, so a match on 0x6B has to
  // be another command. The real key must go back straight after the search, or the command would
  // stay on the wrong one.
  a.SetKey(static_cast<uint8_t>(key.key + 1));
  ForgetLastKeyCommand();
  FindKeyCommand(key, context, kKeyModeReport);
  a.SetKey(key.key);
  return 0;
}

// Treats all groups as one run of numbered entries. With groups of 3 and 5 entries and entry 2 of
// group 1 selected, start is 3 + 2 + 1 = 6, and the search goes 6, 7, 0 and on to 5. The selected
// command comes last, so a key that only it has finds it again. Pressing a shared key repeatedly
// steps through its commands.
int32_t SelectByKey(const KeyAssignment& key) {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  WindowState& s = S();
  // Every entry once, starting after the selected one and wrapping.
  size_t total = 0;
  for (const KeyCommandGroup& g : groups) total += g.entries.size();
  size_t start = 0;
  if (Selected()) {
    for (int g = 0; g < s.group; ++g) start += groups[static_cast<size_t>(g)].entries.size();
    start += static_cast<size_t>(s.entry) + 1;
  }
  for (size_t step = 0; step < total; ++step) {
    size_t index = (start + step) % total;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (index < groups[g].entries.size()) {
        if (AssignmentMatchesKey(KeyAssignmentRef(groups[g].entries[index].id).Get(), key)) {
          SelectCommand(static_cast<int>(g), static_cast<int>(index));
          return 0;
        }
        break;
      }
      // Turns the overall number into an index within the next group: 6 becomes 3 after a first
      // group of 3 entries.
      index -= groups[g].entries.size();
    }
  }
  return -2;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // signed char gives for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The selected command passes before any filter is looked at. Used means a key byte other than
// zero, so a command with only a MIDI part counts as unused, and both filters together leave just
// the selected command.
bool RowShown(int group, int entry) {
  const WindowState& s = S();
  if (group == s.group && entry == s.entry) return true;
  const KeyCommand& command = KeyCommandGroups()[static_cast<size_t>(group)].entries[static_cast<size_t>(entry)];
  const bool used = KeyAssignmentRef(command.id).Get().key != 0;
  if ((s.hideUnused && !used) || (s.hideUsed && used)) return false;
  if (s.search.empty()) return true;
  return Lower(CommandDisplayName(CommandText(command))).find(Lower(s.search)) != std::string::npos;
}

// Whole rows below the header: (400 - 44) / 14 gives 25.
int VisibleRows() { return (kContentHeight - kKeyCommandsHeaderHeight) / kKeyCommandsRowHeight; }

void Redraw() {
  // Goes through KeyCommandsWindow so that a record no longer live is dropped, not drawn to.
  // Without a window only the state has changed.
  WindowRecord* record = KeyCommandsWindow();
  if (record && record->window) host::InvalidateRect(record->window, nullptr, 1);
}

// The list scrolls so that the selected row lands mid-window.
void ScrollToSelection() {
  // The selection must be set first, since it is what keeps its row from being filtered out. With
  // 25 visible rows, row 40 gives a first row of 28, and row 5 is held at 0.
  const int row = CommandRowIndex(S().group, S().entry);
  if (row >= 0) S().firstRow = std::max(0, row - VisibleRows() / 2);
}

int32_t WindowDraw(int32_t, int32_t, int32_t) {
  DrawKeyCommandsWindow();
  return 0;
}

int32_t WindowMouseDown(int32_t, int32_t, int32_t) {
  const InputState& input = Input();
  KeyCommandsClick(input.mouseX, input.mouseY);
  return 0;
}

int32_t WindowDispose(int32_t, int32_t, int32_t) {
  S().record = nullptr;
  return 0;
}

}  // namespace

WindowRecord* KeyCommandsWindow() {
  // The record belongs to the window manager, so the kept pointer is tested on each call and
  // forgotten once its window has gone.
  if (S().record && !IsLiveWindowRecord(S().record)) S().record = nullptr;
  return S().record;
}

WindowRecord* OpenKeyCommandsListWindow() {
  if (WindowRecord* open = KeyCommandsWindow()) {
    BringWindowToFront(open);
    return open;
  }
  WindowRecord* record = OpenWindowOfType(WT_KEY_COMMANDS, -1);
  if (!record) return nullptr;
  record->slots[kSlotDraw] = WindowDraw;
  record->slots[kSlotMouseDown] = WindowMouseDown;
  record->slots[kSlotDispose] = WindowDispose;
  // The record has to be stored before Redraw, which finds the window through it. The redraw comes
  // after the slots are set so that the paint runs WindowDraw.
  S().record = record;
  Redraw();
  return record;
}

void SetHideUnused(bool on) {
  S().hideUnused = on;
  Redraw();
}
void SetHideUsed(bool on) {
  S().hideUsed = on;
  Redraw();
}
bool HideUnused() { return S().hideUnused; }
bool HideUsed() { return S().hideUsed; }
void SetCommandSearch(const std::string& text) {
  S().search = text;
  // A new search changes which rows exist, so the old scroll position would mean other commands or
  // lie past the end.
  S().firstRow = 0;
  Redraw();
}
const std::string& CommandSearch() { return S().search; }

std::vector<CommandListRow> CommandListRows() {
  std::vector<CommandListRow> rows;
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  for (size_t g = 0; g < groups.size(); ++g) {
    bool named = false;
    for (size_t e = 0; e < groups[g].entries.size(); ++e) {
      if (!RowShown(static_cast<int>(g), static_cast<int>(e))) continue;
      // The group name is added only when the first shown command turns up, so a group with all
      // its commands hidden leaves no row.
      if (!named) rows.push_back(CommandListRow{static_cast<int>(g), -1});
      named = true;
      rows.push_back(CommandListRow{static_cast<int>(g), static_cast<int>(e)});
    }
  }
  return rows;
}

int CommandRowIndex(int group, int entry) {
  // Group name rows carry entry -1, so without this test a search for "no entry" could return the
  // name's row as a command.
  if (entry < 0) return -1;
  const std::vector<CommandListRow> rows = CommandListRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].group == group && rows[i].entry == entry) return static_cast<int>(i);
  }
  return -1;
}

KeyCommandsBox KeyCommandsButtonBox(int button) {
  if (button < 0 || button >= static_cast<int>(std::size(kButtons))) return {};
  return kButtons[button];
}

int KeyCommandsFirstRow() { return S().firstRow; }
int KeyCommandsListHeight() { return S().listHeight; }

void DrawKeyCommandsHeader() {
  const WindowState& s = S();
  if (const KeyCommand* entry = Selected()) {
    const KeyAssignment a = KeyAssignmentRef(entry->id).Get();
    DrawTextAt(kListLeft, 8, CommandDisplayName(CommandText(*entry)).c_str());
    DrawKeyAssignment(kListLeft, 24, a);
    // A first MIDI byte of zero means no MIDI part. Otherwise the three bytes appear in
    // hexadecimal: 144, 60, 0 reads "90 3C 00".
    if (a.midi[0]) {
      char midi[16];
      std::snprintf(midi, sizeof midi, "%02X %02X %02X", a.midi[0], a.midi[1], a.midi[2]);
      DrawTextAt(kListLeft + 150, 24, midi);
    }
  }
  const bool on[] = {s.learn == LearnMode::kKey, s.learn == LearnMode::kSeparateKey, s.learn == LearnMode::kMidi,
                     s.hideUnused, s.hideUsed};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const KeyCommandsBox& b = kButtons[i];
    FrameBox(b.x, b.y, b.width, b.height);
    DrawTextAt(b.x + 4, b.y + 1, kButtonLabels[i]);
    if (on[i]) InvertBox(b.x, b.y, b.width, b.height);
  }
  DrawHLine(0, kKeyCommandsHeaderHeight - 2, 600);
}

void DrawCommandList() {
  WindowState& s = S();
  const std::vector<CommandListRow> rows = CommandListRows();
  // Counts all rows the filters leave, not only the visible ones, and is refreshed at each paint.
  s.listHeight = static_cast<int>(rows.size()) * kKeyCommandsRowHeight;
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  const int visible = VisibleRows();
  for (int i = 0; i < visible; ++i) {
    const size_t index = static_cast<size_t>(s.firstRow + i);
    if (index >= rows.size()) break;
    const CommandListRow& row = rows[index];
    const int y = kKeyCommandsHeaderHeight + i * kKeyCommandsRowHeight;
    const KeyCommandGroup& group = groups[static_cast<size_t>(row.group)];
    if (row.entry < 0) {
      DrawTextAt(kListLeft, y, GroupName(group));
      continue;
    }
    DrawCommandRow(kListLeft + 8, y, group.entries[static_cast<size_t>(row.entry)]);
    // Inverted after the row is drawn so that its text is reversed too.
    if (row.group == s.group && row.entry == s.entry) InvertBox(0, y - 1, 600, kKeyCommandsRowHeight);
  }
}

void DrawKeyCommandsWindow() {
  // The assignments shown may have been learned: they are written at the end.
  SetPreferencesChanged();
  // A fresh paint: the content erased, the list's small font selected in
  // this device context for every row.
  EraseBox(0, 0, 600, kContentHeight);
  ForceFontSize(100);
  DrawKeyCommandsHeader();
  DrawCommandList();
}

// Buttons are tested first, and a hit returns at once. Their boxes include the left and top edges
// but not the right and bottom ones.
void KeyCommandsClick(int x, int y) {
  WindowState& s = S();
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const KeyCommandsBox& b = kButtons[i];
    if (x < b.x || x >= b.x + b.width || y < b.y || y >= b.y + b.height) continue;
    static constexpr LearnMode kModes[] = {LearnMode::kKey, LearnMode::kSeparateKey, LearnMode::kMidi};
    if (i < 3) {
      // The learn modes exclude each other: clicking the lit button turns learning off, and
      // another one replaces the mode.
      s.learn = s.learn == kModes[i] ? LearnMode::kNone : kModes[i];
    } else if (i == 3) {
      s.hideUnused = !s.hideUnused;
    } else {
      s.hideUsed = !s.hideUsed;
    }
    Redraw();
    return;
  }
  if (y < kKeyCommandsHeaderHeight) return;
  const std::vector<CommandListRow> rows = CommandListRows();
  // Must match the layout in DrawCommandList: a click at y = 72 gives (72 - 44) / 14 = 2, the
  // third visible row. The return above keeps y - 44 from being negative.
  const size_t index = static_cast<size_t>(s.firstRow + (y - kKeyCommandsHeaderHeight) / kKeyCommandsRowHeight);
  // A click on a group name or below the last row keeps the old selection. A selected row does not
  // scroll the list, unlike SelectCommand, so it stays under the mouse.
  if (index >= rows.size() || rows[index].entry < 0) return;
  s.group = rows[index].group;
  s.entry = rows[index].entry;
  Redraw();
}

void SetLearnMode(LearnMode mode) { S().learn = mode; }
LearnMode CurrentLearnMode() { return S().learn; }

void SelectCommand(int group, int entry) {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  if (group < 0 || static_cast<size_t>(group) >= groups.size() || entry < 0 ||
      static_cast<size_t>(entry) >= groups[static_cast<size_t>(group)].entries.size()) {
    return;
  }
  S().group = group;
  S().entry = entry;
  ScrollToSelection();
  Redraw();
}

int SelectedCommandGroup() { return S().group; }
int SelectedCommandEntry() { return S().entry; }
bool KeyCommandsSearching() { return S().searching; }

// The learn mode alone decides what a key does. Learn returns 0 in all cases, so -2 for an unused
// key can only come from SelectByKey.
int32_t KeyCommandsKey(const KeyAssignment& key) {
  if (S().learn != LearnMode::kNone) return Learn(key);
  return SelectByKey(key);
}

void ResetKeyCommandsWindowForTesting() { S() = WindowState{}; }

}  // namespace orvandel
