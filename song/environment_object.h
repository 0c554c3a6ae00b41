// The environment object record (`EnvObject`) as it lies in a song's
// object list, and the views of its type-specific parts: the instrument,
// the MIDI click and the mapped (drum) instrument.
//
// These views are the only code that knows the record's offsets.  A view
// holds the object's 32-bit address: it is invalid after any call that may
// move memory (`ins`, creating or deleting objects or sequences).  All
// accessors are inline loads and stores that never allocate, so the engine
// threads may use them (the name writer is for the user-interface thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "host/mem/bytes.h"

namespace orvandel {

// ---- Sizes and values ----
inline constexpr uint32_t kObjectNameBytes = 32;
inline constexpr uint32_t kObjectTypePart = 64;  // the common part's bytes: the type-specific part follows
inline constexpr uint8_t kObjectFlagNegativeIcon = 0x01;
inline constexpr uint32_t kInstrumentControllerRowCount = 7;
// MIDI click part (type 9, 140 bytes): three 20-byte click events.
inline constexpr uint32_t kClickEventBytes = 20;
inline constexpr uint32_t kClickEventCount = 3;
// Mapped instrument part (type 5): 128 key rows of 32 bytes.
inline constexpr uint32_t kKeyRowBytes = 32;
inline constexpr uint32_t kKeyRowCount = 128;
inline constexpr uint32_t kKeyRowNameBytes = 11;
// Records larger than this carry three more mixer values.
inline constexpr uint32_t kMappedMixerRecordSize = 4227;

// The record's field offsets, known to its views only.
class EnvObjectLayout {
  friend class EnvObjectRef;
  friend class InstrumentPartRef;
  friend class ClickEventRef;
  friend class ClickPartRef;
  friend class SamplePlayerPartRef;
  friend class Type6PartRef;
  friend class Type18PartRef;
  friend class KeyRowRef;
  friend class MappedPartRef;

