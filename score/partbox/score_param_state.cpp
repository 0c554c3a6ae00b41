/*
 * Keeps what a score window's parameter boxes show, and carries their edits back to the song.
 * UpdateScoreParamState walks the shown sequences and the global texts, stores the first selected
 * event's values and marks those in which later events differ. The kinds of the selected events
 * decide which row set the object box uses. An edit looks up its row in that set, opens the undo
 * step if this gathering has not used it yet, and changes the selection or the sequences. Row
 * selection and folding live in the window record, not in this state. The redraw, rename and
 * select similar routines are called through replaceable pointers.
 */
#include "score/partbox/score_param_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/arrange/launch_rename.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/draw/selection_feedback.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_select_equal.h"
#include "score/edit/score_selection.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_symbol_cells.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/partbox/partbox_insert.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/value_change_services.h"

namespace orvandel {

namespace {

// The size of the buffers for shown sequences; sequences beyond it are neither gathered nor
// changed.
constexpr int kPsMostShown = 256;
constexpr int kPsMostParamNotices = 7;
constexpr uint32_t kPsBoxesRedraw = 3072;
constexpr uint32_t kPsBoxesRowRedraw = 3073;
constexpr uint8_t kPsFoldBit = 0x80;
// These numbers are indices into kPsSets, so the constants and the table must keep the same order.
// ClassifyScoreEvent never answers 3, whose entry is an empty set.
constexpr int kPsSetInsertDefaults = 0;
constexpr int kPsSetNotes = 1;
constexpr int kPsSetTexts = 2;
constexpr int kPsSetSymbols = 4;
constexpr int kPsSetEvents = 5;
constexpr int kPsSetPedals = 6;
constexpr int kPsSetChords = 7;
constexpr int kPsSetTwoPoint = 8;
constexpr int kPsSetGlobalTexts = 9;

// The fields are label, offset in the state, change code, least value, greatest value and format.
// Stave and Channel share code 0, since both are the low four bits of the event's status.
const ParamRow kPsStave{"Stave", kParamStave, 0, 0, 15, ParamFormat::kChannel};
const ParamRow kPsVert{"vert. pos.", kParamVertical, 55, -999, 999, ParamFormat::kSigned};
const ParamRow kPsHor{"hor. pos.", kParamHorizontal, 54, -999, 999, ParamFormat::kSigned};
const ParamRow kPsChannelRow{"Channel", kParamChannel, 0, 0, 15, ParamFormat::kChannel};
// Mixed events have nothing in common to edit. Four of these rows keep the box as high as the one
// for notes, so the parts below it stay in place between the two.
const ParamRow kPsEmptyRow{"", 0, 0, 0, 0, ParamFormat::kEmpty};

// The "123" in a title is a place for the count, which ObjectBoxTitle writes over. The number
// after the title must equal the rows given, as it bounds every row lookup. A global text's zone
// uses the same state slot as a note's length; the two never appear in one set.
const std::array<ParamRowSet, kParamSetCount> kPsSets = {{
    {"Insert Defaults",
     2,
     {{"Channel", kParamChannel, 0, 0, 15, ParamFormat::kChannel}, {"Velocity", kParamVelocity, 4, 1, 127}}},
    {"123 Notes sel.",
     4,
     {kPsChannelRow,
      {"Pitch", kParamPitch, 53, 0, 127, ParamFormat::kNoteName},
      {"Velocity", kParamVelocity, 4, 1, 127},
      {"Length", kParamLength, 6, 1, 32767, ParamFormat::kLength}}},
    {"123 Texts sel.", 3, {kPsStave, kPsVert, kPsHor}},
    {"", 0, {}},
    {"123 Symbols sel.", 4, {kPsStave, {"Symbol", kParamSecondByte, 4, 0, 127}, kPsVert, kPsHor}},
    {"123 Events sel.", 4, {kPsEmptyRow, kPsEmptyRow, kPsEmptyRow, kPsEmptyRow}},
    {"123 Pedals sel.", 4, {kPsChannelRow, {"Value", kParamSecondByte, 4, 0, 127}, kPsVert, kPsHor}},
    {"123 Chords sel.", 4, {kPsStave, kPsVert, kPsHor, {"Align", kParamAlignment, 64 | kValueAbsolute, 0, 4, ParamFormat::kAlign}}},
    {"123 Symbols sel.", 3, {kPsStave, kPsVert, kPsHor}},
    {"123 Texts sel.",
     5,
     {kPsStave, kPsVert, kPsHor, {"Pages", kParamPages, 80, 1, 5, ParamFormat::kPages},
      {"Zone", kParamLength, 79, 1, 4, ParamFormat::kZone}}},
}};

// Handed out for windows that have no score state. ParamStateOf clears it on each call, so nothing
// written to it lasts.
ScoreParamState g_psBlank;
// The one undo step per selection is armed by every gathering; the flag
// is program-wide as the undo step is.
bool g_psUndoArmed = false;

// The score's select similar over the window's selection.
void PsSelectSimilar(EditorWindowPtr) { ScoreSelectEqual(1); }
ParamWindowRoutine g_psSelectSimilar = PsSelectSimilar;

// The examined sequence renamed in place through the Launch that plays it
// in its folder.
void PsRenameThroughLaunch(EditorWindowPtr window) {
  // The state holds -1 here unless exactly one sequence was gathered, so nothing is renamed for
  // none or several.
  const int32_t sequence = ParamStateOf(window).sequence;
  const Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return;
  const int32_t folder = SequenceRef(header).Parent();
  const Ptr32 first = folder >= 0 ? SeqEvents(folder) : 0;
  if (!first) return;
  const CellSpan span = ListSpan(first);
  for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
    const LaunchRef launch = LaunchRef::IfLaunch(c);
    // The first Launch in the folder that plays the sequence is used. If there is none, nothing
    // happens.
    if (launch && launch.Sequence() == sequence) {
      RenameLaunchSequence(c, folder);
      return;
    }
  }
}
ParamWindowRoutine g_psRename = PsRenameThroughLaunch;

// The panel's part of the window, clipped to the whole port (a refresh may
// run with the content's clip).  Unless the object box's number of rows
// changed (which moves the parts below the boxes), the panel draws the
// boxes alone.
EditorWindowPtr g_psBoxesOnly = 0;
void PsRedrawBoxesByFrame(EditorWindowPtr window, uint32_t flags) {
  const SavedWalkClip clip(SavedWalkClip::Start::Port);
  const bool rowsChanged = (ParamStateOf(window).setCode & kParamSetRowsChanged) != 0;
  // Set only around the redraw, during which the panel asks ParamBoxesOnlyWindow. It must be
  // cleared afterwards, or later drawings of this window would leave out the rest of the panel.
  g_psBoxesOnly = rowsChanged ? 0 : window;
  RedrawScoreWindowParts(window, flags);
  g_psBoxesOnly = 0;
}
ParamBoxRedrawer g_psRedraw = PsRedrawBoxesByFrame;

// Events differ in length, so a cell is read only if it lies within the list and continues an
// event. Without this test a short event would yield values from the next event's cells.
bool PsHasCell(const CellSpan& span, Ptr32 event, int n) {
  const Ptr32 c = event + kEventCellSize * static_cast<uint32_t>(n);
  return span.Holds(c) && IsContinuationWord(CellWord(c));
}

// The values one event gives, by its set: value and whether it was given.
struct PsEventValues {
  // Slot i holds the value for state offset 2 * i, and bit i of the mask tells that the event gave
  // it. The state's differ mask uses the same bits.
  std::array<int16_t, kParamStateBytes / 2> v{};
  uint32_t given = 0;
  void Put(int offset, int value) {
    v[static_cast<size_t>(offset / 2)] = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    given |= 1u << (offset / 2);
  }
};

// Reads an event's values into the slots its own set uses. What the event does not hold stays out
// of the mask, so it is neither stored nor compared.
PsEventValues PsValuesOf(const CellSpan& span, Ptr32 e, int set) {
  PsEventValues out;
  const uint8_t status = CellStatus(e);
  const uint16_t data = CellData(e);
  const ScoreSymbolCellsRef cells(e);
  const bool second = PsHasCell(span, e, 1);
  switch (set) {
    case kPsSetChords:
      out.Put(kParamStave, status & 0x0F);
      if (second) {
        out.Put(kParamHorizontal, cells.XOffset());
        out.Put(kParamVertical, cells.YOffset());
      }
      if (PsHasCell(span, e, 2)) out.Put(kParamAlignment, cells.Alignment());
      break;
    case kPsSetTexts:
    case kPsSetGlobalTexts: {
      out.Put(kParamStave, status & 0x0F);
      // A text event that is not a complete text object gives its stave only.
      if (!TextEventHeaderRef::IsTextObject(span, e)) break;
      const TextEventHeaderRef t(e);
      const TextStyleRef style = GetTextStyle(t.Style());
      out.Put(kParamTextStyle, t.Style());
      // The size is the style's size plus the event's own change: a style of 12 with a change of
      // -2 shows 10.
      out.Put(kParamTextSize, style.Size() + t.SizeChange());
      const int32_t reference = t.FontReference();
      // The event's own font reference wins if it names an existing style; with 0 or an unknown
      // reference, the font of the text's style is shown.
      out.Put(kParamTextFont, reference != 0 && IsTextStyle(reference) ? GetTextStyle(reference).FontIndex() : style.FontIndex());
      out.Put(kParamLyric, t.Kind() == 61 ? 1 : 0);
      out.Put(kParamAlignment, t.Alignment());
      out.Put(kParamPages, t.Pages());
      out.Put(kParamLength, t.Zone());
      out.Put(kParamHorizontal, t.HorizontalOffset());
      out.Put(kParamVertical, t.VerticalOffset());
      break;
    }
    case kPsSetTwoPoint: {
      out.Put(kParamStave, status & 0x0F);
      // The seven low bits of the first data byte tell the slur from the hairpin, whose points are
      // stored in different cells.
      const int kind = (data >> 8) & 0x7F;
      // The start point's offsets: a slur's (64) in the high halves of
      // cells 2 and 3, biased; a hairpin's (65) plain in cell 2.
      if (kind == 64 && PsHasCell(span, e, 3)) {
        out.Put(kParamHorizontal, cells.SlurPointX(0));
        out.Put(kParamVertical, cells.SlurPointY(0));
      } else if (kind == 65 && PsHasCell(span, e, 2)) {
        out.Put(kParamHorizontal, cells.HairpinPointX(0));
        out.Put(kParamVertical, cells.HairpinPointY(0));
      }
      break;
    }
    case kPsSetSymbols:
      out.Put(kParamStave, status & 0x0F);
      out.Put(kParamSecondByte, data & 0x7F);
      if (second) {
        out.Put(kParamHorizontal, cells.XOffset());
        out.Put(kParamVertical, cells.YOffset());
      }
      break;
    case kPsSetNotes:
      out.Put(kParamChannel, status & 0x0F);
      out.Put(kParamPitch, (data >> 8) & 0x7F);
      out.Put(kParamVelocity, data & 0x7F);
      // Drops the low eight bits of the length: 0x1E000 is stored as 0x1E0, which is 480.
      if (second) out.Put(kParamLength, NoteLengthOfCell(CellWord(e + kEventCellSize)) >> 8);
      break;
    case kPsSetPedals:
      out.Put(kParamChannel, status & 0x0F);
      out.Put(kParamSecondByte, data & 0x7F);
      if (second) {
        out.Put(kParamHorizontal, cells.XOffset());
        out.Put(kParamVertical, cells.YOffset());
      } else {
        // A pedal without a second cell still gives a position, the default one, so that it can be
        // compared with pedals that carry offsets.
        out.Put(kParamHorizontal, 0);
        out.Put(kParamVertical, -WorkingFormat().SymbolMeasure());
      }
      break;
    default: break;
  }
  return out;
}

// The selected events (first cells only) of one event list: the first
// one's values stored, the later ones compared.  `global`: the list is the
// song's global text list, whose texts give set 9.
void PsGatherSelected(ScoreParamState& state, Ptr32 first, bool global) {
  if (!first) return;
  const CellSpan span = ListSpan(first);
  for (Ptr32 e = first; !IsListEnd(span, e); e = NextEvent(span, e)) {
    // Continuation cells are passed over, so an event counts once however many cells it has.
    if (IsContinuationWord(CellWord(e)) || !IsCellSelected(e)) continue;
    const int set = ClassifyScoreEvent(e, global);
    const PsEventValues values = PsValuesOf(span, e, set);
    // The count runs on across all lists of one gathering, so the first selected event of the
    // first list that has one is the reference for all the rest.
    if (state.eventCount == 0) {
      // Only the low byte is the set; the flags above it are kept.
      state.setCode = static_cast<uint16_t>((state.setCode & ~0xFF) | set);
      for (int i = 0; i < kParamStateBytes / 2; ++i)
        if (values.given & (1u << i)) state.SetValue(2 * i, values.v[static_cast<size_t>(i)]);
    } else {
      // The values were read by the event's own set, not by the combined one. With three notes and
      // a text the set becomes the one for mixed events, whose rows are empty.
      const int combined = CombineParamSets(state.Set(), set);
      state.setCode = static_cast<uint16_t>((state.setCode & ~0xFF) | combined);
      // Slots 0 to 7 are left out of the comparison. With velocities 64 and 80 the state keeps 64
      // and gets the velocity's differ bit.
      for (int i = 8; i < kParamStateBytes / 2; ++i)
        if ((values.given & (1u << i)) && state.Value(2 * i) != values.v[static_cast<size_t>(i)]) state.differ |= 1u << i;
    }
    ++state.eventCount;
  }
}

bool PsIsScoreWindow(EditorWindowPtr window) { return IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE; }

bool PsModifierHeld() { return (Input().modifiers & (kModShift | kModCtrl)) != 0; }

}  // namespace

