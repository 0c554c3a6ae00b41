#include "editors/matrix/matrix_window.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "editors/arrange/arrange_window.h"
#include "editors/common/draw_flags.h"
#include "editors/common/env_object_helpers.h"
#include "editors/common/frames_3d.h"
#include "editors/common/kept_colors.h"
#include "editors/common/position_line.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/toolbox.h"
#include "editors/event_list/list_edit_menu.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_notes.h"
#include "editors/matrix/matrix_updates.h"
#include "forms/color_records.h"
#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/frame_parts.h"
#include "forms/hover_walk.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/piano_keyboard.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/local_menus.h"
#include "platform/song_pointers.h"
#include "platform/widget_rendering.h"
#include "platform/window_manager.h"
#include "song/environment_object.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr int kStripInset = 2;
constexpr int kSideColumnLeast = 12;
constexpr int kToolboxInset = 5;
constexpr uint8_t kView1NoToolbox = 0x02;
constexpr int kPianoOctaves = 11;  // 128 keys from the top octave down
constexpr int kKeyboardFont = 100;
constexpr int kSongFieldChars = 3;
constexpr int kSongFieldInset = 3;
constexpr int kSongFieldBaseline = 5;

bool UpdateWalk() { return Walk().mode == WALK_HOVER && WalkEndItemCallback() != HoverItemCheck; }

int ClickKeyboard(SpecItem*, int, int, DataPtr) {
  EditorWindowPtr window = CurrentEditorWindow();
  FrameRect box;
  GetContentRect(window, &box, 0);
  KeyboardDrag(window, box.y);
  return 1;
}
int DrawNothing(SpecItem*, int, int, DataPtr) { return 0; }
RoutineItem& KeyboardItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickKeyboard, DrawNothing};
  return item;
}

// The parts right of the side column: content, keyboard column, ruler and
// the corner handle, each in its own clip.
void DrawMatrixParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines&) {
  EditorFrameRef w(window);
  const uint16_t parts = RedrawParts();
  const int list = std::max<int>(0, w.TrackListWidth()), header = std::max<int>(0, w.HeaderHeight());
  WalkContext& walk = Walk();
  const int32_t left = walk.clipLeft, top = walk.clipTop, right = walk.clipRight, bottom = walk.clipBottom;
  auto restore = [&] {
    walk.clipLeft = left, walk.clipTop = top, walk.clipRight = right, walk.clipBottom = bottom;
    ApplyClip();
  };
  const int width = right - (x + list);
  if (!(parts & kPartNoContent) && ClipRect(x + list, y + header, width, bottom - y - header)) {
    walk.w = static_cast<int16_t>(std::max(0, width));
    walk.h = static_cast<int16_t>(std::max(0, bottom - y - header));
    DrawArrangeContent(window, x + list, y + header, item);
  }
  restore();
  if ((parts & kPartLeftRuler) && list > 0 && ClipRect(x, y + header, list, bottom - y - header)) {
    walk.w = static_cast<int16_t>(list);
    walk.h = static_cast<int16_t>(std::max(0, bottom - y - header));
    DrawMatrixKeyboard(window, x, y + header, item);
  }
  restore();
  if ((parts & kPartTopRuler) && header > 0 && ClipRect(x + list, y, width, header)) DrawTopRuler(window, x + list, y, item);
  restore();
  if ((parts & kPartHeader) && list > 0 && ClipRect(x, y, list, header)) {
    if (walk.drawing) EraseBox(x, y, list - 2, header - 2);
    DrawTrackListCorner(window, x, y, item);
  }
  restore();
}

void ToggleLine(EditorWindowPtr window, bool show) {
  const SavedWalkClip saved;
  FrameRect box;
  GetContentRect(window, &box, 0);
  ClipRect(box.x, box.y, box.w, box.h);
  if (show) ShowSongPositionLine(window);
  else EraseSongPositionLine(window);
}

