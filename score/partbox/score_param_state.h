// The state the score window's two parameter boxes show: what the shown
// sequences have in common (style, display quantization) and what the
// selected score objects have in common (by the row set their kinds give),
// with a mask of the values that differ; how it is gathered, how an edited
// value is applied to the selection or the sequences, and the undo step
// that a series of edits on one selection shares.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// Object values lie at the state offsets 16-42 (16-bit each), the
// sequence values at 0 and 2.
inline constexpr int kParamStateBytes = 44;
inline constexpr uint16_t kParamSetValid = 0x4000;
inline constexpr uint16_t kParamSetRowsChanged = 0x8000;
inline constexpr uint32_t kParamDifferStyle = 0x01;
inline constexpr uint32_t kParamDifferQuantize = 0x02;

// State offsets of the object values.
enum ParamOffset : int {
  kParamStyle = 0,
  kParamQuantize = 2,
  kParamChannel = 16,
  kParamVelocity = 18,
  kParamTextStyle = 20,
  kParamTextSize = 22,
  kParamLyric = 24,
  kParamTextFont = 26,
  kParamAlignment = 28,
  kParamPitch = 30,
  kParamSecondByte = 32,
  kParamLength = 34,  // also a global text's zone
  kParamPages = 36,
  kParamStave = 38,
  kParamHorizontal = 40,
  kParamVertical = 42,
};

struct ScoreParamState {
  int16_t sequenceCount = 0;
  uint32_t differ = 0;
  int32_t sequence = -1;  // the examined sequence when there is one
  uint8_t values[kParamStateBytes] = {};
  uint16_t setCode = 0;
  int16_t eventCount = 0;
  bool undoArmed = false;
  int16_t Value(int offset) const;
  void SetValue(int offset, int16_t v);
  int Set() const { return setCode & 0xFF; }
  // Whether the value at a state offset differs between the objects.
  bool Differs(int offset) const { return (differ >> (offset / 2)) & 1u; }
};
// The state of a score window (a blank state for another window).
ScoreParamState& ParamStateOf(EditorWindowPtr window);

// ---- row sets ----
enum class ParamFormat : uint8_t { kNumber, kChannel, kNoteName, kLength, kSigned, kAlign, kPages, kZone, kEmpty };
struct ParamRow {
  const char* label = "";
  int offset = 0;
  int code = 0;  // with 0x100: always absolute
  int minimum = 0, maximum = 0;
  ParamFormat format = ParamFormat::kNumber;
};
inline constexpr int kParamMostRows = 5;
inline constexpr int kParamSetCount = 10;
struct ParamRowSet {
  const char* title = "";
  int count = 0;
  ParamRow rows[kParamMostRows] = {};
};
// Row set 0-9 (set 3, which no selection gives, has no rows).
const ParamRowSet& ObjectRowSet(int set);
// The object box's title for a set and a count: the first three
// characters of the set's title replaced by the count, right-aligned.
std::string ObjectBoxTitle(int set, int count);
// The sequence box's title: "Default" without an examined sequence, the
// sequence's name for one, else the count over "    Sequences sel.".
std::string SequenceBoxTitle(const ScoreParamState& state);

// The classification of one selected event: its row set (5 for kinds the
// box shows no rows of).  `globalTexts`: the event lies in the global text
// list.
int ClassifyScoreEvent(Ptr32 event, bool globalTexts);
// The set two events of sets a and b give together.
int CombineParamSets(int a, int b);

// Gathers the state of the window from its shown sequences and their
// selected events and arms the undo step; with `redraw`, redraws both
// boxes.
void UpdateScoreParamState(EditorWindowPtr window, bool redraw);
// The per-sequence step (values of the sequence compared with the first
// examined one, then its selected events).
void GatherSequenceParams(ScoreParamState& state, int32_t sequence);

// The undo step of the box: made (and named) only while armed.
void BeginParamUndo(const char* name);
// The undo name of a change code for the set (nullptr: none).
const char* ParamUndoName(int code, int set);

// The object box's change routine: the selected row's new and old value.
int ApplyObjectParam(int32_t newValue, int32_t oldValue);
// The same for a window and a row, as the box calls it.
int ApplyObjectParamIn(EditorWindowPtr window, int row, int32_t newValue, int32_t oldValue, bool modifier);
// The sequence box's change: the selected row's value to every shown
// sequence (or the defaults for new sequences).
int ApplySequenceParam();
int ApplySequenceParamIn(EditorWindowPtr window, int row, int32_t value);
void SetSequenceParam(int32_t sequence, int row, int32_t value);

// The selected rows (bit 7: the box folded), kept in the window.
int ObjectBoxRow(EditorWindowPtr window);
int SeqBoxRow(EditorWindowPtr window);
void SelectObjectBoxRow(EditorWindowPtr window, int row);
void SelectSeqBoxRow(EditorWindowPtr window, int row);

// Title clicks.
void ObjectBoxTitleClick(EditorWindowPtr window);
void SeqBoxTitleClick(EditorWindowPtr window);

// The defaults for new sequences: the sequence template's style and
// display quantization.
int32_t NewSequenceStyle();
int NewSequenceQuantize();

// The object box's title click with Shift: the score's select similar
// (tests replace it).
using ParamWindowRoutine = void (*)(EditorWindowPtr window);
ParamWindowRoutine& ParamSelectSimilar();
// The sequence box's rename of its one sequence through the Launch that
// plays it (tests replace it).
ParamWindowRoutine& ParamRenameSequence();

// The window whose parameter boxes alone are being redrawn (0 none): the
// boxes' redraw sets it while the frame draws, unless the object box's
// number of rows changed.
EditorWindowPtr ParamBoxesOnlyWindow();

// What a redraw of the boxes asked for (the draw flags); tests watch it.
using ParamBoxRedrawer = void (*)(EditorWindowPtr window, uint32_t flags);
ParamBoxRedrawer& ParamBoxRedraw();
void ResetScoreParamsForTesting();

}  // namespace orvandel
