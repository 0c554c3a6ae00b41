/*
 * Describes the rows of the sequence box and the object box to the parameter box widget and draws
 * the two boxes one under the other. Each row pairs a value field with an offset into the window's
 * ScoreParamState, whose values are the data both boxes show. The fields and title items are
 * static objects, because the descriptors only point at them. Changes and row clicks come back
 * through callbacks that are given no window, so these take the window from the walk and the row
 * from its tag, then pass the work to the parameter state's routines.
 */
#include "score/partbox/score_param_box.h"

#include <algorithm>
#include <string>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "score/layout/score_window_data.h"
#include "score/model/display_quantize.h"
#include "score/partbox/score_param_state.h"
#include "score/partbox/style_field_items.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

constexpr int kBxBoxFontSize = 1;
// Display formats: decimal, one-based decimal, note name, signed.
constexpr uint16_t kBxFormatDecimal = 3;
// The decimal format with one more bit set: a channel or stave stored as 0 to 15 is shown as 1 to
// 16.
constexpr uint16_t kBxFormatOneBased = 0x1000 | 3;
constexpr uint16_t kBxFormatNoteName = 214;
constexpr uint16_t kBxFormatSigned = 65;
constexpr uint16_t kBxFormatLength = 5;
// The state's 16-bit values: from bit 1 (1-based), 16 bits wide.
constexpr uint8_t kBxLowBit = 1;
constexpr uint8_t kBxSixteenBits = 15;
// The last display quantization with a name of its own ("128,384").
constexpr int kBxLastQuantizeName = 24;

// One value field per row of every set, bound to the state's 16-bit value.
ValueItem BxMakeField(int minimum, int maximum, uint16_t format) {
  return ValueItem{ValueHead{SpecItem{kKindNumber}, minimum, maximum, format, kBxLowBit, kBxSixteenBits}};
}

uint16_t BxFormatOf(ParamFormat f) {
  switch (f) {
    case ParamFormat::kChannel: return kBxFormatOneBased;
    case ParamFormat::kNoteName: return kBxFormatNoteName;
    case ParamFormat::kSigned: return kBxFormatSigned;
    case ParamFormat::kLength: return kBxFormatLength;
    default: return kBxFormatDecimal;
  }
}

// The fields, made once per set and row (they must outlive the walk).
ValueItem& BxFieldOf(int set, int row) {
  // Filled on the first call for every slot, including rows past a set's count, and then left in
  // place, so a pointer to a field stays good between drawings. The plain flag is enough because
  // this runs on the user-interface thread only.
  static ValueItem fields[kParamSetCount][kParamMostRows];
  static bool made = false;
  if (!made) {
    for (int s = 0; s < kParamSetCount; ++s)
      for (int r = 0; r < kParamMostRows; ++r) {
        const ParamRow& p = ObjectRowSet(s).rows[r];
        fields[s][r] = BxMakeField(p.minimum, p.maximum, BxFormatOf(p.format));
      }
    made = true;
  }
  return fields[std::clamp(set, 0, kParamSetCount - 1)][std::clamp(row, 0, kParamMostRows - 1)];
}

// The named values: a global text's pages and zone.
StringListItem g_bxPagesField{ValueHead{SpecItem{kKindStringList}, 1, 5, 4 << 8, kBxLowBit, kBxSixteenBits},
                              Text("   12... oddeven all")};
// The names form one run of equal cells, padded on the left: four of 6 characters here, five of 4
// characters for the pages above. The format's high byte holds the same cell width, so a new name
// must fill its cell exactly or the later names shift.
StringListItem g_bxZoneField{ValueHead{SpecItem{kKindStringList}, 1, 4, 6 << 8, kBxLowBit, kBxSixteenBits},
                             Text("   TopHeader  SideFooter")};
// The alignment: "def." or one of the four icons, stepped or typed as a
// number 0-4.
CustomValueType g_bxAlignField = [] {
  CustomValueType t;
  t.draw = &DrawAlignValue;
  t.change = &EmbeddedValueChange;
  // The range 0 to 4 repeats the one in the "Align" row of the parameter sets. This field ignores
  // the row's own limits, so both places must change together.
  t.inner.head.minimum = 0;
  t.inner.head.maximum = 4;
  t.inner.head.bitPosition = kBxLowBit;
  t.inner.head.widthCode = kBxSixteenBits;
  return t;
}();

// Pages, zone and alignment each have one shared field, as each format occurs in one set only.
// Other formats get the field made for their set and row. An empty row has no field at all, which
// leaves its cell blank.
SpecItem* BxRowField(int set, int row, ParamFormat format) {
  switch (format) {
    case ParamFormat::kEmpty: return nullptr;
    case ParamFormat::kPages: return g_bxPagesField.spec();
    case ParamFormat::kZone: return g_bxZoneField.spec();
    case ParamFormat::kAlign: return g_bxAlignField.spec();
    default: return BxFieldOf(set, row).spec();
  }
}

