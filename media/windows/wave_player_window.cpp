/*
 * Runs the sample player's window: it draws a row for each key from 71 to 60, turns mouse presses
 * and menu commands into changes of the song's key records, and hands the changed records to the
 * player. InstallWavePlayerWindow hooks the draw and mouse slots into the window record, and both
 * take their boxes from WavePlayerRowLayout, so a click lands on what was drawn. An edit of a
 * value writes the record, marks the document and goes through WaveParChanged, which clamps the
 * region and assigns the key again. While a mouse button is down, region changes are queued as a
 * posted call instead. Records are looked up by key when needed, not kept.
 */
#include "media/windows/wave_player_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/piano_keyboard.h"
#include "forms/text_edit_box.h"
#include "forms/walk_clip.h"
#include "host/user/common_dialogs.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "media/wave/wave_player_interface.h"
#include "platform/alerts.h"
#include "platform/debug_trace.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/menu_items.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/default_objects.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

// Query bits that arrive in the same int as a command's value. Commands test them before acting,
// since a query must change nothing.
constexpr int kWaveQueryEnabled = 0x100;
constexpr int kWaveQueryChecked = 0x200;

// ---- the local menus --------------------------------------------------------------

constexpr uint16_t kWaveLocalItem = 0x4400 | kKindMenuEntry;
constexpr uint16_t kWaveLocalEntry = 0x4400 | kKindButton;

// The run arrays hold pointers into the item arrays of the same object. Members are initialised in
// declaration order, so the items must stay above the runs that name them, and a copied or moved
// WaveMenus would still point into the old one.
struct WaveMenus {
  std::array<MenuCommandItem, 2> initialize{
      MenuCommandItem{SpecItem{kWaveLocalItem}, InitializeCommand, Text("Default Parameters"), 0},
      MenuCommandItem{SpecItem{kWaveLocalItem}, InitializeCommand, Text("Delete All Assignments"), 1},
  };
  // The last value of each item is its view switch, which ViewCommand takes from the low four bits
  // of its argument.
  std::array<MenuCommandItem, 4> view{
      MenuCommandItem{SpecItem{kWaveLocalItem | kItemAskEnabled | kItemAskCheck}, ViewCommand, Text(" Wave Display"),
                      kWaveViewWaveDisplay},
      MenuCommandItem{SpecItem{kWaveLocalItem | kItemAskEnabled | kItemAskCheck}, ViewCommand, Text(" Parameters"),
                      kWaveViewParameters},
      MenuCommandItem{SpecItem{kWaveLocalItem | kItemAskEnabled | kItemAskCheck}, ViewCommand, Text(" File Info"),
                      kWaveViewFileInfo},
      MenuCommandItem{SpecItem{kWaveLocalItem | kItemAskEnabled | kItemAskCheck}, ViewCommand, Text(" Keyboard"),
                      kWaveViewKeyboard},
  };
  std::array<SpecItem*, 2> initializeRun{initialize[0].spec(), initialize[1].spec()};
  std::array<SpecItem*, 4> viewRun{view[0].spec(), view[1].spec(), view[2].spec(), view[3].spec()};
  std::array<ButtonItem, 2> entries{
      ButtonItem{SpecItem{kWaveLocalEntry}, ItemRun(initializeRun), Text("Initialize"), 0},
      ButtonItem{SpecItem{kWaveLocalEntry}, ItemRun(viewRun), Text("View"), 0},
  };
  std::array<SpecItem*, 2> entryRun{entries[0].spec(), entries[1].spec()};
  MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(entryRun), Text(), 0};
};

// Never destroyed: a window record may still name the tree at exit.
WaveMenus& WaveLocalMenus() {
  static auto* menus = new WaveMenus();
  return *menus;
}

// ---- the window ------------------------------------------------------------------

EditorWindowPtr WaveEditorOf(WindowRecord* record) { return record ? FindEditorWindow(record) : 0; }

