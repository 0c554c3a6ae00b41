/*
 * Draws the parameter box and carries changes of its rows into the song. DrawArrangeParameterBox
 * hands the shared box widget a description whose callbacks lead back here: activating a row
 * updates the window's view word, and changing a value goes through ParameterBoxChange. That
 * routine settles row, code and folder, then either changes the selected Launches with one undo
 * step per run or, with nothing selected, sets the thru parameters. The undo run, the drag flag,
 * the window copy and the quantize modifiers live in one state object that accessors hand out by
 * reference.
 */
#include "editors/arrange/arrange_parameter_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/arrange/arrange_parameter_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/frames_3d.h"
#include "editors/common/parameter_box.h"
#include "engine/recording.h"
#include "forms/field_values.h"
#include "forms/form_redraw.h"
#include "forms/mouse_input.h"
#include "forms/text_styles.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"
#include "song/value_change_services.h"

namespace orvandel {

namespace {

constexpr char kUndoParameterChange[] = "Parameter Change";
constexpr char kMidiThruTitle[] = " MIDI THRU";
constexpr char kSelectedTitle[] = "    selected";
constexpr char kResetModifiers[] =
    "[1][Reset Quantize Modifier|values? (In 'Extended|Sequence Parameters')][Keep|Reset]";
// Alert buttons count from 1, so Reset, the second one, answers 2.
constexpr int kResetButton = 2;
constexpr int kBoxFontSize = 102;
// The low seven bits of the view word hold the row; the bits above belong to others and must
// survive a row change.
constexpr uint8_t kViewRowMask = 0x7F;
constexpr int kSelectLaunchOfSeq = 3;
// Keeps the low byte of a row's flags and the absolute bit, so the box's own row flags do not
// reach ChangeSeqEvents.
constexpr int kCodeMask = 0xFF | kValueAbsolute;

struct BoxState {
  int32_t lastQuantize = -6;
  // -1 matches no row, so the first change always opens a new undo step.
  int16_t lastRow = -1;
  bool dragging = false;
  TitleRenameRoutine rename = nullptr;
  // Block for windows that are not arrange windows; an arrange window uses the folder's block
  // directly.
  uint8_t windowCopy[ParameterBlockRef::kBytesWithCount] = {};
  uint8_t quantizeModifiers[kQuantizeModifierBytes] = {};
  // The folder the modifiers belong to; the reset is offered for no other.
  int16_t modifierOwner = 0;
};

BoxState& S() {
  static BoxState state;
  return state;
}

// A folder of the current song.
bool IsFolderSeq(int32_t sequence) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || sequence < 0) return false;
  Ptr32 header = GetSeqPtr(sequence);
  // Both a null pointer and the song's null object mean that there is no such sequence, so both
  // are ruled out before the header is read.
  return header && header != NullObjectOf(song) && SequenceRef(header).IsFolder();
}

// The current row: the walk's tag while the widget runs, else the view
// word's row.
int CurrentRow() {
  const int tag = Walk().tag;
  if (tag >= 0 && tag < kArrangeParameterRowCount) return tag;
  if (EditorWindowPtr window = CurrentEditorWindow()) {
    const int row = EditorWindowRef(window).ParameterView() & kViewRowMask;
    if (row < kArrangeParameterRowCount) return row;
  }
  // Falling back to row 0 keeps the answer a valid row, so callers index the row table without a
  // check.
  return 0;
}

// Where a row's value lies in a block.
DataPtr RowData(ParameterBlockRef block, const ParameterBoxRow& row) {
  uint8_t* base = block.Bytes();
  // A row's offset counts from one of two bases, the block itself or its Launch parameters, and
  // the flag tells which.
  if (row.flags & kRowSecondData) base = block.LaunchParameters();
  return base + row.dataOffset;
}

// The folder a change goes to: the window's sequence, or for a sequence
// the folder whose Launch plays it (that Launch selected); -1 for none.
int32_t ChangeFolder() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return -1;
  const int32_t sequence = WindowShownSequence(window);
  if (IsFolderSeq(sequence)) return sequence;
  Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header || header == NullObjectOf(CurrentSong())) return -1;
  const int32_t parent = SequenceRef(header).Parent();
  if (!IsFolderSeq(parent)) return -1;
  // Changes act on the selected Launches, so the one playing this sequence is selected here.
  // Asking for the folder therefore alters the selection and should be done only when a change
  // follows.
  SelectSeqLaunch(sequence, kSelectLaunchOfSeq);
  return parent;
}

