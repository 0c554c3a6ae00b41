/*
 * Loads one staff line of the current score window into a single shared state that the other
 * layout code reads through CurrentStaff. A selection clears that state, copies the line, then
 * fills in events, time offsets, style copy, stave entry, display list and measures in that order,
 * since each step needs the one before. The state keeps raw addresses into song and handle memory,
 * so they hold just until that memory moves. A failed selection leaves the state partly filled and
 * not valid, so callers must check the result or the valid flag.
 */
#include "score/layout/current_staff.h"

#include <algorithm>
#include <cstring>

#include "platform/editor_window_record.h"
#include "platform/song_pointers.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_scale.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/model/style_pass.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint32_t kCurrentStaffCopyHead = kStyleHeaderSize - kStyleCopiedFrom;  // 14
constexpr uint8_t kCurrentStaffJoinsAbove = 0x10;

CurrentStaffState& StaffState() {
  static CurrentStaffState state;
  return state;
}

// The two copies live in the 32-bit space so that their views read them.
void EnsureCopies() {
  // Each block is allocated once and then reused. An allocation that fails leaves 0, which the
  // selection tests before it copies anything.
  CurrentStaffState& s = StaffState();
  if (!s.lineCopy) s.lineCopy = host::SpaceAlloc(kStaffLineSize, true);
  if (!s.entryCopy) s.entryCopy = host::SpaceAlloc(kStaveEntrySize, true);
}

// The staff line of the current score window, 0 outside its built lines.
host::Addr32 WindowStaffLine(EditorWindowPtr window, int index) {
  if (!IsEditorWindow(window)) return 0;
  ScoreWindowRef w(window);
  const Handle list = w.StaffList();
  if (index < 0 || !IsValidHandle(list)) return 0;
  // The stored count is bounded by the number of whole lines that fit in the handle, so a count
  // that is too large cannot lead past the block.
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(list) / kStaffLineSize));
  if (index >= count) return 0;
  return StaffLineRef::At(HandleData(list), index).Address();
}

// The channels a stave shows: its stored mask, or when none is stored its
// channel byte: one channel, or for 0xFF every channel that no other
// stave entry of the copy names.
uint16_t EffectiveChannelMask(Ptr32 copy, int staves, int index) {
  StaveEntryRef entry = ScoreStyleRef::CopyStave(copy, index);
  if (entry.ChannelMask() != 0) return entry.ChannelMask();
  // Channel 3 gives mask 0x0008.
  if (entry.Channel() < 16) return static_cast<uint16_t>(1u << entry.Channel());
  // Starting from all sixteen channels, those named by the other staves are removed: with staves
  // on channels 0 and 1 the result is 0xFFFC. Just the channel byte of the others counts here, not
  // their stored masks.
  uint16_t mask = 0xFFFF;
  for (int i = 0; i < staves; ++i) {
    const uint8_t c = ScoreStyleRef::CopyStave(copy, i).Channel();
    if (i != index && c < 16) mask = static_cast<uint16_t>(mask & ~(1u << c));
  }
  return mask;
}

int32_t LayoutToPixels(int32_t layout) {
  // The product is formed in 64 bits so that a large coordinate cannot overflow before the shift.
  // With a ppi of 512, 100 layout units become 50 pixels.
  return static_cast<int32_t>((int64_t{layout} * ScoreScale().ppi) >> 10);
}

// The display list pointers of the current staff.
void SetListPointers(Handle list) {
  CurrentStaffState& s = StaffState();
  s.list = list;
  s.listBegin = HandleData(list);
  const uint32_t size = GetHandleSize(list);
  const uint32_t used = DisplayListUsedBytes(list);
  // Writing resumes three bytes before the used end, on the list's terminator, so that the next
  // object replaces it: 103 used bytes give begin + 100. A list too short for this starts at its
  // beginning.
  s.listWrite = s.listBegin + (used >= 3 ? used - 3 : 0);
  s.listLimit = s.listBegin + (size > kDisplayListWriteReserve ? size - kDisplayListWriteReserve : 0);
}

int SelectGlobalTexts() {
  CurrentStaffState& s = StaffState();
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  const Ptr32 events = ListItemEvents(song, kGlobalObjectList, kGlobalTextItem);
  if (events == 0) return -1;
  // The selection constant stands in for a sequence number here. No display list is attached and
  // the valid flag stays false.
  s.sequence = kSelectGlobalTexts;
  s.firstEvent = events;
  s.span = ListSpan(events);
  SetStaffSizeMetrics(kGlobalTextStaffSize);
  s.staffSpace = CurrentStaffMetrics().staffSpace;
  return 1;
}