// Invalidates without erasing, because WavePlayerWindowContent erases the client area itself. The
// record is checked to be live before its window is read.
void RedrawWavePlayer(WindowRecord* record) {
  if (record && IsLiveWindowRecord(record) && record->window) host::InvalidateRect(record->window, nullptr, host::FALSE);
}

// Repaints one key's row at once.
void RedrawWaveRow(int key) {
  WindowRecord* record = WavePlayerWindow();
  if (!record || !record->window) return;
  int rowHeight = 0;
  WavePlayerRowLayout(record, &rowHeight);
  // Keys outside 60..71 have no row and give -1, so callers may pass any key.
  const int top = WaveRowTop(key, rowHeight);
  if (top < 0) return;
  host::RECT r{0, top, 30000, top + rowHeight};
  host::InvalidateRect(record->window, &r, host::FALSE);
  // Paints now instead of when the message queue runs empty; DragWaveValueField holds the thread
  // in its loop and relies on this to show the value as it changes.
  host::UpdateWindow(record->window);
}

// The character width and row height of the window's text size, with
// the size's font selected.
int SelectWaveRowFont(const WavePlayerView& view, int* unit) {
  const int rowHeight = RowHeightForTextSize(view.zoomV);
  // The font comes first, since the character width read next is that of the selected size.
  SetFontSize(view.zoomV);
  *unit = std::max(1, static_cast<int>(Port().charWidth));
  return rowHeight;
}

// Measures the text in the font currently selected; a text wider than its field runs out to the
// left.
void DrawWaveTextRight(int x, int w, int y, const std::string& text) {
  DrawTextAt(x + w - TextWidth(text.c_str()), y, text.c_str());
}

// Our keyboard picture: a white key per row framed by a line at its
// bottom, the black keys (C#, D#, F#, G#, A#) as bars of 30 pixels.
void DrawWaveKeyboardRow(int key, int y, int h) {
  EraseBox(0, y, kWaveKeyboardWidth, h);
  const int n = key % 12;
  const bool black = n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
  if (black) {
    // Higher keys lie above, so the white neighbours are E's and B's top edge and C's and F's
    // bottom edge. D, G and A have a black key on both sides and get no line.
    FillBox(0, y + 1, 30, std::max(1, h - 2));
  } else if (n == 4 || n == 11 || n == 0 || n == 5) {
    // Between E-F and B-C the white keys meet: a line across.
    DrawHLine(0, y + (n == 4 || n == 11 ? 0 : h - 1), kWaveKeyboardWidth);
  }
  DrawVLine(kWaveKeyboardWidth - 1, y, h);
}

void DrawWaveRowFields(int key, const WaveRowLayout& l, int y, int h) {
  // May be an empty reference when the key has no record; the keyboard and the note name are drawn
  // even so.
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  for (const WaveFieldBox& b : l.fixed) {
    switch (b.field) {
      case WaveField::kKeyboard: DrawWaveKeyboardRow(key, y, h); break;
      case WaveField::kNote: {
        // Kept and put back, so the transparent mode applies to the note name alone.
        const uint16_t mode = Port().textMode;
        Port().textMode = kTextModeTransparent;
        DrawWaveTextRight(b.x, b.w, y, WaveNoteName(key));
        Port().textMode = mode;
        break;
      }
      case WaveField::kFileName:
        if (record.Address() >= 128 && record.HasTerminatedPath())
          DrawTextAt(b.x, y, WaveFileDisplayName(record.PathText()).c_str());
        break;
      default: break;
    }
  }
  // Past this point a file is required: the groups show values that mean nothing without one.
  if (!WaveRecordHasFile(record)) return;
  for (const WaveFieldBox& b : l.groups) {
    if (b.x + b.w <= l.leftWidth) continue;  // scrolled under the left column
    switch (b.field) {
      case WaveField::kTune: DrawWaveTextRight(b.x, b.w, y, std::to_string(record.Tune())); break;
      case WaveField::kStart: DrawWaveTextRight(b.x, b.w, y, std::to_string(record.RegionStart())); break;
      case WaveField::kLength: DrawWaveTextRight(b.x, b.w, y, std::to_string(record.RegionLength())); break;
      case WaveField::kFormat: DrawTextAt(b.x, y, WaveFormatText(record).c_str()); break;
      case WaveField::kChannels: DrawTextAt(b.x, y, WaveChannelsText(record).c_str()); break;
      case WaveField::kSampleRate: DrawTextAt(b.x, y, WaveSampleRateText(record.SampleRate()).c_str()); break;
      case WaveField::kSize: DrawTextAt(b.x, y, WaveSizeText(record.FileFrames()).c_str()); break;
      case WaveField::kWaveDisplay: DrawWaveDisplay(key, record, b.x, y, b.w, h, false); break;
      case WaveField::kTrigger: DrawTextAt(b.x, y, WaveTriggerText(record).c_str()); break;
      default: break;
    }
  }
}