int DrawTitleItem(SpecItem*, int x, int y, DataPtr data) {
  if (Walk().drawing) DrawParameterBoxTitle(x, y, ParameterBlockRef(data));
  return 0;
}
int ClickTitleItem(SpecItem*, int, int, DataPtr) {
  ClickParameterBoxTitle();
  return 1;
}
RoutineItem titleItem{SpecItem{kKindRoutineObject}, &ClickTitleItem, &DrawTitleItem};

void RowActivated(WalkContext*) { ParameterViewChange(); }

// The folder whose block a window's box shows, -1 for none.
int32_t FolderOfWindow(EditorWindowPtr window) {
  if (!window) return -1;
  const int32_t sequence = WindowShownSequence(window);
  return IsFolderSeq(sequence) ? sequence : -1;
}

}  // namespace

int32_t& LastChosenQuantize() { return S().lastQuantize; }
int16_t& LastChangedParameterRow() { return S().lastRow; }
TitleRenameRoutine& ParameterTitleRename() { return S().rename; }
bool& LaunchDragInProgress() { return S().dragging; }
ParameterBlockRef WindowParameterCopy() { return ParameterBlockRef(S().windowCopy); }
uint8_t* WindowQuantizeModifiers() { return S().quantizeModifiers; }
int16_t& QuantizeModifierOwner() { return S().modifierOwner; }

bool OfferQuantizeModifierReset(int32_t folder) {
  BoxState& st = S();
  if (folder != st.modifierOwner) return false;
  bool any = false;
  for (uint8_t b : st.quantizeModifiers) any = any || b != 0;
  // With all modifiers zero the alert is not shown at all, since there is nothing to reset.
  if (!any || Alert(1, kResetModifiers) != kResetButton) return false;
  std::memset(st.quantizeModifiers, 0, sizeof st.quantizeModifiers);
  return true;
}

std::string ParameterBoxTitleText(ParameterBlockRef block) {
  if (!block || block.Count() == 0) return kMidiThruTitle;
  // A single Launch without a usable sequence name falls through to the count title, " 1
  // selected".
  if (block.Count() == 1 && block.Sequence() > 0) {
    SongPtr song = CurrentSong();
    Ptr32 header = IsSong(song) ? GetSeqPtr(block.Sequence()) : 0;
    if (header && header != NullObjectOf(song)) return SequenceRef(header).Name();
  }
  std::string text = kSelectedTitle;
  char count[16];
  std::snprintf(count, sizeof count, "%2d", static_cast<int>(block.Count()));
  // The count takes the place of the first two blanks: 3 gives " 3  selected" and 12 gives "12
  // selected". With 120 all three digits go in and the title grows by one character.
  text.replace(0, 2, std::string(count).substr(0, std::max<size_t>(2, std::strlen(count))));
  return text;
}

void PostParameterChange(int code) {
  EditorWindowPtr window = CurrentEditorWindow();
  const int32_t sequence = window ? WindowShownSequence(window) : kNoSequence;
  // Only the low byte of the code goes into the notice, so listeners are not told whether the
  // change was absolute.
  PostChangeNotice(CN_SEQUENCE_PARAMS, window, sequence, static_cast<int16_t>(code & 0xFF), 0, 0);
}

void ArrangeParamBoxChanged(ParameterBlockRef block) {
  if (!block) return;
  SetMidiThruBlock(block.Bytes());
  SelectThruFromRecordTrack();
}

