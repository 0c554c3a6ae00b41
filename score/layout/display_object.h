// The `DisplayObject` view: one object of a staff's display list, packed
// one after another in the list's block and ended by a size word of 0.
// Every object starts with its size (16 bits), flags, kind and position
// (absolute, signed 32 bits); the fields behind them depend on the kind.
// Event offsets count bytes from the first event of the staff's sequence,
// or of the signature sequence for signature objects.  This view is the
// one place that knows the fields' offsets.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

// The value is stored in the header's kind byte and tells which accessors of DisplayObjectRef
// apply. The same bytes hold different fields under different kinds, so code has to look at the
// kind before it reads anything behind the header.
enum DisplayObjectKind : uint8_t {
  kObjectSymbol = 3,
  kObjectTwoPoint = 4,
  kObjectClef = 6,
  kObjectKey = 7,
  kObjectTime = 8,
  kObjectBarNumber = 9,
  kObjectCheckpoint = 10,
  kObjectChord = 12,
  kObjectRest = 13,
  kObjectEnd = 14,
  kObjectText = 16,
  kObjectTuplet = 18,
  kObjectBarLine = 19,
  kObjectRepeatEnding = 20,
};

// Sizes by kind (a chord adds 10 per note and 6 per attached symbol).
inline constexpr uint16_t kSymbolObjectSize = 12;
// Header 8, end position 4 and event offset 4. The sizes in this group are all even, so objects
// appended with them start at even offsets in the block.
inline constexpr uint16_t kTwoPointObjectSize = 16;
inline constexpr uint16_t kClefObjectSize = 18;
// The last field is the byte at 20; one more byte keeps the size even.
inline constexpr uint16_t kKeyObjectSize = 22;
inline constexpr uint16_t kTimeObjectSize = 18;
inline constexpr uint16_t kBarNumberObjectSize = 10;
// The link at 14 takes the last four bytes. FindCheckpointBefore uses this size to make sure that
// a linked checkpoint lies wholly inside the block.
inline constexpr uint16_t kCheckpointObjectSize = 18;
// The fixed part only; notes follow it directly, then the symbols. A chord with three notes and
// two symbols takes 22 + 30 + 12 = 64 bytes.
inline constexpr uint16_t kChordObjectSize = 22;
inline constexpr uint16_t kChordNoteSize = 10;
inline constexpr uint16_t kChordSymbolSize = 6;
inline constexpr uint16_t kRestObjectSize = 14;
inline constexpr uint16_t kEndObjectSize = 12;
inline constexpr uint16_t kTextObjectSize = 12;
inline constexpr uint16_t kTupletObjectSize = 20;
inline constexpr uint16_t kBarLineObjectSize = 20;
inline constexpr uint16_t kRepeatEndingObjectSize = 16;

// Object flags.
inline constexpr uint8_t kObjectRunStart = 0x01;
inline constexpr uint8_t kObjectExtends = 0x02;
inline constexpr uint8_t kObjectAtBarStart = 0x08;
inline constexpr uint8_t kObjectSignature = 0x10;
inline constexpr uint8_t kObjectFirstOfRun = 0x20;
inline constexpr uint8_t kObjectSlot = 0x40;
// Combines slot, first of run, at bar start and run start: 0x40 + 0x20 + 0x08 + 0x01.
inline constexpr uint8_t kSlotFlagsBarStart = 0x69;
// The same without the bar start bit: 0x40 + 0x20 + 0x01.
inline constexpr uint8_t kSlotFlagsRunStart = 0x61;
inline constexpr uint8_t kSlotFlagsPlain = 0x40;

// Chord stem and head flags, accidental bits.
inline constexpr uint8_t kStemDrawn = 0x01;
inline constexpr uint8_t kStemUp = 0x40;
// Has the same value as kStemDrawn but belongs to the head flags byte at 17, not to the stem flags
// byte at 16.
inline constexpr uint8_t kHeadsDisplaced = 0x01;
// Shares its byte with the accidental's code, so the code has to be masked out before it is
// compared.
inline constexpr uint8_t kAccidentalHidden = 0x80;