// The key records are part of the song: assigning, trimming or removing a
// key's file changes the song's document.
void MarkWaveSongChanged() {
  WindowRecord* record = WavePlayerWindow();
  // The window's own document comes first; the active one stands in when the window is closed or
  // has none.
  Document* document = record && record->document ? record->document : ActiveDocument();
  if (document) SetDocumentChanged(document, 1);
}

int32_t WaveDrawSlot(int32_t, int32_t, int32_t) {
  WavePlayerWindowContent(CurrentWindowRecord());
  return 0;
}

int32_t WaveMouseSlot(int32_t, int32_t, int32_t);

// ---- typed entry of a value field ---------------------------------------------------

struct WaveTypedEntry {
  int key = -1;
  WaveField field = WaveField::kNone;
  char text[16] = {};
};
WaveTypedEntry& WaveValueEntry() {
  static WaveTypedEntry entry;
  return entry;
}
void WaveValueEntered() {
  WaveTypedEntry& e = WaveValueEntry();
  char* end = nullptr;
  const long v = std::strtol(e.text, &end, 10);
  // Text without a leading number leaves end at the start and changes nothing; "12abc" gives 12.
  // SetWaveField then holds the number to the field's range, so 5000 typed for Tune becomes 1200.
  if (end != e.text) SetWaveField(e.key, e.field, static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX)));
}

int32_t WaveFieldValue(WaveKeyRecordRef r, WaveField field) {
  switch (field) {
    case WaveField::kTune: return r.Tune();
    case WaveField::kStart: return r.RegionStart();
    case WaveField::kLength: return r.RegionLength();
    default: return 0;
  }
}

