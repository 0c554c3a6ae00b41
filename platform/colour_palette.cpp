/*
 * Lays out, draws and hit-tests a floating window of colour swatches, and writes the clicked
 * swatch's entry into the song. OpenColourPalette puts three callbacks into the window record's
 * slots; a mouse press then runs through ColourPaletteClick and SwatchAt to ApplyObjectColour,
 * which chooses between sequences and the current environment object. Drawing, hit-testing and
 * partial redraw share the coordinates of SwatchPosition, so a layout change belongs there. One
 * static PaletteState holds the open window's record and the last entries given.
 */
#include "platform/colour_palette.h"

#include "forms/mouse_input.h"
#include "host/user/common_dialogs.h"
#include "host/user/paint.h"
#include "platform/colour_table.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/modifier_keys.h"
#include "platform/port_colours.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kSwatchStep = 23;   // 18 wide and 5 apart
constexpr int kRowStep = 18;      // 13 high and 5 apart

struct PaletteState {
  // Not owned here: the dispose slot only clears it, and readers go through ColourPaletteWindow,
  // which drops a record that is no longer live.
  WindowRecord* record = nullptr;
  int sequenceColour = -1;
  int objectColour = -1;
};

PaletteState& P() {
  static PaletteState state;
  return state;
}

int32_t PaletteDraw(int32_t, int32_t, int32_t) {
  DrawColourPalette();
  return 0;
}

int32_t PaletteMouseDown(int32_t, int32_t, int32_t) {
  const InputState& input = Input();
  ColourPaletteClick(input.mouseX, input.mouseY, input.clickCount);
  return 0;
}

int32_t PaletteDispose(int32_t, int32_t, int32_t) {
  P().record = nullptr;
  return 0;
}

// Invalidates just the 18 by 13 fill, without erasing, since the frame outside it has the same
// colours for every entry. Does nothing when the palette is closed or the entry has no swatch.
void RedrawSwatch(int entry) {
  WindowRecord* record = ColourPaletteWindow();
  int x = 0, y = 0;
  if (!record || !record->window || !SwatchPosition(entry, &x, &y)) return;
  host::RECT r{x, y, x + kSwatchWidth, y + kSwatchHeight};
  host::InvalidateRect(record->window, &r, host::FALSE);
}

}  // namespace

WindowRecord* ColourPaletteWindow() {
  if (P().record && !IsLiveWindowRecord(P().record)) P().record = nullptr;
  return P().record;
}

WindowRecord* OpenColourPalette() {
  if (WindowRecord* open = ColourPaletteWindow()) {
    BringWindowToFront(open);
    return open;
  }
  host::RECT rect{kPaletteX, kPaletteY, kPaletteX + kPaletteWidth, kPaletteY + kPaletteHeight};
  const char* title = ResolveTextID(MakeTextID('H', "cc"));
  WindowRecord* record = NewWindow(kWindowFloating | kWindowFixedSize | kWindowNoDocument, rect, title, -1,
                                   kPaletteWidth, kPaletteHeight);
  if (!record) return nullptr;
  record->slots[kSlotDraw] = PaletteDraw;
  record->slots[kSlotMouseDown] = PaletteMouseDown;
  record->slots[kSlotDispose] = PaletteDispose;
  P().record = record;
  // Asked for after the slots are filled, so that the paint it leads to finds the draw slot set.
  if (record->window) host::InvalidateRect(record->window, nullptr, host::TRUE);
  return record;
}

bool SwatchPosition(int entry, int* x, int* y) {
  if (entry == kPaletteExtraEntry) {
    *x = 5;
    *y = 23;
    return true;
  }
  if (entry < 0 || entry >= kPaletteEntryCount) return false;
  int px = 5, py = 5;
  // Row one holds entries 0-24, the last at x = 557; the next step gives 580, past the limit of
  // 576, so entry 25 goes to 28, 23. Later rows hold 24 entries each: 25-48, 49-72 and 73-96.
  // Starting them at 28 puts each tint under its hue in the default table and leaves x = 5 free in
  // row two for entry 127.
  for (int e = 0; e < entry; ++e) {
    px += kSwatchStep;
    if (px >= kPaletteWidth - 4) {
      px = 28;
      py += kRowStep;
    }
  }
  *x = px;
  *y = py;
  return true;
}

// Right and bottom edges are excluded, so a point in the gaps or on a frame gives -1. For entry 0
// at 5, 5, x = 22 can hit and x = 23 misses.
int SwatchAt(int x, int y) {
  for (int entry = 0; entry < kPaletteEntryCount; ++entry) {
    int sx = 0, sy = 0;
    SwatchPosition(entry, &sx, &sy);
    if (x >= sx && x < sx + kSwatchWidth && y >= sy && y < sy + kSwatchHeight) return entry;
  }
  int sx = 0, sy = 0;
  SwatchPosition(kPaletteExtraEntry, &sx, &sy);
  if (x >= sx && x < sx + kSwatchWidth && y >= sy && y < sy + kSwatchHeight) return kPaletteExtraEntry;
  return -1;
}