int ApplyParameterChange(int row, int code, int32_t folder, int32_t newValue, int32_t oldValue) {
  if (row < 0 || row >= kArrangeParameterRowCount || !IsFolderSeq(folder)) return 0;
  // One undo step for a run of changes of one row; a step another command
  // saved meanwhile (or an undo) starts a new one.
  const bool sameRun = S().lastRow == row && UndoStepType() == kUndoFolder && UndoStepA() == folder &&
                       GetUndoName() && std::strcmp(GetUndoName(), kUndoParameterChange) == 0;
  if (!sameRun) {
    S().lastRow = static_cast<int16_t>(row);
    SetUndoName(kUndoParameterChange);
    // Saved before ChangeSeqEvents runs, so undo returns to the state before the first change of
    // the run.
    MakeUndoSeq(kUndoFolder, folder);
  }
  const bool absolute = (code & kValueAbsolute) != 0;
  // An absolute change sends the new value itself, a relative one the distance: from 10 to 15
  // sends 5.
  const int r = ChangeSeqEvents(folder, code & kCodeMask, absolute ? newValue : newValue - oldValue);
  int32_t shown = oldValue;
  // The field shows what was really applied. If 5 was asked for from 10 but only 3 applied, it
  // shows 13; if the change was refused, the old value goes back in.
  if (r) shown = absolute ? AppliedDifference() : AppliedDifference() + oldValue;
  // The change may have moved song memory: the block is looked up again.
  if (ParameterBlockRef block = FolderParameterBlock(folder)) {
    const ParameterBoxRow& descriptor = ArrangeBoxRows()[static_cast<size_t>(row)];
    PutFieldValue(descriptor.field, RowData(block, descriptor), shown);
  }
  SyncPlayTables();
  return r;
}

int ParameterBoxChange(int32_t newValue, int32_t oldValue, int32_t) {
  const int row = CurrentRow();
  int code = ArrangeBoxRows()[static_cast<size_t>(row)].flags;
  // Shift, Ctrl or a choice from a popup sets the value outright; otherwise the change is
  // relative.
  if ((Input().modifiers & (kModShift | kModCtrl)) || PopupValueSetting()) code |= kValueAbsolute;
  const int32_t folder = ChangeFolder();
  ParameterBlockRef block = FolderParameterBlock(folder);
  if (!block) return 0;
  // Only negative values set outright are remembered; other quantize changes leave the last choice
  // alone.
  if (row == kRowQuantize && (code & kValueAbsolute) && newValue < 0) S().lastQuantize = newValue;
  // The answer to the reset question goes with the quantize changes that
  // follow it.
  const bool reset = row == kRowQuantize && (code & kValueAbsolute) && OfferQuantizeModifierReset(folder);
  if (block.Count() != 0) {
    // Raised for this one change and lowered right after, so the answer cannot leak into a later
    // change.
    SetQuantizeResetChosen(reset);
    ApplyParameterChange(row, code, folder, newValue, oldValue);
    SetQuantizeResetChosen(false);
  } else {
    // Nothing selected: the box edits the thru parameters (the widget has
    // stored the value in the block already).
    ArrangeParamBoxChanged(block);
  }
  PostParameterChange(code);
  return 1;
}

void RedrawParameterBox(bool all) {
  uint16_t& flags = ArrangeDrawFlags();
  const uint16_t saved = flags;
  const uint16_t mask = all ? saved : kDrawReloadParameterBox;
  // Drawing reads these shared flags, as DrawArrangeParameterBox does for the reload, so they are
  // narrowed for the call and then put back.
  flags = mask;
  RedrawWindowItem(mask);
  flags = saved;
}

void ParameterViewChange() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return;
  EditorWindowRef w(window);
  const int row = CurrentRow();
  const int16_t view = w.ParameterView();
  if ((view & kViewRowMask) == row) return;
  // Replaces only the row bits: a view of 0x0183 with row 5 becomes 0x0180 | 5, which is 0x0185.
  w.SetParameterView(static_cast<int16_t>((view & ~kViewRowMask) | row));
  RedrawParameterBox(false);
  SetFieldColors(3);
}

void DrawParameterBoxTitle(int x, int y, ParameterBlockRef block) {
  // The title starts one character in, so the erased width is one character less: with a walk 120
  // wide and characters of 8 it is 112. The lower limits keep the box valid when the port's
  // metrics are zero.
  const int cw = std::max<int>(Port().charWidth, 1);
  const int w = std::max<int>(Walk().w - cw, 0);
  EraseBox(x + cw, y, w, std::max<int>(Port().lineHeight, 1));
  // One Launch's sequence name is emphasized; the thru and count titles
  // are plain.
  const bool emphasized = block && block.Count() == 1 && block.Sequence() > 0;
  if (emphasized) BoldOn();
  DrawTextAt(x + cw, y, ParameterBoxTitleText(block).c_str());
  if (emphasized) BoldOff();
}

