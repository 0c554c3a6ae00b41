/*
 * Applies one numeric change, relative or absolute, to the selected events of a list or to a
 * single event. ChangeEventValues fills the shared ValueChangeState and runs passes over the list;
 * a pass hands selected events to ChangeOneEvent, which picks the field by code and lets
 * RangedValue test the result against its limits. A value out of range stores a correction in the
 * state; the pass is then undone and repeated with the corrected difference, so relative distances
 * between events survive. Track limit, SysEx index and offset reset are state that must be set
 * before the change that uses them. MoveLaunchKeepEvents starts a change inside a change, so it
 * saves and restores the whole state.
 */
#include "song/event_value_changes.h"

#include <algorithm>
#include <vector>

#include "platform/alerts.h"
#include "platform/modifier_keys.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/quantize.h"
#include "song/sequences.h"
#include "song/tempo_operation_services.h"
#include "song/track_objects.h"
#include "song/value_change_services.h"
#include "song/value_change_state.h"

namespace orvandel {

// One state serves every change, nested ones included. Code that starts a change while another
// runs must copy the state first and put it back, as ChangeEventValue and MoveLaunchKeepEvents do.
ValueChangeState& ChangeState() {
  static ValueChangeState state;
  return state;
}

namespace {

constexpr int kMaxPasses = 1000;
// Lengths and positions hold ticks above a low byte, so a tick counts 256 here: 999 * 3840 =
// 3836160 ticks, times 256 is 0x3A890000.
constexpr int32_t kMaxLength = 0x3A890000;  // 999 bars of 3840 ticks
// 960 ticks times 256.
constexpr int32_t kMinLaunchSeqLength = 0x3C000;
constexpr int32_t kMaxLaunchSeqLength = 0x7D3E0000;
constexpr int32_t kMinTempo = 500;
constexpr int32_t kMaxTempo = 99990000;
constexpr int32_t kMaxTempoTime = 207360000;
constexpr uint8_t kThirdCellVelocityKind = 0xBF;

// Compares the high nibble only, so placeholder and other 0x2x events count as Launch kinds too;
// code that needs a real Launch compares with kStatusLaunch.
bool IsLaunchKindStatus(uint8_t status) { return (status & 0xF0) == 0x20; }
bool IsNoteValueEvent(uint8_t status) { return (status & 0xF0) == 0x90; }
// Values for these codes arrive in ticks and are multiplied by 256 before they meet a word.
bool IsPositionCode(int code) { return code == kValuePosition || code == kValueLength || code == kValueStart; }

int32_t SaturateToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The continuation cell k (1-based) of an event, 0 when the event has none.
Ptr32 ValueContinuationCell(const CellSpan& span, Ptr32 event, int k) {
  // Every cell up to k is tested, not just the last: a gap would mean that cell k belongs to the
  // next event, and writing there would damage it.
  Ptr32 cell = event + static_cast<uint32_t>(k) * kEventCellSize;
  for (Ptr32 c = event + kEventCellSize; c <= cell; c += kEventCellSize) {
    if (!span.Holds(c) || !IsContinuationWord(CellWord(c))) return 0;
  }
  return cell;
}

// The played sequence of a Launch (status 0x20), 0 when it plays none.
Ptr32 LaunchPlayedSequence(Ptr32 event, int32_t* number) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return 0;
  int32_t n = launch.Sequence();
  if (number) *number = n;
  return n > 0 ? GetSeqPtr(n) : 0;
}

// Data byte 2: codes 4, 35 for notes and every code not listed.
bool ChangeDataByte2(Ptr32 event, const CellSpan& span, int64_t difference) {
  EventCellRef e(event);
  uint8_t status = e.Status();
  uint16_t data = e.Data();
  uint8_t byte = static_cast<uint8_t>(data);
  int64_t current = byte & 0x7F;
  // A note with a velocity above 0 stops at 1, because velocity 0 means note-off in MIDI. A note
  // already at 0 may stay there.
  int64_t lowest = IsNoteValueEvent(status) && current > 0 ? 1 : 0;
  int64_t v = 0;
  if (!RangedValue(event, current, difference, lowest, 127, &v)) return false;
  // Bit 7 of the byte survives for statuses below 0xB0 and is cleared from 0xB0 upwards.
  uint8_t top = status >= 0xB0 ? 0 : static_cast<uint8_t>(byte & 0x80);
  e.SetData(static_cast<uint16_t>((data & 0xFF00) | top | v));
  if (IsNoteValueEvent(status)) {
    // A third cell of this kind repeats the velocity in its byte 2, so both copies are written
    // together.
    Ptr32 third = ValueContinuationCell(span, event, 2);
    if (third && EventCellRef(third).KindByte() == kThirdCellVelocityKind) {
      EventCellRef(third).SetByte(2, static_cast<uint8_t>(v));
    }
  }
  return true;
}

// Code 1: the whole word.
bool ChangeEventPosition(Ptr32 event, const CellSpan& span, int64_t difference) {
  ValueChangeState& s = ChangeState();
  EventCellRef e(event);
  uint32_t word = e.Word();
  uint8_t status = StatusOfWord(word);
  // The target word is built here and passed with a current value of 0, so RangedValue tests the
  // finished word in both modes. An absolute value gets the event's status as its low byte; a
  // relative one is a multiple of 256 when scaled from ticks and leaves that byte alone.
  int64_t wanted = s.absolute ? ((difference & ~int64_t{0xFF}) | status) : int64_t{word} + difference;
  int64_t v = 0;
  if (!RangedValue(event, 0, wanted, s.lowerLimit, s.upperLimit, &v)) return false;
  // The limits apply to the whole word; the status byte always stays.
  uint32_t moved = (static_cast<uint32_t>(v) & 0x7FFFFF00u) | status;
  // An event that stays in place is a success but requests no compile and keeps its offsets.
  if (moved == word) return true;
  e.SetWord(moved);
  if (IsLaunchKindStatus(status)) SetCompileNeeded(1);
  if (s.resetOffsets && IsNoteValueEvent(status)) {
    Ptr32 lengthCell = ValueContinuationCell(span, event, 1);
    if (lengthCell) SetCellData(lengthCell, 0);
  }
  return true;
}

// Code 6 on a note or a meta event with a length cell.
bool ChangeEventLength(Ptr32 event, const CellSpan& span, int64_t difference) {
  Ptr32 lengthCell = ValueContinuationCell(span, event, 1);
  // An event without a length cell is passed over as a success, so it does not stop the change for
  // the rest of the selection.
  if (!lengthCell) return true;
  uint32_t old = CellWord(lengthCell);
  int64_t v = 0;
  if (!RangedValue(event, NoteLengthOfCell(old), difference, kMinNoteLength, kMaxLength, &v)) return false;
  // The length is stored negated in bits 8 to 30: 0x3C000 becomes 0xFFFC4000, masked to
  // 0x7FFC4000. The continuation flag and the low byte come from the old word, since losing the
  // flag would turn the cell into an event of its own.
  uint32_t negated = static_cast<uint32_t>(-static_cast<int32_t>(v & ~int64_t{0xFF}));
  SetCellWord(lengthCell, (negated & 0x7FFFFF00u) | (old & 0x800000FFu));
  Ptr32 third = ValueContinuationCell(span, event, 2);
  if (IsNoteValueEvent(CellStatus(event)) && third && EventCellRef(third).KindByte() == kThirdCellVelocityKind) {
    EventCellRef(third).Set(0, 0);  // compaction drops it
  }
  return true;
}

// Code 46: data byte k of a SysEx event (k = 0, 1 in the first cell, then
// six per continuation cell), bit 7 unchanged.
bool ChangeSysExByte(Ptr32 event, const CellSpan& span, int64_t difference) {
  int32_t k = ChangeState().sysexIndex;
  if (k < 0) return true;
  Ptr32 cell = event;
  uint32_t byte = 0;
  if (k < 2) {
    // The first two data bytes lie in descending order in the event's data word, unlike those in
    // the continuation cells.
    byte = k == 0 ? 5 : 4;
  } else {
    // For k = 9 this gives cell 1 + 7 / 6 = 2 and byte 7 % 6 = 1.
    cell = ValueContinuationCell(span, event, 1 + (k - 2) / 6);
    byte = static_cast<uint32_t>((k - 2) % 6);
    if (!cell) return true;  // shorter than k
  }
  EventCellRef c(cell);
  uint8_t old = c.Byte(byte);
  int64_t v = 0;
  if (!RangedValue(event, old & 0x7F, difference, 0, 127, &v)) return false;
  c.SetByte(byte, static_cast<uint8_t>((old & 0x80) | v));
  return true;
}

// Code 78: the start moves without the editor's limits, but stays inside
// the positions a word can hold; a cycle event's second cell moves back.
bool ChangeEventStart(Ptr32 event, const CellSpan& span, int64_t difference) {
  ValueChangeState& s = ChangeState();
  EventCellRef e(event);
  uint32_t word = e.Word();
  uint8_t status = StatusOfWord(word);
  int64_t v = 0;
  if (!RangedValue(event, PositionOfWord(word), difference, kMinShiftedPosition, kMaxEventPosition, &v)) return false;
  // The distance really moved, which is smaller than the one asked for when RangedValue clamped.
  int64_t applied = v - PositionOfWord(word);
  Ptr32 second = (status & 0xF0) == 0x10 ? ValueContinuationCell(span, event, 1) : 0;
  if (second) {
    uint32_t old = CellWord(second);
    // The second cell moves against the start: with 0x5000 stored and the start moved by 0x100 it
    // becomes 0x4F00.
    int64_t low = int64_t{old & 0x7FFFFFFFu} - applied;
    if (low < 0 || low > kMaxEventPosition) {
      int64_t limit = low < 0 ? 0 : kMaxEventPosition;
      if (!s.clamp) {
        // The sign is the reverse of RangedValue's because the cell moves the other way. With
        // 0x300 stored and a move of 0x500, low is -0x200; that correction cuts the move to 0x300,
        // which brings the cell exactly to 0. Neither cell has been written yet, so a refused
        // change leaves the event whole.
        FailChange(event, low - limit);
        return false;
      }
      low = limit;
    }
    SetCellWord(second, static_cast<uint32_t>(low) | kContinuationBit);
  }
  e.SetWord((static_cast<uint32_t>(v) & 0x7FFFFF00u) | status);
  return true;
}

// Codes 26 and 32-49 on Launch kinds.  Answers the cell to continue from,
// 0 on failure.
Ptr32 ChangeLaunchField(Ptr32 event, const CellSpan& span, int64_t difference, int code, bool* changed) {
  ValueChangeState& s = ChangeState();
  uint8_t status = CellStatus(event);
  *changed = false;
  // The Launch fields need three continuation cells. A shorter event is skipped rather than
  // failed, and ChangeEventValues reports it once after the passes.
  if (!ValueContinuationCell(span, event, 3)) {
    s.illegalLaunch = true;
    return event;
  }
  LaunchRef launch(event);
  int64_t v = 0;
  // The track is the one field here that any 0x2x kind accepts; the codes below need a Launch or a
  // placeholder.
  if (code == kValueTrack) {
    if (!RangedValue(event, launch.Track(), difference, 1, s.trackLimit, &v)) return 0;
    launch.SetTrack(static_cast<int32_t>(v));
    SetCompileNeeded(1);
    *changed = true;
    return event;
  }
  if (status != kStatusLaunch && status != kStatusPlaceholderLaunch) return event;
  bool isLaunch = status == kStatusLaunch;
  int32_t number = 0;
  // Stays 0 for a placeholder or a Launch that plays nothing. Cases that write to the sequence
  // must test it before they use seq.
  Ptr32 played = isLaunch ? LaunchPlayedSequence(event, &number) : 0;
  SequenceRef seq(played);
  *changed = true;
  switch (code) {
    case kValueDynamics:
      if (!isLaunch) break;
      if (!RangedValue(event, launch.Dynamics() & 0x0F, difference, 0, 15, &v)) return 0;
      // The value takes the low nibble; bits 4 to 6 stay and bit 7 is set.
      launch.SetDynamics(static_cast<uint8_t>((launch.Dynamics() & 0x70) | 0x80 | v));
      return event;
    case kValueGate:
      if (!isLaunch) break;
      if (!RangedValue(event, launch.Gate() & 0x0F, difference, 0, 15, &v)) return 0;
      launch.SetGate(static_cast<uint8_t>(v));
      return event;
    case kValueTranspose:
      if (!isLaunch) break;
      if (!RangedValue(event, launch.Transpose(), difference, -96, 96, &v)) return 0;
      launch.SetTranspose(static_cast<int8_t>(v));
      return event;
    case kValueVelocityOffset:
      if (!isLaunch) break;
      if (!RangedValue(event, launch.VelocityOffset(), difference, -96, 96, &v)) return 0;
      launch.SetVelocityOffset(static_cast<int8_t>(v));
      return event;
    // The difference acts as a switch, nonzero for on. The played sequence follows the Launch's
    // flag unless a single event is being changed.
    case kValueLoop: {
      bool on = difference != 0;
      launch.SetFlags(static_cast<uint8_t>(on ? launch.Flags() | 0x02 : launch.Flags() & ~0x02));
      if (played && !s.single) {
        seq.SetPlayFlags67(static_cast<uint8_t>(on ? seq.PlayFlags67() | 0x02 : seq.PlayFlags67() & ~0x02));
      }
      return event;
    }
    case kValueQuantize: {
      if (!played || s.single) break;
      // The upper limit is the number of 4-byte entries in the sequence list.
      int32_t slots = static_cast<int32_t>(ListSize(kSequenceList) / 4);
      if (!RangedValue(event, seq.Quantize(), difference, -34, slots, &v)) return 0;
      seq.SetQuantize(static_cast<int16_t>(v));
      if (!seq.IsFolder()) {
        if (QuantizeResetChosen()) seq.ClearQuantizeModifiers();
        // Quantizing may move memory: find the Launch again by its offset.
        Ptr32 list = ItemEventList(s.list, s.item);
        // The offset is taken before QuantizeSequence runs, since the event address may be stale
        // afterwards; the answer is the Launch's new address, from which RunValuePass continues.
        uint32_t offset = list ? event - list : 0;
        QuantizeSequence(number, static_cast<int>(v), true);
        list = ItemEventList(s.list, s.item);
        return list ? list + offset : 0;
      }
      return event;
    }
    case kValueDelay:
      if (!played || s.single) break;
      if (!RangedValue(event, seq.Delay(), difference, -999, 9999, &v)) return 0;
      seq.SetDelay(static_cast<int16_t>(v));
      return event;
    case kValueMute: {
      bool on = difference != 0;
      launch.SetMute(static_cast<uint8_t>(on ? launch.Mute() | 0x01 : launch.Mute() & ~0x01));
      if (played && !s.single) {
        seq.SetPlayFlags66(static_cast<uint8_t>(on ? seq.PlayFlags66() | 0x01 : seq.PlayFlags66() & ~0x01));
      }
      // The mute of a placeholder or of a Launch that plays a folder is brought into effect by a
      // new compile.
      if (!isLaunch || (played && seq.IsFolder())) SetCompileNeeded(1);
      return event;
    }
    case kValueByte73:
      if (!played || s.single) break;
      if (!RangedValue(event, seq.Byte73(), difference, 0, 9, &v)) return 0;
      seq.SetByte73(static_cast<uint8_t>(v));
      return event;
    case kValueMoveKeepEvents:
      if (s.single) break;
      // The difference is still in ticks here, because this code is not a position code. The
      // callee scales it and answers 0 for success, the opposite of this function's convention.
      return MoveLaunchKeepEvents(event, SaturateToInt32(difference), true) == 0 ? event : 0;
    case kValueScoreStyle: {
      if (!played || s.single) break;
      int16_t old = seq.ScoreStyle();
      // The style is stored times 4: a stored 12 is style 3, and a difference of 2 writes back 20.
      // The sequence is marked only when the stored value really differs.
      if (!RangedValue(event, old / 4, difference, ScoreStyleMinimum(), ScoreStyleMaximum(), &v)) return 0;
      if (v * 4 != old) {
        seq.SetScoreStyle(static_cast<int16_t>(v * 4));
        MarkForStyleToSeq(number);
      }
      return event;
    }
    case kValueSeqChannel:
      if (!played || s.single) break;
      // The channel is read from bits 8 to 14 of the difference and replaces the old one, with no
      // range test. The sequence's own byte is written only when WriteMixerChannel answers false.
      if (!WriteMixerChannel(number, static_cast<uint8_t>((difference >> 8) & 0x7F))) {
        seq.SetChannelByte(static_cast<uint8_t>((difference >> 8) & 0x7F));
      }
      return event;
    case kValueFlag49: {
      if (!played || s.single) break;
      bool on = difference != 0;
      seq.SetPlayFlags67(static_cast<uint8_t>(on ? seq.PlayFlags67() | 0x08 : seq.PlayFlags67() & ~0x08));
      return event;
    }
    default:
      break;
  }
  *changed = false;
  // Cases that leave the switch by break end here: the code does not apply to this Launch, which
  // is neither counted nor treated as a failure.
  return event;
}

}  // namespace