  // ---- The common part (64 bytes) ----
  static constexpr uint32_t kObjectSize = 0;          // u16: total size including cables
  static constexpr uint32_t kObjectByte2 = 2;         // byte: handed to the colour-patch drawing
  static constexpr uint32_t kObjectType = 3;          // byte: row of the type table
  static constexpr uint32_t kObjectFlags2 = 2;        // signed byte (the patch byte): > 0 user object, 3 deletable, bit 7 special
  static constexpr uint32_t kObjectX = 4;             // i16
  static constexpr uint32_t kObjectY = 6;             // i16
  static constexpr uint32_t kObjectWidth = 8;         // i16
  static constexpr uint32_t kObjectHeight = 10;       // i16
  static constexpr uint32_t kObjectLayer = 12;        // i16: the group the object lists show (1 = every group)
  static constexpr uint32_t kObjectWord14 = 14;       // i16: cleared by the repair when it has bits 0x8003
  static constexpr uint32_t kObjectWord18 = 18;       // i16: -1 at creation
  static constexpr uint32_t kObjectFixedSize = 20;    // i16: the type's record size; cables follow
  static constexpr uint32_t kObjectName = 22;         // 32 bytes: a flag character, up to 31 more
  static constexpr uint32_t kObjectIcon = 54;         // i16
  static constexpr uint32_t kObjectSortLink = 56;     // i16: next object number in name order, -1 the end
  static constexpr uint32_t kObjectNoTranspose = 58;  // byte (the type row's byte): nonzero = not transposed
  static constexpr uint32_t kObjectFlags = 60;        // byte: bit 0 icon given negative, bit 5 no port output
  static constexpr uint32_t kObjectColorIndex = 61;   // byte: colour index; its low 7 bits are the channel
                                                      // and port bits a Launch copies
  static constexpr uint32_t kObjectPort = 65;         // byte: the port of instruments, clicks and port objects
  // ---- Instrument part (type 0, 132 bytes) ----
  static constexpr uint32_t kInstrumentChannel = 64;          // signed byte: 0..15, negative keeps the event's
  static constexpr uint32_t kInstrumentPort = 65;             // byte: 1..n, 0 all ports
  static constexpr uint32_t kInstrumentParameters = 66;       // 6 bytes, LaunchParameters form
  static constexpr uint32_t kInstrumentKeyLow = 72;           // byte
  static constexpr uint32_t kInstrumentKeyHigh = 73;          // byte
  static constexpr uint32_t kInstrumentVolume = 74;           // byte, bit 7 not sent
  static constexpr uint32_t kInstrumentPan = 75;              // byte, bit 7 not sent
  static constexpr uint32_t kInstrumentProgram = 76;          // u16: low 7 bits, bit 15 no program
  static constexpr uint32_t kInstrumentVelocityLow = 78;      // byte
  static constexpr uint32_t kInstrumentVelocityHigh = 79;     // byte
  static constexpr uint32_t kInstrumentScoreStyle = 80;       // i16: style of new takes, 0 chosen by range
  static constexpr uint32_t kInstrumentLastController0 = 94;  // byte
  static constexpr uint32_t kInstrumentLastController32 = 95;  // byte
  static constexpr uint32_t kInstrumentLastStatus = 96;       // byte
  static constexpr uint32_t kInstrumentControllerRows = 98;   // 7 x u16: value << 8
  static constexpr uint32_t kInstrumentChangeFlags = 128;     // u32
  // ---- sample player (type 21): volume and pan where an instrument has them ----
  static constexpr uint32_t kSamplePlayerVolume = 74;  // byte, bit 7 the player's own
  static constexpr uint32_t kSamplePlayerPan = 75;     // byte
  static constexpr uint32_t kSamplePlayerRedraw = 76;  // byte: bits 0-1 the track mixer redraws the strip
  static constexpr uint32_t kSamplePlayerFirstKey = 64;    // signed byte: the first key with a record
  static constexpr uint32_t kSamplePlayerLastKey = 65;     // signed byte: the last key with a record
  static constexpr uint32_t kSamplePlayerKeyRecords = 126;  // 252 bytes a key, first to last key
  // ---- type 6: the style bytes the upgrade rewrites, and the bytes the song
  // check repairs (+81 := 127 when all three are 0) ----
  static constexpr uint32_t kType6StyleFlags = 64;  // byte: bit 7 keeps the style code
  static constexpr uint32_t kType6StyleCode = 69;   // byte
  static constexpr uint32_t kType6Byte76 = 76;
  static constexpr uint32_t kType6Byte79 = 79;
  static constexpr uint32_t kType6Byte81 = 81;
  // ---- type 18: the bank mode and the entry name's length ----
  static constexpr uint32_t kType18BankMode = 97;         // byte: 255 by the flags, else nonzero on
  static constexpr uint32_t kType18EntryNameLength = 102;  // byte
  static constexpr uint32_t kType18EntryText = 108;        // 16 characters: the list entry's own text
  // ---- MIDI click part (type 9, 140 bytes): three 20-byte click events ----
  static constexpr uint32_t kClickChannel = 64;  // byte: the channel, where an instrument keeps its channel
  static constexpr uint32_t kClickEvents = 80;  // bar, beat, division
  static constexpr uint32_t kClickWord = 0;        // u32: status 0x9n, bit 31 switched off
  static constexpr uint32_t kClickVelocity = 4;    // byte
  static constexpr uint32_t kClickKey = 5;         // byte
  static constexpr uint32_t kClickLengthCell = 6;  // u32: the note length cell
  // ---- Mapped instrument part (type 5): 128 key rows of 32 bytes ----
  static constexpr uint32_t kKeyRows = 82;
  static constexpr uint32_t kKeyRowOutputKey = 0;  // byte
  static constexpr uint32_t kKeyRowByte1 = 1;      // byte, cleared
  static constexpr uint32_t kKeyRowByte2 = 2;      // byte, 255
  static constexpr uint32_t kKeyRowByte3 = 3;      // byte, cleared
  static constexpr uint32_t kKeyRowFlags = 4;      // byte: bit 1 row in use
  static constexpr uint32_t kKeyRowBytes5to7 = 5;  // 3 bytes, cleared together
  static constexpr uint32_t kKeyRowByte8 = 8;      // byte, 255
  static constexpr uint32_t kKeyRowName = 9;       // 10 characters and a terminating 0
  // The score's display values of a drum key, in the row's tail after the name.
  static constexpr uint32_t kKeyRowScoreLine = 20;   // signed byte: staff step
  static constexpr uint32_t kKeyRowScoreGroup = 21;  // byte: drum group (the global format's names)
  static constexpr uint32_t kKeyRowScoreHead = 30;   // byte: note head shape
  static constexpr uint32_t kMappedMixerValue0 = 4194;  // u16
  static constexpr uint32_t kMappedMixerValue1 = 4196;  // u16
  static constexpr uint32_t kMappedMixerValue2 = 4202;  // u16
};

// A view of the common part of an object.
class EnvObjectRef {
 public:
  explicit EnvObjectRef(host::Addr32 object) : a_(object) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  uint16_t Size() const { return host::Load16(a_, EnvObjectLayout::kObjectSize); }
  void SetSize(uint16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectSize, v); }
  uint8_t PatchByte() const { return host::Load8(a_, EnvObjectLayout::kObjectByte2); }
  void SetPatchByte(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectByte2, v); }
  // The same byte as the object lists read it: > 0 a user object, 3 a
  // deletable placeholder, bit 7 special.
  int8_t Flags2() const { return host::LoadS8(a_, EnvObjectLayout::kObjectFlags2); }
  void SetFlags2(int8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectFlags2, static_cast<uint8_t>(v)); }
  uint8_t Type() const { return host::Load8(a_, EnvObjectLayout::kObjectType); }
  void SetType(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectType, v); }
  int16_t X() const { return host::LoadS16(a_, EnvObjectLayout::kObjectX); }
  void SetX(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectX, static_cast<uint32_t>(v)); }
  int16_t Y() const { return host::LoadS16(a_, EnvObjectLayout::kObjectY); }
  void SetY(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectY, static_cast<uint32_t>(v)); }
  int16_t Width() const { return host::LoadS16(a_, EnvObjectLayout::kObjectWidth); }
  void SetWidth(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectWidth, static_cast<uint32_t>(v)); }
  int16_t Height() const { return host::LoadS16(a_, EnvObjectLayout::kObjectHeight); }
  void SetHeight(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectHeight, static_cast<uint32_t>(v)); }
  int16_t Layer() const { return host::LoadS16(a_, EnvObjectLayout::kObjectLayer); }
  void SetLayer(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectLayer, static_cast<uint32_t>(v)); }
  // X and Y as one word (the delete jobs remember it).
  uint32_t PlaceWord() const { return host::Load32(a_, EnvObjectLayout::kObjectX); }
  int16_t Word14() const { return host::LoadS16(a_, EnvObjectLayout::kObjectWord14); }
  void SetWord14(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectWord14, static_cast<uint32_t>(v)); }
  int16_t Word18() const { return host::LoadS16(a_, EnvObjectLayout::kObjectWord18); }
  void SetWord18(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectWord18, static_cast<uint32_t>(v)); }
  int16_t FixedSize() const { return host::LoadS16(a_, EnvObjectLayout::kObjectFixedSize); }
  void SetFixedSize(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectFixedSize, static_cast<uint32_t>(v)); }
  int16_t Icon() const { return host::LoadS16(a_, EnvObjectLayout::kObjectIcon); }
  void SetIcon(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectIcon, static_cast<uint32_t>(v)); }
  int16_t SortLink() const { return host::LoadS16(a_, EnvObjectLayout::kObjectSortLink); }
  void SetSortLink(int16_t v) const { host::Store16(a_, EnvObjectLayout::kObjectSortLink, static_cast<uint32_t>(v)); }
  uint8_t NoTranspose() const { return host::Load8(a_, EnvObjectLayout::kObjectNoTranspose); }
  void SetNoTranspose(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectNoTranspose, v); }
  uint8_t ObjectFlags() const { return host::Load8(a_, EnvObjectLayout::kObjectFlags); }
  void SetObjectFlags(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectFlags, v); }
  uint8_t ColorIndex() const { return host::Load8(a_, EnvObjectLayout::kObjectColorIndex); }
  void SetColorIndex(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectColorIndex, v); }
  // The port byte of instruments, clicks and port objects, and the bytes a
  // record needs to hold it.
  uint8_t Port() const { return host::Load8(a_, EnvObjectLayout::kObjectPort); }
  void SetPort(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kObjectPort, v); }
  static constexpr uint32_t kBytesThroughPort = EnvObjectLayout::kObjectPort + 1;

  // The bytes a record needs to hold the fixed size, the icon and the sort
  // link, and where the icon lies (the parameter box binds it).
  static constexpr uint32_t kBytesThroughFixedSize = EnvObjectLayout::kObjectFixedSize + 2;
  static constexpr uint32_t kBytesThroughIcon = EnvObjectLayout::kObjectIcon + 2;
  static constexpr uint32_t kBytesThroughSortLink = EnvObjectLayout::kObjectSortLink + 2;
  static constexpr uint32_t IconOffset() { return EnvObjectLayout::kObjectIcon; }
  // The bytes a record needs to hold the no-transpose byte.
  static constexpr uint32_t kBytesThroughNoTranspose = EnvObjectLayout::kObjectNoTranspose + 1;
  // The bytes a record needs to hold the colour index, and whether its
  // size field says it does.
  static constexpr uint32_t kBytesThroughColorIndex = EnvObjectLayout::kObjectColorIndex + 1;
  bool HoldsColorIndex() const { return Size() > EnvObjectLayout::kObjectColorIndex; }

  // The 32-byte name field.
  uint8_t* NameField() const { return host::HostPtr(a_ + EnvObjectLayout::kObjectName); }
  // Writes the name: the flag character, then at most 30 characters of
  // `text` and a terminator, the rest of the field zero.
  void SetName(char flag, const char* text) const {
    uint8_t* name = NameField();
    std::memset(name, 0, kObjectNameBytes);
    name[0] = static_cast<uint8_t>(flag);
    std::memcpy(name + 1, text, strnlen(text, kObjectNameBytes - 2));
  }

 private:
  host::Addr32 a_;
};

