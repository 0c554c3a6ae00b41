// The song header: the 382-byte record at the start of every song block
// (the `SongHeader`) and its copy right behind it (the `DisplayHeader`, the
// same layout, in which the user interface keeps the state it last showed),
// and the view of the whole block's fixed part (flags and root slots).
//
// These views are the only code that knows the header's offsets.  A view
// holds the block's 32-bit address: it is invalid after any call that may
// move memory (an `ins`, a block resize or a relocation); look the song up
// again after one.  Every accessor is an inline load or store of a
// little-endian field, so the engine threads may use them; none allocates.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "host/mem/bytes.h"

namespace orvandel {

// ---- Block layout: sizes (the fields' places are private to the views below) ----
inline constexpr uint32_t kSongHeaderBytes = 382;      // SongHeader, and the DisplayHeader after it
inline constexpr uint32_t kRootSlotCount = 36;         // root slots of the lists
inline constexpr uint32_t kSongFixedPartBytes = 2032;  // headers, settings, flags and root slots: the lists' slot arrays follow
inline constexpr uint32_t kBlockEndGap = 64;           // the block end field lies this far below the real end
inline constexpr uint32_t kSongFlagDamagedSequence = 0x02;  // block flag: a damaged sequence was found

// ---- Root slots: the lists, named by the offset of their root slot ----
using SongListId = uint32_t;
inline constexpr SongListId kRootSlots = 1888;  // the first list's root slot: lists run from here to kLastList
inline constexpr SongListId kWindowLayoutList = 1888;
inline constexpr SongListId kSignatureList = 1892;
inline constexpr SongListId kInstrumentSetList = 1896;
inline constexpr SongListId kTempoList = 1900;
inline constexpr SongListId kTextStyleList = 1904;
inline constexpr SongListId kMarkerList = 1912;
inline constexpr SongListId kFixedRecordList = 1928;
inline constexpr SongListId kCountedRecordList = 1932;  // first field 0x8000: size is the distance
inline constexpr SongListId kScoreStyleList = 1936;
inline constexpr SongListId kGlobalObjectList = 1944;
inline constexpr SongListId kUndoRecordList = 1948;
inline constexpr SongListId kUndoEventList = 1952;
inline constexpr SongListId kEnvObjectList = 1968;
inline constexpr SongListId kEnvObjectListEnd = 1972;
inline constexpr SongListId kCycleList = 1976;
inline constexpr SongListId kSequenceList = 1980;
inline constexpr SongListId kLastList = 2020;      // list 33


// ---- Header fields shared between threads ----
// The play state, the sync mode and flags, the engine flags, the active
// state, the SMPTE format, the song position, the play start, the tempo,
// the cycle switch and the locators are written by
// the user interface, the timer tick and the MIDI input thread while the
// others read them.  Their bytes are reached through std::atomic_ref.  The
// 32-bit fields lie at offsets that are only 2-aligned in the block (+38,
// +42, +282); where a field is not 4-aligned its two aligned 16-bit halves
// are written under one program-wide sequence counter (odd while a writer
// works; writers exclude each other with a few-instruction spin), and a
// reader retries until it read both halves between the same even counts,
// so no thread ever sees half of one value and half of another.
namespace song_header_detail {

inline std::atomic<uint32_t> sharedWordSequence{0};

inline uint8_t LoadShared8(host::Addr32 a) {
  return std::atomic_ref<uint8_t>(*host::HostPtr(a)).load(std::memory_order_acquire);
}
inline void StoreShared8(host::Addr32 a, uint8_t v) {
  std::atomic_ref<uint8_t>(*host::HostPtr(a)).store(v, std::memory_order_release);
}

inline uint32_t LoadShared32(host::Addr32 a) {
  uint8_t* p = host::HostPtr(a);
  auto at = reinterpret_cast<uintptr_t>(p);
  if (at % 4 == 0) return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(p)).load(std::memory_order_acquire);
  if (at % 2 != 0) return host::Load32(p);  // not a block field: no other thread shares it
  auto* halves = reinterpret_cast<uint16_t*>(p);
  for (;;) {
    uint32_t before = sharedWordSequence.load(std::memory_order_acquire);
    if (before & 1) continue;
    uint32_t low = std::atomic_ref<uint16_t>(halves[0]).load(std::memory_order_acquire);
    uint32_t high = std::atomic_ref<uint16_t>(halves[1]).load(std::memory_order_acquire);
    if (sharedWordSequence.load(std::memory_order_relaxed) == before) return low | high << 16;
  }
}

inline void StoreShared32(host::Addr32 a, uint32_t v) {
  uint8_t* p = host::HostPtr(a);
  auto at = reinterpret_cast<uintptr_t>(p);
  if (at % 4 == 0) {
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(p)).store(v, std::memory_order_release);
    return;
  }
  if (at % 2 != 0) {
    host::Store32(p, v);
    return;
  }
  auto* halves = reinterpret_cast<uint16_t*>(p);
  uint32_t s = 0;
  for (;;) {
    s = sharedWordSequence.load(std::memory_order_relaxed);
    if ((s & 1) == 0 &&
        sharedWordSequence.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
      break;
  }
  std::atomic_ref<uint16_t>(halves[0]).store(static_cast<uint16_t>(v), std::memory_order_release);
  std::atomic_ref<uint16_t>(halves[1]).store(static_cast<uint16_t>(v >> 16), std::memory_order_release);
  sharedWordSequence.store(s + 2, std::memory_order_release);
}

}  // namespace song_header_detail

