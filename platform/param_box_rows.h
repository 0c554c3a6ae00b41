// Parameter-box rows and tab rows.  Small settings panels are drawn as a
// column of rows, a label at the left and a value field right-aligned in
// the panel; the row layout keeps the current row and the column widths
// while the panel's content routine draws one row after another through the
// form engine's item drawer.  Tab rows are rows of up to 50 labelled
// segments of which one is current.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "forms/form_tree.h"

namespace orvandel {

inline constexpr int kParamBoxContinue = -9999;  // as y: continue at the current row
inline constexpr int kSegmentLast = 50;          // segments beyond it are never laid out
inline constexpr int kSegmentPositions = 51;     // positions SegmentPositions writes at most

// The one row layout (program-wide).
struct ParamBoxLayout {
  int16_t left = 0, top = 0;  // panel position + margins
  int16_t innerWidth = 0, innerHeight = 0;
  int16_t right = 0;
  int16_t lastRowTop = 0;
  int16_t rowTop = 0, previousRowTop = 0;
  int16_t rowHeight = 0, rowStep = 0;
  int16_t labelWidth = 0;
  int16_t valueColumn = -1;  // -1: unset until the first row
  int16_t panelWidth = 0;
};
ParamBoxLayout& ParamBox();

// Rows of a font line height: line height + 2 below 14, else the line
// height; rows lie line height + 4 apart.
int ParamRowHeight(int lineHeight);
int ParamRowStep(int lineHeight);

// Starts a panel; y = kParamBoxContinue continues at the current row.  A
// negative label width counts characters.  With drawing on, skins enabled
// and drawBackground set, the panel is filled with the background texture.
void ParamBoxFrame(int x, int y, int w, int h, int marginX, int marginY, int labelWidth, int fontSize,
                   bool drawBackground);
void ParamBoxReset();
// A labelled row with its item (null: none) right-aligned in a sunken frame;
// a negative value width counts characters.
void ParamBoxRow(const char* label, int valueWidth, SpecItem* item, DataPtr data);
// The same without erasing the value area and without its frame.
void ParamBoxLabelRow(const char* label, int valueWidth, SpecItem* item, DataPtr data);
// The check item of a single bit 1, 2, 4, ..., 64 (items 0 to 6); any other
// value item 7.
int FlagRowItemIndex(int bit);
// The eight check items of the flag rows.  ENTRY POINT: the form engine's
// check items of a flag byte's bits go here; until they are built the slots
// are null and a flag row draws its label alone.
SpecItem*& FlagRowItem(int index);
// A flag row: the label and the check item of `bit` on the data.
void ParamBoxFlagRow(const char* label, int bit, DataPtr data);

// A tab row's form item.
struct TabRowItem {
  SpecItem item;
  int32_t first = 0;          // +2
  int32_t last = 0;           // +6
  uint8_t widthChars = 0;     // +11
  std::span<const char* const> labels;  // +14, entry i the label of segment i
  int16_t x = 0, y = 0, w = 0, h = 0;   // where the row is drawn
  constexpr SpecItem* spec() { return &item; }
};

// The segment edges from x: position 0 = x and, for each segment from
// first to last (last at most 50), x advanced by widthChars x the character
// width + 8.  Segment i spans positions i - first and i - first + 1.
// Writes at most 51 positions; answers how many.
int SegmentPositions(std::span<int32_t, kSegmentPositions> out, int x, int widthChars, int first, int last);
// The segment under the mouse's client x position (segments up to 50, laid
// out from x) is stored in *segment and, when the walk's current field is a
// value item, becomes its value (SetFieldValue); answers 1 then, 0 when no
// segment is under the mouse.
int SegmentRowHit(TabRowItem* item, int x, int32_t* segment = nullptr);
// Nothing when last exceeds 49; else the segments with the current one
// open at the bottom, and the bottom line continued to x + width.
void DrawSegmentRow(int x, int y, int width, std::span<const char* const> labels, int widthChars, int current,
                    int first, int last);

}  // namespace orvandel