// The instrument part of a type-0 object.
class InstrumentPartRef {
 public:
  explicit InstrumentPartRef(host::Addr32 object) : a_(object) {}
  host::Addr32 Address() const { return a_; }

  int8_t Channel() const { return host::LoadS8(a_, EnvObjectLayout::kInstrumentChannel); }
  void SetChannel(int8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentChannel, static_cast<uint32_t>(v)); }
  uint8_t Port() const { return host::Load8(a_, EnvObjectLayout::kInstrumentPort); }
  void SetPort(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentPort, v); }
  uint8_t KeyLow() const { return host::Load8(a_, EnvObjectLayout::kInstrumentKeyLow); }
  void SetKeyLow(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentKeyLow, v); }
  uint8_t KeyHigh() const { return host::Load8(a_, EnvObjectLayout::kInstrumentKeyHigh); }
  void SetKeyHigh(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentKeyHigh, v); }
  uint8_t Volume() const { return host::Load8(a_, EnvObjectLayout::kInstrumentVolume); }
  void SetVolume(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentVolume, v); }
  uint8_t Pan() const { return host::Load8(a_, EnvObjectLayout::kInstrumentPan); }
  void SetPan(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentPan, v); }
  uint16_t Program() const { return host::Load16(a_, EnvObjectLayout::kInstrumentProgram); }
  void SetProgram(uint16_t v) const { host::Store16(a_, EnvObjectLayout::kInstrumentProgram, v); }
  uint8_t VelocityLow() const { return host::Load8(a_, EnvObjectLayout::kInstrumentVelocityLow); }
  void SetVelocityLow(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentVelocityLow, v); }
  uint8_t VelocityHigh() const { return host::Load8(a_, EnvObjectLayout::kInstrumentVelocityHigh); }
  void SetVelocityHigh(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentVelocityHigh, v); }
  // The score style a new take on this instrument gets (a style number; 0
  // lets the take's pitch range choose).
  int16_t ScoreStyle() const { return host::LoadS16(a_, EnvObjectLayout::kInstrumentScoreStyle); }
  void SetScoreStyle(int16_t v) const {
    host::Store16(a_, EnvObjectLayout::kInstrumentScoreStyle, static_cast<uint16_t>(v));
  }
  static constexpr uint32_t kBytesThroughScoreStyle = EnvObjectLayout::kInstrumentScoreStyle + 2;
  // The bytes a record needs to hold the channel, the port, the program
  // word and the velocity range.
  static constexpr uint32_t kBytesThroughChannel = EnvObjectLayout::kInstrumentChannel + 1;
  static constexpr uint32_t kBytesThroughPort = EnvObjectLayout::kInstrumentPort + 1;
  static constexpr uint32_t kBytesThroughProgram = EnvObjectLayout::kInstrumentProgram + 2;
  static constexpr uint32_t kBytesThroughVelocityHigh = EnvObjectLayout::kInstrumentVelocityHigh + 1;
  // The bytes an instrument needs to hold the fields the mixers read and
  // write, through the change flags (the last of them).
  static constexpr uint32_t kBytesThroughChangeFlags = EnvObjectLayout::kInstrumentChangeFlags + 4;
  // The fields the parameter box binds, and where each lies.
  enum class Field : uint8_t { kChannel, kPort, kProgram, kVolume, kPan };
  static constexpr uint32_t OffsetOf(Field f) {
    switch (f) {
      case Field::kChannel: return EnvObjectLayout::kInstrumentChannel;
      case Field::kPort: return EnvObjectLayout::kInstrumentPort;
      case Field::kProgram: return EnvObjectLayout::kInstrumentProgram;
      case Field::kVolume: return EnvObjectLayout::kInstrumentVolume;
      default: return EnvObjectLayout::kInstrumentPan;
    }
  }
  // The mixer fields the timer thread writes and the track mixer reads are
  // accessed a byte at a time through std::atomic_ref.
  uint8_t LastController0() const { return Shared(EnvObjectLayout::kInstrumentLastController0).load(std::memory_order_relaxed); }
  void SetLastController0(uint8_t v) const { Shared(EnvObjectLayout::kInstrumentLastController0).store(v, std::memory_order_relaxed); }
  uint8_t LastController32() const { return Shared(EnvObjectLayout::kInstrumentLastController32).load(std::memory_order_relaxed); }
  void SetLastController32(uint8_t v) const { Shared(EnvObjectLayout::kInstrumentLastController32).store(v, std::memory_order_relaxed); }
  uint8_t LastStatus() const { return Shared(EnvObjectLayout::kInstrumentLastStatus).load(std::memory_order_relaxed); }
  void SetLastStatus(uint8_t v) const { Shared(EnvObjectLayout::kInstrumentLastStatus).store(v, std::memory_order_relaxed); }
  uint32_t ChangeFlags() const {
    uint32_t v = 0;
    for (uint32_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(ChangeByte(k).load(std::memory_order_acquire)) << 8 * k;
    return v;
  }
  void SetChangeFlags(uint32_t v) const {
    for (uint32_t k = 0; k < 4; ++k) ChangeByte(k).store(static_cast<uint8_t>(v >> 8 * k), std::memory_order_release);
  }
  // The word with its low half moved into the high half when it is below
  // 65536 (each byte taken by exchange, so a bit the timer thread sets
  // meanwhile is kept for the next look); answers the word afterwards.
  uint32_t MoveChangeFlagsHigh() const {
    uint32_t v = ChangeFlags();
    if (v >= 0x10000u || v == 0) return v;
    const uint8_t low0 = ChangeByte(0).exchange(0, std::memory_order_acq_rel);
    const uint8_t low1 = ChangeByte(1).exchange(0, std::memory_order_acq_rel);
    ChangeByte(2).fetch_or(low0, std::memory_order_acq_rel);
    ChangeByte(3).fetch_or(low1, std::memory_order_acq_rel);
    return ChangeFlags();
  }
  // Sets bits of the change word's low half with one atomic OR per byte:
  // the timer thread sets them while the track mixer takes the low half by
  // exchange and writes the high half, so neither side loses the other's
  // bits.
  void OrChangeFlags(uint16_t bits) const {
    if (bits & 0xFF) ChangeByte(0).fetch_or(static_cast<uint8_t>(bits), std::memory_order_acq_rel);
    if (bits >> 8) ChangeByte(1).fetch_or(static_cast<uint8_t>(bits >> 8), std::memory_order_acq_rel);
  }

  // Byte k (0 .. 5) of the LaunchParameters-form record.
  uint8_t Parameter(uint32_t k) const { return host::Load8(a_, EnvObjectLayout::kInstrumentParameters + k); }
  void SetParameter(uint32_t k, uint8_t v) const { host::Store8(a_, EnvObjectLayout::kInstrumentParameters + k, v); }
  // Controller row i (0 .. 6): value << 8 for the controller numbered by
  // the song header's mixer controller i.
  uint16_t ControllerRow(uint32_t i) const {
    uint32_t at = EnvObjectLayout::kInstrumentControllerRows + 2 * i;
    return static_cast<uint16_t>(Shared(at).load(std::memory_order_relaxed) |
                                 Shared(at + 1).load(std::memory_order_relaxed) << 8);
  }
  // The address of controller row i (the row the user edits is named by it).
  host::Addr32 ControllerRowAddress(uint32_t i) const { return a_ + EnvObjectLayout::kInstrumentControllerRows + 2 * i; }
  void SetControllerRow(uint32_t i, uint16_t v) const {
    uint32_t at = EnvObjectLayout::kInstrumentControllerRows + 2 * i;
    Shared(at).store(static_cast<uint8_t>(v), std::memory_order_relaxed);
    Shared(at + 1).store(static_cast<uint8_t>(v >> 8), std::memory_order_relaxed);
  }

 private:
  std::atomic_ref<uint8_t> Shared(uint32_t offset) const { return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + offset)); }
  std::atomic_ref<uint8_t> ChangeByte(uint32_t k) const { return Shared(EnvObjectLayout::kInstrumentChangeFlags + k); }
  host::Addr32 a_;
};