// The header fields that forms and the transport bind to widgets.  The
// form engine and the redraw requests address data by place (a widget
// shows the bytes at an offset of its record, a redraw names a byte
// range), so these views say where such a field lies; its value is still
// read and written through the accessors.
enum class SongField : uint8_t {
  kPosition,
  kWind,
  kShownTime,
  kFreeEventCells,
  kNoThruObject,
  kPlaying,
  kRunning,
  kPaused,
  kRecording,
  kRecordRestart,
  kSolo,
  kSignatureNumerator,
  kSignatureDenominator,
  kDivision,
  kCycle,
  kPunch,
  kSyncMode,
  kExternalSyncMode,
  kTransportValue246,
  kEnd,
  kLeftLocator,
  kRightLocator,
  kPunchIn,
  kPunchOut,
  kTempo,
  kRecordTrack,
  kClickSwitches,
  kRecordOptions,
  kPreRoll,
  kChaseKinds,
  kChaseOptions,
  kChaseMoreOptions,
  kBankSelectMethod,
};

// A view of a SongHeader (or of the DisplayHeader, which has the same layout).
class SongHeaderRef {
 public:
  explicit SongHeaderRef(host::Addr32 header) : a_(header) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  uint32_t Magic() const { return host::Load32(a_, kSongMagic); }
  void SetMagic(uint32_t v) const { host::Store32(a_, kSongMagic, v); }
  int16_t Version() const { return host::LoadS16(a_, kSongVersion); }
  void SetVersion(int16_t v) const { host::Store16(a_, kSongVersion, static_cast<uint32_t>(v)); }
  int16_t Constant6() const { return host::LoadS16(a_, kSongConstant6); }
  void SetConstant6(int16_t v) const { host::Store16(a_, kSongConstant6, static_cast<uint32_t>(v)); }
  int16_t Constant8() const { return host::LoadS16(a_, kSongConstant8); }
  void SetConstant8(int16_t v) const { host::Store16(a_, kSongConstant8, static_cast<uint32_t>(v)); }
  uint16_t RootSlotCount() const { return host::Load16(a_, kSongRootSlotCountField); }
  void SetRootSlotCount(uint16_t v) const { host::Store16(a_, kSongRootSlotCountField, v); }
  uint32_t SelfAddress() const { return host::Load32(a_, kSongSelfAddress); }
  void SetSelfAddress(uint32_t v) const { host::Store32(a_, kSongSelfAddress, v); }
  int32_t RootFolder() const { return host::LoadS32(a_, kSongRootFolder); }
  void SetRootFolder(int32_t v) const { host::Store32(a_, kSongRootFolder, static_cast<uint32_t>(v)); }
  int16_t EngineState20() const { return host::LoadS16(a_, kSongEngineState20); }
  void SetEngineState20(int16_t v) const { host::Store16(a_, kSongEngineState20, static_cast<uint32_t>(v)); }
  uint32_t EngineObjectList() const { return host::Load32(a_, kSongEngineObjectList); }
  void SetEngineObjectList(uint32_t v) const { host::Store32(a_, kSongEngineObjectList, v); }
  uint32_t EngineSequenceList() const { return host::Load32(a_, kSongEngineSequenceList); }
  void SetEngineSequenceList(uint32_t v) const { host::Store32(a_, kSongEngineSequenceList, v); }
  uint32_t Recvec() const { return host::Load32(a_, kSongRecvec); }
  void SetRecvec(uint32_t v) const { host::Store32(a_, kSongRecvec, v); }
  uint32_t BlockEnd() const { return host::Load32(a_, kSongBlockEnd); }
  void SetBlockEnd(uint32_t v) const { host::Store32(a_, kSongBlockEnd, v); }
  // Shared with the engine threads (see above).
  int32_t Position() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongPosition));
  }
  void SetPosition(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongPosition, static_cast<uint32_t>(v));
  }
  int32_t TransportPosition() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongTransportPosition));
  }
  void SetTransportPosition(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongTransportPosition, static_cast<uint32_t>(v));
  }
  uint8_t ActiveState() const { return song_header_detail::LoadShared8(a_ + kSongActiveState); }
  void SetActiveState(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongActiveState, v); }
  uint8_t EngineFlags() const { return song_header_detail::LoadShared8(a_ + kSongEngineFlags); }
  void SetEngineFlags(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongEngineFlags, v); }
  uint8_t EngineState49() const { return host::Load8(a_, kSongEngineState49); }
  void SetEngineState49(uint8_t v) const { host::Store8(a_, kSongEngineState49, v); }
  uint32_t EngineState82() const { return host::Load32(a_, kSongEngineState82); }
  void SetEngineState82(uint32_t v) const { host::Store32(a_, kSongEngineState82, v); }
  uint8_t Byte87() const { return host::Load8(a_, kSongByte87); }
  void SetByte87(uint8_t v) const { host::Store8(a_, kSongByte87, v); }
  uint32_t EngineReport() const { return host::Load32(a_, kSongEngineReport); }
  void SetEngineReport(uint32_t v) const { host::Store32(a_, kSongEngineReport, v); }
  int32_t ShownTime() const { return host::LoadS32(a_, kSongShownTime); }
  void SetShownTime(int32_t v) const { host::Store32(a_, kSongShownTime, static_cast<uint32_t>(v)); }
  uint32_t FreeEventCells() const { return host::Load32(a_, kSongFreeEventCells); }
  void SetFreeEventCells(uint32_t v) const { host::Store32(a_, kSongFreeEventCells, v); }
  uint32_t RecordInputObject() const { return host::Load32(a_, kSongRecordInputObject); }
  void SetRecordInputObject(uint32_t v) const { host::Store32(a_, kSongRecordInputObject, v); }
  uint8_t Playing() const { return song_header_detail::LoadShared8(a_ + kSongPlaying); }
  void SetPlaying(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongPlaying, v); }
  uint8_t Running() const { return host::Load8(a_, kSongRunning); }
  void SetRunning(uint8_t v) const { host::Store8(a_, kSongRunning, v); }
  uint8_t Paused() const { return host::Load8(a_, kSongPaused); }
  void SetPaused(uint8_t v) const { host::Store8(a_, kSongPaused, v); }
  uint8_t TransportState233() const { return host::Load8(a_, kSongTransportState233); }
  void SetTransportState233(uint8_t v) const { host::Store8(a_, kSongTransportState233, v); }
  uint8_t Recording() const { return host::Load8(a_, kSongRecording); }
  void SetRecording(uint8_t v) const { host::Store8(a_, kSongRecording, v); }
  uint8_t RecordRestart() const { return host::Load8(a_, kSongRecordRestart); }
  void SetRecordRestart(uint8_t v) const { host::Store8(a_, kSongRecordRestart, v); }
  uint8_t Solo() const { return host::Load8(a_, kSongSolo); }
  void SetSolo(uint8_t v) const { host::Store8(a_, kSongSolo, v); }
  uint8_t TransportState237() const { return host::Load8(a_, kSongTransportState237); }
  void SetTransportState237(uint8_t v) const { host::Store8(a_, kSongTransportState237, v); }
  uint8_t SignatureNumerator() const { return host::Load8(a_, kSongSignatureNumerator); }
  void SetSignatureNumerator(uint8_t v) const { host::Store8(a_, kSongSignatureNumerator, v); }
  uint8_t SignatureDenominator() const { return host::Load8(a_, kSongSignatureDenominator); }
  void SetSignatureDenominator(uint8_t v) const { host::Store8(a_, kSongSignatureDenominator, v); }
  uint8_t Division() const { return host::Load8(a_, kSongDivision); }
  void SetDivision(uint8_t v) const { host::Store8(a_, kSongDivision, v); }
  uint8_t SmpteFormat() const { return song_header_detail::LoadShared8(a_ + kSongSmpteFormat); }
  void SetSmpteFormat(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongSmpteFormat, v); }
  uint8_t Cycle() const { return song_header_detail::LoadShared8(a_ + kSongCycle); }
  void SetCycle(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongCycle, v); }
  uint8_t Punch() const { return host::Load8(a_, kSongPunch); }
  void SetPunch(uint8_t v) const { host::Store8(a_, kSongPunch, v); }
  uint8_t SyncMode() const { return song_header_detail::LoadShared8(a_ + kSongSyncMode); }
  void SetSyncMode(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongSyncMode, v); }
  uint8_t ExternalSyncMode() const { return host::Load8(a_, kSongExternalSyncMode); }
  void SetExternalSyncMode(uint8_t v) const { host::Store8(a_, kSongExternalSyncMode, v); }
  uint32_t TransportValue246() const { return host::Load32(a_, kSongTransportValue246); }
  void SetTransportValue246(uint32_t v) const { host::Store32(a_, kSongTransportValue246, v); }
  int32_t End() const { return host::LoadS32(a_, kSongEnd); }
  void SetEnd(int32_t v) const { host::Store32(a_, kSongEnd, static_cast<uint32_t>(v)); }
  int32_t SavedPosition() const { return host::LoadS32(a_, kSongSavedPosition); }
  void SetSavedPosition(int32_t v) const { host::Store32(a_, kSongSavedPosition, static_cast<uint32_t>(v)); }
  // The locators and the cycle switch: the timer tick sets them (and the
  // shown locators) when it plays a cycle event (shared, see above).
  int32_t LeftLocator() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongLeftLocator));
  }
  void SetLeftLocator(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongLeftLocator, static_cast<uint32_t>(v));
  }
  int32_t RightLocator() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongRightLocator));
  }
  void SetRightLocator(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongRightLocator, static_cast<uint32_t>(v));
  }
  int32_t PunchIn() const { return host::LoadS32(a_, kSongPunchIn); }
  void SetPunchIn(int32_t v) const { host::Store32(a_, kSongPunchIn, static_cast<uint32_t>(v)); }
  int32_t PunchOut() const { return host::LoadS32(a_, kSongPunchOut); }
  void SetPunchOut(int32_t v) const { host::Store32(a_, kSongPunchOut, static_cast<uint32_t>(v)); }
  int32_t StartOffset() const { return host::LoadS32(a_, kSongStartOffset); }
  void SetStartOffset(int32_t v) const { host::Store32(a_, kSongStartOffset, static_cast<uint32_t>(v)); }
  uint32_t TransportValue278() const { return host::Load32(a_, kSongTransportValue278); }
  void SetTransportValue278(uint32_t v) const { host::Store32(a_, kSongTransportValue278, v); }
  int32_t Tempo() const { return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongTempo)); }
  void SetTempo(int32_t v) const { song_header_detail::StoreShared32(a_ + kSongTempo, static_cast<uint32_t>(v)); }
  uint32_t TransportValue286() const { return host::Load32(a_, kSongTransportValue286); }
  void SetTransportValue286(uint32_t v) const { host::Store32(a_, kSongTransportValue286, v); }
  int16_t RecordFolder() const { return host::LoadS16(a_, kSongRecordFolder); }
  void SetRecordFolder(int16_t v) const { host::Store16(a_, kSongRecordFolder, static_cast<uint32_t>(v)); }
  int16_t RecordTrack() const { return host::LoadS16(a_, kSongRecordTrack); }
  void SetRecordTrack(int16_t v) const { host::Store16(a_, kSongRecordTrack, static_cast<uint32_t>(v)); }
  int16_t Screenset() const { return host::LoadS16(a_, kSongScreenset); }
  void SetScreenset(int16_t v) const { host::Store16(a_, kSongScreenset, static_cast<uint32_t>(v)); }
  int16_t HeaderSize() const { return host::LoadS16(a_, kSongHeaderSize); }
  void SetHeaderSize(int16_t v) const { host::Store16(a_, kSongHeaderSize, static_cast<uint32_t>(v)); }
  int16_t Field302() const { return host::LoadS16(a_, kSongField302); }
  void SetField302(int16_t v) const { host::Store16(a_, kSongField302, static_cast<uint32_t>(v)); }
  uint8_t Modified() const { return host::Load8(a_, kSongModified); }
  void SetModified(uint8_t v) const { host::Store8(a_, kSongModified, v); }
  uint8_t Options305() const { return host::Load8(a_, kSongOptions305); }
  void SetOptions305(uint8_t v) const { host::Store8(a_, kSongOptions305, v); }
  uint8_t ClickSwitches() const { return host::Load8(a_, kSongClickSwitches); }
  void SetClickSwitches(uint8_t v) const { host::Store8(a_, kSongClickSwitches, v); }
  uint8_t Options307() const { return host::Load8(a_, kSongOptions307); }
  void SetOptions307(uint8_t v) const { host::Store8(a_, kSongOptions307, v); }
  uint8_t TransportFlags() const { return song_header_detail::LoadShared8(a_ + kSongTransportFlags); }
  void SetTransportFlags(uint8_t v) const { song_header_detail::StoreShared8(a_ + kSongTransportFlags, v); }
  uint8_t RecordOptions() const { return host::Load8(a_, kSongRecordOptions); }
  void SetRecordOptions(uint8_t v) const { host::Store8(a_, kSongRecordOptions, v); }
  uint32_t LastChosenSequence() const { return host::Load32(a_, kSongLastChosenSequence); }
  void SetLastChosenSequence(uint32_t v) const { host::Store32(a_, kSongLastChosenSequence, v); }
  uint32_t LastLaunchSequence() const { return host::Load32(a_, kSongLastLaunchSequence); }
  void SetLastLaunchSequence(uint32_t v) const { host::Store32(a_, kSongLastLaunchSequence, v); }
  uint32_t State318() const { return host::Load32(a_, kSongState318); }
  void SetState318(uint32_t v) const { host::Store32(a_, kSongState318, v); }
  int8_t PreRoll() const { return host::LoadS8(a_, kSongPreRoll); }
  void SetPreRoll(int8_t v) const { host::Store8(a_, kSongPreRoll, static_cast<uint32_t>(v)); }
  uint8_t Option323() const { return host::Load8(a_, kSongOption323); }
  void SetOption323(uint8_t v) const { host::Store8(a_, kSongOption323, v); }
  int16_t Chase() const { return host::LoadS16(a_, kSongChase); }
  void SetChase(int16_t v) const { host::Store16(a_, kSongChase, static_cast<uint32_t>(v)); }
  uint8_t Setting344() const { return host::Load8(a_, kSongSetting344); }
  void SetSetting344(uint8_t v) const { host::Store8(a_, kSongSetting344, v); }
  uint8_t Setting345() const { return host::Load8(a_, kSongSetting345); }
  void SetSetting345(uint8_t v) const { host::Store8(a_, kSongSetting345, v); }
  uint8_t Setting349() const { return host::Load8(a_, kSongSetting349); }
  void SetSetting349(uint8_t v) const { host::Store8(a_, kSongSetting349, v); }
  uint8_t BankSelectMethod() const { return host::Load8(a_, kSongBankSelectMethod); }
  void SetBankSelectMethod(uint8_t v) const { host::Store8(a_, kSongBankSelectMethod, v); }
  uint8_t Setting360() const { return host::Load8(a_, kSongSetting360); }
  void SetSetting360(uint8_t v) const { host::Store8(a_, kSongSetting360, v); }
  int16_t Setting372() const { return host::LoadS16(a_, kSongSetting372); }
  void SetSetting372(int16_t v) const { host::Store16(a_, kSongSetting372, static_cast<uint32_t>(v)); }

  // Inside the engine words and pointers: the wind the rewind and forward
  // buttons show (negative rewinding, positive forward), the record window,
  // the object the thru selection is compared with, the lowest tempo of the
  // sync reference.
  int8_t Wind() const { return host::LoadS8(a_, kSongWind); }
  void SetWind(int8_t v) const { host::Store8(a_, kSongWind, static_cast<uint32_t>(v)); }
  // The record window is read by the input and timer threads (shared).
  int32_t RecordWindowStart() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongRecordWindowStart));
  }
  void SetRecordWindowStart(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongRecordWindowStart, static_cast<uint32_t>(v));
  }
  int32_t RecordWindowEnd() const {
    return static_cast<int32_t>(song_header_detail::LoadShared32(a_ + kSongRecordWindowEnd));
  }
  void SetRecordWindowEnd(int32_t v) const {
    song_header_detail::StoreShared32(a_ + kSongRecordWindowEnd, static_cast<uint32_t>(v));
  }
  int32_t NoThruObject() const { return host::LoadS32(a_, kSongNoThruObject); }
  void SetNoThruObject(int32_t v) const { host::Store32(a_, kSongNoThruObject, static_cast<uint32_t>(v)); }
  int32_t LowestTempo() const { return host::LoadS32(a_, kSongLowestTempo); }
  void SetLowestTempo(int32_t v) const { host::Store32(a_, kSongLowestTempo, static_cast<uint32_t>(v)); }
  // The second byte of the input filter word (+302): bit 0 set while thru
  // is off for the compared object.
  uint8_t ThruFilterByte() const { return host::Load8(a_, kSongThruFilterByte); }
  void SetThruFilterByte(uint8_t v) const { host::Store8(a_, kSongThruFilterByte, v); }
  // A position typed into the transport's bar field (kept in the shown copy).
  int32_t TypedPosition() const { return host::LoadS32(a_, kSongTypedPosition); }
  void SetTypedPosition(int32_t v) const { host::Store32(a_, kSongTypedPosition, static_cast<uint32_t>(v)); }
  // The chase kinds: the second byte of the chase word (+342).
  uint8_t ChaseKinds() const { return host::Load8(a_, kSongChaseKinds); }
  void SetChaseKinds(uint8_t v) const { host::Store8(a_, kSongChaseKinds, v); }

  // The shared bytes as atomics, for read-modify-write and for the edit
  // lock (the busy byte, +46).
  std::atomic_ref<uint8_t> BusyAtomic() const { return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + kSongBusy)); }
  std::atomic_ref<uint8_t> EngineFlagsAtomic() const {
    return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + kSongEngineFlags));
  }
  std::atomic_ref<uint8_t> ActiveStateAtomic() const {
    return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + kSongActiveState));
  }
  std::atomic_ref<uint8_t> SyncModeAtomic() const {
    return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + kSongSyncMode));
  }

  // Where a bound field lies in this header and how wide it is.
  static constexpr uint32_t OffsetOf(SongField f) { return kFieldPlaces[static_cast<size_t>(f)].offset; }
  static constexpr uint32_t BytesOf(SongField f) { return kFieldPlaces[static_cast<size_t>(f)].bytes; }
  host::Addr32 AddressOf(SongField f) const { return a_ + OffsetOf(f); }

  // The busy byte (+46): the edit lock reaches it only atomically, through
  // this host pointer.
  uint8_t* BusyByte() const { return host::HostPtr(a_ + kSongBusy); }
  // Engine words (+50, 8 x u32) and engine pointers (+90, 15 x u32).
  uint32_t EngineWord(uint32_t i) const { return host::Load32(a_, kSongEngineWords50 + 4 * i); }
  uint32_t EnginePointer(uint32_t i) const { return host::Load32(a_, kSongEnginePointers + 4 * i); }
  // The controller numbers of the mixer rows (+352, 7 bytes).
  uint8_t MixerController(uint32_t i) const { return host::Load8(a_, kSongMixerControllers + i); }
  void SetMixerController(uint32_t i, uint8_t v) const { host::Store8(a_, kSongMixerControllers + i, v); }

  // Clears the whole header except the busy byte, which the engine reads
  // and which the edit lock owns.
  void ClearAllButBusy() const {
    std::memset(host::HostPtr(a_), 0, kSongBusy);
    std::memset(host::HostPtr(a_ + kSongBusy + 1), 0, kSongHeaderBytes - kSongBusy - 1);
  }
  // Clears the fields below the busy byte (+0..+45).
  void ClearBelowBusy() const { std::memset(host::HostPtr(a_), 0, kSongBusy); }
  // The state part (+230..+381) of another header copied into this one.
  void CopyStatePartFrom(SongHeaderRef from) const {
    std::memmove(host::HostPtr(a_ + kSongStatePart), host::HostPtr(from.a_ + kSongStatePart), kSongStatePartBytes);
  }

 private:
  static constexpr uint32_t kSongFlags = 1884;           // u32: bit 1 a damaged sequence was found
  // ---- SongHeader fields (width in the comment; default after a new song) ----
  static constexpr uint32_t kSongMagic = 0;                 // u32
  static constexpr uint32_t kSongVersion = 4;               // i16, 1200
  static constexpr uint32_t kSongConstant6 = 6;             // i16, 12
  static constexpr uint32_t kSongConstant8 = 8;             // i16, 0
  static constexpr uint32_t kSongRootSlotCountField = 10;   // u16, 36
  static constexpr uint32_t kSongSelfAddress = 12;          // u32, the block's own address
  static constexpr uint32_t kSongRootFolder = 16;           // i32, 4
  static constexpr uint32_t kSongEngineState20 = 20;        // i16, 0
  static constexpr uint32_t kSongEngineObjectList = 22;     // u32, engine copy of root slot +1968
  static constexpr uint32_t kSongEngineSequenceList = 26;   // u32, engine copy of root slot +1980
  static constexpr uint32_t kSongRecvec = 30;               // u32, start of the record area
  static constexpr uint32_t kSongBlockEnd = 34;             // u32, block address + size - 64
  static constexpr uint32_t kSongPosition = 38;             // i32, 0x960000
  static constexpr uint32_t kSongTransportPosition = 42;    // i32
  static constexpr uint32_t kSongBusy = 46;                 // byte: 255 locked, 0 rebuild, 1 valid
  static constexpr uint32_t kSongActiveState = 47;          // byte, 1 once made the active song
  static constexpr uint32_t kSongEngineFlags = 48;          // byte, bit 0 just located
  static constexpr uint32_t kSongEngineState49 = 49;        // byte
  static constexpr uint32_t kSongEngineWords50 = 50;        // 8 x u32
  static constexpr uint32_t kSongEngineState82 = 82;        // u32
  static constexpr uint32_t kSongByte87 = 87;               // byte, 3
  static constexpr uint32_t kSongEnginePointers = 90;       // 15 x u32
  static constexpr uint32_t kSongEngineReport = 110;        // u32, a value the engine leaves for the idle poll (inside +90)
  static constexpr uint32_t kSongRecordInputObject = 122;   // u32, refreshed with the engine copies
  static constexpr uint32_t kSongShownTime = 130;           // i32, the time shown beside the position (inside +90)
  static constexpr uint32_t kSongFreeEventCells = 146;      // u32, free event cells of the record area (inside +90)
  static constexpr uint32_t kSongStateBytes150 = 150;       // 80 x byte
  static constexpr uint32_t kSongPlaying = 230;             // byte
  static constexpr uint32_t kSongRunning = 231;             // byte
  static constexpr uint32_t kSongPaused = 232;              // byte
  static constexpr uint32_t kSongTransportState233 = 233;   // byte
  static constexpr uint32_t kSongRecording = 234;           // byte
  static constexpr uint32_t kSongRecordRestart = 235;       // byte
  static constexpr uint32_t kSongSolo = 236;                // byte
  static constexpr uint32_t kSongTransportState237 = 237;   // byte
  static constexpr uint32_t kSongSignatureNumerator = 238;  // byte, 4
  static constexpr uint32_t kSongSignatureDenominator = 239;  // byte code, 2
  static constexpr uint32_t kSongDivision = 240;            // byte, 7
  static constexpr uint32_t kSongSmpteFormat = 241;         // byte, 1
  static constexpr uint32_t kSongCycle = 242;               // byte
  static constexpr uint32_t kSongPunch = 243;               // byte
  static constexpr uint32_t kSongSyncMode = 244;            // byte, 0
  static constexpr uint32_t kSongExternalSyncMode = 245;    // byte, 8
  static constexpr uint32_t kSongTransportValue246 = 246;   // u32
  static constexpr uint32_t kSongEnd = 250;                 // i32, 0xC4E0000
  static constexpr uint32_t kSongSavedPosition = 254;       // i32, 0x960000
  static constexpr uint32_t kSongLeftLocator = 258;         // i32, 0x960000
  static constexpr uint32_t kSongRightLocator = 262;        // i32, 0xD20000
  static constexpr uint32_t kSongPunchIn = 266;             // i32, 0xA50000
  static constexpr uint32_t kSongPunchOut = 270;            // i32, 0xC30000
  static constexpr uint32_t kSongStartOffset = 274;         // i32, 0x870000
  static constexpr uint32_t kSongTransportValue278 = 278;   // u32
  static constexpr uint32_t kSongTempo = 282;               // i32, 1200000
  static constexpr uint32_t kSongTransportValue286 = 286;   // u32
  static constexpr uint32_t kSongRecordFolder = 290;        // i16, 4
  static constexpr uint32_t kSongRecordTrack = 292;         // i16, 1
  static constexpr uint32_t kSongScreenset = 294;           // i16, 1
  static constexpr uint32_t kSongViewState296 = 296;        // 2 x i16
  static constexpr uint32_t kSongHeaderSize = 300;          // i16, 382
  static constexpr uint32_t kSongField302 = 302;            // i16
  static constexpr uint32_t kSongModified = 304;            // byte
  static constexpr uint32_t kSongOptions305 = 305;          // byte
  static constexpr uint32_t kSongClickSwitches = 306;       // byte, 0x10
  static constexpr uint32_t kSongOptions307 = 307;          // byte
  static constexpr uint32_t kSongTransportFlags = 308;      // byte
  static constexpr uint32_t kSongRecordOptions = 309;       // byte, 5
  static constexpr uint32_t kSongLastChosenSequence = 310;  // u32
  static constexpr uint32_t kSongLastLaunchSequence = 314;  // u32
  static constexpr uint32_t kSongState318 = 318;            // u32
  static constexpr uint32_t kSongPreRoll = 322;             // signed byte, 1
  static constexpr uint32_t kSongOption323 = 323;           // byte
  static constexpr uint32_t kSongCopySettings = 324;        // 3 x u32
  static constexpr uint32_t kSongSettings336 = 336;         // 2 x i16
  static constexpr uint32_t kSongSettings340 = 340;         // 2 x byte
  static constexpr uint32_t kSongChase = 342;               // i16, 128
  static constexpr uint32_t kSongSetting344 = 344;          // byte, 16
  static constexpr uint32_t kSongSetting345 = 345;          // byte
  static constexpr uint32_t kSongSettings346 = 346;         // 22 x byte
  static constexpr uint32_t kSongSetting349 = 349;          // byte
  static constexpr uint32_t kSongBankSelectMethod = 350;    // byte
  static constexpr uint32_t kSongMixerControllers = 352;    // 7 x byte
  static constexpr uint32_t kSongSetting360 = 360;          // byte
  static constexpr uint32_t kSongSettings368 = 368;         // 3 x i16
  static constexpr uint32_t kSongSetting372 = 372;          // i16, -1
  static constexpr uint32_t kSongSettings374 = 374;         // 8 x byte
  // The state part copied into the DisplayHeader: +230..+381 to +612..+763.
  static constexpr uint32_t kSongStatePart = 230;
  static constexpr uint32_t kSongStatePartBytes = 152;
  // Fields inside the engine words and pointers above that have a meaning of their own.
  static constexpr uint32_t kSongWind = 106;                // signed byte: <0 rewinding, >0 winding forward
  static constexpr uint32_t kSongRecordWindowStart = 114;   // i32
  static constexpr uint32_t kSongRecordWindowEnd = 118;     // i32
  static constexpr uint32_t kSongNoThruObject = 126;        // i32, the object thru is compared with
  static constexpr uint32_t kSongLowestTempo = 138;         // i32
  static constexpr uint32_t kSongThruFilterByte = 303;      // byte, the second byte of +302: bit 0 thru off
  static constexpr uint32_t kSongTypedPosition = 332;       // i32, a position typed into the transport
  static constexpr uint32_t kSongChaseKinds = 343;          // byte, the second byte of +342
  struct FieldPlace {
    uint32_t offset, bytes;
  };
  static constexpr FieldPlace kFieldPlaces[] = {
      {kSongPosition, 4},         {kSongWind, 1},
      {kSongShownTime, 4},        {kSongFreeEventCells, 4},
      {kSongNoThruObject, 4},     {kSongPlaying, 1},
      {kSongRunning, 1},          {kSongPaused, 1},
      {kSongRecording, 1},        {kSongRecordRestart, 1},
      {kSongSolo, 1},             {kSongSignatureNumerator, 1},
      {kSongSignatureDenominator, 1}, {kSongDivision, 1},
      {kSongCycle, 1},            {kSongPunch, 1},
      {kSongSyncMode, 1},         {kSongExternalSyncMode, 1},
      {kSongTransportValue246, 4}, {kSongEnd, 4},
      {kSongLeftLocator, 4},      {kSongRightLocator, 4},
      {kSongPunchIn, 4},          {kSongPunchOut, 4},
      {kSongTempo, 4},            {kSongRecordTrack, 2},
      {kSongClickSwitches, 1},    {kSongRecordOptions, 1},
      {kSongPreRoll, 1},          {kSongChaseKinds, 1},
      {kSongSetting344, 1},       {kSongSetting345, 1},
      {kSongBankSelectMethod, 1},
  };
  static_assert(sizeof kFieldPlaces / sizeof kFieldPlaces[0] == static_cast<size_t>(SongField::kBankSelectMethod) + 1);

  host::Addr32 a_;
};