void DrawColourSwatch(int x, int y, int entry) {
  PushTextRgb();
  SetTextColorRgb(ColourOfEntry(entry));
  FillBox(x, y, kSwatchWidth, kSwatchHeight);
  // A sunken frame: dark above and left, light below and right.
  SetTextColorRgb(host::PALETTERGB(128, 128, 128));
  DrawHLine(x - 1, y - 1, kSwatchWidth + 1);
  DrawVLine(x - 1, y - 1, kSwatchHeight + 1);
  SetTextColorRgb(host::PALETTERGB(255, 255, 255));
  DrawHLine(x - 1, y + kSwatchHeight, kSwatchWidth + 2);
  DrawVLine(x + kSwatchWidth, y - 1, kSwatchHeight + 2);
  PopTextRgb();
}

void DrawColourPalette() {
  int x = 0, y = 0;
  SwatchPosition(kPaletteExtraEntry, &x, &y);
  DrawColourSwatch(x, y, kPaletteExtraEntry);
  for (int entry = 0; entry < kPaletteEntryCount; ++entry) {
    SwatchPosition(entry, &x, &y);
    DrawColourSwatch(x, y, entry);
  }
}

void ColourPaletteClick(int x, int y, int clickCount) {
  int entry = SwatchAt(x, y);
  if (entry < 0) return;
  if (clickCount == 2) {
    host::CHOOSECOLORA request;
    WindowRecord* owner = CurrentWindowRecord();
    request.hwndOwner = owner ? owner->window : 0;
    // PALETTERGB sets a flag in the top byte; the mask leaves the plain 0x00BBGGRR value that
    // CC_RGBINIT makes the dialog start from.
    request.rgbResult = ColourOfEntry(entry) & 0x00FFFFFFu;
    request.lpCustColors = CustomColours();
    request.Flags = host::CC_FULLOPEN | host::CC_RGBINIT;
    if (host::ChooseColorA(&request)) {
      SetColourEntryFromRgb(entry, request.rgbResult);
      RedrawSwatch(entry);
    }
  }
  // Reached after a double click too, whether the dialog was accepted or cancelled.
  ApplyObjectColour(FrontWindow(), entry);
}

void ApplyObjectColour(WindowRecord* window, int entry) {
  if (!window) return;
  EditorWindowPtr editor = FindEditorWindow(window);
  if (!editor) return;
  if (EditorWindowType(editor) == WT_ARRANGE && !(CurrentModifiers() & kKeyModRightButton)) {
    ColourSelectedSequences(editor, entry);
  } else {
    ColourCurrentObject(editor, entry);
  }
}

void ColourSelectedSequences(EditorWindowPtr window, int entry) {
  // Kept before any check, so LastSequenceColour answers this entry even when no song is open and
  // nothing was changed.
  P().sequenceColour = entry;
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The folder the window shows, else the song's root folder.
  const int32_t shown = WindowShownSequence(window);
  const int32_t folder = shown >= 0 && IsFolder(shown) ? shown : SongHeaderRef(song).RootFolder();
  if (folder < 0) return;
  SetUndoName(kObjectColoursUndoName);
  MakeUndoSeq(kUndoFolder, folder);
  // The played sequence's colour is the high byte of the value.
  if (ChangeSeqEvents(folder, kValueAbsolute | kValueSeqChannel, (entry & 0x7F) << 8))
    PostChangeNotice(CN_SEQUENCE_PARAMS, window, folder, 0, 0, 0);
}

void ColourCurrentObject(EditorWindowPtr window, int entry) {
  P().objectColour = entry;
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The object the song's header names as current (the one recorded input
  // goes to), found again in the object list so that only a live object
  // of this song is written.
  const host::Addr32 object = SongHeaderRef(song).RecordInputObject();
  if (!object) return;
  int32_t number = CurrentInstrumentNumber();
  // The current instrument number is used only if it leads to the header's object; otherwise the
  // list is searched, and an object not found there is left alone.
  if (number < 0 || ObjectInSong(song, number) != object) {
    // The object's number: its slot in the song's object list.
    const int32_t slots = static_cast<int32_t>(ListEnd(song, kEnvObjectList) - ListStart(song, kEnvObjectList));
    number = -1;
    // Object numbers go up in fours, so a size of 12 tries 0, 4 and 8.
    for (int32_t n = 0; n + 4 <= slots && number < 0; n += 4)
      if (ObjectInSong(song, n) == object) number = n;
    if (number < 0) return;
  }
  const EnvObjectRef ref(object);
  if (!ref.HoldsColorIndex()) return;
  // The engine reads the objects while it plays: the byte is stored with
  // it kept out of the song.
  dirty();
  // Entry 12 on an old byte of 0x85 gives 0x80 | 0x0C = 0x8C.
  ref.SetColorIndex(static_cast<uint8_t>((ref.ColorIndex() & 0x80) | (entry & 0x7F)));
  EndSongEditQuiet();
  PostChangeNotice(CN_OBJECT_PARAMS, window, number, 0, object, 0);
}

int LastSequenceColour() { return P().sequenceColour; }
int LastObjectColour() { return P().objectColour; }
void ResetObjectColoursForTesting() {
  P().sequenceColour = -1;
  P().objectColour = -1;
}

}  // namespace orvandel