// One click event of a MIDI click object: a note of two cells followed by
// the metronome's scheduling fields.
class ClickEventRef {
 public:
  explicit ClickEventRef(host::Addr32 click) : a_(click) {}
  host::Addr32 Address() const { return a_; }

  uint32_t Word() const { return host::Load32(a_, EnvObjectLayout::kClickWord); }
  void SetWord(uint32_t v) const { host::Store32(a_, EnvObjectLayout::kClickWord, v); }
  bool SwitchedOff() const { return (Word() & 0x80000000u) != 0; }
  uint8_t Velocity() const { return host::Load8(a_, EnvObjectLayout::kClickVelocity); }
  void SetVelocity(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kClickVelocity, v); }
  uint8_t Key() const { return host::Load8(a_, EnvObjectLayout::kClickKey); }
  void SetKey(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kClickKey, v); }
  uint32_t LengthCell() const { return host::Load32(a_, EnvObjectLayout::kClickLengthCell); }
  void SetLengthCell(uint32_t v) const { host::Store32(a_, EnvObjectLayout::kClickLengthCell, v); }

 private:
  host::Addr32 a_;
};

// The click part of a type-9 object: 0 bar, 1 beat, 2 division.
class ClickPartRef {
 public:
  explicit ClickPartRef(host::Addr32 object) : a_(object) {}
  ClickEventRef Click(uint32_t i) const { return ClickEventRef(a_ + EnvObjectLayout::kClickEvents + i * kClickEventBytes); }
  uint8_t Channel() const { return host::Load8(a_, EnvObjectLayout::kClickChannel); }
  void SetChannel(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kClickChannel, v); }
  // The bytes a record needs to hold the three click events.
  static constexpr uint32_t kBytesThroughClicks = EnvObjectLayout::kClickEvents + kClickEventCount * kClickEventBytes;
  // The fields of a click event the parameter box binds, where each lies
  // in click `click` (0 bar, 1 beat, 2 division), and the click a place
  // lies in (-1 none).
  enum class Field : uint8_t { kSwitch, kChannel, kKey, kVelocity };
  static constexpr uint32_t OffsetOf(uint32_t click, Field f) {
    uint32_t at = EnvObjectLayout::kClickEvents + click * kClickEventBytes;
    switch (f) {
      case Field::kSwitch: return at + EnvObjectLayout::kClickWord + 3;  // the word's top byte: bit 7 off
      case Field::kChannel: return at + EnvObjectLayout::kClickWord;
      case Field::kKey: return at + EnvObjectLayout::kClickKey;
      default: return at + EnvObjectLayout::kClickVelocity;
    }
  }
  static constexpr int ClickAt(int32_t offset) {
    if (offset < static_cast<int32_t>(EnvObjectLayout::kClickEvents) || offset >= static_cast<int32_t>(kBytesThroughClicks))
      return -1;
    return (offset - static_cast<int32_t>(EnvObjectLayout::kClickEvents)) / static_cast<int32_t>(kClickEventBytes);
  }

 private:
  host::Addr32 a_;
};