void ClickParameterBoxTitle() {
  const int32_t folder = FolderOfWindow(CurrentEditorWindow());
  // A click does nothing unless the window shows a folder and a rename routine has been set.
  if (folder < 0 || !S().rename) return;
  S().rename(folder);
}

int DrawArrangeParameterBox(EditorWindowPtr window, int x, int y) {
  if (!window) return y;
  EditorWindowRef w(window);
  const int32_t folder = FolderOfWindow(window);
  if (folder >= 0 && (ArrangeDrawFlags() & kDrawReloadParameterBox)) LoadSequenceParameterBox(folder, 0);
  ParameterBlockRef block(nullptr);
  // A window of another type that shows no folder keeps the null block, and y then comes back
  // unchanged.
  if (w.Type() == WT_ARRANGE) block = FolderParameterBlock(folder);
  else if (folder >= 0) block = WindowParameterCopy();
  if (!block) return y;
  // One bit per row whose value differs, so rows 0 and 3 give binary 1001. The row count must not
  // exceed the 32 bits of the mask.
  uint32_t mask = 0;
  for (int row = 0; row < kArrangeParameterRowCount; ++row)
    if (block.Differs() & DiffersFlagOfRow(row)) mask |= 1u << row;
  ParameterBoxSpec box;
  box.rows = ArrangeBoxRows();
  box.data = block.Bytes();
  box.second = block.LaunchParameters();
  box.titleData = w.ParameterViewField();
  box.overrideMask = mask;
  box.titleHeight = std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
  box.titleItem = titleItem.spec();
  box.fontSize = kBoxFontSize;
  box.activation = &RowActivated;
  box.change = &ParameterBoxChange;
  return DrawParameterBox(box, x, y);
}

void RedrawArrangeParameterBox() { RedrawParameterBox(false); }

void ClickParameterRowField(WalkContext* context) {
  if (S().dragging || !context) return;
  EditorWindowPtr window = CurrentEditorWindow();
  const int32_t folder = FolderOfWindow(window);
  const int row = context->tag;
  if (folder < 0 || row < 0 || row >= kArrangeParameterRowCount || !context->fieldData) return;
  // The box's Launch: the one whose parameter cell or played sequence the
  // row's data lies in.
  const ParameterBoxRow& descriptor = ArrangeBoxRows()[static_cast<size_t>(row)];
  // Taking the row's offset off the field's address gives the start of the parameters it lies in,
  // which the search below compares with each Launch.
  const host::Addr32 base = host::ToAddr32(context->fieldData) - static_cast<uint32_t>(descriptor.dataOffset);
  Ptr32 list = SeqEvents(folder);
  if (!list) return;
  const CellSpan span = ListSpan(list);
  Ptr32 found = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c) && !found; c = NextEvent(span, c)) {
    LaunchRef launch = LaunchRef::IfLaunch(c);
    if (!launch) continue;
    if (descriptor.flags & kRowSecondData) {
      // The cells are counted first, because a Launch with fewer than four is not asked for its
      // parameter cell.
      if (CountEventCellsIn(span, c) >= 4 && launch.ParameterCell().Address() == base) found = c;
    } else if (Ptr32 header = GetSeqPtr(launch.Sequence()); header && SequenceRef(header).Parameters() == base) {
      found = c;
    }
  }
  if (!found) return;
  // A Launch that is already selected is not clicked again, so a selection of several stays as it
  // is for the change to act on.
  if (!IsCellSelected(found)) ClickSelectInWindow(found, Input().modifiers);
  // CurrentRow prefers the walk's tag, so it has to be set before ParameterViewChange asks for the
  // row.
  Walk().tag = row;
  ParameterViewChange();
  uperiodic();
}

int ChangeParameterRowField(int32_t newValue, int32_t oldValue, int32_t zero) {
  const int r = ParameterBoxChange(newValue, oldValue, zero);
  // Reloaded after the change and before the redraw, so the box is drawn from the song's new
  // values.
  if (EditorWindowPtr window = CurrentEditorWindow()) LoadSequenceParameterBox(WindowShownSequence(window), 0);
  RedrawParameterBox(false);
  return r;
}

}  // namespace orvandel
