/*
 * Opens the keyboard window, draws its five octaves and passes clicks to the keys.
 * OpenKeyboardWindow writes the chosen layout into the window type's template, then searches for
 * the window. InstallKeyboardWindow sets KeyboardProcedure as the content form, which hands the
 * keyboard item to the walk's callback or, with none set, draws it. The layout number travels as
 * the parameter view, and only layout 1 shows keys.
 */
#include "editors/keyboard/keyboard_window.h"

#include <algorithm>
#include <cstring>

#include "editors/keyboard/keyboard_keys.h"
#include "forms/bitmap_skins.h"
#include "forms/editor_frame.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/port_colours.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"

namespace orvandel {

namespace {

constexpr KeyboardLayout kLayouts[kKeyboardLayouts] = {
    {"CPU", 94, 175},
    {"Keyboard", 429, 46},
};
// The template's title buffer: the longer title and its terminating zero.
constexpr uint32_t kTitleBytes = 9;
// sizeof counts the terminating zero, so "Keyboard" takes 8 + 1 = 9 bytes and just fits.
static_assert(sizeof "Keyboard" <= kTitleBytes);
constexpr int kKeyboardLayout = 1;
constexpr int kSmallFont = 100;
constexpr int kKeyNameInset = 1;

// A window's state: while it lives nothing; when it goes, a note the
// keyboard still sounds ends.
struct KeyboardWindowState {
  KeyboardWindowState() = default;
  KeyboardWindowState(const KeyboardWindowState&) = delete;
  KeyboardWindowState& operator=(const KeyboardWindowState&) = delete;
  ~KeyboardWindowState() {
    if (SoundingKeyboardNote() >= 0) SendKeyboardNote(0, 0, 0);
  }
};

// Allocated once and kept, since the template still holds this address after OpenKeyboardWindow
// returns. All layouts share it.
host::Addr32 TitleBuffer() {
  static host::Addr32 buffer = host::SpaceAlloc(kTitleBytes, true);
  return buffer;
}

// Does not return until the press is over, as PlayKeyboard runs its own loop; x and y are the
// item's corner.
int ClickKeyboardItem(SpecItem*, int x, int y, DataPtr) { return PlayKeyboard(x, y); }
int DrawKeyboardItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawKeyboard(x, y);
  return 0;
}
// A static item, because KeyboardItem gives out a pointer to it.
RoutineItem& KeyboardRoutineItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickKeyboardItem, DrawKeyboardItem};
  return item;
}

// The keys drawn from the geometry when the skin set has no picture.
void DrawPlainKeys(int x, int y) {
  // The white ground must come first, as the gaps and black keys are painted over it. The first
  // octave skips its line at x 0; in later octaves that line parts the C from the B before it.
  const KeyGeometry& g = KeyboardGeometry();
  PushTextRgb();
  SetTextColorRgb(kPaletteWhite);
  FillBox(x, y, kKeyboardWidth, kKeyHeight);
  SetTextColorRgb(kPaletteBlack);
  for (int octave = 0; octave < kKeyboardOctaves; ++octave) {
    const int ox = x + octave * kOctaveWidth;
    // The gaps between white keys, the octave's first edge included.
    for (int k = octave == 0 ? 1 : 0; k < kWhiteKeysPerOctave; ++k) DrawVLine(ox + k * kWhiteKeyWidth, y, kKeyHeight);
    for (int k = 0; k < kBlackKeys; ++k) FillBox(ox + g.blackOffset[k], y, kBlackKeyWidth, kBlackKeyHeight);
  }
  FrameBox(x + 1, y + 1, kKeyboardWidth - 2, kKeyHeight - 2);
  PopTextRgb();
}

}  // namespace

// Numbers out of range are drawn to the nearest layout here, whereas OpenKeyboardWindow refuses
// them.
const KeyboardLayout& KeyboardLayoutOf(int layout) { return kLayouts[std::clamp(layout, 0, kKeyboardLayouts - 1)]; }