// Every limit test goes through here. The correction is what must be added to the difference to
// reach the limit: 120 + 20 in the range 0 to 127 gives 140, so -13 is stored and the retry uses
// 7. With clamp set the value stops at 127 instead. An absolute change ignores `current`. On
// false, *out is untouched and the caller must not write.
bool RangedValue(Ptr32 event, int64_t current, int64_t difference, int64_t lo, int64_t hi, int64_t* out) {
  ValueChangeState& s = ChangeState();
  int64_t v = s.absolute ? difference : current + difference;
  if (v < lo || v > hi) {
    int64_t limit = v < lo ? lo : hi;
    if (!s.clamp) {
      FailChange(event, limit - v);
      return false;
    }
    v = limit;
  }
  *out = v;
  return true;
}

void FailChange(Ptr32 event, int64_t correction) {
  ValueChangeState& s = ChangeState();
  s.failing = event;
  s.correction = correction;
}

// Answers the cell from which the walk goes on, 0 on failure. That is normally the event itself,
// but it can be a new address when the list moved. A code that does not apply to the event is no
// failure: the event is answered and not counted.
Ptr32 ChangeOneEvent(Ptr32 event, int32_t value, int code) {
  ValueChangeState& s = ChangeState();
  CellSpan span = ListSpan(event);
  if (!span.Holds(event) || IsEndWord(CellWord(event))) return 0;
  EventCellRef e(event);
  uint8_t status = e.Status();
  int64_t difference = value;
  bool changed = true;
  Ptr32 result = event;

  // Position, length, start and the other codes left out here reach Launch kinds through the
  // switch below, where they act on the event word or the played sequence.
  if (IsLaunchKindStatus(status) && (code == kValueTrack || (code >= kValueDynamics && code <= kValueFlag49 &&
                                                        code != kValueSysExByte && code != kValueFlag47))) {
    result = ChangeLaunchField(event, span, difference, code, &changed);
    if (result && changed) ++s.count;
    return result;
  }

  switch (code) {
    case kValueChannel: {
      // Only channel messages, 0x80 to 0xEF, carry a channel in the low nibble.
      if (status < 0x80 || status >= 0xF0) {
        changed = false;
        break;
      }
      int64_t v = 0;
      if (!RangedValue(event, status & 0x0F, difference, 0, 15, &v)) return 0;
      e.SetStatus(static_cast<uint8_t>((status & 0xF0) | v));
      break;
    }
    case kValuePosition:
      if (!ChangeEventPosition(event, span, difference)) return 0;
      break;
    case kValueData1: {
      uint16_t data = e.Data();
      int64_t v = 0;
      int64_t highest = (status & 0xF0) == 0xC0 ? 63 : 127;
      if (!RangedValue(event, Data1OfWord(data), difference, 0, highest, &v)) return 0;
      // The mask keeps data byte 2 and bit 15, the selection bit; without that bit the event would
      // drop out of the next pass.
      e.SetData(static_cast<uint16_t>((data & 0x80FF) | (v << 8)));
      break;
    }
    case kValueLength: {
      uint8_t kind = Data1OfWord(e.Data());
      bool meta = (status & 0xF0) == 0x70 && (kind == 64 || kind == 65 || kind == 66 || kind == 76);
      if (IsNoteValueEvent(status) || meta) {
        if (!ChangeEventLength(event, span, difference)) return 0;
      } else if (status == kStatusLaunch && !s.single) {
        // A Launch has no length of its own here: the played sequence's length changes instead, so
        // single mode leaves it alone.
        Ptr32 played = LaunchPlayedSequence(event, nullptr);
        if (!played) {
          changed = false;
          break;
        }
        int64_t v = 0;
        SequenceRef seq(played);
        if (!RangedValue(event, seq.Length(), difference, kMinLaunchSeqLength, kMaxLaunchSeqLength, &v)) return 0;
        seq.SetLength(static_cast<int32_t>(v));
      } else {
        changed = false;
      }
      break;
    }
    case kValueTempo:
    case kValueTempoTime: {
      // The tempo lies in the second continuation cell and its time in the first; the tempo tests
      // both, so a cut-off event is skipped.
      Ptr32 cell = status == kStatusTempo && Data1OfWord(e.Data()) == kTempoData1
                       ? ValueContinuationCell(span, event, code == kValueTempo ? 2 : 1)
                       : 0;
      if (!cell) {
        changed = false;
        break;
      }
      uint32_t old = CellWord(cell);
      int64_t v = 0;
      int64_t lo = code == kValueTempo ? kMinTempo : 0;
      int64_t hi = code == kValueTempo ? kMaxTempo : kMaxTempoTime;
      if (!RangedValue(event, old & 0x7FFFFFFFu, difference, lo, hi, &v)) return 0;
      SetCellWord(cell, (old & kContinuationBit) | static_cast<uint32_t>(v));
      break;
    }
    case kValueNothing:
      changed = false;
      break;
    case kValueTrack:
      changed = false;  // only Launch kinds have a track
      break;
    case kValueSysExByte:
      if (status != kStatusSysEx) {
        changed = false;
        break;
      }
      if (!ChangeSysExByte(event, span, difference)) return 0;
      break;
    case kValueFlag47: {
      uint16_t data = e.Data();
      e.SetData(static_cast<uint16_t>(difference ? data | 0x4000 : data & ~0x4000));
      break;
    }
    case kValueStart:
      if (!ChangeEventStart(event, span, difference)) return 0;
      break;
    // A Launch has been handled above, so this is the velocity of a note. A note whose length cell
    // carries the skip mark keeps its velocity.
    case kValueVelocityOffset: {
      Ptr32 lengthCell = IsNoteValueEvent(status) ? ValueContinuationCell(span, event, 1) : 0;
      if (!lengthCell || static_cast<uint8_t>(CellWord(lengthCell)) == kSkippedNoteMark) {
        changed = false;
        break;
      }
      if (!ChangeDataByte2(event, span, difference)) return 0;
      break;
    }
    default:
      // The excluded codes 36, 37 and 45 go on to data byte 2 below.
      if (code >= kValueDynamics && code <= kValueFlag49 && code != 36 && code != 37 && code != 45) {
        changed = false;  // Launch parameters on other events
        break;
      }
      if (code >= 52 && code <= 81) {
        // ChangeScoreAttribute may count by itself; one is added only when it did not, so an event
        // is not counted twice.
        int32_t before = s.count;
        result = ChangeScoreAttribute(event, value, code);
        if (result && s.count == before) ++s.count;
        return result;
      }
      if (!ChangeDataByte2(event, span, difference)) return 0;
      break;
  }
  if (changed) ++s.count;
  return result;
}