int16_t ScoreParamState::Value(int offset) const {
  if (offset < 0 || offset + 2 > kParamStateBytes) return 0;
  int16_t v;
  // The values are a plain byte array, so they are copied out rather than read through a cast
  // pointer. An offset outside the array reads as 0, and writing to one does nothing.
  std::memcpy(&v, values + offset, sizeof v);
  return v;
}
void ScoreParamState::SetValue(int offset, int16_t v) {
  if (offset < 0 || offset + 2 > kParamStateBytes) return;
  std::memcpy(values + offset, &v, sizeof v);
}

// Answers a reference into the window's own state, so callers change it in place.
ScoreParamState& ParamStateOf(EditorWindowPtr window) {
  if (ScoreWindowState* s = PsIsScoreWindow(window) ? ScoreWindowStateOf(window) : nullptr) return s->params;
  g_psBlank = ScoreParamState{};
  return g_psBlank;
}

// The set number is clamped, so a set out of range yields the first or last entry instead of a
// read outside the table.
const ParamRowSet& ObjectRowSet(int set) { return kPsSets[static_cast<size_t>(std::clamp(set, 0, kParamSetCount - 1))]; }

std::string ObjectBoxTitle(int set, int count) {
  std::string title = ObjectRowSet(set).title;
  // "Insert Defaults" has no count to fill in, and the empty set's title is too short for one.
  if (set == kPsSetInsertDefaults || title.size() < 4) return title;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%3d", std::clamp(count, 0, 999999));
  const std::string d = digits;
  // Four and more digits write over the blank behind the three.
  return d + title.substr(std::min(d.size(), title.size()));
}