// The style row: the style name field (its popup chooses); the
// quantization row: the display quantization's names, stepped.
StyleNameFieldItem g_bxStyleField = StyleNameField();
// Bound to the state's 16-bit value like the other fields, but drawn by name. The upper limit
// keeps stepping within the quantizations that have a name.
CustomValueType g_bxQuantizeField = [] {
  CustomValueType t;
  t.draw = &DrawDisplayQuantizeValue;
  t.change = &EmbeddedValueChange;
  t.inner.head.minimum = 0;
  t.inner.head.maximum = kBxLastQuantizeName;
  t.inner.head.bitPosition = kBxLowBit;
  t.inner.head.widthCode = kBxSixteenBits;
  return t;
}();

// A title line right of the fold switch (a square of the line height),
// over its own background.
void BxDrawBoxTitleText(int x, int y, const std::string& title) {
  // With a line height of 10 the square is 12 pixels, so a 136 pixel box has 124 erased for the
  // title. The fold switch itself is left untouched, and a box narrower than the square erases
  // nothing.
  const int square = std::max<int>(Port().lineHeight, 1) + 2;
  EraseBox(x + square, y, std::max<int>(Walk().w - square, 0), std::max<int>(Port().lineHeight, 1));
  DrawTextAt(x + square, y, title.c_str());
}

// The widget's callbacks carry no window. The walk's window comes first; outside a walk with a
// window, the current score window stands in.
EditorWindowPtr BxBoxWindow() {
  const EditorWindowPtr w = Walk().currentWindow;
  return w ? w : CurrentScoreWindow();
}

// Paints only in a walk that is drawing, so other walks can pass through the item without touching
// the screen.
int BxDrawSeqTitleItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawSeqBoxTitle(BxBoxWindow(), x, y);
  return 0;
}
int BxClickSeqTitleItem(SpecItem*, int, int, DataPtr) {
  SeqBoxTitleClick(BxBoxWindow());
  return 1;
}
int BxDrawObjectTitleItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawObjectBoxTitle(BxBoxWindow(), x, y);
  return 0;
}
int BxClickObjectTitleItem(SpecItem*, int, int, DataPtr) {
  ObjectBoxTitleClick(BxBoxWindow());
  return 1;
}
RoutineItem g_bxSeqTitle{SpecItem{kKindRoutineObject}, BxClickSeqTitleItem, BxDrawSeqTitleItem};
RoutineItem g_bxObjectTitle{SpecItem{kKindRoutineObject}, BxClickObjectTitleItem, BxDrawObjectTitleItem};

// The widget's tag is the index of the row clicked, counted from 0. Without a context the first
// row is selected.
void BxSeqRowActivated(WalkContext* c) { SelectSeqBoxRow(BxBoxWindow(), c ? c->tag : 0); }
void BxObjectRowActivated(WalkContext* c) { SelectObjectBoxRow(BxBoxWindow(), c ? c->tag : 0); }

// The row bytes of the window, as the widget reads them (bit 7: folded).
uint8_t* BxSeqRowByte(EditorWindowPtr window) { return EditorWindowRef(window).ParameterViewField() + 1; }
// The object row is the low byte of the window's parameter view word and the sequence row the byte
// after it. That matches ObjectBoxRow and SeqBoxRow, which mask and shift the whole word, as long
// as the word is stored low byte first.
uint8_t* BxObjectRowByte(EditorWindowPtr window) { return EditorWindowRef(window).ParameterViewField(); }

}  // namespace

int AlignIconLineLength(int alignment, int line) {
  // Lines of a paragraph: long, short, long, shorter; justified all full.
  static constexpr int kRagged[4] = {12, 8, 10, 6};
  if (alignment < 1 || alignment > 4 || line < 0 || line > 3) return 0;
  // Alignment 4 fills all 12 pixels on each line; the other three share the ragged lengths and
  // differ only in where DrawAlignIcon starts the line.
  return alignment == 4 ? kAlignIconWidth : kRagged[line];
}

void DrawAlignIcon(int x, int y, int alignment) {
  if (alignment < 1 || alignment > 4) return;
  for (int line = 0; line < 4; ++line) {
    const int length = AlignIconLineLength(alignment, line);
    int left = x;
    // The second line is 8 long: centred it starts 2 pixels in, flush right 4 pixels in. All
    // ragged lengths are even, so centring leaves no odd pixel.
    if (alignment == 2) left = x + (kAlignIconWidth - length) / 2;
    else if (alignment == 3) left = x + kAlignIconWidth - length;
    // One-pixel lines at y, y + 2, y + 4 and y + 6 give the icon's height of 7.
    FillBox(left, y + 2 * line, length, 1);
  }
}

void DrawAlignValue(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const WalkContext& walk = Walk();
  const int h = std::max<int>(walk.h, 1);
  const int value = GetFieldValue(item, data);
  // The old value goes first, since an icon covers only part of the cell and would leave traces of
  // a wider text.
  if (walk.w > 0) EraseBox(x, y, walk.w, h);
  if (value == 0) DrawTextCells(4, x, y, "def.");
  else DrawAlignIcon(x + 1, y + std::max(0, (h - kAlignIconHeight) / 2), value);
}

