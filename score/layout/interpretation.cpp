/*
 * Turns one staff's events into its display list, slot by slot, resuming from a checkpoint where
 * there is one. InterpretStaff selects the staff and has BeginInterpretation set up the shared
 * state. Its loop then gathers the events near the slot, settles the next slot, writes signatures
 * and a chord or rest, and moves beats, bars and signatures on. The helpers pass data through that
 * state and the current staff, so their order matters. A pass ends at the staff's end or, once its
 * goal or budget is reached, at a checkpoint. StaffStateAt walks a list to find the state at a
 * position.
 */
#include "score/layout/interpretation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/interpretation_state.h"
#include "score/layout/staff_line_record.h"
#include "score/model/clef_table.h"
#include "score/model/display_list_digests.h"
#include "score/model/display_quantize.h"
#include "score/model/global_format.h"
#include "score/model/key_naming.h"
#include "score/model/score_scale.h"
#include "song/event_cells.h"
#include "song/signature_events.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

// The one state of the pass in progress: BeginInterpretation resets it, and StaffStateAt
// overwrites its signature part.
InterpretationState state;
// Byte offsets into the display list, filled by the latest StaffStateAt call.
StaffStateOffsets lastOffsets;

constexpr uint8_t kMetaText = 60;
constexpr uint8_t kMetaLyric = 61;
constexpr uint8_t kMetaLine = 64;
constexpr uint8_t kMetaWedge = 65;
constexpr uint8_t kMetaClefChange = 80;
constexpr uint8_t kSustainController = 64;

constexpr uint8_t kSymbolPriorities[36] = {18, 19, 20, 0,  1,  7,  12, 8,  6,  2,  11, 13,
                                           14, 15, 16, 17, 5,  4,  12, 18, 19, 20, 21, 21,
                                           9,  22, 22, 22, 22, 22, 22, 22, 22, 10, 3,  2};

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn negative.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Bytes from the staff's first event, the form in which the read and scan offsets and the objects'
// event fields are kept.
int32_t EventOffset(Ptr32 cell) { return static_cast<int32_t>(cell - CurrentStaff().firstEvent); }
int32_t WindowPosition(Ptr32 cell) { return PositionOfWord(CellWord(cell)) + CurrentStaff().eventToWindow; }
// Answers -1 for no event and for one in front of the signature list's first.
int32_t SignatureOffset(Ptr32 event) {
  const Ptr32 first = CurrentStaff().signatureFirst;
  return event && first && event >= first ? static_cast<int32_t>(event - first) : -1;
}
// Song position to window position. "No change" becomes kFar, which compares later than the slots
// of a staff, and a position before the window becomes 0.
int32_t FromSignature(int32_t songPosition) {
  if (songPosition >= kNoChange) return kFar;
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{songPosition} - CurrentStaff().signatureToWindow, 0, kFar));
}

// The staff's own key from a signature state: the key with its naming
// bits (minor forms; the event's 0x40 bit: no double accidentals).
int SignatureKey(const SignatureState& sig) {
  int key = sig.key;
  if (sig.keyMinor) key |= kKeyMinorNaming;
  if (sig.keySignature && (Data1OfWord(CellData(sig.keySignature)) & 0x40)) key |= kKeyNoDoubleAccidentals;
  return key;
}

// Fills the signature state for a window position and the bar values
// derived from it; a damaged signature (bar below a 32nd note) reads as
// 4/4.
int FillSignature(int32_t position) {
  // Answers the bits of GetSignatureState, from which BeginInterpretation decides what to draw at
  // its first slot.
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  const int bits = GetSignatureState(position - st.eventToWindow, st.sequence, s.sig);
  s.numerator = s.sig.numerator;
  s.code = s.sig.code;
  s.barLength = s.sig.barLength;
  s.signatureBeat = s.sig.beatLength;
  s.scoreBeat = s.sig.beatGroupLength;
  // Bar length and score beat are divisors in BarNumberAt and SetBarsFrom, so zero or negative
  // values must not get past this point.
  if (s.barLength < k32nd || s.signatureBeat <= 0 || s.scoreBeat <= 0) {
    s.numerator = 4;
    s.code = 2;
    s.barLength = kWhole;
    s.signatureBeat = kQuarter;
    s.scoreBeat = kQuarter;
    // Its bar index counts bars of its own length: the bars are counted
    // from the signature instead.
    s.sig.barIndex = 0;
  }
  s.signatureStart = s.sig.start + st.eventToWindow;
  s.nextSignatureChange = FromSignature(s.sig.nextEvent);
  // A change that is not ahead of the position would make the main loop refill the signature at
  // every slot, so it counts as none.
  if (s.nextSignatureChange <= position) s.nextSignatureChange = kFar;
  return bits;
}

// Bars are numbered from 1. With the signature at 0, a bar length of 1920 and a bar index of 4,
// the bar starting at 5760 is 3 + 4 + 1 = 8.
int BarNumberAt(int32_t barStart) {
  const InterpretationState& s = state;
  const int64_t bars = (int64_t{barStart} - s.signatureStart) / s.barLength;
  return static_cast<int>(std::clamp<int64_t>(bars + s.sig.barIndex + 1, INT16_MIN, INT16_MAX));
}

// Appends an object and fills its common header. When the list gives no room the reference has
// address 0, so callers must test Address() before writing further fields.
DisplayObjectRef Append(uint16_t size, uint8_t kind, uint8_t flags, int32_t position) {
  const Ptr32 at = AppendDisplayObject(size);
  DisplayObjectRef o(at);
  if (at) {
    o.SetKind(kind);
    o.SetFlags(flags);
    o.SetPosition(position);
  }
  return o;
}

void WriteBarNumber() {
  DisplayObjectRef o = Append(kBarNumberObjectSize, kObjectBarNumber, kObjectAtBarStart, state.barStart);
  if (o.Address()) o.SetBarNumber(static_cast<int16_t>(BarNumberAt(state.barStart)));
}

void WriteRepeatEnding() {
  const SignatureState& sig = state.sig;
  if (!sig.repeatEndingEvent) return;
  const int32_t at = FromSignature(sig.repeatEndingPosition);
  DisplayObjectRef o = Append(kRepeatEndingObjectSize, kObjectRepeatEnding, kObjectExtends, at);
  if (!o.Address()) return;
  const CellSpan span = ListSpan(sig.repeatEndingEvent);
  const Ptr32 next = sig.repeatEndingEvent + kEventCellSize;
  int32_t length = 0;
  // The length stands in the continuation cell right behind the event; without one the ending has
  // length 0 and ends where it starts.
  if (span.Holds(next) && IsContinuationWord(CellWord(next))) length = NoteLengthOfCell(CellWord(next));
  o.SetEndPosition(static_cast<int32_t>(std::min<int64_t>(int64_t{at} + length, kFar)));
  o.SetRepeatEndingEvent(SignatureOffset(sig.repeatEndingEvent));
}