std::string SequenceBoxTitle(const ScoreParamState& state) {
  if (state.sequenceCount <= 0) return "Default";
  // With a single sequence the title is its name, or empty if its header can't be found.
  if (state.sequenceCount == 1 && state.sequence >= 0) {
    const Ptr32 header = GetSeqPtr(state.sequence);
    return header ? SequenceRef(header).Name() : std::string();
  }
  std::string title = "    Sequences sel.";
  char digits[16];
  // The count is padded to four places and takes the room of the title's four leading blanks.
  std::snprintf(digits, sizeof digits, "%4d", std::clamp<int>(state.sequenceCount, 0, 9999));
  return digits + title.substr(4);
}

// Sorts an event by the upper half of its status; the lower half, channel or stave, plays no part.
// Status 0x90 is a note and 0xB0 a controller, of which only 64, the sustain pedal, has a set of
// its own. Status 0x70 holds the score's symbols and texts, told apart by the first data byte.
int ClassifyScoreEvent(Ptr32 e, bool globalTexts) {
  const uint8_t status = CellStatus(e);
  const int data1 = (CellData(e) >> 8) & 0x7F;
  switch (status & 0xF0) {
    case 0x70:
      switch (data1) {
        case 58:
        case 59: return kPsSetChords;
        case 60:
        case 61: return globalTexts ? kPsSetGlobalTexts : kPsSetTexts;
        case 64:
        case 65: return kPsSetTwoPoint;
        case 62:
        case 63:
        case 66:
        case 67:
        case 73:
        case 74:
        case 78: return kPsSetSymbols;
        default: return kPsSetEvents;
      }
    case 0x90: return kPsSetNotes;
    case 0xB0: return data1 == 64 ? kPsSetPedals : kPsSetEvents;
    default: return kPsSetEvents;
  }
}