// One note of a chord object (10 bytes).
class ChordNoteRef {
 public:
  // Holds just an address, so copies of the view refer to the same note. The setters are const
  // because they change the note's bytes and not the view. Once the list's block moves, the view
  // points to the old place.
  explicit ChordNoteRef(host::Addr32 a) : a_(a) {}
  int32_t EventOffset() const { return host::LoadS32(a_, 0); }
  void SetEventOffset(int32_t v) const { host::Store32(a_, 0, static_cast<uint32_t>(v)); }
  uint8_t HeadDisplacement() const { return host::Load8(a_, 4); }
  void SetHeadDisplacement(uint8_t v) const { host::Store8(a_, 4, v); }
  // Signed, so it is read and written through a cast; the chord's LargestSizeChange is signed in
  // the same way.
  int8_t SizeChange() const { return host::LoadS8(a_, 5); }
  void SetSizeChange(int8_t v) const { host::Store8(a_, 5, static_cast<uint8_t>(v)); }
  int8_t StaffPosition() const { return host::LoadS8(a_, 6); }
  void SetStaffPosition(int8_t v) const { host::Store8(a_, 6, static_cast<uint8_t>(v)); }
  uint8_t HeadKind() const { return host::Load8(a_, 7); }
  void SetHeadKind(uint8_t v) const { host::Store8(a_, 7, v); }
  uint8_t Accidental() const { return host::Load8(a_, 8); }
  void SetAccidental(uint8_t v) const { host::Store8(a_, 8, v); }
  uint8_t AccidentalColumn() const { return host::Load8(a_, 9); }
  void SetAccidentalColumn(uint8_t v) const { host::Store8(a_, 9, v); }

 private:
  host::Addr32 a_;
};

// One attached symbol of a chord object (6 bytes).
class ChordSymbolRef {
 public:
  // A view by address like ChordNoteRef, with the same limit on its life. The address comes from
  // DisplayObjectRef::Symbol, which depends on the chord's note count.
  explicit ChordSymbolRef(host::Addr32 a) : a_(a) {}
  int32_t EventOffset() const { return host::LoadS32(a_, 0); }
  void SetEventOffset(int32_t v) const { host::Store32(a_, 0, static_cast<uint32_t>(v)); }
  int16_t CellOffset() const { return host::LoadS16(a_, 4); }
  void SetCellOffset(int16_t v) const { host::Store16(a_, 4, static_cast<uint16_t>(v)); }

 private:
  host::Addr32 a_;
};