Ptr32 FailingEvent() { return ChangeState().failing; }
int32_t FailureCorrection() { return SaturateToInt32(ChangeState().correction); }
int32_t ChangedEventCount() { return ChangeState().count; }
// The difference of the last pass, after any corrections, and in units of 1/256 tick for the
// position codes.
int32_t AppliedDifference() { return ChangeState().difference; }
int32_t FirstSelectedPosition() { return ChangeState().firstSelected; }
void SetValueChangeResetOffsets(bool reset) { ChangeState().resetOffsets = reset; }
// Must be set before a kValueSysExByte change; a negative index makes that change do nothing.
void SetSysExByteIndex(int32_t index) { ChangeState().sysexIndex = index; }

void SetTrackLimit(int32_t folder) {
  Ptr32 header = GetSeqPtr(folder);
  // The track table has 14 bytes a track, so a length of 140 allows tracks 1 to 10. The limit
  // stays in the state until the next call.
  ChangeState().trackLimit = header ? std::max(0, SequenceRef(header).TrackTableLength() / 14) : 0;
}

namespace {

// kFailed leaves the list ready for another pass; after kUndoFailed it may be partly changed.
// kGone means that the list could not be found, at the start or on the way.
enum class PassResult { kDone, kFailed, kUndoFailed, kGone };

// One pass over the selected events of a list item.  On a failure the
// events changed so far get the negated difference, from the failing one
// back to the start, so the list is as before the pass (an absolute pass
// needs no undo: the next pass sets every event again); the failing event's
// correction stays in the state.
PassResult RunValuePass(SongListId list, int32_t item, int32_t passDifference, int code) {
  ValueChangeState& s = ChangeState();
  std::vector<uint32_t> changed;  // offsets from the list start
  bool firstSeen = false;
  Ptr32 events = ItemEventList(list, item);
  if (!events) return PassResult::kGone;
  uint32_t offset = SkipContinuations(ListSpan(events), events) - events;
  for (;;) {
    // The list is looked up again in each round and events are remembered as offsets, because a
    // change such as quantizing may move the memory.
    events = ItemEventList(list, item);
    if (!events) return PassResult::kGone;
    CellSpan span = ListSpan(events);
    Ptr32 c = events + offset;
    if (IsListEnd(span, c)) return PassResult::kDone;
    if (!IsCellSelected(c)) {
      offset = NextEvent(span, c) - events;
      continue;
    }
    if (!firstSeen) {
      // Taken before the change, so it is the position the event had at the start of this pass.
      s.firstSelected = PositionOfWord(CellWord(c));
      firstSeen = true;
    }
    Ptr32 next = ChangeOneEvent(c, passDifference, code);
    if (!next) break;
    // Recorded only after success: the failing event wrote nothing and must not get the negated
    // difference.
    changed.push_back(offset);
    events = ItemEventList(list, item);
    if (!events) return PassResult::kGone;
    span = ListSpan(events);
    if (!span.Holds(next)) return PassResult::kDone;
    offset = NextEvent(span, next) - events;
  }
  if (s.absolute) return PassResult::kFailed;
  const Ptr32 failing = s.failing;
  const int64_t correction = s.correction;
  const bool clamp = s.clamp;
  // With clamping on, a value that cannot go back exactly would stop at a limit unnoticed. Off, it
  // makes ChangeOneEvent answer 0 and the damage is reported.
  s.clamp = false;
  // The undo raises the count as well; ChangeEventValues sets it to 0 before the next pass.
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
    events = ItemEventList(list, item);
    if (!events || !ChangeOneEvent(events + *it, -passDifference, code)) {
      s.clamp = clamp;
      return PassResult::kUndoFailed;
    }
  }
  s.clamp = clamp;
  s.failing = failing;
  s.correction = correction;
  return PassResult::kFailed;
}

}  // namespace