// A value field dragged up or down: Tune a cent per pixel, Start and
// Length the waveform's frames per pixel.  Each change is written and
// WaveParChanged is queued until the release.
void DragWaveValueField(int key, WaveField field, const WaveRowLayout& l, int x, int y) {
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  // A double click opens the typed entry instead of dragging, filled with the present value.
  if (Input().clickCount >= 2) {
    WaveTypedEntry& e = WaveValueEntry();
    e.key = key;
    e.field = field;
    std::snprintf(e.text, sizeof e.text, "%d", static_cast<int>(WaveFieldValue(record, field)));
    const WaveFieldBox* b = l.Find(field);
    if (b && EditTextAt(e.text, 9, b->x, y, 2)) SetTextEditCompletion(WaveValueEntered);
    return;
  }
  const WaveFieldBox* wave = l.Find(WaveField::kWaveDisplay);
  // Only framesPerPixel is wanted, so the region is passed as 0, 0. With the waveform switched
  // off, the width for zoom 2 stands in: 341 pixels, or 296 frames per pixel for a file of 100000.
  const int32_t step = field == WaveField::kTune
                           ? 1
                           : WaveRegionColumnsOf(record.FileFrames(), 0, 0, wave ? wave->w : WaveDisplayWidth(2))
                                 .framesPerPixel;
  const int32_t start = WaveFieldValue(record, field);
  const int fromY = Input().mouseY;
  int32_t last = start;
  (void)x;
  WindowRecord* window = CurrentWindowRecord();
  host::HWND previous = BeginMouseCapture(window);
  while (MouseButtons() != 0) {
    // Counted from the value and position at the press rather than from the last step, so moving
    // back to the starting row restores the old value even after a clamp. Upwards is more: Tune 0
    // dragged from y 100 to y 90 becomes 10.
    const int64_t value = start + static_cast<int64_t>(fromY - Input().mouseY) * step;
    int32_t v = 0;
    if (field == WaveField::kTune)
      v = static_cast<int32_t>(std::clamp<int64_t>(value, kWaveTuneMin, kWaveTuneMax));
    else
      v = static_cast<int32_t>(std::clamp<int64_t>(value, 0, kWaveFramesMax));
    // Without a new value there is nothing to write, mark or repaint.
    if (v == last) continue;
    last = v;
    if (field == WaveField::kTune) record.SetTune(static_cast<int16_t>(v));
    // During the drag the value may pass the end of the file; ClampWaveRecordRegion cuts it back
    // when the posted call runs.
    if (field == WaveField::kStart) record.SetRegionStart(v);
    if (field == WaveField::kLength) record.SetRegionLength(v);
    MarkWaveSongChanged();
    WaveParChanged(key, kWaveParRegion);
    // WaveParChanged returns early while the button is down, so the row has to be repainted here.
    RedrawWaveRow(key);
  }
  EndMouseCapture(previous);
}

// ---- WaveParChanged and its deferred call ---------------------------------------------------

uintptr_t WaveChangeArgument(int key, int fieldClass) {
  // Packs both numbers into the one argument a posted call carries: key 60 with class 1 is 60 +
  // 256 = 316. Equal changes give equal arguments, which is how a call already waiting is
  // recognised.
  return static_cast<uintptr_t>(key & 0x7F) | (static_cast<uintptr_t>(fieldClass & 7) << 8);
}
// Unpacks WaveChangeArgument. If a button is down again by now, a region change simply posts
// itself once more.
void DeferredWaveParChanged(uintptr_t argument) {
  WaveParChanged(static_cast<int>(argument & 0x7F), static_cast<int>((argument >> 8) & 7));
}

void ClampWaveRecordRegion(WaveKeyRecordRef record) {
  int32_t start = record.RegionStart(), length = record.RegionLength();
  ClampWaveRegion(record.FileFrames(), &start, &length);
  record.SetRegionStart(start);
  record.SetRegionLength(length);
}

// ---- the open dialog ------------------------------------------------------------------

// The chosen path (1), a cancel (0) or a dialog error (-1, shown).  While
// its dialog is open no second one opens: a press that reaches the window
// meanwhile (the second press of a double click) answers a cancel.
int ChooseWaveFile(std::string* path) {
  // The dialog runs a message loop of its own, so the window can receive presses, and this
  // function can be entered again, before it returns.
  static bool choosing = false;
  if (choosing) return 0;
  choosing = true;
  const bool chosen = OpenFileDialog(path, nullptr, kWaveFilesFilter);
  choosing = false;
  if (chosen) return 1;
  // Zero means the user cancelled; other codes are real dialog failures.
  const host::DWORD error = host::CommDlgExtendedError();
  if (error == 0) return 0;
  FormatAlert(1, "[1][File dialog error %][Cancel]", static_cast<int32_t>(error));
  return -1;
}


}  // namespace

// ---- the view ------------------------------------------------------------------------

WavePlayerView WavePlayerWindowRef::View() const {
  WavePlayerView v;
  v.switches = Switches();
  v.zoomH = ZoomH();
  // The text size classes end at 2, so a larger stored zoom is held there before it selects a
  // font.
  v.zoomV = std::min<int>(ZoomV(), 2);
  return v;
}

// ---- the object and its records ----------------------------------------------------------