// A view of a song block's fixed part: the two headers, the settings, the
// block flags and the root slots that bound the lists.
class SongBlockRef {
 public:
  explicit SongBlockRef(host::Addr32 song) : a_(song) {}
  host::Addr32 Address() const { return a_; }

  SongHeaderRef Header() const { return SongHeaderRef(a_); }
  SongHeaderRef Display() const { return SongHeaderRef(a_ + kDisplayHeader); }

  uint32_t Flags() const { return host::Load32(a_, kSongFlags); }
  void SetFlags(uint32_t v) const { host::Store32(a_, kSongFlags, v); }
  // Clears the settings areas between the display header and the root slots.
  void ClearSettings() const { std::memset(host::HostPtr(a_ + kSettingsA), 0, kRootSlots - kSettingsA); }

  // Root slot `list`: the start of that list (the next slot is its end).
  host::Addr32 ListStart(SongListId list) const { return host::Load32(a_, list); }
  void SetListStart(SongListId list, host::Addr32 v) const { host::Store32(a_, list, v); }
  // Root slot k (0 .. 35) by index.
  host::Addr32 RootSlot(uint32_t k) const { return host::Load32(a_, kRootSlots + 4 * k); }
  void SetRootSlot(uint32_t k, host::Addr32 v) const { host::Store32(a_, kRootSlots + 4 * k, v); }
  // The address of root slot k, for walks over every slot word.
  host::Addr32 RootSlotAddress(uint32_t k) const { return a_ + kRootSlots + 4 * k; }
  host::Addr32 NullObject() const { return host::Load32(a_, kNullObjectSlot); }
  void SetNullObject(host::Addr32 v) const { host::Store32(a_, kNullObjectSlot, v); }
  host::Addr32 Pseq() const { return host::Load32(a_, kPseqSlot); }
  void SetPseq(host::Addr32 v) const { host::Store32(a_, kPseqSlot, v); }
  // Where the masterpointer area (the slot arrays of the lists) begins.
  host::Addr32 Masterpointers() const { return a_ + kSongFixedPartBytes; }
  // The root slot index of the NullObject's slot.
  static constexpr uint32_t NullObjectRootSlot() { return (kNullObjectSlot - kRootSlots) / 4; }
  // The count of byte-order conversions a big-endian block went through.
  uint8_t BigEndianConversions() const { return host::Load8(a_, kBigEndianConversions); }
  void SetBigEndianConversions(uint8_t v) const { host::Store8(a_, kBigEndianConversions, v); }