// Repeats passes until one succeeds. Velocities 100 and 120 with +20: the first becomes 120, the
// second would be 140 and fails with correction -13, the first goes back to 100, and the next pass
// with +7 gives 107 and 127. Answers 1 when at least one event was changed or the passes ran out,
// 0 when nothing was changed or the list was missing.
int ChangeEventValues(SongListId list, int32_t item, int32_t value, int code) {
  ValueChangeState& s = ChangeState();
  // When the change is over no list is being changed: a Launch moved on its
  // own afterwards (MoveLaunchKeepEvents) must not take this change's list
  // or its absolute value as its own.  A change nested in another restores
  // the outer one's state itself.
  struct ChangeEnds {
    ValueChangeState& s;
    ~ChangeEnds() {
      s.item = -1;
      s.absolute = false;
    }
  } ends{s};
  s.absolute = (code & kValueAbsolute) != 0;
  code &= 0xFF;
  s.single = false;
  s.list = list;
  s.item = item;
  s.illegalLaunch = false;
  s.changeSequence = -1;
  if (code == kValuePosition || code == kValueMoveKeepEvents || code == 53) {
    s.changeSequence = item;
    s.listKind = list == kEnvObjectList ? 3 : list == kTempoList ? 1 : list == kCycleList ? 2 : 0;
  }
  Ptr32 events = ItemEventList(list, item);
  if (!events) return 0;
  if (list == kTempoList) MarkTempoChanged(code);
  {
    CellSpan span = ListSpan(events);
    Ptr32 first = SkipContinuations(span, events);
    s.lowerLimit = kValueMinPosition;
    // The first event stands for the whole list: when it is a Launch kind, the lower limit is the
    // song's start offset.
    if (!IsListEnd(span, first) && IsLaunchKindStatus(CellStatus(first))) {
      s.lowerLimit = SongHeaderRef(CurrentSong()).StartOffset();
    }
    s.upperLimit = kValueMaxWord;
  }
  const bool shifted = IsPositionCode(code);
  int64_t difference = value;

  for (int passesLeft = kMaxPasses;; --passesLeft) {
    s.count = 0;
    s.correction = 0;
    s.failing = 0;
    // Held Ctrl gives up the distances between events: 100 and 120 with +20 become 120 and 127 in
    // one pass. The key is read again before each pass.
    s.clamp = (GetModifierKeys() & kModCtrl) != 0;
    // A relative difference corrected down to 0 means that some event is already at its limit, so
    // nothing moves. An absolute 0 is a real value and goes on.
    if (!s.absolute && difference == 0) return 0;
    // Bounds the loop when corrections do not settle.
    if (passesLeft == 0) {
      Alert(1, "[1][Some Events have been|set to minimal or|maximal value][OK]");
      return 1;
    }
    const int32_t passDifference = SaturateToInt32(shifted ? difference * 256 : difference);
    s.difference = passDifference;

    // The pass changes the events under the edit lock (the engine reads
    // them while the song plays); its alerts come after the lock is left.
    dirty();
    PassResult result = RunValuePass(list, item, passDifference, code);
    EndSongEdit();
    if (result == PassResult::kDone) break;
    if (result == PassResult::kGone) return 0;
    if (result == PassResult::kUndoFailed) {
      Alert(1, "[1][Value Change Error!][Cancel]");
      return 0;
    }
    const int64_t correction = s.correction;
    if (shifted) {
      // Back to ticks, rounded towards the side that keeps the failing event
      // inside its limit.
      int64_t units = int64_t{passDifference} + correction;
      // A positive correction means that the value was too low, so the quotient is rounded up,
      // otherwise down. With a difference of -2560 and a correction of 700, units is -1860 and the
      // result is -7 ticks; -8 would pass the limit again.
      difference = correction > 0 ? -((-units) >> 8) : units >> 8;
    } else {
      difference = int64_t{passDifference} + correction;
    }
  }

  if (list == kSequenceList && (code == kValueTrack || code == kValueLoop) && s.changeSequence < 0) {
    RefreshObjectsFromTracks(item);
  }
  if (s.count > 0 && code == kValueScoreStyle) PostCurSeqNotice(CN_SEQUENCE_SCORE);
  if (s.illegalLaunch) Alert(1, "[1][Illegal LAUNCH found][EXIT]");
  return s.count > 0 ? 1 : 0;
}