// Keeps the digest of the events read since the newest checkpoint (or the
// first event) up to `endOffset` under the object at `objectOffset`.
void RecordStretch(uint32_t objectOffset, uint32_t endOffset) {
  const InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  uint32_t from = 0;
  if (s.newestCheckpoint >= 0)
    from = static_cast<uint32_t>(std::max(DisplayObjectRef(DisplayListAt(static_cast<uint32_t>(s.newestCheckpoint))).CheckpointEvent(), 0));
  // Both ends of the stretch are cut to the bytes between the first event and the span's end, so a
  // damaged checkpoint offset cannot lead the digest beyond the events.
  const uint32_t limit = st.span.end > st.firstEvent ? st.span.end - st.firstEvent : 0;
  RecordStretchDigest(st.list, objectOffset,
                      DigestEventBytes(st.firstEvent + std::min(from, limit), st.firstEvent + std::min(endOffset, limit)));
}

// Stores what a later pass needs to resume here: slot, read offset, clef and key. Carried notes
// and beam state are not stored, so the caller writes one only when there are none.
void WriteCheckpoint() {
  InterpretationState& s = state;
  DisplayObjectRef o = Append(kCheckpointObjectSize, kObjectCheckpoint, kObjectAtBarStart, s.slot);
  if (!o.Address()) return;
  o.SetCheckpointEvent(static_cast<int32_t>(s.readOffset));
  o.SetCheckpointClef(CurrentClefState().clef);
  // While a key change is waiting to be written the key before it is kept, since a resumed pass
  // sets this key first and then the new one.
  o.SetCheckpointKey(static_cast<uint8_t>((s.pending & kPendingKey) ? s.previousKey : s.key));
  o.SetCheckpointLink(0);
  const int32_t here = static_cast<int32_t>(DisplayListOffsetOf(o.Address()));
  // Must come before newestCheckpoint moves on, because the stretch starts at the event offset of
  // the previous checkpoint.
  RecordStretch(static_cast<uint32_t>(here), s.readOffset);
  // Links hold the distance to the next checkpoint: from 100 to one at 900 it is 800. The newest
  // has 0, or -1 once the staff's end has been written.
  if (s.newestCheckpoint >= 0) DisplayObjectRef(DisplayListAt(static_cast<uint32_t>(s.newestCheckpoint))).SetCheckpointLink(here - s.newestCheckpoint);
  s.newestCheckpoint = here;
}

// The attribute cells behind a note's length cell.
struct NoteAttributes {
  uint8_t naming = 0;
  uint8_t accidentalSpace = 0;
  uint8_t headKind = 0;
  int16_t displacement = 0;
  int8_t sizeChange = 0;
  uint8_t stemMode = 0, beamState = 0, switches = 0;
  // Tell a missing attribute cell from one whose values are 0; only a cell that is there overrides
  // the slot's settings.
  bool has81 = false, has82 = false, has83 = false;
};

// Reads the continuation cells behind a note: the first is taken as its length cell, the following
// ones as attributes. Attached symbols do not go into the attributes but straight into the shared
// state.
void ReadNote(Ptr32 cell, NoteAttributes* attributes, int32_t* length, bool* placeholder, bool* hasLength) {
  const CellSpan& span = CurrentStaff().span;
  Ptr32 c = cell + kEventCellSize;
  *hasLength = false;
  *placeholder = false;
  *length = 0;
  if (span.Holds(c) && IsContinuationWord(CellWord(c))) {
    *hasLength = true;
    *length = NoteLengthOfCell(CellWord(c));
    *placeholder = (CellWord(c) & 0xFF) == kSkippedNoteMark;
    c += kEventCellSize;
  }
  InterpretationState& s = state;
  // At most 64 attribute cells are read, which bounds the work on a damaged list.
  for (int guard = 0; guard < 64 && span.Holds(c) && IsContinuationWord(CellWord(c)); ++guard, c += kEventCellSize) {
    EventCellRef a(c);
    // Bit 0x40 does not count for the kind: 0xC1 is handled as 0x81.
    const uint8_t kind = static_cast<uint8_t>(a.KindByte() & ~0x40);
    switch (kind) {
      case 0x81:
        attributes->has81 = true;
        attributes->stemMode = a.Byte(2);
        attributes->beamState = a.Byte(5);
        attributes->switches = a.Byte(4);
        break;
      case 0x82:
        attributes->has82 = true;
        attributes->naming = a.Byte(0);
        attributes->accidentalSpace = a.Byte(1);
        attributes->headKind = static_cast<uint8_t>(a.Byte(2) & 0x7F);
        break;
      case 0x83:
        attributes->has83 = true;
        attributes->displacement = static_cast<int16_t>(a.Half(0));
        // The byte is read as signed and held within 16 steps either way.
        attributes->sizeChange = static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(a.Byte(2)), -16, 16));
        break;
      case 0x85:
        // Once the table is full further symbols are dropped, whatever their priority.
        if (s.symbolCount < kMaxAttachedSymbols) {
          const int priority = AttachedSymbolPriority(static_cast<int16_t>(a.Half(0)));
          int at = s.symbolCount;
          // Insertion from the back keeps the highest priority first: 12 added to 20 and 5 gives
          // 20, 12, 5. Equal priorities stay in the order read, because only strictly lower ones
          // move up.
          while (at > 0 && s.symbols[at - 1].priority < priority) {
            s.symbols[at] = s.symbols[at - 1];
            --at;
          }
          s.symbols[at] = SymbolEntry{static_cast<uint8_t>(priority), EventOffset(cell), static_cast<int16_t>(c - cell)};
          ++s.symbolCount;
        }
        break;
      default:
        break;
    }
  }
}

// The end of a note without a length cell: its note-off a little way on,
// else a sixteenth note.
int32_t NoteOffEnd(Ptr32 cell, int32_t at) {
  const CellSpan& span = CurrentStaff().span;
  const uint32_t word = CellWord(cell);
  const int pitch = Data1OfWord(CellData(cell));
  Ptr32 c = NextEvent(span, cell);
  // The search gives up after 256 events, so a note without its note-off costs a bounded scan and
  // gets the default length.
  for (int guard = 0; guard < 256 && !IsListEnd(span, c); ++guard, c = NextEvent(span, c)) {
    const uint32_t w = CellWord(c);
    // A note-on with velocity 0 counts as a note-off, as is usual in MIDI. Channel and pitch must
    // both match the note's.
    const bool off = (w & 0xF0) == 0x80 || ((w & 0xF0) == 0x90 && Data2OfWord(CellData(c)) == 0);
    if (off && (w & 0x0F) == (word & 0x0F) && Data1OfWord(CellData(c)) == pitch) return WindowPosition(c);
  }
  return static_cast<int32_t>(std::min<int64_t>(int64_t{at} + kDefaultNoteLength, kFar));
}