// The sample player part of a type-21 object: volume and pan where an
// instrument has them, and the track mixer's redraw bits.
class SamplePlayerPartRef {
 public:
  explicit SamplePlayerPartRef(host::Addr32 object) : a_(object) {}
  host::Addr32 Address() const { return a_; }

  uint8_t Volume() const { return host::Load8(a_, EnvObjectLayout::kSamplePlayerVolume); }
  void SetVolume(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kSamplePlayerVolume, v); }
  uint8_t Pan() const { return host::Load8(a_, EnvObjectLayout::kSamplePlayerPan); }
  void SetPan(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kSamplePlayerPan, v); }
  // The key records: one for every key from the first to the last.
  int8_t FirstKey() const { return host::LoadS8(a_, EnvObjectLayout::kSamplePlayerFirstKey); }
  void SetFirstKey(int8_t v) const { host::Store8(a_, EnvObjectLayout::kSamplePlayerFirstKey, static_cast<uint8_t>(v)); }
  int8_t LastKey() const { return host::LoadS8(a_, EnvObjectLayout::kSamplePlayerLastKey); }
  void SetLastKey(int8_t v) const { host::Store8(a_, EnvObjectLayout::kSamplePlayerLastKey, static_cast<uint8_t>(v)); }
  // Where the records begin (126 while there are none: the cable list).
  static constexpr uint32_t kKeyRecordsOffset = EnvObjectLayout::kSamplePlayerKeyRecords;
  host::Addr32 KeyRecordsAddress() const { return a_ + EnvObjectLayout::kSamplePlayerKeyRecords; }
  uint8_t RedrawBits() const { return host::Load8(a_, EnvObjectLayout::kSamplePlayerRedraw); }
  void SetRedrawBits(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kSamplePlayerRedraw, v); }
  // The bytes a record needs to hold the pan and the redraw bits.
  static constexpr uint32_t kBytesThroughPan = EnvObjectLayout::kSamplePlayerPan + 1;
  static constexpr uint32_t kBytesThroughRedrawBits = EnvObjectLayout::kSamplePlayerRedraw + 1;
  // The fields the mixer panel binds, by name.
  enum class Field : uint8_t { kVolume, kPan };
  uint8_t FieldByte(Field f) const { return host::Load8(a_, OffsetOf(f)); }
  void SetFieldByte(Field f, uint8_t v) const { host::Store8(a_, OffsetOf(f), v); }

 private:
  static constexpr uint32_t OffsetOf(Field f) {
    return f == Field::kVolume ? EnvObjectLayout::kSamplePlayerVolume : EnvObjectLayout::kSamplePlayerPan;
  }
  host::Addr32 a_;
};

