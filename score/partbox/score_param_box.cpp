#include "score/partbox/score_param_box.h"

#include <algorithm>
#include <string>

#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/mouse_input.h"
#include "score/layout/score_window_data.h"
#include "score/partbox/score_param_state.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

constexpr int kBoxFontSize = 1;
// Display formats: decimal, one-based decimal, note name, signed.
constexpr uint16_t kFormatDecimal = 3;
constexpr uint16_t kFormatOneBased = 0x1000 | 3;
constexpr uint16_t kFormatNoteName = 214;
constexpr uint16_t kFormatSigned = 65;
constexpr uint16_t kFormatLength = 5;
constexpr uint8_t kSixteenBits = 15;

// One value field per row of every set, bound to the state's 16-bit value.
ValueItem MakeField(int minimum, int maximum, uint16_t format) {
  return ValueItem{ValueHead{SpecItem{kKindNumber}, minimum, maximum, format, 0, kSixteenBits}};
}

uint16_t FormatOf(ParamFormat f) {
  switch (f) {
    case ParamFormat::kChannel: return kFormatOneBased;
    case ParamFormat::kNoteName: return kFormatNoteName;
    case ParamFormat::kSigned: return kFormatSigned;
    case ParamFormat::kLength: return kFormatLength;
    default: return kFormatDecimal;
  }
}

// The fields, made once per set and row (they must outlive the walk).
ValueItem& FieldOf(int set, int row) {
  static ValueItem fields[kParamSetCount][kParamMostRows];
  static bool made = false;
  if (!made) {
    for (int s = 0; s < kParamSetCount; ++s)
      for (int r = 0; r < kParamMostRows; ++r) {
        const ParamRow& p = ObjectRowSet(s).rows[r];
        fields[s][r] = MakeField(p.minimum, p.maximum, FormatOf(p.format));
      }
    made = true;
  }
  return fields[std::clamp(set, 0, kParamSetCount - 1)][std::clamp(row, 0, kParamMostRows - 1)];
}

ValueItem g_styleField = MakeField(0, 32767, kFormatDecimal);
ValueItem g_quantizeField = MakeField(0, 255, kFormatDecimal);

// A title line right of the fold switch (a square of the line height),
// over its own background.
void DrawBoxTitleText(int x, int y, const std::string& title) {
  const int square = std::max<int>(Port().lineHeight, 1) + 2;
  EraseBox(x + square, y, std::max<int>(Walk().w - square, 0), std::max<int>(Port().lineHeight, 1));
  DrawTextAt(x + square, y, title.c_str());
}

EditorWindowPtr BoxWindow() {
  const EditorWindowPtr w = Walk().currentWindow;
  return w ? w : CurrentScoreWindow();
}

int DrawSeqTitleItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawSeqBoxTitle(BoxWindow(), x, y);
  return 0;
}
int ClickSeqTitleItem(SpecItem*, int, int, DataPtr) {
  SeqBoxTitleClick(BoxWindow());
  return 1;
}
int DrawObjectTitleItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawObjectBoxTitle(BoxWindow(), x, y);
  return 0;
}
int ClickObjectTitleItem(SpecItem*, int, int, DataPtr) {
  ObjectBoxTitleClick(BoxWindow());
  return 1;
}
RoutineItem g_seqTitle{SpecItem{kKindRoutineObject}, ClickSeqTitleItem, DrawSeqTitleItem};
RoutineItem g_objectTitle{SpecItem{kKindRoutineObject}, ClickObjectTitleItem, DrawObjectTitleItem};

void SeqRowActivated(WalkContext* c) { SelectSeqBoxRow(BoxWindow(), c ? c->tag : 0); }
void ObjectRowActivated(WalkContext* c) { SelectObjectBoxRow(BoxWindow(), c ? c->tag : 0); }

// The row bytes of the window, as the widget reads them (bit 7: folded).
uint8_t* SeqRowByte(EditorWindowPtr window) { return EditorWindowRef(window).ParameterViewField() + 1; }
uint8_t* ObjectRowByte(EditorWindowPtr window) { return EditorWindowRef(window).ParameterViewField(); }

}  // namespace