// Puts a note into the chord, which is kept in ascending order of code with each code once. A rest
// placeholder has code -1 and stands only in a chord that holds nothing else.
void AddChordNote(const ChordEntry& entry) {
  InterpretationState& s = state;
  if (entry.code >= 0) {
    // A real note replaces a rest placeholder of the slot.
    int keep = 0;
    for (int i = 0; i < s.chordCount; ++i)
      if (s.chord[i].code >= 0) s.chord[keep++] = s.chord[i];
    s.chordCount = keep;
  } else if (s.chordCount > 0) {
    // A placeholder adds nothing to a slot that already has an entry, real or not.
    return;
  }
  int at = 0;
  while (at < s.chordCount && s.chord[at].code < entry.code) ++at;
  // The same code again merges: the later end wins, so ends 480 and 960 give 960. The tie mark in
  // bit 0x80 is cleared because the note is struck anew, and the entry now points to the new
  // event.
  if (at < s.chordCount && s.chord[at].code == entry.code) {
    s.chord[at].end = std::max(s.chord[at].end, entry.end);
    s.chord[at].head &= 0x7F;
    s.chord[at].offset = entry.offset;
    return;
  }
  // A full chord drops the note. Merging comes first, so a code already there is still updated.
  if (s.chordCount >= kChordBufferSize) return;
  for (int i = s.chordCount; i > at; --i) s.chord[i] = s.chord[i - 1];
  s.chord[at] = entry;
  ++s.chordCount;
}

// Reads one note into the slot's chord. The flag behind first is true until the slot's first note
// has been met; that note resets the settings left over from the slot before.
void GatherNote(Ptr32 cell, int32_t at, bool* first) {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  NoteAttributes attributes;
  int32_t length = 0;
  bool placeholder = false, hasLength = false;
  const int symbolsBefore = s.symbolCount;
  ReadNote(cell, &attributes, &length, &placeholder, &hasLength);
  if (placeholder && s.chordCount > 0 && !*first) {
    s.symbolCount = symbolsBefore;
    return;
  }
  if (*first) {
    *first = false;
    // The staff's own stem mode is the default; a 0x81 cell with a nonzero stem mode overrides it
    // below.
    s.stemMode = st.stemBeamTuplet & 0x03;
    // A placeholder leaves the beam state of the notes before it untouched.
    if (!placeholder) s.beamState = 0;
    s.accidentalSpace = 0;
    s.displacement = 0;
    // No overlap: the notes carried over give way to the new slot's.
    if (s.noOverlap) {
      // With the carried notes gone the earliest end must start over too, or an end that no longer
      // belongs to the chord would still count.
      s.chordCount = 0;
      s.earliestEnd = kFar;
    }
  }
  if (attributes.has81) {
    // A stem mode or beam state of 0 in the cell means no override.
    if (attributes.stemMode) s.stemMode = attributes.stemMode & 3;
    if (attributes.beamState) s.beamState = attributes.beamState;
    // Each setting has one bit to turn it on and one to turn it off. If both are set, off wins
    // because it is tested second.
    if (attributes.switches & 0x01) s.syncopation = true;
    if (attributes.switches & 0x02) s.syncopation = false;
    if (attributes.switches & 0x10) s.interpretation = true;
    if (attributes.switches & 0x20) s.interpretation = false;
  }
  if (attributes.has82) s.accidentalSpace = attributes.accidentalSpace;
  // The displacement is given in sixteenths of a staff space: 8 at a staff space of 32 gives 16.
  // It is limited to 1024 either way.
  if (attributes.has83)
    s.displacement = Clamp16(std::clamp<int64_t>(int64_t{attributes.displacement} * st.staffSpace / 16, -1024, 1024));
  ChordEntry entry;
  entry.end = hasLength ? static_cast<int32_t>(std::min<int64_t>(int64_t{at} + length, kFar)) : NoteOffEnd(cell, at);
  entry.offset = EventOffset(cell);
  entry.headKind = attributes.headKind;
  entry.sizeChange = attributes.sizeChange;
  if (placeholder) {
    entry.code = -1;
  } else {
    // Transposition can push a pitch out of the MIDI range, so it is held within 0 to 127 before
    // naming.
    const int pitch = std::clamp(int{Data1OfWord(CellData(cell))} + st.transposition, 0, 127);
    const int choice = attributes.naming & 0x07;
    // The code carries the diatonic step above its low byte and naming bits within it. Bits 0x10
    // and 0x20 of the attribute travel along for EmitChordOrRest, which uses them to show or to
    // hide the accidental.
    entry.code = NamePitch(-1, 0, pitch, choice) | (attributes.naming & 0x38);
  }
  AddChordNote(entry);
  s.earliestEnd = std::min(s.earliestEnd, entry.end);
}

void GatherLyric(Ptr32 cell) {
  InterpretationState& s = state;
  const CellSpan& span = CurrentStaff().span;
  const Ptr32 c1 = cell + kEventCellSize, c2 = c1 + kEventCellSize, c3 = c2 + kEventCellSize;
  // The three cells behind the event are needed; a lyric cut short by the end of the list reserves
  // no space.
  if (!span.Holds(c3)) return;
  const int64_t l = static_cast<int16_t>(EventCellRef(c3).Half(0)) / 2;
  const int64_t h = static_cast<int16_t>(EventCellRef(c1).Half(0));
  const int a = EventCellRef(c2).Byte(3) & 3;
  // Computes how far the text reaches to each side of the slot. With half width 20 and offset 0,
  // alignment 0 gives m = 20, so 0 to the left and 40 to the right; alignment 2 gives 40 and 0;
  // the others give 20 and 20.
  int64_t m = h * CurrentStaff().staffSpace / 16;
  if (a == 0) m += l;
  if (a == 2) m -= l;
  // Several lyrics in a slot keep the widest reach on each side, which EmitChordOrRest then takes
  // as the least space around the chord.
  s.lyricLeft = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(s.lyricLeft, l - m), 0, INT16_MAX));
  s.lyricRight = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(s.lyricRight, l + m), 0, INT16_MAX));
}

void GatherMeta(Ptr32 cell, int32_t at) {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  const uint8_t kind = static_cast<uint8_t>(Data1OfWord(CellData(cell)) & 0x7F);
  const bool ownStaff = static_cast<int>(CellStatus(cell) & 0x0F) == st.staffIndex;
  const bool newStave = (st.staveFlags & 0x04) != 0;
  // An event up to half a grid step after the slot still belongs to it, so its object is placed no
  // later than the slot.
  const int32_t position = std::min(at, s.slot);
  // Lyrics are handled before the staff test, so they are taken whatever staff number the status
  // nibble holds.
  if (kind == kMetaLyric) {
    DisplayObjectRef o = Append(kTextObjectSize, kObjectText, 0, position);
    if (o.Address()) o.SetEventOffset(EventOffset(cell));
    GatherLyric(cell);
    return;
  }
  if (!ownStaff) return;
  if (kind == kMetaClefChange) {
    // The change is only noted here and written by EmitPendingSignatures. A second one in the same
    // slot replaces the first, and drum clefs and those above ignore changes.
    if (st.clef < kFirstDrumClef) {
      s.pending |= kPendingClef;
      s.pendingClef = std::clamp<int>(Data2OfWord(CellData(cell)), 0, kClefCount - 1);
      s.pendingClefEvent = EventOffset(cell);
      s.pendingClefPosition = at;
    }
    return;
  }
  if (!newStave) return;
  if (kind == kMetaText) {
    DisplayObjectRef o = Append(kTextObjectSize, kObjectText, 0, position);
    if (o.Address()) o.SetEventOffset(EventOffset(cell));
  } else if (kind == kMetaLine || kind == kMetaWedge) {
    DisplayObjectRef o = Append(kTwoPointObjectSize, kObjectTwoPoint, kObjectExtends, position);
    if (!o.Address()) return;
    const Ptr32 next = cell + kEventCellSize;
    int32_t length = 0;
    if (st.span.Holds(next) && IsContinuationWord(CellWord(next))) length = NoteLengthOfCell(CellWord(next));
    // The end is counted from the event's own position, not from the slot its start may have been
    // pulled to.
    o.SetEndPosition(static_cast<int32_t>(std::min<int64_t>(int64_t{at} + length, kFar)));
    o.SetTwoPointEvent(EventOffset(cell));
  } else if (kind == 62 || kind == 63 || kind == 66 || kind == 67 || kind == 74 || kind == 78) {
    DisplayObjectRef o = Append(kSymbolObjectSize, kObjectSymbol, 0, position);
    if (o.Address()) o.SetEventOffset(EventOffset(cell));
  }
}

