// The sequence header and its track table.
//
// Every event list of a song (sequences and folders, tempo lists, signature
// sequences, cycle lists, the NullObject and pseq) begins with this header;
// its first `sevstart` bytes are the header, the event cells follow.  A
// folder keeps a table of 14-byte track entries at +148.
//
// `SequenceRef` and `TrackEntryRef` are the only code that knows these
// offsets.  A view holds a 32-bit address: it is invalid after any call that
// may move memory (an `ins` or anything that inserts or deletes); look the
// item up again after one.  The field accessors are inline loads and stores,
// safe on the engine threads, and never allocate (the name reader, which
// answers a string, is for the user-interface thread).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/mem/bytes.h"

namespace orvandel {

// ---- Sequence header ----
inline constexpr uint32_t MSEQ = 148;                   // the least header length
inline constexpr uint32_t kSeqNameBytes = 32;
inline constexpr uint16_t kSeqFlagFolder = 0x02;
// The sequence waits for the score's style pass to rewrite its style copy.
inline constexpr uint16_t kSeqFlagStyleWaiting = 0x04;
inline constexpr uint32_t kSeqRecordSettingsBytes = 30;
inline constexpr int32_t kSeqTemplateLength = 0x70000000;
inline constexpr int16_t kSeqTemplateScoreSetting = 0x5400;
inline constexpr int32_t kMaxStyleCopyLength = 8000;
inline constexpr int32_t kSeqLengthMin = 61440;
inline constexpr int32_t kSeqLengthMax = 0x7D3E0000;

// ---- Track entry (14 bytes; track k >= 1 at +134 + 14k) ----
inline constexpr uint32_t kTrackEntrySize = 14;


// A view of one entry of a folder's track table.
class TrackEntryRef {
 private:
  // Field offsets of an entry.
  static constexpr uint32_t kTrackOne = 0;           // byte: 1
  static constexpr uint32_t kTrackFlags1 = 1;        // 2 bytes
  static constexpr uint32_t kTrackFlags2 = 2;        // byte
  static constexpr uint32_t kTrackFlags3 = 3;        // byte: bit 0 cleared on every inserted track
  static constexpr uint32_t kTrackFlags4 = 4;        // u16
  static constexpr uint32_t kTrackInstrument = 6;    // i16
  static constexpr uint32_t kTrackLaunchCount = 8;   // i16
  static constexpr uint32_t kTrackWord10 = 10;       // u32

 public:
  explicit TrackEntryRef(host::Addr32 entry) : a_(entry) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  uint8_t One() const { return host::Load8(a_, kTrackOne); }
  void SetOne(uint8_t v) const { host::Store8(a_, kTrackOne, v); }
  uint8_t Flags1() const { return host::Load8(a_, kTrackFlags1); }
  void SetFlags1(uint8_t v) const { host::Store8(a_, kTrackFlags1, v); }
  uint8_t Flags2() const { return host::Load8(a_, kTrackFlags2); }
  void SetFlags2(uint8_t v) const { host::Store8(a_, kTrackFlags2, v); }
  uint8_t Flags3() const { return host::Load8(a_, kTrackFlags3); }
  void SetFlags3(uint8_t v) const { host::Store8(a_, kTrackFlags3, v); }
  uint16_t Flags4() const { return host::Load16(a_, kTrackFlags4); }
  void SetFlags4(uint16_t v) const { host::Store16(a_, kTrackFlags4, v); }
  int16_t Instrument() const { return host::LoadS16(a_, kTrackInstrument); }
  void SetInstrument(int16_t v) const { host::Store16(a_, kTrackInstrument, static_cast<uint32_t>(v)); }
  int16_t LaunchCount() const { return host::LoadS16(a_, kTrackLaunchCount); }
  void SetLaunchCount(int16_t v) const { host::Store16(a_, kTrackLaunchCount, static_cast<uint32_t>(v)); }
  uint32_t Word10() const { return host::Load32(a_, kTrackWord10); }
  void SetWord10(uint32_t v) const { host::Store32(a_, kTrackWord10, v); }