// The type-specific bytes of a type-6 object.
class Type6PartRef {
 public:
  explicit Type6PartRef(host::Addr32 object) : a_(object) {}
  uint8_t StyleFlags() const { return host::Load8(a_, EnvObjectLayout::kType6StyleFlags); }
  uint8_t StyleCode() const { return host::Load8(a_, EnvObjectLayout::kType6StyleCode); }
  void SetStyleCode(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kType6StyleCode, v); }
  static constexpr uint32_t kBytesThroughStyleCode = EnvObjectLayout::kType6StyleCode + 1;
  uint8_t Byte76() const { return host::Load8(a_, EnvObjectLayout::kType6Byte76); }
  uint8_t Byte79() const { return host::Load8(a_, EnvObjectLayout::kType6Byte79); }
  uint8_t Byte81() const { return host::Load8(a_, EnvObjectLayout::kType6Byte81); }
  void SetByte81(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kType6Byte81, v); }
  static constexpr uint32_t kBytesThroughByte81 = EnvObjectLayout::kType6Byte81 + 1;

 private:
  host::Addr32 a_;
};

// The type-specific bytes of a type-18 object.
class Type18PartRef {
 public:
  explicit Type18PartRef(host::Addr32 object) : a_(object) {}
  uint8_t BankMode() const { return host::Load8(a_, EnvObjectLayout::kType18BankMode); }
  static constexpr uint32_t kBytesThroughBankMode = EnvObjectLayout::kType18BankMode + 1;
  uint8_t EntryNameLength() const { return host::Load8(a_, EnvObjectLayout::kType18EntryNameLength); }
  static constexpr uint32_t kBytesThroughEntryNameLength = EnvObjectLayout::kType18EntryNameLength + 1;
  // The entry's own text: 16 characters, not terminated when full.
  static constexpr uint32_t kEntryTextBytes = 16;
  const uint8_t* EntryText() const { return host::HostPtr(a_ + EnvObjectLayout::kType18EntryText); }
  static constexpr uint32_t kBytesThroughEntryText = EnvObjectLayout::kType18EntryText + kEntryTextBytes;