// The start of the next note of the staff at or after the read position;
// the search resumes where it stood, so the events are read once.
void FindNextNoteStart() {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  // A note found earlier stays the answer until the reading has passed it.
  if (s.scanFound >= 0 && static_cast<uint32_t>(s.scanFound) >= s.readOffset) return;
  s.scanFound = -1;
  s.nextNoteStart = kFar;
  // Starting at the later of the two offsets skips both events already read and events already
  // searched.
  Ptr32 c = st.firstEvent + std::max(s.scanOffset, s.readOffset);
  for (; !IsListEnd(st.span, c); c = NextEvent(st.span, c)) {
    if (IsCurrentStaffNote(c)) {
      s.scanFound = EventOffset(c);
      s.nextNoteStart = WindowPosition(c);
      break;
    }
  }
  // With no note left the scan offset rests at the list's end and the next start stays kFar, so
  // later calls finish at once.
  s.scanOffset = static_cast<uint32_t>(EventOffset(c));
}

// Reads the events belonging to the current slot into the state and writes the objects of its
// texts and symbols, which thus stand in the list before the slot's chord.
void GatherSlot() {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  const DisplayGrids& g = s.grids;
  // The switches start from the display grids at every slot; a note's 0x81 cell overrides them for
  // that slot only.
  s.interpretation = g.interpretation;
  s.noOverlap = g.noOverlap;
  s.syncopation = g.syncopation;
  s.maxDots = g.maxDots;
  s.lyricLeft = s.lyricRight = 0;
  // Events go to the slot they are nearest to: with a half grid of 60, slot 480 takes events up to
  // 539, and 540 is left for a later slot. Stopping at the first event beyond relies on the events
  // being in time order.
  const int64_t limit = int64_t{s.slot} + s.halfGrid;
  bool first = true;
  Ptr32 c = st.firstEvent + s.readOffset;
  for (; !IsListEnd(st.span, c); c = NextEvent(st.span, c)) {
    const int32_t at = WindowPosition(c);
    if (at >= limit) break;
    const uint32_t word = CellWord(c);
    const uint8_t kind = word & 0xF0;
    if (IsCurrentStaffNote(c)) {
      GatherNote(c, at, &first);
    } else if (kind == 0x70) {
      GatherMeta(c, at);
    } else if (kind == 0xB0 && Data1OfWord(CellData(c)) == kSustainController && st.staveLowestPitch == 0 &&
               (st.channelMask & (1u << (word & 0x0F))) != 0) {
      // Pedal events are taken only by a stave whose lowest pitch is 0 and only on channels in the
      // staff's mask; staves with a higher lowest pitch leave them out.
      DisplayObjectRef o = Append(kSymbolObjectSize, kObjectSymbol, 0, std::min(at, s.slot));
      if (o.Address()) o.SetEventOffset(EventOffset(c));
    }
  }
  // Set before the search for the next note, which must not find a note this slot has just taken.
  s.readOffset = static_cast<uint32_t>(EventOffset(c));
  FindNextNoteStart();
}

// Writes the waiting symbols in their fixed order: bar line, clef, key, time. x adds up the
// widths: with a staff space of 32, a bar line of 108 puts the clef at 108, and the clef's 128 put
// the key at 236 + 16 = 252.
void EmitPendingSignatures() {
  InterpretationState& s = state;
  const int sp = CurrentStaff().staffSpace;
  int x = 0;
  if (s.pending & kPendingBarLine) {
    int first = 0, second = 0, total = 0;
    // A kind without a case leaves the widths at 0: its object is still written, but it moves
    // nothing to the right.
    switch (s.sig.barLineKind) {
      case 1: first = second = total = 36; break;
      case 2: second = total = 108; break;
      case 4: first = 108; second = 36; total = 108; break;
      case 6: first = second = 108; total = 192; break;
      case 8: second = total = 60; break;
      default: break;
    }
    DisplayObjectRef o = Append(kBarLineObjectSize, kObjectBarLine, kObjectAtBarStart, s.slot);
    if (o.Address()) {
      o.SetBarWidths(Clamp16(first), Clamp16(second), Clamp16(total));
      // The bar line carries the bar number itself, which is why InterpretStaff writes no number
      // object while one is waiting. Away from a bar's start the number is -1.
      o.SetBarLineNumber(static_cast<int16_t>(s.slot == s.barStart ? BarNumberAt(s.barStart) : -1));
      o.SetBarLineEvent(SignatureOffset(s.sig.barLineEvent));
    }
    x += total;
  }
  if (s.pending & kPendingClef) {
    // The clef is put in force first, since the object takes its number from the current clef
    // state.
    SetClef(s.pendingClef);
    // A clef from an event may stand before the slot, where the event is; the staff's own clef,
    // with event -1, stands at the slot.
    const int32_t at = s.pendingClefEvent >= 0 ? std::min(s.pendingClefPosition, s.slot) : s.slot;
    DisplayObjectRef o = Append(kClefObjectSize, kObjectClef, kObjectSignature, at);
    if (o.Address()) {
      o.SetXOffset(Clamp16(x));
      o.SetWidth(Clamp16(4 * sp));
      o.SetClefNumber(CurrentClefState().clef);
      o.SetClefEvent(s.pendingClefEvent);
    }
    x += 4 * sp;
    s.pendingClefEvent = -1;
  }
  if ((s.pending & kPendingKey) && CurrentStaff().clef < kFirstDrumClef) {
    DisplayObjectRef o = Append(kKeyObjectSize, kObjectKey, kObjectSignature, s.slot);
    if (o.Address()) {
      o.SetXOffset(Clamp16(x + sp / 2));
      o.SetPreviousKey(static_cast<uint8_t>(s.previousKey));
      o.SetNewKey(static_cast<uint8_t>(s.key));
      o.SetKeyEvent(SignatureOffset(s.sig.keySignature));
      o.SetKeyExactlyHere(s.sig.keySignature && FromSignature(s.sig.keyPosition) == s.slot ? 1 : 0);
      // Needs the previous and new key already stored in the object, as it reads both from there.
      KeySignatureWidths(o);
      x += std::max(o.Width(), o.WidthWithNaturals());
    }
  }
  if (s.pending & kPendingTime) {
    DisplayObjectRef o = Append(kTimeObjectSize, kObjectTime, kObjectSignature, s.slot);
    if (o.Address()) {
      const int width = TimeSignatureWidth(s.sig.timeSignature);
      o.SetXOffset(Clamp16(x + sp / 2));
      o.SetWidth(Clamp16(width));
      o.SetTimeEvent(SignatureOffset(s.sig.timeSignature));
      o.SetTimeExactlyHere(s.signatureStart == s.slot ? 1 : 0);
      x += width;
    }
  }
}