WindowRecord* OpenKeyboardWindow(int layout, int32_t sequence, uint32_t searchFlags) {
  if (layout < 0 || layout >= kKeyboardLayouts) return nullptr;
  EditorWindowRef t(WindowTypeTemplate(WT_KEYBOARD));
  const host::Addr32 title = TitleBuffer();
  if (!t.IsRecord() || !title) return nullptr;
  const KeyboardLayout& l = kLayouts[layout];
  // The copy below brings no terminating zero. Without this clearing, "CPU" written after
  // "Keyboard" would read "CPUboard".
  std::memset(host::HostPtr(title), 0, kTitleBytes);
  std::memcpy(host::HostPtr(title), l.title, std::strlen(l.title));
  // The template is filled ahead of both searches below, so that a window opened from it gets this
  // layout's size, title and number.
  t.SetWidth(l.width);
  t.SetHeight(l.height);
  t.SetTitle(title);
  t.SetParameterView(static_cast<int16_t>(layout));
  WindowRecord* found = FindWindowOfType(WT_KEYBOARD, sequence, searchFlags);
  // With the toggle flag a window found is answered as null, and OpenKeyboardCommand then returns
  // 0.
  if (found) return (searchFlags & kFindToggle) ? nullptr : found;
  // The second search passes no flags: it only looks up a window that the first may have opened,
  // and cannot toggle it.
  return (searchFlags & kFindOpen) ? FindWindowOfType(WT_KEYBOARD, sequence, 0) : nullptr;
}

// The low byte is the layout. Bit 8 answers 1 without opening anything, so 0x101 does nothing
// while 1 asks for layout 1.
int OpenKeyboardCommand(int argument) {
  if (argument & 0x100) return 1;
  return OpenKeyboardWindow(argument & 0xFF, -1, kKeyboardSearchFlags) ? 1 : 0;
}

// The part itself is not used here; it is attached for its destructor, which ends a sounding note.
void AttachKeyboardState(EditorWindowPtr window) {
  if (WindowNativeState* state = NativeStateOf(window)) state->Part<KeyboardWindowState>();
}

void InstallKeyboardWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  EditorWindowPtr window = FindEditorWindow(record);
  if (!window) return;
  AttachKeyboardState(window);
  // The forms are read, changed in one place and written back, so the window's other forms stay as
  // they were.
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = KeyboardProcedure;
  SetWindowFrameForms(window, forms);
}

void KeyboardProcedure(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  // The update pass: no notice concerns the keyboard.
  if (walk.mode == WALK_HOVER) return;
  if (w.ParameterView() != kKeyboardLayout) return;
  const int ix = x + kKeyboardItemX, iy = y + kKeyboardItemY;
  // The walk is shared, so the item's size stands in it only around the call and the caller's size
  // is put back.
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = kKeyboardWidth;
  walk.h = kKeyHeight;
  if (EndItemCallback end = WalkEndItemCallback()) end(KeyboardItem(), ix, iy, nullptr);
  else if (walk.drawing) DrawKeyboard(ix, iy);
  walk.w = savedW;
  walk.h = savedH;
  // Sets one bit and keeps the others of view byte 4. It is set in a drawing pass even when the
  // callback took the item.
  if (walk.drawing) w.SetViewByte(4, static_cast<uint8_t>(w.ViewByte(4) | kView4KeyboardDrawn));
}

void DrawKeyboard(int x, int y) {
  BitmapDesc* picture = UseBitmapSkins() ? GetBitmapById(kKeyboardPicture) : nullptr;
  if (picture) DrawBitmapDesc(picture, x, y, kKeyboardWidth, kKeyHeight);
  else DrawPlainKeys(x, y);
  PushSmallFont();
  // The size must be set before ty is worked out, as that uses the port's line height. A line
  // height of 10 puts the names at y + 32, below the black keys, which end at y + 29.
  SetFontSize(kSmallFont);
  const uint16_t savedMode = Port().textMode;
  Port().textMode = kTextModeTransparent;
  const int ty = y + kKeyHeight - (Port().lineHeight + 2);
  PushTextRgb();
  SetTextColorRgb(kPaletteBlack);
  for (int octave = 0; octave < kKeyboardOctaves; ++octave) {
    char name[16] = {};
    // Labels the C of each octave: notes 36, 48, 60, 72 and 84.
    FormatNoteName(name, kLowestKeyNote + 12 * octave);
    // Inside the octave's C key, one pixel in from its left edge.
    DrawTextAt(x + octave * kOctaveWidth + kKeyNameInset, ty, name);
  }
  PopTextRgb();
  Port().textMode = savedMode;
  PopFont();
}

SpecItem* KeyboardItem() { return KeyboardRoutineItem().spec(); }

}  // namespace orvandel