int ChangeSeqEvents(int32_t sequence, int fieldCode, int32_t value) {
  if ((fieldCode & 0xFF) == kValueTrack) SetTrackLimit(sequence);
  return ChangeEventValues(kSequenceList, sequence, value, fieldCode);
}

// Changes one event whether it is selected or not, with a single try and no clamping. Answers 0
// for success and 1 for failure, unlike ChangeEventValues.
int ChangeEventValue(Ptr32 event, int32_t value, int code) {
  ValueChangeState& s = ChangeState();
  ValueChangeState saved = s;
  s.absolute = (code & kValueAbsolute) != 0;
  code &= 0xFF;
  // Keeps most Launch codes away from the played sequence, which other Launches may play too.
  s.single = true;
  s.clamp = false;
  s.failing = 0;
  s.correction = 0;
  s.count = 0;
  s.lowerLimit = IsLaunchKindStatus(CellStatus(event)) ? SongHeaderRef(CurrentSong()).StartOffset() : kValueMinPosition;
  s.upperLimit = kValueMaxWord;
  int64_t difference = IsPositionCode(code) ? int64_t{value} * 256 : value;
  dirty();
  Ptr32 result = ChangeOneEvent(event, SaturateToInt32(difference), code);
  EndSongEdit();
  Ptr32 failing = s.failing;
  int64_t correction = s.correction;
  // An outer change gets its state back, count included; just the failure survives, for
  // FailingEvent and FailureCorrection.
  s = saved;
  s.failing = failing;
  s.correction = correction;
  return result ? 0 : 1;
}

