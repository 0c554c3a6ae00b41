// The five rows of the arrange parameter box ("Qua", "Loop", "Transpose",
// "Velocity", "Delay") over the parameter block (parameter_block.h), and
// the routines of their custom fields: the quantize name field, the
// transpose field with its popup of octaves and the delay field with its
// popup of note values, drawn as a note value or in milliseconds.
//
// The low byte of a row's flags word is the value code handed to
// ChangeSeqEvents; kRowAbsolute asks for an absolute value; kRowSecondData
// takes the value from the block's LaunchParameters.  The same rows serve
// the parameter row of a tall Launch box, whose first data block is the
// played sequence's parameter part (the block mirrors it) and second its
// LaunchParameters.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editors/common/parameter_box.h"
#include "forms/form_tree.h"

namespace orvandel {

inline constexpr uint16_t kRowAbsolute = 0x0100;

enum ArrangeParameterRow : int {
  kRowQuantize = 0,
  kRowLoop = 1,
  kRowTranspose = 2,
  kRowVelocity = 3,
  kRowDelay = 4,
  kArrangeParameterRowCount = 5,
};

// The five descriptors (their computed widths are kept in them).
std::span<ParameterBoxRow> ArrangeBoxRows();
// The differs flag a row shows the differs mark for (0 for none).
uint16_t DiffersFlagOfRow(int row);

// The popups are the forms' popup value list (forms/popup_list_window.h)
// of string list items: the octaves " 36" .. "-36" (values -3 .. 3) and
// the 24 note values (values 0 .. 23).  The names of their entries, in
// their order:
const std::vector<std::string>& OctavePopupEntries();
const std::vector<std::string>& DelayPopupEntries();
// The value a popup entry sets: -12 x (index - 3); the tick count of a
// note value entry (entry 13 is 0, the entries after it the negated
// counts of entry 26 - index).  0 for an index outside.
int32_t OctaveEntryValue(int index);
int32_t DelayEntryValue(int index);

// Set while a popup entry's value is being stored: the change it makes is
// an absolute one.
bool& PopupValueSetting();

// Change routines of the two custom fields: on the initial press within
// the transpose field's first character width (the delay field's first
// three) the popup list opens over the field with the entry nearest the
// field's value lying on it, and answers 0; the entry chosen after it has
// closed sets the field's value as an absolute change (through the
// field's change routine, with PopupValueSetting); Escape or a click
// outside changes nothing.  Anything else is the normal field change.
int TransposeFieldClick(int mode, int32_t amount);
int DelayFieldClick(int mode, int32_t amount);
// Draws a delay in ticks: as a note value after a blank cell, or, with
// the current window's time display bit (bit 1 of view byte 3), as
// milliseconds with one decimal at the current tempo.
void DrawDelayValue(SpecItem* item, int x, int y, DataPtr data);
// The milliseconds text of a delay ("  12.5ms") at a tempo in 1/10000 BPM.
std::string DelayMillisecondsText(int32_t ticks, int32_t tempo);

}  // namespace orvandel