 private:
  host::Addr32 a_;
};

// The chase summary of a sequence header: which kinds of event, which
// controllers and which channels the sequence holds, so that a chase
// skips sequences with nothing to find.
class ChaseSummaryRef {
 private:
  static constexpr uint32_t kSummaryKinds = 98;          // u16
  static constexpr uint32_t kSummaryControllers0 = 100;  // u16: controllers 0-15, a bit each
  static constexpr uint32_t kSummaryControllers64 = 103;  // byte: controllers 64-71
  static constexpr uint32_t kSummaryOther = 104;         // byte
  static constexpr uint32_t kSummarySustain = 105;       // byte
  static constexpr uint32_t kSummaryChannels = 114;      // u16: a bit per channel

 public:
  explicit ChaseSummaryRef(host::Addr32 header) : a_(header) {}
  uint16_t Kinds() const { return host::Load16(a_, kSummaryKinds); }
  void SetKinds(uint16_t v) const { host::Store16(a_, kSummaryKinds, v); }
  uint16_t Controllers0to15() const { return host::Load16(a_, kSummaryControllers0); }
  void SetControllers0to15(uint16_t v) const { host::Store16(a_, kSummaryControllers0, v); }
  uint8_t Controllers64to71() const { return host::Load8(a_, kSummaryControllers64); }
  void SetControllers64to71(uint8_t v) const { host::Store8(a_, kSummaryControllers64, v); }
  uint8_t OtherController() const { return host::Load8(a_, kSummaryOther); }
  void SetOtherController(uint8_t v) const { host::Store8(a_, kSummaryOther, v); }
  uint8_t Sustain() const { return host::Load8(a_, kSummarySustain); }
  void SetSustain(uint8_t v) const { host::Store8(a_, kSummarySustain, v); }
  uint16_t Channels() const { return host::Load16(a_, kSummaryChannels); }
  void SetChannels(uint16_t v) const { host::Store16(a_, kSummaryChannels, v); }

 private:
  host::Addr32 a_;
};

// A view of a sequence header.
class SequenceRef {
 private:
  // Field offsets of the header.
  static constexpr uint32_t kSeqSevstart = 0;             // i16: offset of the first event cell
  static constexpr uint32_t kSeqCompileFlags = 2;         // u16
  static constexpr uint32_t kSeqTrackTableLength = 4;     // i16: bytes, a multiple of 14
  static constexpr uint32_t kSeqStyleCopyLength = 6;      // i16: 0..8000, even
  static constexpr uint32_t kSeqTrackEntrySizeField = 8;  // byte: 14
  static constexpr uint32_t kSeqName = 14;                // char[32]
  static constexpr uint32_t kSeqSize = 46;              // u32: the item's size (a take: header and cells)
  static constexpr uint32_t kSeqLength = 50;              // i32
  static constexpr uint32_t kSeqSignature = 54;           // i16
  static constexpr uint32_t kSeqFlags = 56;               // u16: bit 1 folder, bit 2 style waiting
  static constexpr uint32_t kSeqParameters = 60;          // 64 bytes
  static constexpr uint32_t kSeqQuantize = 60;            // i16: quantize value (a quantize table index)
  static constexpr uint32_t kSeqScoreSetting = 62;        // i16: 0x5400 in the template
  static constexpr uint32_t kSeqScoreStyle = 64;          // i16: score style, a multiple of 4
  static constexpr uint32_t kSeqPlayFlags66 = 66;         // byte: bit 0 mirrors byte 4 bit 0 of its Launch
  static constexpr uint32_t kSeqPlayFlags67 = 67;         // byte: bit 1 loop, bit 3 value code 49
  static constexpr uint32_t kSeqDelay = 70;               // i16: delay in ticks
  static constexpr uint32_t kSeqByte73 = 73;              // byte: 0..9
  static constexpr uint32_t kSeqQuantizeRange = 90;       // i16: ticks, 0 default, negative inverted
  static constexpr uint32_t kSeqSwing = 94;               // i16: swing amount
  static constexpr uint32_t kSeqQuantizeModifier = 116;   // u16: bit 15 falling data byte 1 order
  static constexpr uint32_t kSeqQuantizeModifier102 = 102;  // byte: further quantize modifier
  static constexpr uint32_t kSeqQuantizeModifier106 = 106;  // byte: further quantize modifier
  static constexpr uint32_t kSeqQuantizeModifier107 = 107;  // byte: further quantize modifier
  static constexpr uint32_t kSeqWord78 = 78;              // u32 (orphan mark, with +82)
  static constexpr uint32_t kSeqWord82 = 82;              // u32
  static constexpr uint32_t kSeqInPlaceHyper = 81;        // byte: nonzero shows the in-place hyper view
  static constexpr uint32_t kSeqAlias = 82;               // i32: the sequence this one stands for
  static constexpr uint32_t kSeqRecordSettings = 90;      // 30 bytes in pseq
  static constexpr uint32_t kSeqRecordSettingsFlag = 110;  // byte, pseq: nonzero when a file carried record settings
  static constexpr uint32_t kSeqRecordLaunchParameters = 108;  // pseq: 6 bytes, the record settings' Launch parameters
  static constexpr uint32_t kSeqInstrument = 124;         // i16
  static constexpr uint32_t kSeqTrackNumber = 130;        // i16
  static constexpr uint32_t kSeqAliasCount = 132;         // u16
  static constexpr uint32_t kSeqParent = 134;             // i32
  static constexpr uint32_t kSeqAbsoluteStart = 138;      // i32
  static constexpr uint32_t kSeqTrackTable = 148;         // folders: 14-byte entries