// The key names of the mapped instrument the sequence plays through, laid
// out as the piano strip reads a key-name table: each key's name field as
// the instrument's key row holds it (10 characters), the rest of the
// 12-character entry empty.  Empty when the instrument is no whole mapped
// instrument.
std::span<const uint8_t> MappedKeyNames(int32_t sequence) {
  static std::array<uint8_t, kPianoKeyNamesStart + kKeyRowCount * kPianoKeyNameEntry> table{};
  Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return {};
  const host::Addr32 object = GetEnvObject(SequenceRef(header).Instrument());
  if (!object || EnvObjectRef(object).Type() != kObjectTypeMapped ||
      EnvObjectRef(object).Size() < MappedPartRef::kBytesThroughKeyRows)
    return {};
  table.fill(0);
  const MappedPartRef mapped(object);
  for (uint32_t key = 0; key < kKeyRowCount; ++key) {
    const uint8_t* name = mapped.Row(key).NameField();
    uint8_t* entry = table.data() + kPianoKeyNamesStart + key * kPianoKeyNameEntry;
    for (uint32_t i = 0; i + 1 < kKeyRowNameBytes && name[i]; ++i) entry[i] = name[i];
  }
  return table;
}

SpecItem* WindowItemOf(EditorWindowPtr window) {
  WindowRecord* record = RecordOfEditorWindow(window);
  return record && record->editorTree ? &record->editorTree->object.item : nullptr;
}

WindowSlot& EditorDisposeSlot() {
  static WindowSlot slot = nullptr;
  return slot;
}

// The window goes: a note its presses sound ends with it.
int32_t MatrixDispose(int32_t a, int32_t b, int32_t c) {
  WindowRecord* record = CurrentWindowRecord();
  if (record) EndMatrixPreview(FindEditorWindow(record));
  return EditorDisposeSlot() ? EditorDisposeSlot()(a, b, c) : 0;
}

}  // namespace

SpecItem* MatrixKeyboardItem() { return KeyboardItem().spec(); }

int PianoRowCode(int rowHeight) {
  switch (rowHeight) {
    case 8: return 100;
    case 10: return 101;
    case 16: return 102;
    default: return rowHeight;
  }
}

void InstallMatrixWindow(WindowRecord* record) {
  EditorWindowPtr window = FindEditorWindow(record);
  if (!window) return;
  // The editor window's own dispose runs after the matrix's.
  if (record->slots[kSlotDispose] != MatrixDispose) EditorDisposeSlot() = record->slots[kSlotDispose];
  record->slots[kSlotDispose] = MatrixDispose;
  EditorFrameRef w(window);
  if (w.TrackListWidth() <= 0) w.SetTrackListWidth(kMatrixKeyboardWidth);
  if (w.HeaderHeight() <= 0) w.SetHeaderHeight(kMatrixRulerHeight);
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = MatrixWindowContent;
  SetWindowFrameForms(window, forms);
  // The list editors' Edit menu: Undo, Cut, Copy, Paste, Clear and Select
  // All on the window's sequence (and through it the frame's Edit items,
  // Backspace and the Edit keys).  The window came to the front before
  // its content was installed: its items take the base ones' places now.
  if (!record->localMenuBar) {
    record->localMenuBar = EventListMenuBar();
    if (FrontWindow() == record) MergeLocalMenus(record);
  }
}

void MatrixWindowContent(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  if (walk.mode == WALK_HOVER) {
    if (UpdateWalk()) MatrixUpdatePass(window);
    return;
  }
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const KeptColors colors;
  const uint16_t flags = ArrangeDrawFlags();
  const bool moveLine =
      walk.drawing && w.PositionLineShown() && !(flags & kDrawKeepPositionLine) && walk.mode != WALK_DATA;
  if (moveLine) ToggleLine(window, false);
  // The matrix shows notes and note-offs only.
  w.SetViewWord(static_cast<uint16_t>(kMatrixKindMask));
  w.SetCachedHeight(static_cast<uint32_t>(MatrixContentHeight(window)));
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  DrawWindowParts(window, x, top, item, DrawMatrixParts, DrawMatrixSideColumn, FrameRoutines{});
  DrawScrollBars(window, x, y);
  if (moveLine) ToggleLine(window, true);
}