int CombineParamSets(int a, int b) {
  if (a == b) return a;
  // The sequences' texts are gathered before the global ones, so this order is the one that
  // occurs. The smaller set wins, because the sequences' texts have no pages or zone row.
  if (a == kPsSetTexts && b == kPsSetGlobalTexts) return kPsSetTexts;
  return kPsSetEvents;
}

// Expects a state already reset by UpdateScoreParamState, since the first sequence counted is the
// one later ones are compared with. A number without a header is not counted.
void GatherSequenceParams(ScoreParamState& state, int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (!header) return;
  const SequenceRef seq(header);
  const int16_t style = seq.ScoreStyle();
  // The quantization is the low byte of the score setting; the high byte is kept whenever this one
  // is changed.
  const int16_t quantize = static_cast<int16_t>(seq.ScoreSetting() & 0xFF);
  if (state.sequenceCount == 0) {
    state.SetValue(kParamStyle, style);
    state.SetValue(kParamQuantize, quantize);
    state.sequence = sequence;
  } else {
    if (state.Value(kParamStyle) != style) state.differ |= kParamDifferStyle;
    if (state.Value(kParamQuantize) != quantize) state.differ |= kParamDifferQuantize;
    // With more than one sequence there is no single one to name or rename.
    state.sequence = -1;
  }
  ++state.sequenceCount;
  PsGatherSelected(state, SeqEvents(sequence), false);
}

