// The arrange parameter box: the side column's box of the Launches
// selected in a folder, drawn by the parameter box widget from the five
// arrange rows over the folder's parameter block, with its title line
// (" MIDI THRU", the sequence's name, or the count of selected Launches).
//
// A change of a row changes every selected Launch (or its sequence): a
// relative step, or with Shift or Ctrl an absolute value; consecutive
// changes of one row share one undo step "Parameter Change".  With nothing
// selected the change goes to the MIDI thru block, without an undo step.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/parameter_block.h"

namespace orvandel {

// The text of the title line for a block: " MIDI THRU" for count 0, the
// sequence's name for one Launch with a sequence, else the count in two
// characters over "    selected".
std::string ParameterBoxTitleText(ParameterBlockRef block);

// The box's change routine (the widget's field change): the current row
// is the walk's tag.
int ParameterBoxChange(int32_t newValue, int32_t oldValue, int32_t zero);
// Changes the row's field on every selected Launch of the folder
// (ChangeSeqEvents), shows the applied value in the field and refreshes
// the engine's tables.  Answers ChangeSeqEvents' answer.
int ApplyParameterChange(int row, int code, int32_t folder, int32_t newValue, int32_t oldValue);
// Posts CN_SEQUENCE_PARAMS with the current window, its sequence (-4
// without a window) and the code's low byte.
void PostParameterChange(int code);
// The last quantize value chosen absolutely (initially -6).
int32_t& LastChosenQuantize();
// The row changed last (-1 after a change of another kind of step).
int16_t& LastChangedParameterRow();

// The change routine while the box edits the parameters of new
// recordings: the block (28 bytes and count) becomes the MIDI thru block
// (the record settings the takes and the thru receive), then the record
// track's instrument becomes the thru target.
void ArrangeParamBoxChanged(ParameterBlockRef block);

// Redraws the box item with the current draw flags (all) or only its
// values (flag 0x0800).
void RedrawParameterBox(bool all);
// Stores the current row in the window's parameter view word (bit 7 kept)
// and redraws the values when it changed.
void ParameterViewChange();

// The title line at x, y in the current item box's width; its click
// renames the first selected Launch's sequence.
void DrawParameterBoxTitle(int x, int y, ParameterBlockRef block);
void ClickParameterBoxTitle();
// The in-place rename the title's click calls with the folder: the mouse
// tools' (editors/arrange/launch_rename.h), set when the editors' hooks
// are registered (nothing before).
using TitleRenameRoutine = void (*)(int32_t folder);
TitleRenameRoutine& ParameterTitleRename();

// Draws the box of a window at x, y in the current item box's width (the
// folder's block in the arrange window, the window parameter copy in
// another window showing a folder); answers the y below it.  With draw
// flag 0x0800 the block is reloaded first.
int DrawArrangeParameterBox(EditorWindowPtr window, int x, int y);
// Redraws the box of the current window (its values, reloaded).
void RedrawArrangeParameterBox();
// The window parameter copy (30 bytes).
ParameterBlockRef WindowParameterCopy();
// The quantize modifier values kept with the copy (12 bytes) and the
// sequence that owns them (0 until another is made owner).
inline constexpr int kQuantizeModifierBytes = 12;
uint8_t* WindowQuantizeModifiers();
int16_t& QuantizeModifierOwner();
// When the folder owns modifier values that are not all 0, asks
// "Reset Quantize Modifier values?" and clears them on Reset; answers
// whether they were reset.  An absolute quantize change asks it.
bool OfferQuantizeModifierReset(int32_t folder);

// The in-box parameter row of a tall Launch box: the click selects the
// box's Launch (unless it is selected) and makes the row current; the
// change is ParameterBoxChange, then the box is reloaded and redrawn.  A
// click is ignored while Launches are dragged.
void ClickParameterRowField(WalkContext* context);
int ChangeParameterRowField(int32_t newValue, int32_t oldValue, int32_t zero);
// Set by the Launch drag while it runs.
bool& LaunchDragInProgress();

}  // namespace orvandel
