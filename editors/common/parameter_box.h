// The arrange window's parameter box, and the parameter-box widget that the
// MIDI Click window, the instrument box and the settings windows draw their
// rows with.
//
// ENTRY POINT.  The sequence editors' work replaces this file.  What is
// here: `LoadSequenceParameterBox` does nothing yet; `DrawParameterBox`
// draws the title and each row's name, one row per line, and keeps the box
// it drew (the rows, the record and the change routine) so that an edit of
// a row can be made through it (`EditParameterBoxRow`).  The value fields
// themselves are not drawn yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "forms/form_tree.h"
#include "platform/text.h"

namespace orvandel {

// Loads the arrange parameter box from the selected Launches of a folder
// (or from one sequence).  Does nothing yet (entry point).
void LoadSequenceParameterBox(int32_t sequence, int32_t none);

// One row of a parameter box: the value field, where its data lies in the
// box's record, the name shown at its left, the field width and flags.
struct ParameterBoxRow {
  SpecItem* field = nullptr;
  int16_t dataOffset = 0;
  Text name{};
  int16_t width = 0;
  uint16_t flags = 0;
};

// Called after a row's value was edited, with the row, the new and the old
// value (the new value is already stored).
using ParameterBoxChange = int (*)(const ParameterBoxRow& row, int32_t newValue, int32_t oldValue);

// Line height of a box row in pixels.
inline constexpr int kParameterBoxRowHeight = 14;

// Draws a box at x, y: the title, then the rows bound to `record`.
void DrawParameterBox(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                      ParameterBoxChange change);

// The box drawn last (what its caller chose), for the edits and for tests.
struct ParameterBoxShown {
  int x = 0, y = 0;
  std::string title;
  std::vector<ParameterBoxRow> rows;
  DataPtr record = nullptr;
  ParameterBoxChange change = nullptr;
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