 public:
  explicit SequenceRef(host::Addr32 header) : a_(header) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  int16_t Sevstart() const { return host::LoadS16(a_, kSeqSevstart); }
  void SetSevstart(int16_t v) const { host::Store16(a_, kSeqSevstart, static_cast<uint32_t>(v)); }
  uint16_t CompileFlags() const { return host::Load16(a_, kSeqCompileFlags); }
  void SetCompileFlags(uint16_t v) const { host::Store16(a_, kSeqCompileFlags, v); }
  int16_t TrackTableLength() const { return host::LoadS16(a_, kSeqTrackTableLength); }
  void SetTrackTableLength(int16_t v) const { host::Store16(a_, kSeqTrackTableLength, static_cast<uint32_t>(v)); }
  int16_t StyleCopyLength() const { return host::LoadS16(a_, kSeqStyleCopyLength); }
  void SetStyleCopyLength(int16_t v) const { host::Store16(a_, kSeqStyleCopyLength, static_cast<uint32_t>(v)); }
  uint8_t TrackEntrySize() const { return host::Load8(a_, kSeqTrackEntrySizeField); }
  void SetTrackEntrySize(uint8_t v) const { host::Store8(a_, kSeqTrackEntrySizeField, v); }
  uint32_t Size() const { return host::Load32(a_, kSeqSize); }
  void SetSize(uint32_t v) const { host::Store32(a_, kSeqSize, v); }
  int32_t Length() const { return host::LoadS32(a_, kSeqLength); }
  void SetLength(int32_t v) const { host::Store32(a_, kSeqLength, static_cast<uint32_t>(v)); }
  int16_t Signature() const { return host::LoadS16(a_, kSeqSignature); }
  void SetSignature(int16_t v) const { host::Store16(a_, kSeqSignature, static_cast<uint32_t>(v)); }
  uint16_t Flags() const { return host::Load16(a_, kSeqFlags); }
  void SetFlags(uint16_t v) const { host::Store16(a_, kSeqFlags, v); }
  int16_t ScoreSetting() const { return host::LoadS16(a_, kSeqScoreSetting); }
  void SetScoreSetting(int16_t v) const { host::Store16(a_, kSeqScoreSetting, static_cast<uint32_t>(v)); }
  uint32_t Word78() const { return host::Load32(a_, kSeqWord78); }
  void SetWord78(uint32_t v) const { host::Store32(a_, kSeqWord78, v); }
  int32_t Alias() const { return host::LoadS32(a_, kSeqAlias); }
  uint8_t InPlaceHyper() const { return host::Load8(a_, kSeqInPlaceHyper); }
  void SetInPlaceHyper(uint8_t v) const { host::Store8(a_, kSeqInPlaceHyper, v); }
  void SetAlias(int32_t v) const { host::Store32(a_, kSeqAlias, static_cast<uint32_t>(v)); }
  int16_t Instrument() const { return host::LoadS16(a_, kSeqInstrument); }
  void SetInstrument(int16_t v) const { host::Store16(a_, kSeqInstrument, static_cast<uint32_t>(v)); }
  int16_t TrackNumber() const { return host::LoadS16(a_, kSeqTrackNumber); }
  void SetTrackNumber(int16_t v) const { host::Store16(a_, kSeqTrackNumber, static_cast<uint32_t>(v)); }
  uint16_t AliasCount() const { return host::Load16(a_, kSeqAliasCount); }
  void SetAliasCount(uint16_t v) const { host::Store16(a_, kSeqAliasCount, v); }
  int32_t Parent() const { return host::LoadS32(a_, kSeqParent); }
  void SetParent(int32_t v) const { host::Store32(a_, kSeqParent, static_cast<uint32_t>(v)); }
  int32_t AbsoluteStart() const { return host::LoadS32(a_, kSeqAbsoluteStart); }
  void SetAbsoluteStart(int32_t v) const { host::Store32(a_, kSeqAbsoluteStart, static_cast<uint32_t>(v)); }