void UpdateScoreParamState(EditorWindowPtr window, bool redraw) {
  if (!PsIsScoreWindow(window)) return;
  ScoreParamState& state = ParamStateOf(window);
  // Taken before the set is cleared, as the new number of rows is compared with it below.
  const int rowsBefore = ObjectRowSet(state.Set()).count;
  const bool valid = (state.setCode & kParamSetValid) != 0 || state.setCode == 0;
  const PartboxInsertDefaults defaults = InsertDefaults();
  state.sequenceCount = 0;
  state.eventCount = 0;
  state.differ = 0;
  state.sequence = -1;
  state.setCode = 0;
  g_psUndoArmed = true;
  state.undoArmed = true;
  int32_t shown[kPsMostShown];
  // The answer is held to the buffer's size before it is used as a loop limit.
  const int n = std::clamp(ShownSequences(window, shown, kPsMostShown), 0, kPsMostShown);
  for (int i = 0; i < n; ++i) GatherSequenceParams(state, shown[i]);
  // The song's global texts (selected on the pages) join the selection.
  if (const SongPtr song = CurrentSong()) PsGatherSelected(state, ListItemEvents(song, kGlobalObjectList, kGlobalTextItem), true);
  // A selection with texts: the text tool's next text takes their kind
  // and style.
  if (state.eventCount > 0 && (state.Set() == kPsSetTexts || state.Set() == kPsSetGlobalTexts))
    SetGatheredTextParameters(GatheredTextParams{state.Value(kParamLyric) != 0,
                                                 static_cast<uint16_t>(state.Value(kParamTextStyle))});
  // With no event selected the object box turns to the insert defaults, which a later edit writes
  // back to the same record.
  if (state.eventCount == 0 && valid) {
    state.setCode = kPsSetInsertDefaults;
    state.SetValue(kParamChannel, static_cast<int16_t>(defaults.channel & 0x0F));
    state.SetValue(kParamVelocity, static_cast<int16_t>(defaults.velocity));
  }
  state.setCode |= kParamSetValid;
  // Going from notes to texts, for example, drops from 4 rows to 3 and sets the flag. The redraw
  // routine then draws the whole panel, as the toolbox and palette below have moved.
  if (ObjectRowSet(state.Set()).count != rowsBefore) state.setCode |= kParamSetRowsChanged;
  // Without a shown sequence the box shows the template's values, the ones new sequences start
  // from.
  if (state.sequenceCount == 0) {
    state.SetValue(kParamStyle, static_cast<int16_t>(NewSequenceStyle()));
    state.SetValue(kParamQuantize, static_cast<int16_t>(NewSequenceQuantize()));
  }
  // Comes last, since the redraw reads the values and the rows flag set above.
  if (redraw) g_psRedraw(window, kPsBoxesRedraw);
}