host::Addr32 WavePlayerObject() {
  SongPtr song = CurrentSong();
  if (!song) return 0;
  host::Addr32 object = GetEnvObject(kSamplePlayerObjectNumber);
  // An entry may also hold the song's null object or the object of number 0; both count as no
  // player, and so does an object of another type.
  if (!object || object == NullObjectOf(song) || object == GetEnvObject(0)) return 0;
  if (EnvObjectRef(object).Type() != kSamplePlayerObjectType) return 0;
  return object;
}

WaveKeyRecordRef WaveKeyRecordOf(int key) {
  host::Addr32 object = WavePlayerObject();
  if (!object) return WaveKeyRecordRef(0);
  const host::Addr32 r = KeyRecordFor(object, key);
  // Addresses below 128 are not records. They become 0 here, so callers can test the reference
  // itself.
  return WaveKeyRecordRef(r >= 128 ? r : 0);
}

// ---- commands -------------------------------------------------------------------------

int WavePlayerCommand(int flags) {
  if (flags & kWaveQueryEnabled) return CurrentSong() ? 1 : 0;
  if (!CurrentSong()) return 0;
  SongPtr song = CurrentSong();
  host::Addr32 existing = GetEnvObject(kSamplePlayerObjectNumber);
  // Creates the object before the window is looked for, because the window is found and opened by
  // the object's number.
  if (!existing || existing == NullObjectOf(song) || existing == GetEnvObject(0)) CreateSamplePlayerObject(true);
  // The window shows the object as its sequence (its title the object's
  // name): found by it, else opened for it.
  if (!FindWindowOfType(WT_WAVEPLAYER, kSamplePlayerObjectNumber, kFindToFront | kFindObjectNumber))
    OpenWindowOfTypeKeepPort(WT_WAVEPLAYER, kSamplePlayerObjectNumber);
  WaitMouseUp();
  return 0;
}

// Flips one view switch, or answers the menu's questions about it. The current window is used if
// it is a sample player, otherwise the one WavePlayerWindow finds; without either, an item is
// unchecked and choosing it does nothing.
int ViewCommand(int flags) {
  const uint8_t bit = static_cast<uint8_t>(flags & 0x0F);
  WindowRecord* record = WavePlayerWindow();
  EditorWindowPtr window = WaveEditorOf(CurrentWindowRecord());
  if (!window || EditorWindowRef(window).Type() != WT_WAVEPLAYER) {
    window = WaveEditorOf(record);
  } else {
    record = CurrentWindowRecord();
  }
  if (flags & kWaveQueryChecked) return window && (WavePlayerWindowRef(window).Switches() & bit) ? 1 : 0;
  if (flags & kWaveQueryEnabled) return 1;
  if (!window) return 0;
  WavePlayerWindowRef w(window);
  // The default 0x0A (Parameters and Keyboard) with bit 0x01 becomes 0x0B, and choosing the item
  // again gives back 0x0A.
  w.SetSwitches(static_cast<uint8_t>(w.Switches() ^ bit));
  FreeWaveformCache();
  RedrawWavePlayer(record);
  return 0;
}

// Value 0 resets the parameters of the key records and assigns their files anew; another value
// takes the files away. Either way the records themselves stay in place.
int InitializeCommand(int arg) {
  if (arg & (kWaveQueryEnabled | kWaveQueryChecked)) return 1;
  DeleteWaveVoices();
  if (host::Addr32 object = WavePlayerObject()) {
    MarkWaveSongChanged();
    // Runs over all 128 keys, not just the twelve the window shows.
    for (int key = 127; key >= 0; --key) {
      const host::Addr32 r = KeyRecordFor(object, key);
      if (r < 128) continue;
      WaveKeyRecordRef record(r);
      if ((arg & kMenuValueMask) == 0) {
        InitWaveKeyRecord(record, 7);
        if (!record.PathEmpty()) {
          // Codes above 1 are errors and are shown key by key; the loop goes on with the remaining
          // keys.
          const int32_t code = AssignWaveKey(key, record, 3);
          if (code > 1) ShowWavePlayerError(code, record);
        }
      } else {
        // An empty reference clears the key's assignment; the path is emptied after that.
        AssignWaveKey(key, WaveKeyRecordRef(0), 3);
        record.SetPath("");
      }
    }
  }
  FreeWaveformCache();
  RedrawWavePlayer(WavePlayerWindow());
  return 0;
}