std::vector<ParameterBoxRow> ObjectBoxRows(EditorWindowPtr window) {
  const int set = ParamStateOf(window).Set();
  const ParamRowSet& rows = ObjectRowSet(set);
  std::vector<ParameterBoxRow> out;
  for (int r = 0; r < rows.count; ++r) {
    const ParamRow& p = rows.rows[r];
    ParameterBoxRow row;
    row.field = p.format == ParamFormat::kEmpty ? nullptr : FieldOf(set, r).spec();
    row.dataOffset = static_cast<int16_t>(p.offset);
    row.name = Text(p.label);
    out.push_back(row);
  }
  return out;
}

std::vector<ParameterBoxRow> SeqBoxRows() {
  std::vector<ParameterBoxRow> out(2);
  out[0].field = g_styleField.spec();
  out[0].dataOffset = kParamStyle;
  out[0].name = Text("Style");
  out[1].field = g_quantizeField.spec();
  out[1].dataOffset = kParamQuantize;
  out[1].name = Text("Qua");
  return out;
}

int ObjectBoxChange(int32_t newValue, int32_t oldValue, int32_t) {
  const EditorWindowPtr window = BoxWindow();
  const bool modifier = (Input().modifiers & (kModShift | kModCtrl)) != 0;
  return ApplyObjectParamIn(window, Walk().tag, newValue, oldValue, modifier);
}

int SeqBoxChange(int32_t newValue, int32_t, int32_t) {
  return ApplySequenceParamIn(BoxWindow(), Walk().tag, newValue);
}

void DrawSeqBoxTitle(EditorWindowPtr window, int x, int y) { DrawBoxTitleText(x, y, SequenceBoxTitle(ParamStateOf(window))); }

void DrawObjectBoxTitle(EditorWindowPtr window, int x, int y) {
  const ScoreParamState& s = ParamStateOf(window);
  DrawBoxTitleText(x, y, ObjectBoxTitle(s.Set(), s.eventCount));
}


int DrawScoreParamBoxes(EditorWindowPtr window, int x, int y) {
  if (!IsEditorWindow(window)) return y;
  // A window drawn before its first gathering gathers now.
  if (!(ParamStateOf(window).setCode & kParamSetValid)) UpdateScoreParamState(window, false);
  ScoreParamState& state = ParamStateOf(window);
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  const int width = walk.w;
  SetFontSize(kBoxFontSize);
  const int titleHeight = std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
  // The sequence box: an empty style cell without an examined sequence.
  std::vector<ParameterBoxRow> seqRows = SeqBoxRows();
  if (state.sequenceCount == 0) seqRows[0].field = nullptr;
  ParameterBoxSpec seq;
  seq.rows = seqRows;
  seq.data = state.values;
  seq.titleData = SeqRowByte(window);
  seq.overrideMask = state.differ & (kParamDifferStyle | kParamDifferQuantize);
  seq.titleHeight = titleHeight;
  seq.titleItem = g_seqTitle.spec();
  seq.fontSize = kBoxFontSize;
  seq.activation = SeqRowActivated;
  seq.change = SeqBoxChange;
  walk.w = static_cast<int16_t>(width);
  int cy = DrawParameterBox(seq, x, y);
  // The object box.
  std::vector<ParameterBoxRow> objectRows = ObjectBoxRows(window);
  uint32_t mask = 0;
  for (size_t r = 0; r < objectRows.size(); ++r)
    if (state.Differs(objectRows[r].dataOffset)) mask |= 1u << r;
  ParameterBoxSpec object;
  object.rows = objectRows;
  object.data = state.values;
  object.titleData = ObjectRowByte(window);
  object.overrideMask = mask;
  object.titleHeight = titleHeight;
  object.titleItem = g_objectTitle.spec();
  object.fontSize = kBoxFontSize;
  object.activation = ObjectRowActivated;
  object.change = ObjectBoxChange;
  walk.w = static_cast<int16_t>(width);
  cy = DrawParameterBox(object, x, cy);
  walk.w = savedW;
  walk.h = savedH;
  return cy;
}

void RedrawParamBox(EditorWindowPtr window, uint32_t flags) { ParamBoxRedraw()(window, flags); }

}  // namespace orvandel