// The first change after a gathering opens the undo step; later ones join it until the next
// gathering arms the flag again. Stepping a value ten times is thus undone at once.
void BeginParamUndo(const char* name) {
  if (!g_psUndoArmed) return;
  PrepareScoreUndo(name);
  g_psUndoArmed = false;
}

// Code 4 is the velocity only for notes. Symbols and pedals use the same code for their second
// byte, so they get no name of their own here.
const char* ParamUndoName(int code, int set) {
  switch (code & 0xFF) {
    case 0: return "Channel";
    case 4: return set == kPsSetNotes ? "Velocity" : nullptr;
    case 53: return set == kPsSetNotes ? "Transpose" : nullptr;
    case 6: return "Length";
    case 54:
    case 55: return "Graphic Shift";
    case 61: return "Text Font";
    case 62: return "Text Size";
    case 64: return "Text Alignment";
    case 65: return "Text Style";
    case 79:
    case 80: return "Global Text Edit";
    default: return nullptr;
  }
}

int ApplyObjectParamIn(EditorWindowPtr window, int row, int32_t newValue, int32_t oldValue, bool modifier) {
  ScoreParamState& state = ParamStateOf(window);
  const int set = state.Set();
  const ParamRowSet& rows = ObjectRowSet(set);
  // The row comes from the window or the widget and may belong to a longer set shown earlier, so
  // it is checked against the current one.
  if (row < 0 || row >= rows.count) return 0;
  const ParamRow& r = rows.rows[row];
  if (r.format == ParamFormat::kEmpty) return 0;
  // The insert defaults change nothing but the stored value.
  if (set == kPsSetInsertDefaults) {
    if (r.offset == kParamChannel) InsertDefaults().channel = std::clamp<int>(newValue, 0, 15);
    else if (r.offset == kParamVelocity) InsertDefaults().velocity = std::clamp<int>(newValue, 0, 127);
    state.SetValue(r.offset, static_cast<int16_t>(newValue));
    return 1;
  }
  const int code = r.code & 0xFF;
  // A global text's zone and pages are choices, not amounts: the song's
  // change writes the value it is given into the field (placing the zone
  // in its bits itself), so a difference of two choices is never passed.
  const bool choice = code == 79 || code == 80;
  // If all events share the value, setting it outright is right for each. If velocities of 60 and
  // 80 differ and the shown 60 becomes 65, the difference of 5 is passed, which keeps the events'
  // distance from each other.
  const bool absolute = modifier || choice || !state.Differs(r.offset) || (r.code & kValueAbsolute);
  int32_t value = absolute ? newValue : newValue - oldValue;
  if (code == 61) value = FindOrCreateFontReference(value, true);
  else if (code == 65) value *= 4;
  // The undo step must be opened before the change touches any event.
  BeginParamUndo(ParamUndoName(code, set));
  const bool hideOutline = code == 54 || code == 55 || code == 62;
  if (hideOutline) SetScoreSelectionFeedbackMode(window, 5);
  // The score's value change over the window's selection.
  int changed = 0;
  if (PrepareScoreWindow(window, false) >= 0)
    changed = ApplyScoreChange(value, code | (absolute ? kScoreChangeAbsolute : 0), CN_SEQUENCE_CONTENT) > 0 ? 1 : 0;
  // Closes the bracket opened before the change. It stands outside the test above, so it also runs
  // when the window could not be prepared.
  if (hideOutline) SetScoreSelectionFeedbackMode(window, 6);
  // The new value becomes the shown one, but the differ bit stays set, so the next step is passed
  // as a difference again.
  state.SetValue(r.offset, static_cast<int16_t>(newValue));
  return changed;
}