void DrawMatrixKeyboard(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorWindowRef w(window);
  WalkContext& walk = Walk();
  const int width = walk.w, height = walk.h;
  const int h = MatrixRowHeight(window);
  const int rowsTop = y - w.ScrollY();
  if (!walk.drawing) {
    if (EndItemCallback end = WalkEndItemCallback()) {
      const int16_t savedW = walk.w, savedH = walk.h;
      walk.w = static_cast<int16_t>(std::max(0, width - kStripInset));
      walk.h = static_cast<int16_t>(std::min(height, kMatrixPitches * h));
      end(MatrixKeyboardItem(), x, y, nullptr);
      walk.w = savedW;
      walk.h = savedH;
    }
    return;
  }
  EraseBox(x, y, width, height);
  // The divider to the content.
  DrawVLine(x + width - 1, y, height);
  // The strip: its top octave begins 4 rows above the row of pitch 127
  // (pitches 128..131 lie above the first key).
  const int16_t savedW = walk.w;
  walk.w = static_cast<int16_t>(std::max(0, width - kStripInset - 1));
  SetFontSize(kKeyboardFont);
  SetPianoKeyNames(MappedKeyNames(w.Sequence()));
  DrawPianoKeyboard(x + kStripInset, rowsTop, kPianoOctaves, PianoRowCode(h), true, 0);
  SetPianoKeyNames({});
  walk.w = savedW;
  // Below the last row: erased.
  const int end = rowsTop + kMatrixPitches * h;
  if (end < y + height) EraseBox(x, end, width - 1, y + height - end);
}

FrameRect MatrixSongFieldBox(EditorWindowPtr window, int x, int y) {
  EditorFrameRef w(window);
  FrameRect box{};
  if (!w.IsRecord() || IsFolder(w.Sequence()) || !(w.ViewByte(3) & kMatrixSongFieldBit)) return box;
  const int width = std::max<int>(0, w.LeftHeaderWidth());
  const int header = std::max<int>(0, w.HeaderHeight());
  if (width < kSideColumnLeast || header < kSideColumnLeast) return box;
  const int fieldW = kSongFieldChars * CharWidth('0');
  // Inside the column's header area (2 pixels short at the right), the
  // sunken frame one pixel outside the box.
  box.x = x + width - kSongFieldInset - fieldW;
  box.y = y + kCatchSwitchInset;
  box.w = fieldW;
  box.h = std::min(kCatchSwitchSize, header - 2 * kCatchSwitchInset);
  if (box.h <= 0 || box.x < x + kCatchSwitchInset + kMatrixLinkSwitchOffset + kLinkSwitchSize) box = FrameRect{};
  return box;
}

// ENTRY POINT: which of the song's settings the field shows is not yet
// decided; until it is, the field stands empty.
std::string MatrixSongFieldText() { return {}; }

void DrawMatrixSideColumn(EditorWindowPtr window, int x, int y, SpecItem* item) {
  DrawEditorSideColumn(window, x, y, item);
  EditorFrameRef w(window);
  // A folder's column is the arrange's own, toolbox included.
  if (!w.IsRecord() || IsFolder(w.Sequence())) return;
  WalkContext& walk = Walk();
  const int width = std::max<int>(0, w.LeftHeaderWidth());
  const int header = std::max<int>(0, w.HeaderHeight());
  if (width < kSideColumnLeast || header < kSideColumnLeast) return;
  const SavedWalkClip saved;
  ClipRect(x, y, width, walk.clipBottom - y);
  if (const FrameRect field = MatrixSongFieldBox(window, x, y); field.w > 0 && walk.drawing) {
    EraseBox(field.x, field.y, field.w, field.h);
    DrawSunkenFrame(field.x, field.y, field.w, field.h);
    const std::string text = MatrixSongFieldText();
    if (!text.empty()) DrawTextAt(field.x + 1, field.y + field.h - kSongFieldBaseline, text.c_str());
  }
  if (w.ViewByte(1) & kView1NoToolbox) return;
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(width - kToolboxInset);
  const bool right = (Input().buttons & kButtonRight) != 0;
  DataPtr toolByte = w.ButtonToolsField() + (right ? 1 : 0);
  DrawIconGridField(MatrixToolbox(), x + 2, y + header, toolByte);
  walk.w = savedW;
  walk.h = savedH;
}

void RedrawMatrixSideColumn(EditorWindowPtr window) {
  RedrawMatrixWithFlags(window, static_cast<uint16_t>(kPartLeftRuler | kPartNoContent));
}

void RedrawMatrixWithFlags(EditorWindowPtr window, uint16_t flags) {
  SpecItem* item = WindowItemOf(window);
  if (!item) return;
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  ArrangeDrawFlags() = flags;
  RedrawItemWithFlags(flags, item);
  ResetDrawFlags();
  RestoreWalkContext(saved);
}

void RedrawMatrixContent(EditorWindowPtr window, uint16_t flags) {
  RedrawMatrixWithFlags(window, static_cast<uint16_t>(flags & ~kFramePartBits));
}

}  // namespace orvandel