// Kind 0 chooses the head by note value: 80 and above gives 0, 72 to 79 gives 1, lower values give
// 2. From 72 on the explicit kinds 12 and 16 turn into 18 and 17; the rest stay as they are.
uint8_t HeadKindFor(uint8_t kind, uint8_t value) {
  if (kind == 0) return value >= 80 ? 0 : value >= 72 ? 1 : 2;
  if (value >= 72 && kind == 12) return static_cast<uint8_t>(kind + 6);
  if (value >= 72 && kind == 16) return static_cast<uint8_t>(kind + 1);
  return kind;
}

// Writes the slot's chord, or a rest when it holds no real note. It needs the next slot settled,
// because reaching the bar's end widens the space after. The spaces it leaves in the state are
// what the main loop adds to the amount spent.
void EmitChordOrRest() {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  const GlobalFormatRef format = WorkingFormat();
  const int sp = st.staffSpace;
  // The basic space is one and a half staff spaces: 48 at a staff space of 32.
  const int f = sp * 3 / 2;
  const bool barStart = s.slot == s.barStart;
  // A bar start overrides nextFlags, which marks the start of a run at the first slot and is plain
  // afterwards.
  const uint8_t flags = barStart ? kSlotFlagsBarStart : s.nextFlags;
  if (s.tupletFirstSlot) {
    // Cleared even if the append fails, so a tuplet gets at most one object, placed ahead of its
    // first chord or rest.
    s.tupletFirstSlot = false;
    DisplayObjectRef t = Append(kTupletObjectSize, kObjectTuplet, 0, s.slot);
    if (t.Address()) {
      t.SetEndPosition(s.tupletEnd);
      t.SetTupletCount(3);
      t.SetTupletNormal(2);
      t.SetTupletBracket(s.tupletBracket);
      t.SetTupletEvent(s.tupletEvent);
    }
  }
  if (!ChordHasNotes()) {
    int before = barStart ? f / 2 : 0;
    int after = s.nextSlot == s.barEnd ? 2 * f : f;
    const int dots = s.valueCode & 7;
    // The low three bits of the value count the dots. At f = 48 and a format value of 5 the first
    // dot adds 48 * 8 / 16 = 24; further dots use the second format value.
    if (dots >= 1) after += f * (format.Extended(0) + 3) / 16;
    if (dots > 1) after += f * (format.Extended(1) + 4) * (dots - 1) / 16;
    // A rest ends the open beam group, and this has to happen before the rest's own object is
    // appended.
    BeamGroup(kBeamClose, 0);
    s.spaceBefore = Clamp16(before);
    s.spaceAfter = Clamp16(after);
    DisplayObjectRef o = Append(kRestObjectSize, kObjectRest, flags, s.slot);
    if (o.Address()) {
      o.SetSpaceBefore(s.spaceBefore);
      o.SetSpaceAfter(s.spaceAfter);
      o.SetRestValue(s.valueCode);
    }
    return;
  }
  int notes = 0;
  for (int i = 0; i < s.chordCount; ++i) notes += s.chord[i].code >= 0 ? 1 : 0;
  const int symbols = std::min(s.symbolCount, kMaxAttachedSymbols);
  // The record is sized here for exactly the notes and symbols filled in below; the count of notes
  // must follow the same test as the loop that writes them.
  const uint32_t size = kChordObjectSize + kChordNoteSize * static_cast<uint32_t>(notes) + kChordSymbolSize * static_cast<uint32_t>(symbols);
  int before = barStart ? f / 2 : 0;
  int after = f + (s.nextSlot == s.barEnd ? sp : 0);
  // Displacement moves space from one side to the other: 8 turns 24 and 48 into 16 and 56. Neither
  // side then falls below 0 or below the reach of a lyric.
  before -= s.displacement;
  after += s.displacement;
  before = std::max({before, 0, s.lyricLeft});
  after = std::max({after, 0, s.lyricRight});
  s.spaceBefore = Clamp16(before);
  s.spaceAfter = Clamp16(after);
  DisplayObjectRef o = Append(static_cast<uint16_t>(size), kObjectChord, flags, s.slot);
  if (!o.Address()) return;
  o.SetSpaceBefore(s.spaceBefore);
  o.SetSpaceAfter(s.spaceAfter);
  o.SetDisplacement(s.displacement);
  o.SetNoteCount(static_cast<uint8_t>(notes));
  o.SetChordValue(s.valueCode);
  o.SetStemFlags(static_cast<uint8_t>(s.stemMode));
  o.SetSymbolCount(static_cast<uint8_t>(symbols));
  const CurrentClef& clef = CurrentClefState();
  int n = 0;
  int largest = 0;
  for (int i = 0; i < s.chordCount; ++i) {
    const ChordEntry& e = s.chord[i];
    if (e.code < 0) continue;
    ChordNoteRef note = o.Note(n);
    note.SetEventOffset(e.offset);
    note.SetSizeChange(e.sizeChange);
    // Compared by magnitude with the sign kept: of 3 and -4 the chord reports -4.
    if (std::abs(e.sizeChange) > std::abs(largest)) largest = e.sizeChange;
    // Taking off the low byte leaves the step: code 0x2312 gives 35, and with a top step of 38 the
    // staff position is -3.
    const int step = (e.code - (e.code & 0xFF)) / 256;
    note.SetStaffPosition(static_cast<int8_t>(std::clamp(step - clef.topStep, -128, 127)));
    // A carried note keeps its tie mark: it is tied from the previous chord.
    note.SetHeadKind(static_cast<uint8_t>(HeadKindFor(e.headKind, s.valueCode) | (e.head & 0x80)));
    const uint8_t naming = static_cast<uint8_t>(e.code & 0xFF);
    // Only the low four naming bits go into the object; 0x10 and 0x20 merely steer whether the
    // accidental is shown.
    uint8_t accidental = static_cast<uint8_t>((naming & 0x07) | (naming & 0x08));
    // A tied note hides its accidental and does not record it as shown, so a later new note of
    // that pitch is still judged on its own.
    if (e.head & 0x80) {
      accidental |= kAccidentalHidden;
    } else {
      // An accidental is hidden when already shown, when bit 0x20 asks for it or under a drum
      // clef, but bit 0x10 forces it out in all three cases. One that is shown is recorded, so
      // repeats stay hidden until the bar accidentals are reset.
      const bool quiet = AccidentalAlreadyShown(e.code) || (naming & 0x20) || clef.clef >= kFirstDrumClef;
      if (quiet && !(naming & 0x10)) {
        accidental |= kAccidentalHidden;
      } else {
        RecordShownAccidental(e.code);
      }
    }
    note.SetAccidental(accidental);
    // The requested accidental space applies to the lowest note only, the first in ascending
    // order.
    note.SetAccidentalColumn(n == 0 ? s.accidentalSpace : 0);
    ++n;
  }
  o.SetLargestSizeChange(static_cast<int8_t>(largest));
  // Attached symbols in rising priority.
  for (int i = 0; i < symbols; ++i) {
    // The state holds the highest priority first, so the entries are read from the back.
    const SymbolEntry& e = s.symbols[symbols - 1 - i];
    o.Symbol(i).SetEventOffset(e.offset);
    o.Symbol(i).SetCellOffset(e.cell);
  }
  const uint32_t offset = DisplayListOffsetOf(o.Address());
  // Values from 64 up and stem mode 3 never join a beam: the open group is closed and the chord
  // gets its stem at once. Other chords are handed to the beam group.
  if (s.valueCode >= 64 || s.stemMode == 3) {
    BeamGroup(kBeamClose, 0);
    LayoutChordStem(offset, s.stemMode);
  } else {
    BeamGroup(kBeamAdd, offset);
  }
  // Stem and beam layout work on the record by its offset and may alter its spaces, so these are
  // read back for the budget.
  DisplayObjectRef laid(DisplayListAt(offset));
  s.spaceBefore = laid.SpaceBefore();
  s.spaceAfter = laid.SpaceAfter();
}