int ApplyObjectParam(int32_t newValue, int32_t oldValue) {
  const EditorWindowPtr window = CurrentScoreWindow();
  // The mask removes the fold bit, which shares the byte with the row.
  return ApplyObjectParamIn(window, ObjectBoxRow(window) & 0x7F, newValue, oldValue, PsModifierHeld());
}

void SetSequenceParam(int32_t sequence, int row, int32_t value) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (!header) return;
  SequenceRef seq(header);
  if (row == 0) {
    // A negative style is raised to 0.
    seq.SetScoreStyle(static_cast<int16_t>(std::max<int32_t>(value, 0)));
    MarkForStyleToSeq(sequence);
  } else if (row == 1) {
    // Replaces only the low byte: 0x0312 with a value of 5 becomes 0x0305.
    seq.SetScoreSetting(static_cast<int16_t>((static_cast<uint16_t>(seq.ScoreSetting()) & 0xFF00) | (value & 0xFF)));
  }
}

// Sets the value in each shown sequence, selected events or not. Differences between sequences are
// not kept, so there is no need for the old value or a modifier.
int ApplySequenceParamIn(EditorWindowPtr window, int row, int32_t value) {
  ScoreParamState& state = ParamStateOf(window);
  if (state.sequenceCount == 0) {
    // The defaults for new sequences: only the quantization is kept.
    if (const Ptr32 t = SequenceTemplate(); t && row == 1) {
      SequenceRef seq(t);
      seq.SetScoreSetting(static_cast<int16_t>((static_cast<uint16_t>(seq.ScoreSetting()) & 0xFF00) | (value & 0xFF)));
    }
    state.SetValue(row == 0 ? kParamStyle : kParamQuantize, static_cast<int16_t>(value));
    return 1;
  }
  BeginParamUndo("Sequence Parameter");
  int32_t shown[kPsMostShown];
  const int n = std::clamp(ShownSequences(window, shown, kPsMostShown), 0, kPsMostShown);
  if (row == 0 && value < 0) value = 0;
  int posted = 0;
  for (int i = 0; i < n; ++i) {
    const Ptr32 header = GetSeqPtr(shown[i]);
    if (!header) continue;
    // Read before the change, so that a sequence already at this quantization causes no notice.
    const int16_t before = row == 0 ? SequenceRef(header).ScoreStyle() : static_cast<int16_t>(SequenceRef(header).ScoreSetting() & 0xFF);
    SetSequenceParam(shown[i], row, value);
    if (row == 1 && before != (value & 0xFF)) {
      // The first seven changed sequences each get a notice. The eighth change sends one for the
      // window's own sequence and further ones send none, so 20 changed sequences make 8 notices.
      if (posted < kPsMostParamNotices) PostChangeNotice(CN_SEQUENCE_PARAMS, window, shown[i], 0, 0, 0);
      else if (posted == kPsMostParamNotices) PostChangeNotice(CN_SEQUENCE_PARAMS, window, EditorWindowRef(window).Sequence(), 0, 0, 0);
      ++posted;
    }
  }
  // A style change sends a single notice, whatever the number of sequences, and it carries the
  // style rather than a sequence.
  if (row == 0) PostChangeNotice(CN_SEQUENCE_SCORE, window, value, 0, 0, 0);
  state.SetValue(row == 0 ? kParamStyle : kParamQuantize, static_cast<int16_t>(value));
  return 1;
}

int ApplySequenceParam() {
  const EditorWindowPtr window = CurrentScoreWindow();
  const ScoreParamState& state = ParamStateOf(window);
  const int row = SeqBoxRow(window) & 0x7F;
  // Takes the value from the state, so the caller must have stored it there first.
  return ApplySequenceParamIn(window, row, state.Value(row == 0 ? kParamStyle : kParamQuantize));
}