  // Play and quantize parameters of the parameter part.
  int16_t Quantize() const { return host::LoadS16(a_, kSeqQuantize); }
  void SetQuantize(int16_t v) const { host::Store16(a_, kSeqQuantize, static_cast<uint32_t>(v)); }
  int16_t ScoreStyle() const { return host::LoadS16(a_, kSeqScoreStyle); }
  void SetScoreStyle(int16_t v) const { host::Store16(a_, kSeqScoreStyle, static_cast<uint32_t>(v)); }
  uint8_t PlayFlags66() const { return host::Load8(a_, kSeqPlayFlags66); }
  void SetPlayFlags66(uint8_t v) const { host::Store8(a_, kSeqPlayFlags66, v); }
  uint8_t PlayFlags67() const { return host::Load8(a_, kSeqPlayFlags67); }
  void SetPlayFlags67(uint8_t v) const { host::Store8(a_, kSeqPlayFlags67, v); }
  int16_t Delay() const { return host::LoadS16(a_, kSeqDelay); }
  void SetDelay(int16_t v) const { host::Store16(a_, kSeqDelay, static_cast<uint32_t>(v)); }
  uint8_t Byte73() const { return host::Load8(a_, kSeqByte73); }
  void SetByte73(uint8_t v) const { host::Store8(a_, kSeqByte73, v); }
  int16_t QuantizeRange() const { return host::LoadS16(a_, kSeqQuantizeRange); }
  void SetQuantizeRange(int16_t v) const { host::Store16(a_, kSeqQuantizeRange, static_cast<uint32_t>(v)); }
  int16_t Swing() const { return host::LoadS16(a_, kSeqSwing); }
  void SetSwing(int16_t v) const { host::Store16(a_, kSeqSwing, static_cast<uint32_t>(v)); }
  uint16_t QuantizeModifier() const { return host::Load16(a_, kSeqQuantizeModifier); }
  void SetQuantizeModifier(uint16_t v) const { host::Store16(a_, kSeqQuantizeModifier, v); }
  // Resets the playback-quantize settings that go with the quantize value:
  // range, swing and every modifier.
  void ClearQuantizeModifiers() const {
    SetQuantizeRange(0);
    SetSwing(0);
    host::Store8(a_, kSeqQuantizeModifier102, 0);
    host::Store8(a_, kSeqQuantizeModifier106, 0);
    host::Store8(a_, kSeqQuantizeModifier107, 0);
    SetQuantizeModifier(0);
  }
  // From an image of the parameter part (+60 .. +123, 64 bytes): the play
  // parameters (+60 .. +77), and the playback-quantize settings (range,
  // swing and every modifier), as a new take receives them.
  void CopyPlayParametersFrom(const uint8_t* image) const { CopyParameterBytes(image, kSeqParameters, 18); }
  void CopyQuantizeSettingsFrom(const uint8_t* image) const {
    CopyParameterBytes(image, kSeqQuantizeRange, 2);
    CopyParameterBytes(image, kSeqSwing, 2);
    CopyParameterBytes(image, kSeqQuantizeModifier102, 4);
    CopyParameterBytes(image, kSeqQuantizeModifier106, 1);
    CopyParameterBytes(image, kSeqQuantizeModifier107, 1);
    CopyParameterBytes(image, kSeqQuantizeModifier, 2);
  }
  // The channel byte: bits 8-14 of the word at +2.
  uint8_t ChannelByte() const { return static_cast<uint8_t>((CompileFlags() >> 8) & 0x7F); }
  void SetChannelByte(uint8_t v) const {
    SetCompileFlags(static_cast<uint16_t>((CompileFlags() & 0x80FF) | ((v & 0x7F) << 8)));
  }