// A right click removes the key's file after a question, another click chooses one. The path is
// written to the record before AssignWaveKey is called with it.
void WaveFileClick(int key, bool rightButton) {
  host::Addr32 object = WavePlayerObject();
  if (!object) return;
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  if (rightButton) {
    if (!WaveRecordHasFile(record)) return;
    if (FormatAlert(1, kRemoveFileAlert, record.PathText()) == 1) {
      // The two parameters widen the removal to neighbouring keys: key 60 with 2 below and 3 above
      // clears 58..63. They are read before being set to 0 further down.
      const int below = record.Parameter(WaveKeyRecordRef::kClearBelowParameter);
      const int above = record.Parameter(WaveKeyRecordRef::kClearAboveParameter);
      // The span held to the keys there are.
      for (int k = std::max(0, key - below); k <= std::min(127, key + above); ++k)
        AssignWaveKey(k, WaveKeyRecordRef(0), 3);
      record.SetPath("");
      record.SetParameter(WaveKeyRecordRef::kClearBelowParameter, 0);
      record.SetParameter(WaveKeyRecordRef::kClearAboveParameter, 0);
      MarkWaveSongChanged();
      FreeWaveformCache();
    }
  } else {
    // The second press of a double click chooses no second file.
    if (Input().clickCount >= 2) return;
    std::string path;
    if (ChooseWaveFile(&path) != 1) {
      RedrawWavePlayer(WavePlayerWindow());
      return;
    }
    // A path that does not fit its field with its zero is refused whole.
    if (path.size() + 1 > WaveKeyRecordRef::kPathBytes) {
      FormatAlert(1, kWavePathTooLongAlert, path.c_str());
      return;
    }
    // The record is added only once a usable path is there, so a cancelled dialog or a path that
    // is too long leaves the song as it was.
    if (!record) {
      dirty();
      record = WaveKeyRecordRef(AddWaveKeyRecord(object, key));
      // Closes the edit before the result is tested, so a failed addition does not leave it open.
      EndSongEdit();
      if (!record) return;  // "Not enough memory" was shown
    }
    record.SetPath(path.c_str());
    MarkWaveSongChanged();
    InitWaveKeyRecord(record, 0x11);
    FreeWaveformCache();
    const int32_t code = AssignWaveKey(key, record, 3);
    if (code > 1) ShowWavePlayerError(code, record);
  }
  RedrawWavePlayer(WavePlayerWindow());
}

// Sounds the key at full velocity for as long as the button is held. The second message is a
// note-on with velocity 0, which MIDI takes as a note-off.
void AuditionKey(int key) {
  WavePlayerMidiIn(0x90, key, 127, 0);
  WaitMouseUp();
  WavePlayerMidiIn(0x90, key, 0, 0);
}