  // Where a bound field of the DisplayHeader lies, as an offset from the
  // block (the form engine binds widgets to song data so), and the byte
  // count from the start of `first` to the end of `last`.
  static constexpr uint32_t DisplayOffsetOf(SongField f) { return kDisplayHeader + SongHeaderRef::OffsetOf(f); }
  static constexpr uint32_t HeaderOffsetOf(SongField f) { return SongHeaderRef::OffsetOf(f); }
  static constexpr uint32_t BytesThrough(SongField first, SongField last) {
    return SongHeaderRef::OffsetOf(last) + SongHeaderRef::BytesOf(last) - SongHeaderRef::OffsetOf(first);
  }
  // Whether a block address lies in the DisplayHeader.
  bool InDisplay(host::Addr32 at) const { return at >= a_ + kDisplayHeader && at < a_ + kDisplayHeader + kSongHeaderBytes; }
  // The SongHeader's byte under a DisplayHeader byte copied to it, and the
  // other way round for a bound field's bytes.
  void ApplyShownByte(host::Addr32 shownByte) const {
    host::Store8(shownByte - kDisplayHeader, 0, host::Load8(shownByte));
  }
  void ShowHeaderField(SongField f) const {
    const uint32_t at = SongHeaderRef::OffsetOf(f);
    std::memmove(host::HostPtr(a_ + kDisplayHeader + at), host::HostPtr(a_ + at), SongHeaderRef::BytesOf(f));
  }

 private:
  static constexpr uint32_t kDisplayHeader = 382;         // DisplayHeader: the SongHeader's layout again
  static constexpr uint32_t kSettingsA = 764;             // 122 bytes, cleared by NewSong
  static constexpr uint32_t kBigEndianConversions = 885;  // byte: count of big-endian conversions
  static constexpr uint32_t kSettingsB = 886;             // 1002 bytes
  static constexpr uint32_t kSongFlags = 1884;            // u32: bit 1 a damaged sequence was found
  static constexpr uint32_t kNullObjectSlot = 2024;       // address of the NullObject, end of list 33
  static constexpr uint32_t kPseqSlot = 2028;             // the record sequence
  host::Addr32 a_;
};

}  // namespace orvandel