 private:
  host::Addr32 a_;
};

// The metronome's schedule fields of a click object (type 9), written on
// the timer thread while it plays the clicks.
class ClickScheduleRef {
 private:
  static constexpr uint32_t kScheduleBarLength = 92;    // i32
  static constexpr uint32_t kScheduleNextChange = 96;   // i32
  static constexpr uint32_t kScheduleBeatLength = 112;  // i32
  static constexpr uint32_t kScheduleNextBar = 116;     // i32
  static constexpr uint32_t kScheduleNextBeat = 136;    // i32

 public:
  explicit ClickScheduleRef(host::Addr32 object) : a_(object) {}
  int32_t NextChange() const { return host::LoadS32(a_, kScheduleNextChange); }
  void SetNextChange(int32_t v) const { host::Store32(a_, kScheduleNextChange, static_cast<uint32_t>(v)); }
  int32_t BarLength() const { return host::LoadS32(a_, kScheduleBarLength); }
  void SetBarLength(int32_t v) const { host::Store32(a_, kScheduleBarLength, static_cast<uint32_t>(v)); }
  int32_t NextBarTime() const { return host::LoadS32(a_, kScheduleNextBar); }
  void SetNextBarTime(int32_t v) const { host::Store32(a_, kScheduleNextBar, static_cast<uint32_t>(v)); }
  int32_t BeatLength() const { return host::LoadS32(a_, kScheduleBeatLength); }
  void SetBeatLength(int32_t v) const { host::Store32(a_, kScheduleBeatLength, static_cast<uint32_t>(v)); }
  int32_t NextBeatTime() const { return host::LoadS32(a_, kScheduleNextBeat); }
  void SetNextBeatTime(int32_t v) const { host::Store32(a_, kScheduleNextBeat, static_cast<uint32_t>(v)); }

