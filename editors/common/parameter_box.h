// The parameter box widget: a titled column of name and value rows bound
// to data through `ParameterBoxRow` descriptors, drawn and hit-tested by
// one row walk.  The arrange window's parameter box (its loading from the
// selected Launches) is the arrange's; the MIDI Click window, the
// instrument box and the settings windows draw their rows with the widget.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "forms/form_tree.h"
#include "forms/parameter_box_row.h"
#include "platform/text.h"

namespace orvandel {

// (The rows, ParameterBoxRow, and their flags are forms/parameter_box_row.h.)

// The least row height in pixels.
inline constexpr int kParameterBoxRowHeight = 16;

// Everything a box is drawn with.
struct ParameterBoxSpec {
  bool skipValues = false;
  std::span<ParameterBoxRow> rows;
  SpecItem* const* overrides = nullptr;  // per row, or none
  DataPtr data = nullptr;
  DataPtr second = nullptr;
  uint8_t* titleData = nullptr;  // bit 7 of its first byte: the rows folded away
  uint32_t overrideMask = 0;
  int titleHeight = 0;
  SpecItem* titleItem = nullptr;
  int fontSize = 0;
  ActivationRoutine activation = nullptr;
  FieldChangeRoutine change = nullptr;
};
// Draws the box at x, y in the current item box's width; answers the y
// below it (the box height + 14 also left as the current box height).
int DrawParameterBox(const ParameterBoxSpec& box, int x, int y);
// The row walk shared by drawing and hit testing: names (drawing only),
// then values through the walk's end-item callback with the row's index as
// the walk's tag; `highlighted` is the row drawn in field colours (255
// none).  Answers the rows' height.
int WalkParameterBoxRows(const ParameterBoxSpec& box, int x, int y, int highlighted);

// ---- the simple form of the engine's boxes ----
// (The change routine, ParameterRowChange, is forms/parameter_box_row.h.)
// Draws a box at x, y with a title text and the rows bound to `record`,
// and keeps it for EditParameterBoxRow.
void DrawParameterBox(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                      ParameterRowChange change);
// The box drawn last by the simple form (what its caller chose).
struct ParameterBoxShown {
  int x = 0, y = 0;
  std::string title;
  std::vector<ParameterBoxRow> rows;
  DataPtr record = nullptr;
  ParameterRowChange change = nullptr;
  int draws = 0;  // boxes drawn so far
};
const ParameterBoxShown& LastParameterBox();
// Edits row `index` of the last box as the user would: the value is
// clamped to the field's range and stored, and the change routine runs when
// it changed.  Answers the change routine's answer, 0 when nothing changed.
// The record is the one the box was drawn with: draw the box again after
// anything that may move song memory.
int EditParameterBoxRow(int index, int32_t value);

}  // namespace orvandel