// The end of the tuplet test window for the slot.
int32_t TupletWindowEnd() {
  // The window depends on how well the slot is aligned. With quarter beats, a slot 64 units into a
  // whole note gets 64 units and one 32 units in gets 32, cut at the bar's end. Within a beat, 8
  // units in gives 8, cut at the beat's end.
  const InterpretationState& s = state;
  if (s.slot == s.barStart) return s.barEnd;
  if (s.slot == s.beatStart) {
    if (s.scoreBeat != kQuarter) return s.beatEnd;
    const int32_t k = ((s.slot - s.barStart) % kWhole) / kUnit128th;
    return static_cast<int32_t>(std::min<int64_t>(int64_t{s.slot} + AlignedSpanTable(k) * kUnit128th, s.barEnd));
  }
  const int32_t k = (s.slot - s.beatStart) / kUnit128th;
  return static_cast<int32_t>(std::min<int64_t>(int64_t{s.slot} + AlignedSpanTable(k) * kUnit128th, s.beatEnd));
}

// Sets bar and beat around a position. With the signature at 0, bars of 1920 and beats of 480,
// position 2500 gives the bar 1920 to 3840 and beat index 1, from 2400 to 2880.
void SetBarsFrom(int32_t start) {
  InterpretationState& s = state;
  const int64_t intoBars = (int64_t{start} - s.signatureStart) / s.barLength;
  s.barStart = static_cast<int32_t>(s.signatureStart + std::max<int64_t>(intoBars, 0) * s.barLength);
  // A position before the signature's start has no bar of its own, so the bar begins right at the
  // position.
  if (s.barStart > start) s.barStart = start;
  s.barEnd = s.barStart + s.barLength;
  s.beatStart = s.barStart + (start - s.barStart) / s.scoreBeat * s.scoreBeat;
  s.beatIndex = (s.beatStart - s.barStart) / s.scoreBeat;
  // The last beat is cut short when the bar is not a whole number of beats.
  s.beatEnd = std::min(s.beatStart + s.scoreBeat, s.barEnd);
}

// Prepares a pass on the current staff. It continues from the checkpoint found for the end
// position, dropping the objects behind it, or starts an empty list at the staff's start with the
// opening signatures waiting.
int32_t BeginInterpretation(int32_t endPosition) {
  InterpretationState& s = state;
  const CurrentStaffState& st = CurrentStaff();
  s = InterpretationState{};
  const Ptr32 checkpoint = FindCheckpointBefore(st.list, endPosition);
  bool fresh = true;
  if (checkpoint) {
    DisplayObjectRef cp(checkpoint);
    fresh = false;
    s.slot = cp.Position();
    SetClef(cp.CheckpointClef());
    SetKeyNaming(cp.CheckpointKey(), 0, (st.keyFlags & 1) != 0);
    s.readOffset = static_cast<uint32_t>(std::max(cp.CheckpointEvent(), 0));
    // A stored offset no longer inside the events is moved to their end, so nothing is read
    // instead of something beyond them.
    if (!st.span.Holds(st.firstEvent + s.readOffset)) s.readOffset = static_cast<uint32_t>(st.span.end - st.firstEvent);
    // This checkpoint becomes the newest again. Its successors are about to be overwritten, so its
    // link and the digests behind it have to go.
    cp.SetCheckpointLink(0);
    s.newestCheckpoint = static_cast<int32_t>(checkpoint - HandleData(st.list));
    ForgetDigestsBehind(st.list, static_cast<uint32_t>(s.newestCheckpoint));
    BeginDisplayListWrite(st.list, static_cast<uint32_t>(s.newestCheckpoint) + kCheckpointObjectSize);
  } else {
    s.slot = st.start;
    SetClef(st.clef);
    SetKeyNaming(7, 0, false);
    BeginDisplayListWrite(st.list, 0);
    ForgetDisplayListDigests(st.list);
    // Pitched clefs open with clef, key and time; drum clefs leave out the key; clefs from
    // kFirstNoClef on show the time alone.
    if (st.clef < kFirstDrumClef) {
      s.pending = kPendingClef | kPendingKey | kPendingTime;
    } else if (st.clef < kFirstNoClef) {
      s.pending = kPendingClef | kPendingTime;
    } else {
      s.pending = kPendingTime;
    }
    if (st.clef < kFirstNoClef) s.pendingClef = st.clef;
  }
  SetDisplayQuantize(DisplayQuantizeOf(st.sequence));
  s.grids = CurrentDisplayGrids();
  // Without a main grid a sixteenth note is used, so the gathering window does not shrink to
  // nothing.
  s.mainGrid = s.grids.main > 0 ? s.grids.main : kQuarter / 4;
  s.halfGrid = s.mainGrid / 2;

  const int bits = FillSignature(s.slot);
  if (bits & kAtTimeSignature) s.pending |= kPendingTime;
  s.key = TransposeKeySignature(SignatureKey(s.sig), st.staveTransposition);
  SetKeyNaming(s.key, 0, (st.keyFlags & 1) != 0);
  s.key = KeyNaming().key;
  s.previousKey = KeyNaming().previousKey;
  if (bits & kAtKeySignature) {
    s.pending |= kPendingKey;
    SignatureState before;
    // For a key change right at the slot the key before it is looked up a 32nd note earlier; the
    // widths and naturals of the key object depend on it.
    GetSignatureState(s.slot - k32nd - st.eventToWindow, st.sequence, before);
    s.previousKey = (st.keyFlags & 1) ? 7 : TransposeKeySignature(SignatureKey(before), st.staveTransposition);
  }
  if (bits & kAtBarLine) s.pending |= kPendingBarLine;
  // Only a fresh start writes it here. The main loop writes an ending ahead of the checkpoint at
  // the same slot, so a resumed list already holds it.
  if (fresh && st.staveIndex == 0 && s.sig.repeatEndingEvent && FromSignature(s.sig.repeatEndingPosition) == s.slot)
    WriteRepeatEnding();

  // Moves the slot down to a multiple of a 32nd note counted from the signature's start: with a
  // 32nd of 60 and a start of 0, 130 becomes 120.
  s.slot = static_cast<int32_t>(s.signatureStart + (int64_t{s.slot} - s.signatureStart) / k32nd * k32nd);
  SetBarsFrom(s.slot);
  s.nextFlags = kSlotFlagsRunStart;
  s.pendingClefEvent = -1;
  // Drops a beam group left from an earlier pass, whose chords belong to another stretch of list.
  BeamGroup(kBeamForget, 0);
  s.earliestEnd = s.nextNoteStart = kFar;
  s.tupletCount = 0;
  s.tupletEnd = 0;
  s.chordCount = s.symbolCount = 0;
  s.beamState = 0;
  s.stemMode = st.stemBeamTuplet & 0x03;
  s.accidentalSpace = 0;
  s.displacement = 0;
  s.staffEnd = st.end;
  s.scanOffset = s.readOffset;
  return static_cast<int32_t>(s.readOffset);
}

}  // namespace