int SelectLine(int index, bool lock, int* lockedNow) {
  CurrentStaffState& s = StaffState();
  // The two block addresses are carried over the reset. Without this, every selection would lose
  // them and allocate new blocks.
  const host::Addr32 lineCopy = s.lineCopy, entryCopy = s.entryCopy;
  s = CurrentStaffState{};
  s.lineCopy = lineCopy;
  s.entryCopy = entryCopy;
  s.index = index;
  if (index == kSelectNoStaff) return 1;
  if (index == kSelectGlobalTexts) return SelectGlobalTexts();
  const EditorWindowPtr window = CurrentScoreWindow();
  const host::Addr32 at = WindowStaffLine(window, index);
  if (!at) return -1;
  EnsureCopies();
  if (!s.lineCopy || !s.entryCopy) return -1;
  std::memcpy(host::HostPtr(s.lineCopy), host::HostPtr(at), kStaffLineSize);
  // The address in the window's own list is kept beside the copy, because changes to the copy do
  // not reach the list.
  s.line = at;
  StaffLineRef line(s.lineCopy);
  s.start = static_cast<int32_t>(line.Start());
  s.end = static_cast<int32_t>(line.End());
  s.eventToWindow = s.start - kStaffListOrigin;
  const int32_t sequence = line.Sequence();
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0 || header == NullObjectOf(CurrentSong())) return -1;
  SequenceRef seq(header);
  // An alias or a sequence waiting for its style skips this block. Its first event stays 0, so the
  // selection can still return 1 while valid ends up false.
  if (GetAliasOriginal(sequence) == 0 && !seq.StyleWaiting()) {
    s.sequence = sequence;
    s.firstEvent = SeqEvents(sequence);
    if (s.firstEvent) s.span = ListSpan(s.firstEvent);
    s.absoluteStart = seq.AbsoluteStart();
    const Ptr32 shownHeader = GetSeqPtr(EditorWindowRef(window).Sequence());
    // A window sequence that is missing counts as starting at 0. A sequence starting at 3840 in a
    // window whose sequence starts at 960 gets offset 2880.
    s.offset = s.absoluteStart - (shownHeader ? SequenceRef(shownHeader).AbsoluteStart() : 0);
    // The signature sequence: the song's own when the sequence names an
    // item the song lacks.
    const SignatureSource source = SignatureSourceOf(sequence);
    s.signatureToWindow = source.offset - s.eventToWindow;
    s.signatureFirst = source.song ? ListItemEvents(source.song, kSignatureList, source.item) : 0;
    EditorWindowRef ew(window);
    s.topY = ew.ToolbarHeight() + ew.BoxY() - ew.ScrollY() + LayoutToPixels(line.Y());
  }
  if (seq.IsFolder()) {
    s.folder = true;
    return 1;
  }
  const StyleCopyView copy = GetStyleCopy(sequence);
  const int stave = line.StaveIndex();
  const int staves = StyleCopyStaveCount(copy.copy, copy.length);
  // The stave index comes from the window's staff list, which can be older than the style copy, so
  // it is checked against the copy before use.
  if (!copy.own || stave < 0 || stave >= staves) return -1;
  s.styleCopy = copy.copy;
  StaveEntryRef entry = ScoreStyleRef::CopyStave(copy.copy, stave);
  s.staveEntry = entry.Address();
  std::memcpy(host::HostPtr(s.entryCopy), host::HostPtr(entry.Address()), kStaveEntrySize);
  // The scale: the window's zoom at full size, then the stave's size.
  SetScoreZoom(window);
  ResetScoreScalePercent();
  SetStaffSizeMetrics(entry.SizeByte() & 0x0F);
  if (!IsScoreDisplayList(entry.DisplayList())) {
    const Handle made = NewDisplayList();
    if (!made) return -1;
    // The copy may have moved: the entry again.
    entry = StaveEntryRef(GetStyleCopy(sequence).copy + kCurrentStaffCopyHead +
                          kStaveEntrySize * static_cast<uint32_t>(stave));
    entry.SetDisplayList(made);
    s.staveEntry = entry.Address();
    // The saved address of the style copy is renewed together with the entry, because the channel
    // mask and bar line steps below read through it.
    s.styleCopy = GetStyleCopy(sequence).copy;
  }
  const Handle list = entry.DisplayList();
  // The list is locked before its addresses are taken. A list that was locked already is left to
  // whoever locked it, and lockedNow tells the caller whether to unlock.
  if (lock) {
    *lockedNow = IsHandleLocked(list) ? 0 : 1;
    if (*lockedNow) HLock(list);
  }
  SetListPointers(list);
  const int lineTransposition = line.Transposition();
  // The limits are shifted against the line's transposition, so that raw event pitches can be
  // compared with them directly. A lowest pitch of 40 on a line transposed by 12 becomes 28.
  s.pitchLow = std::clamp(entry.LowestPitch() - lineTransposition, 0, 127);
  s.pitchHigh = std::clamp(entry.HighestPitch() - lineTransposition, 0, 127);
  s.transposition = entry.Transpose() + lineTransposition;
  s.staveFlags = entry.Flags();
  s.clef = BoundedClef(line.Clef());
  s.keyFlags = entry.KeyFlags();
  s.stemBeamTuplet = entry.StemBeamTuplet();
  s.staveLowestPitch = entry.LowestPitch();
  s.channelMask = EffectiveChannelMask(s.styleCopy, staves, stave);
  s.staveTransposition = entry.Transpose();
  s.staveIndex = stave;
  s.staffIndex = line.StaffIndex();
  const int space = CurrentStaffMetrics().staffSpace;
  s.staffSpace = space;
  const int pixels = CurrentStaffMetrics().pixelSpace;
  const GlobalFormatRef format = WorkingFormat();
  s.bracketMeasure = format.BracketMeasure() * space / 16;
  s.braceMeasure = format.BraceMeasure() * space / 16;
  s.restOffsetPixels = pixels * line.RestOffset() / 2;
  s.lineCount = ClefLineCount(line.Clef());
  // Staves with few lines get a taller area that begins one space above the top line: one line
  // gives a height of 2 spaces and two lines give 3. Five lines begin at 0 and give 4.
  if (s.lineCount < 3) {
    s.extentTop = -pixels;
    s.extentHeight = s.lineCount == 0 ? 2 * pixels : (s.lineCount + 1) * pixels;
  } else {
    s.extentTop = 0;
    s.extentHeight = (s.lineCount - 1) * pixels;
  }
  // Bar lines: joined to the stave above (not the first stave), and to the
  // next new stave below when that one joins.
  const bool newStave = stave == 0 || entry.NewStave();
  s.barLineMode = newStave ? 0 : 4;
  if (stave > 0 && entry.NewStave() && (entry.Flags() & kCurrentStaffJoinsAbove) != 0) s.barLineMode |= 1;
  // Further voices of the same stave are passed over. The first new stave below decides alone, and
  // if it is hidden the bar line is not joined to it.
  for (int k = stave + 1; k < staves; ++k) {
    StaveEntryRef below = ScoreStyleRef::CopyStave(s.styleCopy, k);
    if (!below.NewStave()) continue;
    if ((below.Flags() & kCurrentStaffJoinsAbove) != 0 && below.Shown()) s.barLineMode |= 2;
    break;
  }
  // The folder branch and the global texts return before this line, so neither can become valid.
  s.valid = s.firstEvent != 0;
  return 1;
}

}  // namespace