// Brings the player in line with a changed record: clamps the region, repaints the row, clears the
// key's assignment and makes it again. Callers write the record first, since nothing but the key
// and the class of change is passed.
void WaveParChanged(int key, int fieldClass) {
  if (fieldClass == kWaveParRegion && MouseButtons() != 0) {
    const uintptr_t argument = WaveChangeArgument(key, fieldClass);
    // A drag reports many changes, but one waiting call per key and class is enough, because it
    // reads the record's values when it runs.
    if (!IsCallPosted(DeferredWaveParChanged, argument)) PostCall(DeferredWaveParChanged, argument);
    return;
  }
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  if (!record) return;
  ClampWaveRecordRegion(record);
  RedrawWaveRow(key);
  char trace[96];
  std::snprintf(trace, sizeof trace, "WaveParChanged: %s | %s | %s\n", (fieldClass & 1) ? "WPPAR_REGION" : "",
                (fieldClass & 2) ? "WPPAR_FILTER" : "", (fieldClass & 4) ? "WPPAR_ALIAS" : "");
  DebugTrace(trace, 1);
  AssignWaveKey(key, WaveKeyRecordRef(0), 3);
  const int32_t code = AssignWaveKey(key, record, 3);
  if (code > 1) {
    ShowWavePlayerError(code, record);
    // Clamped and painted again, against the file length the record holds after the failed
    // assignment.
    ClampWaveRecordRegion(record);
    RedrawWaveRow(key);
  }
  FreeWaveformCache();
}

// The common way in for typed values and the trigger click. False means that nothing was written:
// the key has no file, or the field cannot be set here.
bool SetWaveField(int key, WaveField field, int32_t value) {
  WaveKeyRecordRef record = WaveKeyRecordOf(key);
  if (!WaveRecordHasFile(record)) return false;
  switch (field) {
    case WaveField::kTune:
      record.SetTune(static_cast<int16_t>(std::clamp(value, kWaveTuneMin, kWaveTuneMax)));
      break;
    case WaveField::kStart: record.SetRegionStart(std::clamp(value, int32_t{0}, kWaveFramesMax)); break;
    case WaveField::kLength: record.SetRegionLength(std::clamp(value, int32_t{0}, kWaveFramesMax)); break;
    case WaveField::kTrigger:
      record.SetFlags(static_cast<uint8_t>(value ? record.Flags() | WaveKeyRecordRef::kFlagFreerun
                                                 : record.Flags() & ~WaveKeyRecordRef::kFlagFreerun));
      MarkWaveSongChanged();
      // The filter class is not held back by a pressed button, so a trigger click takes effect at
      // once; hence the return before the region call below.
      WaveParChanged(key, kWaveParFilter);
      return true;
    default: return false;
  }
  MarkWaveSongChanged();
  WaveParChanged(key, kWaveParRegion);
  return true;
}

// ---- the window ---------------------------------------------------------------------------

WaveRowLayout WavePlayerRowLayout(WindowRecord* record, int* rowHeight) {
  EditorWindowPtr window = WaveEditorOf(record);
  WavePlayerView view = window ? WavePlayerWindowRef(window).View() : WavePlayerView{};
  int unit = 8;
  const int h = SelectWaveRowFont(view, &unit);
  if (rowHeight) *rowHeight = h;
  const int scrollX = window ? std::max<int32_t>(0, EditorWindowRef(window).ScrollX()) : 0;
  return LayOutWaveRow(view, unit, scrollX);
}

void WavePlayerWindowContent(WindowRecord* record) {
  SavedWalkClip clip(SavedWalkClip::Start::Port);
  EditorWindowPtr window = WaveEditorOf(record);
  if (!window || !record->window) return;
  int h = 0;
  const WaveRowLayout l = WavePlayerRowLayout(record, &h);
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  // Records the full content size: with rows of 16 pixels the height is 13 + 12 x 16 = 205.
  EditorWindowRef(window).SetCachedWidth(static_cast<uint32_t>(l.contentWidth));
  EditorWindowRef(window).SetCachedHeight(static_cast<uint32_t>(kWaveHeaderHeight + kWavePlayerRows * h));
  EraseBox(0, 0, client.right, client.bottom);
  // The header row, a line under it.
  PushSmallFont();
  for (const WaveHeaderLabel& label : WaveHeaderLabels(l)) {
    // A group's label that has scrolled to start left of the column's edge is dropped, or it would
    // print over the fixed labels. Those two lie there by design and are let through.
    if (label.x < l.leftWidth && label.text != std::string("Note") && label.text != std::string("File Name"))
      continue;
    DrawTextAt(label.x, 0, label.text);
  }
  PopFont();
  // Selects the row size again after the small header font, before the rows are drawn.
  SetFontSize(WavePlayerWindowRef(window).View().zoomV);
  DrawHLine(0, kWaveHeaderHeight - 1, client.right);
  for (int key = kWavePlayerTopKey; key >= kWavePlayerBottomKey; --key) DrawWaveRowFields(key, l, WaveRowTop(key, h), h);
  DrawVLine(l.leftWidth - 1, 0, kWaveHeaderHeight + kWavePlayerRows * h);
}