// The order of the rows matters: a row's index here comes back as the walk's tag, and
// ApplyObjectParamIn looks it up in the same set.
std::vector<ParameterBoxRow> ObjectBoxRows(EditorWindowPtr window) {
  const int set = ParamStateOf(window).Set();
  const ParamRowSet& rows = ObjectRowSet(set);
  std::vector<ParameterBoxRow> out;
  for (int r = 0; r < rows.count; ++r) {
    const ParamRow& p = rows.rows[r];
    ParameterBoxRow row;
    row.field = BxRowField(set, r, p.format);
    row.dataOffset = static_cast<int16_t>(p.offset);
    row.name = Text(p.label);
    out.push_back(row);
  }
  return out;
}

// Row 0 is the style and row 1 the quantization; SetSequenceParam and ApplySequenceParamIn tell
// them apart by these indices.
std::vector<ParameterBoxRow> SeqBoxRows() {
  std::vector<ParameterBoxRow> out(2);
  out[0].field = g_bxStyleField.spec();
  out[0].dataOffset = kParamStyle;
  out[0].name = Text("Style");
  out[1].field = g_bxQuantizeField.spec();
  out[1].dataOffset = kParamQuantize;
  out[1].name = Text("Qua");
  return out;
}

int ObjectBoxChange(int32_t newValue, int32_t oldValue, int32_t) {
  const EditorWindowPtr window = BxBoxWindow();
  // With Shift or Ctrl held, the new value is set in all selected events, even where theirs
  // differ; otherwise differing values are moved by the amount of the change.
  const bool modifier = (Input().modifiers & (kModShift | kModCtrl)) != 0;
  return ApplyObjectParamIn(window, Walk().tag, newValue, oldValue, modifier);
}

int SeqBoxChange(int32_t newValue, int32_t, int32_t) {
  return ApplySequenceParamIn(BxBoxWindow(), Walk().tag, newValue);
}

void DrawSeqBoxTitle(EditorWindowPtr window, int x, int y) { BxDrawBoxTitleText(x, y, SequenceBoxTitle(ParamStateOf(window))); }

void DrawObjectBoxTitle(EditorWindowPtr window, int x, int y) {
  const ScoreParamState& s = ParamStateOf(window);
  BxDrawBoxTitleText(x, y, ObjectBoxTitle(s.Set(), s.eventCount));
}


int DrawScoreParamBoxes(EditorWindowPtr window, int x, int y) {
  if (!IsEditorWindow(window)) return y;
  // A window drawn before its first gathering gathers now.
  if (!(ParamStateOf(window).setCode & kParamSetValid)) UpdateScoreParamState(window, false);
  ScoreParamState& state = ParamStateOf(window);
  WalkContext& walk = Walk();
  // The walk's box belongs to the caller. Its width is set again before each box, so the second
  // gets the full width whatever the first left there, and both sizes are put back at the end.
  const int16_t savedW = walk.w, savedH = walk.h;
  const int width = walk.w;
  // The font comes before the title height, which is taken from the port's line height.
  SetFontSize(kBxBoxFontSize);
  const int titleHeight = std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
  // The sequence box: an empty style cell without an examined sequence.
  std::vector<ParameterBoxRow> seqRows = SeqBoxRows();
  if (state.sequenceCount == 0) seqRows[0].field = nullptr;
  ParameterBoxSpec seq;
  seq.rows = seqRows;
  seq.data = state.values;
  seq.titleData = BxSeqRowByte(window);
  // These two flags are passed on as they are, while the object box's mask is built row by row
  // below.
  seq.overrideMask = state.differ & (kParamDifferStyle | kParamDifferQuantize);
  seq.titleHeight = titleHeight;
  seq.titleItem = g_bxSeqTitle.spec();
  seq.fontSize = kBxBoxFontSize;
  seq.activation = BxSeqRowActivated;
  seq.change = SeqBoxChange;
  walk.w = static_cast<int16_t>(width);
  int cy = DrawParameterBox(seq, x, y);
  // The object box.
  std::vector<ParameterBoxRow> objectRows = ObjectBoxRows(window);
  uint32_t mask = 0;
  // Translates from state offsets to row bits: if only the vertical position of selected texts
  // differs, which is row 1 of their set, the mask is 2.
  for (size_t r = 0; r < objectRows.size(); ++r)
    if (state.Differs(objectRows[r].dataOffset)) mask |= 1u << r;
  ParameterBoxSpec object;
  object.rows = objectRows;
  object.data = state.values;
  object.titleData = BxObjectRowByte(window);
  object.overrideMask = mask;
  object.titleHeight = titleHeight;
  object.titleItem = g_bxObjectTitle.spec();
  object.fontSize = kBxBoxFontSize;
  object.activation = BxObjectRowActivated;
  object.change = ObjectBoxChange;
  walk.w = static_cast<int16_t>(width);
  // Starts at the y the sequence box ended on, so folding that box moves this one up.
  cy = DrawParameterBox(object, x, cy);
  walk.w = savedW;
  walk.h = savedH;
  return cy;
}

void RedrawParamBox(EditorWindowPtr window, uint32_t flags) { ParamBoxRedraw()(window, flags); }

}  // namespace orvandel