  bool IsFolder() const { return (Flags() & kSeqFlagFolder) != 0; }
  bool StyleWaiting() const { return (Flags() & kSeqFlagStyleWaiting) != 0; }
  void SetStyleWaiting(bool waiting) const {
    SetFlags(static_cast<uint16_t>(waiting ? Flags() | kSeqFlagStyleWaiting : Flags() & ~kSeqFlagStyleWaiting));
  }
  // An orphaned record of an old version carries 0xFFFA8000 at +78 and
  // 0x6000000 at +82.
  bool HasOrphanMark() const {
    return host::Load32(a_, kSeqWord82) == 0x6000000u && host::Load32(a_, kSeqWord78) == 0xFFFA8000u;
  }

  // The 32-byte name: at most 31 characters and a terminator are written
  // (the rest zero-filled); reading stops at a zero or after 32 bytes.
  void SetName(const char* name) const {
    uint8_t* field = host::HostPtr(a_ + kSeqName);
    std::memset(field, 0, kSeqNameBytes);
    if (!name) return;
    std::memcpy(field, name, strnlen(name, kSeqNameBytes - 1));
  }
  // The mark character and up to 31 characters of a text: the whole field,
  // with no terminator when the text fills it (Name reads 32 characters).
  void SetMarkedName(char mark, std::string_view text) const {
    uint8_t* field = host::HostPtr(a_ + kSeqName);
    std::memset(field, 0, kSeqNameBytes);
    field[0] = static_cast<uint8_t>(mark);
    size_t n = std::min<size_t>(text.size(), kSeqNameBytes - 1);
    if (const void* zero = std::memchr(text.data(), 0, n))
      n = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
    std::memcpy(field + 1, text.data(), n);
  }
  // The field's 32 bytes as stored.
  void CopyNameBytes(char (&out)[kSeqNameBytes]) const { std::memcpy(out, host::HostPtr(a_ + kSeqName), kSeqNameBytes); }
  std::string Name() const {
    const uint8_t* field = host::HostPtr(a_ + kSeqName);
    size_t length = 0;
    while (length < kSeqNameBytes && field[length]) ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
  }

  // Addresses of the parts behind the fixed fields.
  host::Addr32 Parameters() const { return a_ + kSeqParameters; }
  host::Addr32 RecordSettings() const { return a_ + kSeqRecordSettings; }
  // A folder keeps the arrange parameter block (28 bytes and a count) where
  // pseq keeps the record settings.
  host::Addr32 ParameterBlock() const { return a_ + kSeqRecordSettings; }
  static constexpr uint32_t kBytesThroughParameterBlock = kSeqRecordSettings + kSeqRecordSettingsBytes;
  // The bytes a header needs to hold the record settings, and where they
  // lie in an image of the parameter part.
  static constexpr uint32_t kBytesThroughRecordSettings = kSeqRecordSettings + kSeqRecordSettingsBytes;
  static constexpr uint32_t kRecordSettingsInParameters = kSeqRecordSettings - kSeqParameters;
  // pseq: set when the song file carried record settings.
  uint8_t RecordSettingsFlag() const { return host::Load8(a_, kSeqRecordSettingsFlag); }
  // pseq: byte k (0 .. 5) of the record settings' Launch parameters, and
  // the bytes a header needs to hold them.
  uint8_t RecordLaunchParameter(uint32_t k) const { return host::Load8(a_, kSeqRecordLaunchParameters + k); }
  static constexpr uint32_t kBytesThroughRecordLaunchParameters = kSeqRecordLaunchParameters + 6;
  host::Addr32 TrackTable() const { return a_ + kSeqTrackTable; }
  // The offset of 1-based track k's entry from the header (to hold across
  // calls that move memory) and the entry itself (unchecked: callers bound
  // k by the table length first).
  static uint32_t TrackOffset(int32_t k) { return kSeqTrackTable + static_cast<uint32_t>(k - 1) * kTrackEntrySize; }
  // The offset from the header at which a track table of `tableBytes` ends.
  static uint32_t TrackTableEnd(uint32_t tableBytes) { return kSeqTrackTable + tableBytes; }
  TrackEntryRef Track(int32_t k) const { return TrackEntryRef(a_ + TrackOffset(k)); }
  // The first event cell (header + sevstart, unchecked).
  host::Addr32 Events() const { return a_ + static_cast<uint32_t>(Sevstart()); }

 private:
  void CopyParameterBytes(const uint8_t* image, uint32_t offset, uint32_t count) const {
    std::memcpy(host::HostPtr(a_ + offset), image + (offset - kSeqParameters), count);
  }

  host::Addr32 a_;
};

}  // namespace orvandel