int ObjectBoxRow(EditorWindowPtr window) {
  // The byte still includes the fold bit; callers that want the row alone mask it with 0x7F.
  return IsEditorWindow(window) ? static_cast<uint16_t>(EditorWindowRef(window).ParameterView()) & 0xFF : 0;
}
int SeqBoxRow(EditorWindowPtr window) {
  // The cast to an unsigned word comes before the shift, so a folded sequence box, which sets the
  // top bit, does not turn the value negative.
  return IsEditorWindow(window) ? (static_cast<uint16_t>(EditorWindowRef(window).ParameterView()) >> 8) & 0xFF : 0;
}

void SelectObjectBoxRow(EditorWindowPtr window, int row) {
  if (!IsEditorWindow(window)) return;
  EditorWindowRef w(window);
  const uint16_t v = static_cast<uint16_t>(w.ParameterView());
  // Keeps the other box's byte and this box's fold bit: 0x0281 with row 3 becomes 0x0283.
  const uint16_t next = static_cast<uint16_t>((v & 0xFF00) | (v & kPsFoldBit) | (row & 0x7F));
  // Selecting the row that is already selected costs no redraw.
  if (next == v) return;
  w.SetParameterView(static_cast<int16_t>(next));
  g_psRedraw(window, kPsBoxesRowRedraw);
}

void SelectSeqBoxRow(EditorWindowPtr window, int row) {
  if (!IsEditorWindow(window)) return;
  EditorWindowRef w(window);
  const uint16_t v = static_cast<uint16_t>(w.ParameterView());
  // The mirror image of SelectObjectBoxRow: the object box's low byte stays, and the fold bit kept
  // is the word's top bit.
  const uint16_t next = static_cast<uint16_t>((v & 0x00FF) | (v & (kPsFoldBit << 8)) | ((row & 0x7F) << 8));
  if (next == v) return;
  w.SetParameterView(static_cast<int16_t>(next));
  g_psRedraw(window, kPsBoxesRowRedraw);
}

void ObjectBoxTitleClick(EditorWindowPtr window) {
  const ScoreParamState& state = ParamStateOf(window);
  // With nothing selected a click selects all and otherwise clears the selection, so repeated
  // clicks switch between the two. Shift extends the selection to similar events instead.
  if (state.eventCount == 0) ScoreSelectAll(0);
  else if (Input().modifiers & kModShift) g_psSelectSimilar(window);
  else DeselectAllInScore(window, true);
}

void SeqBoxTitleClick(EditorWindowPtr window) {
  const ScoreParamState& state = ParamStateOf(window);
  // Renaming needs exactly one sequence; the titles "Default" and "Sequences sel." do not react to
  // a click.
  if (state.sequenceCount == 1) g_psRename(window);
}

int32_t NewSequenceStyle() {
  // Without a template new sequences are taken to have style 0, and the quantization below falls
  // back to 0 in the same way.
  const Ptr32 t = SequenceTemplate();
  return t ? SequenceRef(t).ScoreStyle() : 0;
}
int NewSequenceQuantize() {
  const Ptr32 t = SequenceTemplate();
  return t ? SequenceRef(t).ScoreSetting() & 0xFF : 0;
}

// Not 0 only while PsRedrawBoxesByFrame is redrawing that window.
EditorWindowPtr ParamBoxesOnlyWindow() { return g_psBoxesOnly; }

// These three answer references, so a caller can put its own routine in place as well as call the
// current one.
ParamWindowRoutine& ParamSelectSimilar() { return g_psSelectSimilar; }
ParamWindowRoutine& ParamRenameSequence() { return g_psRename; }
ParamBoxRedrawer& ParamBoxRedraw() { return g_psRedraw; }

// Restores the replaceable routines and the program-wide flags. The states held by windows are not
// touched.
void ResetScoreParamsForTesting() {
  g_psUndoArmed = false;
  g_psSelectSimilar = PsSelectSimilar;
  g_psRename = PsRenameThroughLaunch;
  g_psRedraw = PsRedrawBoxesByFrame;
  g_psBoxesOnly = 0;
}

}  // namespace orvandel