const CurrentStaffState& CurrentStaff() { return StaffState(); }
// The copy addresses in the caller's state are ignored, since the blocks belong to this module and
// must outlive each load.
void LoadCurrentStaff(const CurrentStaffState& state) {
  CurrentStaffState& s = StaffState();
  const host::Addr32 lineCopy = s.lineCopy, entryCopy = s.entryCopy;
  s = state;
  s.lineCopy = lineCopy;
  s.entryCopy = entryCopy;
}
// The block is allocated on demand, so this can be called before any staff has been selected.
StaffLineRef CurrentStaffLine() {
  EnsureCopies();
  return StaffLineRef(StaffState().lineCopy);
}
StaveEntryRef CurrentStaveEntry() {
  EnsureCopies();
  return StaveEntryRef(StaffState().entryCopy);
}

int SelectStaff(int index) {
  int unused = 0;
  return SelectLine(index, false, &unused);
}

// A result of 1 obliges the caller to unlock the list; with 2 it must leave the lock alone, or it
// would release a lock held elsewhere.
int SelectStaffLocked(int index) {
  int lockedNow = 0;
  const int r = SelectLine(index, true, &lockedNow);
  if (r < 0) return r;
  // No list to lock (none selected, the global texts, a folder line):
  // nothing for the caller to unlock.
  if (StaffState().list == 0) return 2;
  return lockedNow ? 1 : 2;
}

bool IsCurrentStaffNote(Ptr32 cell) {
  const CurrentStaffState& s = StaffState();
  const uint32_t word = CellWord(cell);
  // The high half of the status byte marks a note-on and the low half is its channel, so 0x93 is
  // tested against bit 3 of the mask. Continuation cells are refused first because their data is
  // not a pitch and velocity.
  if ((word & 0xF0) != 0x90 || IsContinuationWord(word)) return false;
  const uint16_t data = CellData(cell);
  const int pitch = Data1OfWord(data);
  return Data2OfWord(data) > 0 && pitch >= s.pitchLow && pitch <= s.pitchHigh &&
         (s.channelMask & (1u << (word & 0x0F))) != 0;
}

}  // namespace orvandel