InterpretationState& Interp() { return state; }

// The largest power of two, up to 128, that divides the index: 96 gives 32, 5 gives 1, 0 gives
// 128. Negative indexes count like positive ones.
int32_t AlignedSpanTable(int32_t index) {
  const int32_t j = (index < 0 ? -index : index) % 128;
  return j == 0 ? 128 : std::gcd(j, 128);
}

bool ChordHasNotes() {
  for (int i = 0; i < state.chordCount; ++i)
    if (state.chord[i].code >= 0) return true;
  return false;
}

bool ChordOnlyPlaceholder() { return state.chordCount > 0 && !ChordHasNotes(); }

// Symbol numbers outside the table get priority 0, so damaged events sort last instead of reading
// beyond it.
int AttachedSymbolPriority(int symbol) {
  return symbol >= 0 && symbol < static_cast<int>(sizeof kSymbolPriorities) ? kSymbolPriorities[symbol] : 0;
}

void BeginInterpretationRefresh() { ResetNextimAlert(); }

void KeySignatureWidths(DisplayObjectRef key) {
  const int sp = CurrentStaff().staffSpace;
  if (CurrentClefState().clef >= kFirstDrumClef) {
    key.SetWidth(0);
    key.SetWidthWithNaturals(0);
    return;
  }
  // The low four bits hold the key: 7 has no accidentals, each step above is a sharp and each
  // below a flat. The naming bits are masked off.
  const int next = key.NewKey() & 15, old = key.PreviousKey() & 15;
  // Counted in eighths of a staff space, 9 for a sharp, 8 for a flat and 4 for the margin. Two
  // sharps give 22, which is 88 at a staff space of 32.
  const int e = next > 7 ? (next - 7) * 9 + 4 : next < 7 ? (7 - next) * 8 + 4 : 0;
  int d = 0;
  // Naturals always appear on a change to the key without accidentals; on other changes option bit
  // 0x02 turns them off.
  const bool cancel = next == 7 || (WorkingFormat().NotationOptions() & 0x02) == 0;
  const int oldSharps = std::max(old - 7, 0), oldFlats = std::max(7 - old, 0);
  const int newSharps = std::max(next - 7, 0), newFlats = std::max(7 - next, 0);
  if (cancel && (oldSharps > newSharps || oldFlats > newFlats)) {
    // Only accidentals the old key had can be cancelled: from two sharps to two flats the keys
    // differ by 4, yet 2 naturals are drawn.
    const int naturals = std::min(std::abs(old - next), std::max(oldSharps, oldFlats));
    d = naturals * 8 + 4;
  }
  key.SetWidth(Clamp16(int64_t{e} * sp / 8));
  key.SetWidthWithNaturals(Clamp16(int64_t{d + e} * sp / 8));
}

// Takes the numerator, code and display flags from the signature in force, so the event passed
// should be that signature's. At a staff space of 32 the result is 0 when hidden, 144 for a
// numerator above 9 or a code above 3, otherwise 80.
int TimeSignatureWidth(Ptr32 timeSignature) {
  const int sp = CurrentStaff().staffSpace;
  const InterpretationState& s = state;
  const uint8_t flags = timeSignature ? s.sig.displayFlags : 0;
  if (flags & 0x01) return 0;
  if (flags & 0x02) return 5 * sp / 2;
  if (s.numerator > 9 || s.code > 3) return 9 * sp / 2;
  return 5 * sp / 2;
}

