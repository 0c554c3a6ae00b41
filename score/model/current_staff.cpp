/*
 * Selects one line of the current score window's staff list and gathers what is needed to
 * interpret its events: the event list, position offsets, clef, pitch range, channels and display
 * list. SelectStaff fills a single shared state, which CurrentStaff hands out and
 * IsCurrentStaffNote tests cells against. A staff must therefore be selected first, and each
 * selection replaces the one before.
 */
#include "score/model/current_staff.h"

#include <algorithm>

#include "score/draw/glyph_drawing.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_record.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/layout/staff_list_build.h"
#include "score/model/score_style_record.h"
#include "score/model/style_caches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

CurrentStaffState staff;

// The channels a stave shows: its stored mask, or when none is stored its
// channel byte: one channel, or for 0xFF every channel that no other
// stave entry of the copy names.
uint16_t EffectiveChannelMask(Ptr32 copy, int staves, int index) {
  // A stored mask wins over the channel byte. With 0xFF in the byte and two other staves naming
  // channels 0 and 1, the result is 0xFFFC; other staves that name no single channel take nothing
  // away.
  StaveEntryRef entry = ScoreStyleRef::CopyStave(copy, index);
  if (entry.ChannelMask() != 0) return entry.ChannelMask();
  if (entry.Channel() < 16) return static_cast<uint16_t>(1u << entry.Channel());
  uint16_t mask = 0xFFFF;
  for (int i = 0; i < staves; ++i) {
    const uint8_t c = ScoreStyleRef::CopyStave(copy, i).Channel();
    if (i != index && c < 16) mask = static_cast<uint16_t>(mask & ~(1u << c));
  }
  return mask;
}

}  // namespace

CurrentStaffState& CurrentStaff() { return staff; }

int SelectStaff(int index) {
  // The state is reset before the first test and marked valid only at the very end, so a selection
  // that fails midway does not pass for a usable one.
  staff = CurrentStaffState{};
  staff.index = index;
  const EditorWindowPtr window = CurrentScoreWindow();
  if (index < 0 || window == 0) return -1;
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  // The block's real size is checked besides the window's count, in 64 bits, so that a wrong count
  // cannot lead past the end of the list.
  if (!IsValidHandle(lines) || index >= w.StaffCount() ||
      uint64_t{kStaffLineSize} * (static_cast<uint32_t>(index) + 1) > GetHandleSize(lines))
    return -1;
  StaffLineRef line = StaffLineRef::At(HandleData(lines), index);
  staff.line = line.Address();
  staff.sequence = line.Sequence();
  const Ptr32 header = GetSeqPtr(staff.sequence);
  if (header == 0 || IsFolder(staff.sequence)) return -1;
  SequenceRef seq(header);
  if (seq.Alias() > 0) return -1;
  const int32_t sevstart = seq.Sevstart();
  const int32_t copyLength = seq.StyleCopyLength();
  if (copyLength <= 0 || copyLength > sevstart) return -1;
  // The style copy lies directly before the first event: with events at 200 and a copy of 80 bytes
  // it begins at 120. The test above keeps it from reaching back before the header.
  const Ptr32 copy = header + static_cast<uint32_t>(sevstart - copyLength);
  const int staves = StyleCopyStaveCount(copy, static_cast<uint32_t>(copyLength));
  // A copy that fails its check has 0 staves, so every stave index is refused here.
  if (line.StaveIndex() < 0 || line.StaveIndex() >= staves) return -1;
  StaveEntryRef entry = ScoreStyleRef::CopyStave(copy, line.StaveIndex());

  staff.firstEvent = header + static_cast<uint32_t>(sevstart);
  staff.span = ListSpan(staff.firstEvent);
  staff.start = static_cast<int32_t>(line.Start());
  staff.end = static_cast<int32_t>(line.End());
  // Added to an event's position it gives the place in the window: for a line starting at 0xA50000
  // it is 0xF0000, which moves bar 1 from 0x960000 to the line's start.
  staff.eventToWindow = staff.start - kStaffListOrigin;
  const SignatureSource source = SignatureSourceOf(staff.sequence);
  staff.signatureToWindow = source.offset - staff.eventToWindow;
  staff.signatureFirst = source.song ? ListItemEvents(source.song, kSignatureList, source.item) : 0;
  staff.staveFlags = entry.Flags();
  staff.clef = BoundedClef(line.Clef());
  staff.keyFlags = entry.KeyFlags();
  staff.stemBeamTuplet = entry.StemBeamTuplet();
  staff.lowestPitch = entry.LowestPitch();
  staff.channelMask = EffectiveChannelMask(copy, staves, line.StaveIndex());
  staff.staveTransposition = entry.Transpose();
  staff.staveIndex = line.StaveIndex();
  staff.staffIndex = line.StaffIndex();
  staff.transposition = entry.Transpose() + line.Transposition();
  // The range is moved against the line's transposition so that stored pitches can be compared
  // directly: a lowest pitch of 60 under a transposition of 12 becomes 48. The stave's own
  // transposition plays no part.
  staff.pitchLow = std::clamp(int{entry.LowestPitch()} - line.Transposition(), 0, 127);
  staff.pitchHigh = std::clamp(int{entry.HighestPitch()} - line.Transposition(), 0, 127);
  staff.staffSpace = StaffSizeLayoutSpace(entry.SizeByte() & 0x0F);

  Handle list = entry.DisplayList();
  if (!IsScoreDisplayList(list)) {
    list = NewDisplayList();
    if (!list) return -1;
    // The new list is stored in the stave entry, so the next selection of this stave finds it
    // again.
    entry.SetDisplayList(list);
  }
  staff.list = list;
  staff.valid = true;
  return 1;
}

int SelectStaffLocked(int index) {
  if (SelectStaff(index) != 1) return -1;
  // The result 2 tells the caller that the list was locked already, and 1 that this call locked
  // it, so the caller can tell which lock is its own to undo.
  if (IsHandleLocked(staff.list)) return 2;
  HLock(staff.list);
  return 1;
}

bool IsCurrentStaffNote(Ptr32 cell) {
  const uint32_t word = CellWord(cell);
  if ((word & 0xF0) != 0x90 || IsContinuationWord(word)) return false;
  const uint16_t data = CellData(cell);
  const int pitch = Data1OfWord(data);
  // A note-on with velocity 0 is a note-off in MIDI and does not count; the low four bits of the
  // word give the channel tested against the mask.
  return Data2OfWord(data) > 0 && pitch >= staff.pitchLow && pitch <= staff.pitchHigh &&
         (staff.channelMask & (1u << (word & 0x0F))) != 0;
}

}  // namespace orvandel