  // The bytes a click object needs for its click events and schedule.
  static constexpr uint32_t kBytes = 140;

 private:
  host::Addr32 a_;
};

// One key row of a mapped instrument.
class KeyRowRef {
 public:
  explicit KeyRowRef(host::Addr32 row) : a_(row) {}
  host::Addr32 Address() const { return a_; }

  uint8_t OutputKey() const { return host::Load8(a_, EnvObjectLayout::kKeyRowOutputKey); }
  void SetOutputKey(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowOutputKey, v); }
  uint8_t Byte1() const { return host::Load8(a_, EnvObjectLayout::kKeyRowByte1); }
  void SetByte1(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowByte1, v); }
  uint8_t Byte2() const { return host::Load8(a_, EnvObjectLayout::kKeyRowByte2); }
  void SetByte2(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowByte2, v); }
  uint8_t Byte3() const { return host::Load8(a_, EnvObjectLayout::kKeyRowByte3); }
  void SetByte3(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowByte3, v); }
  uint8_t RowFlags() const { return host::Load8(a_, EnvObjectLayout::kKeyRowFlags); }
  void SetRowFlags(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowFlags, v); }
  void ClearBytes5to7() const {
    for (uint32_t i = 0; i < 3; ++i) host::Store8(a_, EnvObjectLayout::kKeyRowBytes5to7 + i, 0);
  }
  uint8_t Byte8() const { return host::Load8(a_, EnvObjectLayout::kKeyRowByte8); }
  void SetByte8(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowByte8, v); }

  bool InUse() const { return (RowFlags() & 0x02) != 0; }
  // The score's display values of the key: its staff step, drum group and
  // note head.
  int8_t ScoreLine() const { return host::LoadS8(a_, EnvObjectLayout::kKeyRowScoreLine); }
  void SetScoreLine(int8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowScoreLine, static_cast<uint8_t>(v)); }
  uint8_t ScoreGroup() const { return host::Load8(a_, EnvObjectLayout::kKeyRowScoreGroup); }
  void SetScoreGroup(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowScoreGroup, v); }
  uint8_t ScoreHead() const { return host::Load8(a_, EnvObjectLayout::kKeyRowScoreHead); }
  void SetScoreHead(uint8_t v) const { host::Store8(a_, EnvObjectLayout::kKeyRowScoreHead, v); }
  // The 11-byte name field (10 characters and a terminator).
  uint8_t* NameField() const { return host::HostPtr(a_ + EnvObjectLayout::kKeyRowName); }

 private:
  host::Addr32 a_;
};

// The mapped part of a type-5 object.
class MappedPartRef {
 public:
  explicit MappedPartRef(host::Addr32 object) : a_(object) {}
  // The bytes a record needs to hold all 128 key rows.
  static constexpr uint32_t kBytesThroughKeyRows = EnvObjectLayout::kKeyRows + kKeyRowCount * kKeyRowBytes;
  KeyRowRef Row(uint32_t key) const { return KeyRowRef(a_ + EnvObjectLayout::kKeyRows + key * kKeyRowBytes); }
  // The three mixer values of records larger than 4227 bytes (i = 0 .. 2).
  uint16_t MixerValue(uint32_t i) const { return host::Load16(a_, MixerOffset(i)); }
  void SetMixerValue(uint32_t i, uint16_t v) const { host::Store16(a_, MixerOffset(i), v); }

 private:
  static uint32_t MixerOffset(uint32_t i) {
    return i == 0 ? EnvObjectLayout::kMappedMixerValue0 : i == 1 ? EnvObjectLayout::kMappedMixerValue1 : EnvObjectLayout::kMappedMixerValue2;
  }
  host::Addr32 a_;
};

// One cable of an object: a 4-byte entry behind the object's fixed part
// whose first 16-bit field is the destination object number.
inline constexpr uint32_t kCableBytes = 4;
class EnvCableRef {
 public:
  explicit EnvCableRef(host::Addr32 cable) : a_(cable) {}
  int16_t Destination() const { return host::LoadS16(a_, 0); }
  // A cable to `destination`, its second word 0.
  void Set(int16_t destination) const {
    host::Store16(a_, 0, static_cast<uint32_t>(destination));
    host::Store16(a_, 2, 0);
  }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