int32_t InterpretStaff(int staffIndex, int32_t endPosition, int pixelBudget) {
  int locked = 0;
  if (staffIndex >= 0) {
    locked = SelectStaffLocked(staffIndex);
    if (locked < 0) return kInterpretNoStaff;
    // A line without events to read (a folder, an alias, a style still to
    // come) gives nothing to interpret.
    if (!CurrentStaff().valid) {
      if (locked == 1) HUnlock(CurrentStaff().list);
      return kInterpretNoStaff;
    }
  } else {
    if (!CurrentStaff().valid || !IsValidHandle(CurrentStaff().list)) return kInterpretNoStaff;
    // 1 means this call locks the list and must unlock it on the way out; 2 means it was locked
    // already and stays so.
    locked = IsHandleLocked(CurrentStaff().list) ? 2 : 1;
    if (locked == 1) HLock(CurrentStaff().list);
  }
  const CurrentStaffState& st = CurrentStaff();
  if (endPosition > st.end) endPosition = st.end;
  BeginInterpretation(endPosition);
  InterpretationState& s = state;
  // Stored only now, because BeginInterpretation resets the whole state.
  s.endPosition = endPosition;
  // Pixels become units of 1024 to the inch, the measure of the spaces: 300 pixels at 75 per inch
  // give 4096.
  if (pixelBudget > 0) s.budget = int64_t{pixelBudget} * 1024 / std::max(ScoreScale().ppi, 1);
  if (s.slot == s.barStart && !(s.pending & kPendingBarLine)) WriteBarNumber();

  // Every slot advances, so the loop ends; the guard only bounds a
  // damaged list's worst case.
  while (s.stop < 2) {
    // a. The tuplet test.
    s.tupletWindowLimit = kFar;
    // No test is made while the slot is still inside the previous tuplet.
    if (s.slot >= s.tupletEnd) {
      if (TupletTest(s.slot, TupletWindowEnd()) == 1 && (s.beamState & 7) == 0) BeamGroup(kBeamClose, 0);
    }
    // b. The slot.
    GatherSlot();
    s.nextSlot = nextim();
    if (s.pending) EmitPendingSignatures();
    EmitChordOrRest();
    // c. On to the next slot.
    s.spent += s.spaceBefore + s.spaceAfter;
    // Kept so that a repeat ending lying between two slots is noticed when it is passed.
    s.previousSlot = s.slot;
    s.slot = s.nextSlot;
    CarryTies();
    // d, e. Budget and end.
    if (s.budget > 0 && s.spent >= s.budget && s.stop == 0) s.stop = 1;
    // The end position only asks for a stop, and the loop runs on to a checkpoint; the staff's end
    // closes the beam and stops at once.
    if (s.slot >= s.endPosition) {
      if (s.slot >= s.staffEnd) {
        BeamGroup(kBeamClose, 0);
        s.stop = 3;
      } else if (s.stop == 0) {
        s.stop = 1;
      }
    }
    // f. Signature boundaries.
    if (s.slot >= s.nextSignatureChange) {
      if (s.slot < s.staffEnd) {
        // Both change positions must be read before FillSignature replaces the signature they
        // belong to.
        const int32_t nextTime = FromSignature(s.sig.nextTimeChangeAbsolute);
        const int32_t nextKey = FromSignature(s.sig.nextKeyChangeAbsolute);
        if (s.slot >= nextTime) s.pending |= kPendingTime;
        if (s.slot >= nextKey) s.pending |= kPendingKey;
        FillSignature(s.slot);
        if (s.sig.barLineEvent && FromSignature(s.sig.barLinePosition) == s.slot) s.pending |= kPendingBarLine;
        if (s.pending & kPendingKey) {
          SetKeyNaming(TransposeKeySignature(SignatureKey(s.sig), st.staveTransposition), 0, (st.keyFlags & 1) != 0);
          s.key = KeyNaming().key;
          s.previousKey = KeyNaming().previousKey;
        }
      }
      if (st.staveIndex == 0 && s.sig.repeatEndingEvent) {
        const int32_t at = FromSignature(s.sig.repeatEndingPosition);
        // The crossing test catches an ending that falls between slots and writes it a single
        // time.
        if (s.previousSlot < at && s.slot >= at) WriteRepeatEnding();
      }
    }
    // g. Beats and bars.
    if (s.slot < s.barEnd && s.slot >= s.beatEnd) {
      int64_t end = s.beatEnd;
      // A long slot can pass several beats: from a beat end of 480 with beats of 480, slot 1000
      // raises the index by 2 and gives the beat 960 to 1440.
      while (end <= s.slot) {
        end += s.scoreBeat;
        ++s.beatIndex;
      }
      s.beatStart = static_cast<int32_t>(end - s.scoreBeat);
      s.beatEnd = static_cast<int32_t>(std::min<int64_t>(end, s.barEnd));
    }
    if (s.slot >= s.barEnd) {
      // A slot that ran past the bar's end is pulled back to it, so every bar starts with a slot
      // of its own.
      s.slot = s.barStart = s.beatStart = s.barEnd;
      s.beatIndex = 0;
      const uint32_t sinceNewest = s.newestCheckpoint < 0 ? 0 : CurrentDisplayList().write - static_cast<uint32_t>(s.newestCheckpoint);
      // A checkpoint stores no carried notes and no beam state, so it is written only where there
      // are none. Beyond the first, they stand more than kCheckpointDistance bytes of list apart.
      if (s.chordCount == 0 && (s.beamState & 7) == 0 && (s.newestCheckpoint < 0 || sinceNewest > kCheckpointDistance)) {
        // Comes before the bar number, because a resumed pass overwrites what follows the
        // checkpoint and writes that number again.
        WriteCheckpoint();
        // A requested stop takes effect only here, so that the next pass can resume exactly where
        // this one ended.
        if (s.stop == 1) s.stop = 2;
      }
      if (!(s.pending & kPendingBarLine)) WriteBarNumber();
      s.barEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{s.barStart} + s.barLength, kFar));
      s.beatEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{s.beatStart} + s.scoreBeat, s.barEnd));
      // Accidentals shown in the last bar no longer count in the new one, unless option bit 0x40
      // keeps them in force.
      if (!(WorkingFormat().NotationOptions() & 0x40)) ResetBarAccidentals();
    }
    // h.
    s.nextFlags = kSlotFlagsPlain;
  }
  // 4. The next slot's symbols and texts stand behind the last checkpoint.
  if (!IsListEnd(st.span, st.firstEvent + s.readOffset)) GatherSlot();
  // 5. The staff's end.
  if (s.stop == 3) {
    if (s.pending) EmitPendingSignatures();
    // -1 marks the last checkpoint of a list that reaches the staff's end, in contrast to 0 for
    // one that is merely the newest.
    if (s.newestCheckpoint >= 0) DisplayObjectRef(DisplayListAt(static_cast<uint32_t>(s.newestCheckpoint))).SetCheckpointLink(-1);
    DisplayObjectRef end = Append(kEndObjectSize, kObjectEnd, kSlotFlagsRunStart, s.slot);
    if (end.Address()) {
      const Ptr32 marker = ListEndMarker(st.span);
      // The closing digest includes the list's end marker where there is one; otherwise it stops
      // at the events read.
      const uint32_t events = marker ? marker + kEventCellSize - st.firstEvent : s.readOffset;
      RecordStretch(DisplayListOffsetOf(end.Address()), events);
    }
  }
  // 6. The clef and key in force, the terminator.
  StaffLineRef line(st.line);
  line.SetClef(CurrentClefState().clef);
  line.SetKey(static_cast<uint8_t>(s.key));
  TerminateDisplayList();
  if (locked == 1) HUnlock(st.list);
  // A pass that overran its budget answers the slot it reached.
  return s.budget > 0 && s.spent > s.budget ? s.slot : kInterpretFinished;
}

// Answers the first object after the position, or 0 when there is none. On the way it sets the
// shared clef, key naming and signature to those in force there, so it must not be called in the
// middle of a pass.
Ptr32 StaffStateAt(int32_t position) {
  const CurrentStaffState& st = CurrentStaff();
  lastOffsets = StaffStateOffsets{};
  if (!st.valid) return 0;
  int clef = st.clef, key = 7;
  const Ptr32 checkpoint = FindCheckpointBefore(st.list, position + 1);
  if (checkpoint) {
    clef = DisplayObjectRef(checkpoint).CheckpointClef();
    key = DisplayObjectRef(checkpoint).CheckpointKey();
  }
  Ptr32 found = 0;
  const Ptr32 begin = HandleData(st.list);
  ForEachDisplayObject(st.list, [&](DisplayObjectRef o) {
    // Ending the walk at the first later object relies on the positions in the list rising.
    if (o.Position() > position) {
      found = o.Address();
      return false;
    }
    const int32_t offset = static_cast<int32_t>(o.Address() - begin);
    if ((o.Flags() & kObjectSignature) && o.Kind() == kObjectClef) {
      // Later objects replace earlier ones, so the last clef, key and time up to the position win,
      // over the checkpoint's values too.
      clef = o.ClefNumber();
      lastOffsets.clef = offset;
    } else if ((o.Flags() & kObjectSignature) && o.Kind() == kObjectKey) {
      key = o.NewKey();
      lastOffsets.key = offset;
    } else if ((o.Flags() & kObjectSignature) && o.Kind() == kObjectTime) {
      lastOffsets.time = offset;
    }
    return true;
  });
  SetClef(clef);
  SetKeyNaming(key, 0, false);
  GetSignatureState(position - st.eventToWindow, st.sequence, state.sig);
  return found;
}

// Holds until the next StaffStateAt call, which clears the offsets even when the staff is not
// valid.
const StaffStateOffsets& LastStaffStateOffsets() { return lastOffsets; }

}  // namespace orvandel