// Reads and writes an object in place through its address, without a copy and without checking
// kind or bounds. A view made before AppendDisplayObject may be stale after it, since growth can
// move the block; keep an offset from DisplayListOffsetOf across such calls.
class DisplayObjectRef {
 public:
  explicit DisplayObjectRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }

  // Header.
  uint16_t Size() const { return host::Load16(a_, kSize); }
  // The size is also the step to the next object, so a wrong value misplaces everything behind it.
  // AppendDisplayObject sets it; it has to include a chord's notes and symbols.
  void SetSize(uint16_t v) const { host::Store16(a_, kSize, v); }
  uint8_t Flags() const { return host::Load8(a_, kFlags); }
  void SetFlags(uint8_t v) const { host::Store8(a_, kFlags, v); }
  uint8_t Kind() const { return host::Load8(a_, kKind); }
  void SetKind(uint8_t v) const { host::Store8(a_, kKind, v); }
  int32_t Position() const { return host::LoadS32(a_, kPosition); }
  void SetPosition(int32_t v) const { host::Store32(a_, kPosition, static_cast<uint32_t>(v)); }
  // There is no bounds check. At the terminator the size is 0 and the result is the same address
  // again, so a loop has to test the size first; ForEachDisplayObject does this and also checks
  // the block's end.
  DisplayObjectRef Next() const { return DisplayObjectRef(a_ + Size()); }
  // Whether another object has this one's size and the same bytes after
  // the header (what it shows, wherever it stands).
  bool SameBodyAs(DisplayObjectRef other) const {
    // Equal sizes come first, which also keeps the byte loop inside both objects.
    if (Size() != other.Size()) return false;
    // Starting at 8 leaves out flags, kind and position. Two objects of different kinds but equal
    // size, such as a clef and a time signature of 18 bytes, can therefore match; event offsets
    // lie in the body and do count.
    for (uint32_t i = kHeaderSize; i < Size(); ++i)
      if (host::Load8(a_, i) != host::Load8(other.a_, i)) return false;
    return true;
  }

  // Chords and rests: space before and after (layout units).
  int16_t SpaceBefore() const { return S16(8); }
  void SetSpaceBefore(int16_t v) const { Set16(8, v); }
  int16_t SpaceAfter() const { return S16(10); }
  void SetSpaceAfter(int16_t v) const { Set16(10, v); }
  // Rest: its value code.
  uint8_t RestValue() const { return host::Load8(a_, 12); }
  void SetRestValue(uint8_t v) const { host::Store8(a_, 12, v); }
  // Chord.
  int16_t Displacement() const { return S16(12); }
  // Offset 12 is the displacement in a chord but the value code in a rest.
  void SetDisplacement(int16_t v) const { Set16(12, v); }
  uint8_t NoteCount() const { return host::Load8(a_, 14); }
  // Set this before using Symbol, since the symbols' place is worked out from it. Changing it
  // later makes Symbol look elsewhere but moves no bytes.
  void SetNoteCount(uint8_t v) const { host::Store8(a_, 14, v); }
  uint8_t ChordValue() const { return host::Load8(a_, 15); }
  void SetChordValue(uint8_t v) const { host::Store8(a_, 15, v); }
  uint8_t StemFlags() const { return host::Load8(a_, 16); }
  void SetStemFlags(uint8_t v) const { host::Store8(a_, 16, v); }
  uint8_t HeadFlags() const { return host::Load8(a_, 17); }
  void SetHeadFlags(uint8_t v) const { host::Store8(a_, 17, v); }
  uint8_t BeamCounts() const { return host::Load8(a_, 18); }
  void SetBeamCounts(uint8_t v) const { host::Store8(a_, 18, v); }
  uint8_t SymbolCount() const { return host::Load8(a_, 19); }
  void SetSymbolCount(uint8_t v) const { host::Store8(a_, 19, v); }
  int8_t LargestSizeChange() const { return host::LoadS8(a_, 20); }
  void SetLargestSizeChange(int8_t v) const { host::Store8(a_, 20, static_cast<uint8_t>(v)); }
  // The index runs from 0 to NoteCount() - 1 and isn't checked. Note 2 starts at 22 + 20 = 42.
  ChordNoteRef Note(int i) const { return ChordNoteRef(a_ + kChordObjectSize + kChordNoteSize * static_cast<uint32_t>(i)); }
  // Symbols lie behind the last note: with three notes, symbol 0 is at 22 + 30 = 52 and symbol 1
  // at 58.
  ChordSymbolRef Symbol(int i) const {
    return ChordSymbolRef(a_ + kChordObjectSize + kChordNoteSize * uint32_t{NoteCount()} +
                          kChordSymbolSize * static_cast<uint32_t>(i));
  }

  // Symbol (3) and text (16): the event.
  int32_t EventOffset() const { return S32(8); }
  void SetEventOffset(int32_t v) const { Set32(8, v); }
  // Two-point object (4), tuplet (18), repeat ending (20): the end position.
  int32_t EndPosition() const { return S32(8); }
  void SetEndPosition(int32_t v) const { Set32(8, v); }
  // Offset 12 holds the event for two-point objects and repeat endings, but a tuplet keeps its
  // counts and bracket there and its event at 16.
  int32_t TwoPointEvent() const { return S32(12); }
  void SetTwoPointEvent(int32_t v) const { Set32(12, v); }
  int32_t RepeatEndingEvent() const { return S32(12); }
  void SetRepeatEndingEvent(int32_t v) const { Set32(12, v); }

  // Clef (6), key (7), time (8): x offset and width.
  int16_t XOffset() const { return S16(8); }
  void SetXOffset(int16_t v) const { Set16(8, v); }
  int16_t Width() const { return S16(10); }
  void SetWidth(int16_t v) const { Set16(10, v); }
  uint8_t ClefNumber() const { return host::Load8(a_, 12); }
  void SetClefNumber(uint8_t v) const { host::Store8(a_, 12, v); }
  int32_t ClefEvent() const { return S32(14); }
  void SetClefEvent(int32_t v) const { Set32(14, v); }
  // Only for keys: a clef has its number at this offset and a time signature its event.
  int16_t WidthWithNaturals() const { return S16(12); }
  void SetWidthWithNaturals(int16_t v) const { Set16(12, v); }
  uint8_t PreviousKey() const { return host::Load8(a_, 14); }
  void SetPreviousKey(uint8_t v) const { host::Store8(a_, 14, v); }
  uint8_t NewKey() const { return host::Load8(a_, 15); }
  void SetNewKey(uint8_t v) const { host::Store8(a_, 15, v); }
  int32_t KeyEvent() const { return S32(16); }
  void SetKeyEvent(int32_t v) const { Set32(16, v); }
  uint8_t KeyExactlyHere() const { return host::Load8(a_, 20); }
  void SetKeyExactlyHere(uint8_t v) const { host::Store8(a_, 20, v); }
  int32_t TimeEvent() const { return S32(12); }
  void SetTimeEvent(int32_t v) const { Set32(12, v); }
  uint8_t TimeExactlyHere() const { return host::Load8(a_, 16); }
  void SetTimeExactlyHere(uint8_t v) const { host::Store8(a_, 16, v); }

  // Bar number (9).
  int16_t BarNumber() const { return S16(8); }
  void SetBarNumber(int16_t v) const { Set16(8, v); }

  // Checkpoint (10).
  int32_t CheckpointEvent() const { return S32(8); }
  void SetCheckpointEvent(int32_t v) const { Set32(8, v); }
  uint8_t CheckpointClef() const { return host::Load8(a_, 12); }
  void SetCheckpointClef(uint8_t v) const { host::Store8(a_, 12, v); }
  uint8_t CheckpointKey() const { return host::Load8(a_, 13); }
  void SetCheckpointKey(uint8_t v) const { host::Store8(a_, 13, v); }
  // Distance in bytes from this checkpoint's start to the next one's; 0 ends the chain. Being
  // relative, it stays right when the block moves, but not when the bytes between the two change
  // in length.
  int32_t CheckpointLink() const { return S32(14); }
  void SetCheckpointLink(int32_t v) const { Set32(14, v); }

  // Tuplet (18).
  uint8_t TupletCount() const { return host::Load8(a_, 12); }
  void SetTupletCount(uint8_t v) const { host::Store8(a_, 12, v); }
  uint8_t TupletNormal() const { return host::Load8(a_, 13); }
  void SetTupletNormal(uint8_t v) const { host::Store8(a_, 13, v); }
  uint8_t TupletBracket() const { return host::Load8(a_, 14); }
  void SetTupletBracket(uint8_t v) const { host::Store8(a_, 14, v); }
  int32_t TupletEvent() const { return S32(16); }
  void SetTupletEvent(int32_t v) const { Set32(16, v); }

  // Bar line (19).
  int16_t BarFirstWidth() const { return S16(8); }
  int16_t BarSecondWidth() const { return S16(10); }
  int16_t BarTotalWidth() const { return S16(12); }
  // The total is stored as given and isn't worked out from the other two, so the caller has to
  // keep the three consistent.
  void SetBarWidths(int16_t first, int16_t second, int16_t total) const {
    Set16(8, first);
    Set16(10, second);
    Set16(12, total);
  }
  int16_t BarLineNumber() const { return S16(14); }
  void SetBarLineNumber(int16_t v) const { Set16(14, v); }
  int32_t BarLineEvent() const { return S32(16); }
  void SetBarLineEvent(int32_t v) const { Set32(16, v); }

 private:
  int16_t S16(uint32_t off) const { return host::LoadS16(a_, off); }
  void Set16(uint32_t off, int16_t v) const { host::Store16(a_, off, static_cast<uint16_t>(v)); }
  int32_t S32(uint32_t off) const { return host::LoadS32(a_, off); }
  void Set32(uint32_t off, int32_t v) const { host::Store32(a_, off, static_cast<uint32_t>(v)); }

  // Being the first word, a size of 0 can serve as the end mark where the next object would start.
  static constexpr uint32_t kSize = 0;      // u16
  static constexpr uint32_t kFlags = 2;     // u8
  static constexpr uint32_t kKind = 3;      // u8
  static constexpr uint32_t kPosition = 4;  // i32
  // Also the smallest size that AppendDisplayObject accepts and that the list walk steps over.
  static constexpr uint32_t kHeaderSize = 8;
  host::Addr32 a_;
};

}  // namespace orvandel