namespace {

int32_t WaveMouseSlot(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  SavedWalkClip clip(SavedWalkClip::Start::Port);
  if (!WaveEditorOf(record)) return 0;
  const InputState& in = Input();
  int h = 0;
  const WaveRowLayout l = WavePlayerRowLayout(record, &h);
  const int key = WaveKeyAt(in.mouseY, h);
  // A press in the header or below the last row belongs to no key.
  if (key < 0) return 0;
  const int x = in.mouseX, y = WaveRowTop(key, h);
  const bool right = (in.buttons & kButtonRight) != 0;
  WaveField field = WaveField::kNone;
  const WaveFieldBox* hit = nullptr;
  for (const WaveFieldBox& b : l.fixed)
    if (x >= b.x && x < b.x + b.w) hit = &b;
  // Groups scrolled to the left may have boxes beneath the fixed column; the column's clicks must
  // not reach them.
  if (!hit && x >= l.leftWidth) {
    for (const WaveFieldBox& b : l.groups)
      if (x >= b.x && x < b.x + b.w) hit = &b;
  }
  if (hit) field = hit->field;
  // The keyboard under the note name: the note's click.
  switch (field) {
    case WaveField::kKeyboard:
    case WaveField::kNote: AuditionKey(key); break;
    case WaveField::kFileName: WaveFileClick(key, right); break;
    case WaveField::kTune:
    case WaveField::kStart:
    case WaveField::kLength:
      if (WaveRecordHasFile(WaveKeyRecordOf(key))) DragWaveValueField(key, field, l, x, y);
      break;
    // hit is set here, since field can only have come from it.
    case WaveField::kWaveDisplay: WaveDisplayClick(key, hit->x, y, hit->w, h); break;
    case WaveField::kTrigger: {
      WaveKeyRecordRef r = WaveKeyRecordOf(key);
      if (WaveRecordHasFile(r)) SetWaveField(key, WaveField::kTrigger, (r.Flags() & WaveKeyRecordRef::kFlagFreerun) ? 0 : 1);
      // Waits for the release, so one press switches the trigger once.
      WaitMouseUp();
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace

// Call it once the window has its editor window; without one, nothing is installed. A local menu
// bar that is already there is kept.
void InstallWavePlayerWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  EditorWindowPtr window = WaveEditorOf(record);
  if (!window) return;
  EditorWindowRef(window).SetObjectNumber(kSamplePlayerObjectNumber);
  record->slots[kSlotDraw] = WaveDrawSlot;
  record->slots[kSlotMouseDown] = WaveMouseSlot;
  if (!record->localMenuBar) record->localMenuBar = WavePlayerLocalMenuBar();
}

// Only looks: with no flags the window is neither raised nor created, and callers have to expect
// null.
WindowRecord* WavePlayerWindow() { return FindWindowOfType(WT_WAVEPLAYER, kSamplePlayerObjectNumber, 0); }

SpecItem* WavePlayerLocalMenuBar() { return WaveLocalMenus().bar.spec(); }

void ResetWavePlayerWindowForTesting() {
  FreeWaveformCache();
  // Cancelling needs the same packed argument the call was posted with, so each key is paired with
  // both classes.
  for (int key = 0; key < 128; ++key)
    for (int c : {kWaveParRegion, kWaveParFilter}) CancelPostedCall(DeferredWaveParChanged, WaveChangeArgument(key, c));
}

}  // namespace orvandel
