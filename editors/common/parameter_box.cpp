/*
 * Lays out, draws and hit-tests columns of named values, and stores edits to them.
 * DrawParameterBox handles the title, fold switch and frame and leaves the rows to
 * WalkParameterBoxRows, which offers the values to EndItem with the same geometry whether the walk
 * draws or tests a hit. The simple form first copies its rows into the static shownBox, where
 * SimpleBoxChanged and EditParameterBoxRow later find them by index. Sizes, row tag and change
 * routine reach the items through the walk context, which the row walk restores at its end.
 */
#include "editors/common/parameter_box.h"

#include <algorithm>

#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "editors/common/frames_3d.h"
#include "forms/color_records.h"
#include "forms/field_values.h"
#include "forms/form_redraw.h"
#include "forms/item_drawing.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"

namespace orvandel {

namespace {

constexpr uint16_t kNoFoldWindowType = 20;
constexpr uint16_t kFoldRedrawFlags = 3073;
constexpr int kIconRowFlags = 6;  // a row whose flags word is 6 shows four stars
constexpr uint8_t kFoldBit = 0x80;

// The rows are copies, but their field pointers and the record pointer are kept as given, so what
// they point to must outlive later edits.
ParameterBoxShown shownBox;

// The fold switch and where it stands.
int FoldChanged(int32_t, int32_t, int32_t);
SwitchItem foldSwitch{SpecItem{kKindSwitchOwnChange}, 0, kFoldBit, Text(""), nullptr, FoldChanged};
// DrawParameterBox sets these whenever it offers the switch, so they belong to the box walked
// last.
int foldX = 0, foldY = 0;
// The name area offered to a hit-test walk.
RoutineItem nameItem{SpecItem{kKindRoutineObject}, nullptr, nullptr};

int FoldChanged(int32_t, int32_t, int32_t) {
  SavedWalkClip saved;
  ClipLeft(foldX - 4);
  ClipTop(foldY);
  const uint16_t flags = ArrangeDrawFlags();
  ArrangeDrawFlags() = kFoldRedrawFlags;
  RedrawWindowItem(kFoldRedrawFlags);
  ArrangeDrawFlags() = flags;
  return 1;
}

// A walk's own callback takes precedence, even while drawing. Without one, a walk that does not
// draw answers 0, which the name loop reads as no hit.
int EndItem(SpecItem* item, int x, int y, DataPtr data) {
  if (EndItemCallback end = WalkEndItemCallback()) return end(item, x, y, data);
  if (Walk().drawing) return DrawSpecEnd(item, x, y, data);
  return 0;
}

// A width of -4 with 8-pixel characters gives 32. The result is held to the range 0 to boxW - 2,
// so in a box 106 wide a row asking for 200 gets 104.
int ValueWidth(const ParameterBoxRow& row, int boxW) {
  int w = row.width < 0 ? -row.width * std::max<int>(Port().charWidth, 1) : row.width;
  return std::min(w, std::max(boxW - 2, 0));
}

}  // namespace

int WalkParameterBoxRows(const ParameterBoxSpec& box, int x, int y, int highlighted) {
  WalkContext& walk = Walk();
  const int boxW = walk.w;
  const int rowH = std::max<int>(walk.h, 1);
  const FieldChangeRoutine savedChange = walk.changeRoutine;
  const ActivationRoutine savedActivation = walk.activationRoutine;
  const int32_t savedTag = walk.tag;
  const int16_t savedW = walk.w, savedH = walk.h;
  const int16_t savedCX = walk.containerX, savedCY = walk.containerY;
  SavedWalkClip clip;
  ClipRight(x + boxW);
  walk.containerX = static_cast<int16_t>(x);
  walk.containerY = static_cast<int16_t>(y);
  // A box without routines of its own leaves the walk's current ones in force.
  if (box.change) walk.changeRoutine = box.change;
  if (box.activation) walk.activationRoutine = box.activation;
  const int count = static_cast<int>(box.rows.size());

  // Names.
  if (walk.drawing) {
    SetFontSize(0);
    SetForeColor(TextColorRecord());
    for (int i = 0; i < count; ++i) {
      ParameterBoxRow& row = box.rows[static_cast<size_t>(i)];
      const int ry = y + i * rowH;
      if (i == highlighted) SetFieldColors(0);
      const char* name = row.name.Get();
      // A width of 0 asks for the space the name leaves: in a box 106 wide a name of 40 pixels
      // gives 106 - 40 - 8 = 58. The result is written into the caller's row, so later walks, hit
      // tests included, use the width measured here.
      if (row.width == 0) row.width = static_cast<int16_t>(boxW - (name ? TextWidth(name) : 0) - 8);
      // The first icon row is erased 16 pixels high and flush with the row's bottom. With rows of
      // 12 the erasure starts 4 pixels above the row.
      const bool tallIcon = i == 0 && row.flags == kIconRowFlags && rowH < 16;
      EraseBox(x, tallIcon ? ry + rowH - 16 : ry, boxW, tallIcon ? 16 : rowH);
      if (name && *name) DrawTextAt(x + 1, ry + (rowH - Port().lineHeight + 1) / 2, name);
      if (i == highlighted) SetFieldColors(1);
    }
  } else if (walk.mode == WALK_HIT) {
    for (int i = 0; i < count; ++i) {
      const ParameterBoxRow& row = box.rows[static_cast<size_t>(i)];
      walk.tag = i;
      walk.w = static_cast<int16_t>(boxW - ValueWidth(row, boxW));
      walk.h = static_cast<int16_t>(rowH);
      if (EndItem(nameItem.spec(), x, y + i * rowH, nullptr)) break;
    }
  }

  // Values.
  for (int i = 0; i < count && !box.skipValues; ++i) {
    const ParameterBoxRow& row = box.rows[static_cast<size_t>(i)];
    const int ry = y + i * rowH;
    walk.tag = i;
    const int vw = ValueWidth(row, boxW);
    const int right = x + boxW - 1;
    if (walk.drawing) {
      if (row.flags & kRowRightAligned) EraseBox(right - vw, ry, vw, rowH);
      else EraseBox(right - 2, ry, 3, rowH);
    }
    // The mask has 32 bits, so rows from index 32 on cannot be overridden; the test also keeps the
    // shift within its defined range. A set bit replaces the row's field with the override item
    // or, if there is none, with stars on a drawing walk.
    if (i < 32 && (box.overrideMask & (1u << i))) {
      if (box.overrides && box.overrides[i]) {
        walk.w = static_cast<int16_t>(vw);
        walk.h = static_cast<int16_t>(rowH);
        EndItem(box.overrides[i], right - vw, ry, box.data);
      } else if (walk.drawing) {
        EraseBox(right - vw, ry, vw, rowH);
        const int cw = std::max<int>(Port().charWidth, 1);
        DrawTextAt(right - cw, ry, "*");
        if (row.flags == kIconRowFlags)
          for (int k : {5, 8, 11}) DrawTextAt(right - k * cw, ry, "*");
      }
      continue;
    }
    if (!row.field) continue;
    DataPtr data = OffsetData((row.flags & kRowSecondData) ? box.second : box.data, row.dataOffset);
    // The row's flag picks which of the two bases it reads, and a row whose base is null is
    // skipped.
    if (!(row.flags & kRowSecondData) ? !box.data : !box.second) continue;
    // The skips above come before this push, so it is always matched by the pop in phase 3 below.
    if (i == highlighted) SetFieldColors(2);
    walk.h = static_cast<int16_t>(rowH);
    // The same field is offered twice side by side, first two characters wide and then over the
    // rest. A value 58 wide with 8-pixel characters splits into 16 and 42. The tag is the same for
    // both parts.
    if (row.flags & kRowTwoPart) {
      const int prefix = 2 * std::max<int>(Port().charWidth, 1);
      walk.currentItem = row.field;
      walk.w = static_cast<int16_t>(prefix);
      EndItem(row.field, right - vw, ry, data);
      walk.w = static_cast<int16_t>(std::max(vw - prefix, 0));
      EndItem(row.field, right - vw + prefix, ry, data);
    } else {
      walk.w = static_cast<int16_t>(vw);
      EndItem(row.field, right - vw, ry, data);
    }
    if (i == highlighted) SetFieldColors(3);
  }

  walk.changeRoutine = savedChange;
  walk.activationRoutine = savedActivation;
  walk.tag = savedTag;
  walk.w = savedW;
  walk.h = savedH;
  walk.containerX = savedCX;
  walk.containerY = savedCY;
  return count * rowH;
}

int DrawParameterBox(const ParameterBoxSpec& box, int x, int y) {
  WalkContext& walk = Walk();
  const DataPtr savedData = walk.fieldData;
  SavedWalkClip clip;
  Port().reverse = 0;
  // Read once before the switch is offered, so a flip during this walk does not change the layout
  // of this call.
  const bool folded = box.titleData && (box.titleData[0] & kFoldBit);
  // A walk 120 wide gives rows and a frame based on 106 pixels, starting 5 to the right; the 14 is
  // added back at the end.
  const int inner = walk.w - 14;
  PushAllColors();
  const EditorColorRecords& c = EditorColors();
  SetAllColors(&c.parameterBoxFore, &c.parameterBoxBack, &c.parameterBoxText);
  x += 5;
  int height = box.titleHeight;
  if (box.titleHeight != 0 && box.titleItem) {
    if (ContainerCallback callback = WalkContainerCallback()) callback(box.titleItem, x, y, box.data);
    else EndItem(box.titleItem, x, y, box.data);
    const int square = std::max<int>(Port().lineHeight, 1);
    EditorWindowPtr window = CurrentEditorWindow();
    if (box.titleData && !(window && EditorWindowRef(window).Type() == kNoFoldWindowType)) {
      foldX = x;
      foldY = y;
      PushForeColor();
      SetForeColor(&c.parameterBoxText);
      walk.w = static_cast<int16_t>(square);
      walk.h = static_cast<int16_t>(square);
      EndItem(foldSwitch.spec(), x, y, box.titleData);
      PopForeColor();
    } else if (walk.drawing) {
      // Windows of the excluded type, and boxes without title data, get a blank square where the
      // switch would stand.
      EraseBox(x, y, square, square);
    }
  }
  if (!folded) {
    SetFontSize(box.fontSize == 102 ? 1 : box.fontSize);
    const int rowH = std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
    walk.w = static_cast<int16_t>(inner);
    walk.h = static_cast<int16_t>(rowH);
    // A copy, so that clearing the data pointers leaves the caller's box untouched. The rows
    // themselves are still shared through the span.
    ParameterBoxSpec rows = box;
    if (box.skipValues) rows.data = rows.second = nullptr;
    // The byte also holds the fold bit, but this is reached only with that bit clear, so the value
    // is a row index from 0 to 127. Without title data, 255 matches no row in a box of up to 255
    // rows.
    const int highlighted = box.titleData ? box.titleData[0] : 255;
    height += WalkParameterBoxRows(rows, x, y + box.titleHeight, highlighted);
  }
  PopAllColors();
  DrawBoxFrame(x, y, inner, height);
  walk.fieldData = savedData;
  // A title of 16 and four rows of 16 make a height of 80, so 94 is left in walk.h and the answer
  // is y + 94.
  walk.h = static_cast<int16_t>(height + 14);
  walk.w = static_cast<int16_t>(inner + 14);
  return y + height + 14;
}

// ---- the simple form ----

namespace {
// Turns the walk's change call into the row form. The row walk set the tag to the row's index; a
// tag outside the kept rows answers 0.
int SimpleBoxChanged(int32_t newValue, int32_t oldValue, int32_t) {
  const int i = Walk().tag;
  if (i < 0 || i >= static_cast<int>(shownBox.rows.size()) || !shownBox.change) return 0;
  return shownBox.change(shownBox.rows[static_cast<size_t>(i)], newValue, oldValue);
}
}  // namespace

void DrawParameterBox(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                      ParameterRowChange change) {
  // The count is read first because the assignment below replaces the whole structure.
  int draws = shownBox.draws + 1;
  shownBox = ParameterBoxShown{x, y, title ? title : "", {rows.begin(), rows.end()}, record, change, draws};
  int line = y;
  if (title && *title) {
    if (Walk().drawing || Port().dc) DrawTextAt(x, line, title);
    line += std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
  }
  ParameterBoxSpec box;
  // The walk works on the kept rows, so widths measured while drawing land there and the tags
  // index the same list.
  box.rows = shownBox.rows;
  box.data = record;
  box.change = SimpleBoxChanged;
  box.fontSize = Port().fontSizeIndex >= 0 ? Port().fontSizeIndex : 2;
  const int16_t savedW = Walk().w, savedH = Walk().h;
  // A walk box of 14 pixels or less is too narrow to use, so 120 stands in for this call.
  if (Walk().w <= 14) Walk().w = 120;
  Walk().h = static_cast<int16_t>(std::max<int>(Port().lineHeight, kParameterBoxRowHeight));
  WalkParameterBoxRows(box, x, line, 255);
  Walk().w = savedW;
  Walk().h = savedH;
}

const ParameterBoxShown& LastParameterBox() { return shownBox; }

int EditParameterBoxRow(int index, int32_t value) {
  if (index < 0 || index >= static_cast<int>(shownBox.rows.size()) || !shownBox.record) return 0;
  const ParameterBoxRow& row = shownBox.rows[static_cast<size_t>(index)];
  if (!row.field) return 0;
  DataPtr data = OffsetData(shownBox.record, row.dataOffset);
  int32_t old = GetFieldValue(row.field, data);
  if (EndKind(row.field->flags) == kKindSwitch) old = old != 0;  // the mask bit, as 0 or 1
  FieldLimits limits = FieldLimitsOf(row.field, data);
  // The limits are put in order first because std::clamp requires low to be no greater than high.
  // Limits of 127 and 0 with a request of 200 give 127.
  value = std::clamp(value, std::min(limits.minimum, limits.maximum), std::max(limits.minimum, limits.maximum));
  // The comparison uses the clamped value, so asking for 200 when the field already holds its
  // maximum of 127 stores nothing and calls no routine.
  if (value == old) return 0;
  PutFieldValue(row.field, data, value);
  return shownBox.change ? shownBox.change(row, value, old) : 1;
}

}  // namespace orvandel