// Moves a Launch while the events it plays keep their place in the song. Answers 0 when done or
// when the Launch plays nothing, 1 when the move is refused.
int MoveLaunchKeepEvents(Ptr32 launch, int32_t difference, bool notify) {
  int32_t number = 0;
  Ptr32 played = LaunchPlayedSequence(launch, &number);
  if (!played || number <= 0) return 0;
  ValueChangeState& s = ChangeState();
  SongListId list = s.list;
  int32_t item = s.item;
  // Inside a value change the Launch is found again in the list being
  // changed; called on its own (placement, sizes) no list is named, and
  // the Launch keeps its address: moving events changes no sizes.
  Ptr32 events = item >= 0 ? ItemEventList(list, item) : 0;
  CellSpan span = events ? ListSpan(events) : CellSpan{};
  bool inList = events && span.Holds(launch);
  uint32_t offset = inList ? launch - events : 0;

  // The played sequence's events move back by the difference, as far as
  // they can; the Launch then moves by what they moved.
  ValueChangeState saved = s;
  int32_t d = 0;
  {
    // ChangeSeqEvents works on selected events, so all of them are selected for the move. The
    // played sequence's earlier selection is lost.
    SelectAll(SeqEvents(number));
    // Stands in when ChangeEventValues returns before its first pass, for example without an event
    // list; the Launch then moves the full distance.
    s.difference = SaturateToInt32(-int64_t{difference} * 256);
    ChangeSeqEvents(number, kValuePosition, -difference);
    // Must be read before the saved state comes back. For a difference of +10 the events are asked
    // to move by -10 ticks; if the retries settle on -4, d is -1024 and the Launch moves 4 ticks
    // later.
    d = s.difference;
    DeselectAll(SeqEvents(number));
  }
  s = saved;

  if (inList) {
    events = ItemEventList(list, item);
    if (!events) return 1;
    launch = events + offset;
  }
  EventCellRef e(launch);
  uint32_t word = e.Word();
  int64_t wanted = s.absolute ? -int64_t{d} : int64_t{word & ~0xFFu} - d;
  constexpr int64_t kLowest = 0xFF00;
  constexpr int64_t kHighest = 0x7F000000;
  if (wanted < kLowest || wanted > kHighest) {
    int64_t bound = wanted < kLowest ? kLowest : kHighest;
    if (!s.clamp) {
      // The correction in the ticks of the outer change, rounded to keep it
      // inside the bound.
      int64_t over = bound - wanted;
      // Rounded away from zero: an excess of 300 gives 2 ticks, since 1 tick would leave the
      // Launch 44 units outside.
      FailChange(launch, over > 0 ? (over + 255) / 256 : -((-over + 255) / 256));
      return 1;
    }
    wanted = bound;
  }
  e.SetWord((static_cast<uint32_t>(wanted) & 0x7FFFFF00u) | (word & 0xFFu));
  SetCompileNeeded(1);
  // Looked up again, as the pointer from the start may be stale after the nested change.
  played = GetSeqPtr(number);
  if (played) {
    SequenceRef seq(played);
    // Length and start change by opposite amounts, so the sequence's end stays: with d = -1024 it
    // starts 1024 later and is 1024 shorter.
    seq.SetLength(SaturateToInt32(int64_t{seq.Length()} + d));
    seq.SetAbsoluteStart(SaturateToInt32(int64_t{seq.AbsoluteStart()} - d));
  }
  if (notify) {
    PostCurWindowNotice(CN_SEQUENCE_CONTENT, number);
    DrainChangesIfQueueFull();
  }
  return 0;
}

}  // namespace orvandel
