/*
 * Carries key records between the song's sample player object, the one WavePlayer and a table of
 * peak overviews. ReloadWavePlayerKeys walks the keys, finds each record through KeyRecordFor and
 * passes it to AssignWaveKey, which hands it to the player, tries a missing file again in the
 * document's folder and then loads or builds the overview. Assigning, querying and reading samples
 * make the player on first use, while WavePlayerMidiIn only uses one that is already there. The
 * player pointer and the count of MIDI calls under way are shared with the timer thread; neither
 * guards the overview table.
 */
#include "media/wave/wave_player_interface.h"

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "media/dsound/sound_devices.h"
#include "media/wave/peak_overview.h"
#include "platform/alerts.h"
#include "platform/frame_handles.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/window_hooks.h"
#include "song/documents.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

std::atomic<WavePlayer*> theWavePlayer{nullptr};
// Calls of WavePlayerMidiIn now using the player pointer; DestroyWavePlayer waits for 0 before it
// deletes the player.
std::atomic<int32_t> waveMidiInside{0};
std::atomic<WavePlayerObserver> wavePlayerObserver{nullptr};
// One peak overview per key, 0 for none. The table owns the handles: one obtained from
// GetKeyOverview is no longer valid once DropKeyOverview has disposed of it.
std::array<Handle, 128> waveKeyOverviews{};

constexpr uint32_t kWaveKeyRecordBytes = WaveKeyRecordRef::kSize;

void DropKeyOverview(int32_t key) {
  Handle& h = waveKeyOverviews[static_cast<size_t>(key)];
  if (h) DisposeHandle(h);
  h = 0;
}

// The sub-string `index` of a list text (converted tables separate them
// with zero bytes, the text starting with one); the table's entry has one
// for every code 0 to 13.
std::string WaveTextPart(const char* text, int index) {
  if (!text || *text != 0 || index < 0 || index > 13) return {};
  const char* p = text + 1;
  // Each step passes one string and its zero byte: for index 2, strings 0 and 1 are skipped and p
  // stands on the third.
  for (int i = 0; i < index; ++i) p += std::strlen(p) + 1;
  return p;
}

// The folder of the current song document ("" without one).
std::string WaveDocumentFolder() {
  uint8_t spec[kFileSpecSize] = {};
  if (!WindowHooksTable().documentFileSpec(spec)) return {};
  const char* folder = reinterpret_cast<const char*>(spec + 2);
  // Without a zero inside the array, making a string from it would read past its end.
  if (std::memchr(folder, 0, kFileSpecSize - 2) == nullptr) return {};
  return folder;
}

}  // namespace

void ClearBuffer(void* buffer, size_t count) {
  if (buffer && count) std::memset(buffer, 0, count);
}

WavePlayer* CurrentWavePlayer() { return theWavePlayer.load(std::memory_order_acquire); }

WavePlayerObserver SetWavePlayerObserver(WavePlayerObserver o) { return wavePlayerObserver.exchange(o); }

// Testing the pointer and storing it are separate steps, so two threads must not create at once.
// The device is set before the pointer is published, because the timer thread may use the player
// as soon as it can see it.
int32_t CreateWavePlayer() {
  if (theWavePlayer.load(std::memory_order_acquire)) return kWaveOk;
  auto* player = new (std::nothrow) WavePlayer(0, true, 0xFFFF);
  if (!player) return kWaveNoMemory;
  if (!player->DirectSoundAvailable()) {
    delete player;
    return kWaveNoDirectSound;
  }
  player->SetDevice(OpenFirstOutputDevice(FrameWindow()));
  theWavePlayer.store(player, std::memory_order_release);
  return kWaveOk;
}

// The pointer is emptied before the wait; waiting first would let a new event enter between the
// wait and the delete. Calling this from inside the player's MidiIn would wait for itself.
int32_t DestroyWavePlayer() {
  WavePlayer* player = theWavePlayer.exchange(nullptr, std::memory_order_acq_rel);
  // An event being handed over on the timer thread finishes first.
  while (waveMidiInside.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  delete player;
  for (int32_t k = 0; k < 128; ++k) DropKeyOverview(k);
  return 0;
}

int32_t GetWavePlayerDelay() { return 5; }

// The observer gets the values as passed, even when there is no player. The player gets the status
// cut to 8 bits and the data bytes to 7, so 200 arrives as 72. The count goes up before the
// pointer is read; the other way round, the player could be deleted between the two.
int32_t WavePlayerMidiIn(int32_t status, int32_t data1, int32_t data2, int32_t delayMs) {
  if (WavePlayerObserver o = wavePlayerObserver.load(std::memory_order_acquire)) o(status, data1, data2, delayMs);
  waveMidiInside.fetch_add(1, std::memory_order_seq_cst);
  if (WavePlayer* p = theWavePlayer.load(std::memory_order_seq_cst))
    p->MidiIn(static_cast<uint8_t>(status), static_cast<uint8_t>(data1 & 0x7F), static_cast<uint8_t>(data2 & 0x7F),
              delayMs);
  waveMidiInside.fetch_sub(1, std::memory_order_seq_cst);
  return 0;
}

int32_t DeleteWaveVoices() {
  if (WavePlayer* p = CurrentWavePlayer()) p->DeleteAllVoices();
  return 0;
}

Handle GetKeyOverview(int32_t key) { return key >= 0 && key < 128 ? waveKeyOverviews[static_cast<size_t>(key)] : 0; }

int32_t GetWaveKeyInfo(int32_t key, WaveKeyRecordRef record) {
  if (int32_t code = CreateWavePlayer()) return code;
  return CurrentWavePlayer()->GetSlotInfo(key, record);
}

int32_t ReadWaveSamples(int32_t key, int32_t position, int32_t count, int16_t* out) {
  if (int32_t code = CreateWavePlayer()) return code;
  return CurrentWavePlayer()->ReadSamples(key, position, count, out);
}

// Codes outside 2 to 13, kWaveCancelled among them, come back without an alert, and so does a code
// whose text is empty.
int32_t ShowWavePlayerError(int32_t code, WaveKeyRecordRef record) {
  if (code < 2 || code > 13) return code;
  std::string text = WaveTextPart(ResolveTextID(MakeTextID('C', "wp")), code);
  if (text.empty()) return code;
  // The path is a parameter of the alert, never part of its syntax.
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) text.replace(at, 2, "^0");
  std::string path = record && record.HasTerminatedPath() ? record.PathText() : "";
  SetAlertParams(AlertParam(path), AlertParam(), AlertParam(), AlertParam());
  Alert(1, ("[3|WavePlayer Error][" + text + "][OK]").c_str());
  // Emptied again so that the path does not stay behind as a parameter of a later alert.
  SetAlertParams(AlertParam(), AlertParam(), AlertParam(), AlertParam());
  return code;
}

int32_t AssignWaveKey(int32_t key, WaveKeyRecordRef record, int32_t flags) {
  if (int32_t code = CreateWavePlayer()) return code;
  WavePlayer* player = CurrentWavePlayer();
  // A record with an empty path is turned away here, but a null record goes on to AssignSlot and
  // loses the key's overview below.
  if ((record && record.PathEmpty() && record.HasTerminatedPath()) || !(flags & 3)) return kWaveCancelled;
  if (key < 0 || key > 127) return kVoiceInvalidRange;
  int32_t result = player->AssignSlot(key, record, flags);
  // An overview pictures the file of the key's voice, so a new voice makes it stale. When only
  // parameters change, the handle stays and is used again further down.
  if (!record || player->TakeNewVoiceFlag(key)) DropKeyOverview(key);
  if (result == kWaveFileNotFound && record && record.HasTerminatedPath()) {
    std::string old = record.PathText();
    std::string folder = WaveDocumentFolder();
    // Either kind of slash ends the folder part: "C:/waves/kick.wav" with the document folder
    // "D:/songs" becomes "D:/songs/kick.wav".
    size_t cut = old.find_last_of("/\\");
    std::string name = cut == std::string::npos ? old : old.substr(cut + 1);
    if (!folder.empty() && !name.empty()) {
      if (folder.back() != '/') folder += '/';
      std::string moved = folder + name;
      // An unchanged path would only repeat the failure, and SetPath can refuse the new one; both
      // keep the first result.
      if (moved != old && record.SetPath(moved.c_str())) {
        result = player->AssignSlot(key, record, flags);
        if (player->TakeNewVoiceFlag(key)) DropKeyOverview(key);
        if (result == kWaveOk) {
          if (Document* d = ActiveDocument()) SetDocumentChanged(d, 1);
        } else {
          // The second attempt failed as well, so the record gets its own path back and the
          // document is not marked.
          record.SetPath(old.c_str());
        }
      }
    }
  }
  if (record && result == kWaveOk) {
    GetWaveKeyInfo(key, record);
    Handle& h = waveKeyOverviews[static_cast<size_t>(key)];
    // Cheapest source first: the handle already held, then a stored overview, and only then a pass
    // over the samples, whose result is written out for the next load.
    if (!h) h = LoadPeakOverview(record.PathText(), record.FileFrames());
    if (!h && !record.PathEmpty()) {
      h = BuildPeakOverview(
          record.FileFrames(),
          [key](int32_t position, int32_t count, int16_t* out) { return ReadWaveSamples(key, position, count, out); },
          [record](int32_t code) { ShowWavePlayerError(code, record); });
      WritePeakOverview(record.PathText(), h, record.FileFrames());
    }
  }
  return result;
}

// The checks go from the outside in: the part before the records must lie in the song block before
// its fields are read, and the key range must hold before a size is computed from it. Keys 36 to
// 38 need a fixed size of exactly kKeyRecordsOffset plus three records. Without a current song the
// block checks are left out.
bool HasKeyRecords(host::Addr32 object) {
  if (!object) return false;
  SongPtr song = CurrentSong();
  if (song && !InSongBlock(song, object, SamplePlayerPartRef::kKeyRecordsOffset)) return false;
  EnvObjectRef o(object);
  SamplePlayerPartRef part(object);
  const int32_t first = part.FirstKey(), last = part.LastKey();
  const int32_t fixed = o.FixedSize();
  if (first < 0 || last > 127 || first > last) return false;
  const int64_t end = SamplePlayerPartRef::kKeyRecordsOffset + static_cast<int64_t>(last - first + 1) * kWaveKeyRecordBytes;
  if (fixed != end || end > o.Size()) return false;
  if (song && !InSongBlock(song, object, static_cast<uint32_t>(end))) return false;
  return true;
}

// Address and key share one return value, so callers test for 128 or more before using it as an
// address. With first key 36, key 38 lies two records past the start.
host::Addr32 KeyRecordFor(host::Addr32 object, int32_t key) {
  if (key < 0 || key > 127 || !HasKeyRecords(object)) return static_cast<host::Addr32>(key < 0 ? 0 : key);
  SamplePlayerPartRef part(object);
  if (key < part.FirstKey() || key > part.LastKey()) return static_cast<host::Addr32>(key);
  return part.KeyRecordsAddress() + static_cast<uint32_t>(key - part.FirstKey()) * kWaveKeyRecordBytes;
}

host::Addr32 AddWaveKeyRecord(host::Addr32 object, int32_t key) {
  if (!object || key < 0 || key > 127) return 0;
  host::Addr32 existing = KeyRecordFor(object, key);
  if (existing >= 128) return existing;
  EnvObjectRef o(object);
  SamplePlayerPartRef part(object);
  const bool has = HasKeyRecords(object);
  // Records cover an unbroken run of keys, so a gap is filled too. With keys 36 to 38 present,
  // adding 40 appends two records (39 and 40), and adding 34 puts two in front (34 and 35).
  int32_t records = 1;
  host::Addr32 at = part.KeyRecordsAddress();
  if (has) {
    if (key < part.FirstKey()) {
      records = part.FirstKey() - key;
    } else {
      records = key - part.LastKey();
      at += static_cast<uint32_t>(part.LastKey() - part.FirstKey() + 1) * kWaveKeyRecordBytes;
    }
  }
  const int32_t bytes = records * static_cast<int32_t>(kWaveKeyRecordBytes);
  // Room for what is inserted, and an object size that still fits its
  // 16-bit field.
  if (!HasFreeSongMemory(bytes) || o.Size() + bytes > 0xFFFF || o.FixedSize() + bytes > 0x7FFF) {
    Alert(1, "[1][Not enough memory][Cancel]");
    return 0;
  }
  const uint32_t offsetAt = at - object;
  if (InsertBytes(at, bytes) != 0) return 0;
  // The object starts before the insertion point: its address holds.
  std::memset(host::HostPtr(object + offsetAt), 0, static_cast<size_t>(bytes));
  o.SetSize(static_cast<uint16_t>(o.Size() + bytes));
  o.SetFixedSize(static_cast<int16_t>(o.FixedSize() + bytes));
  if (!has) {
    part.SetFirstKey(static_cast<int8_t>(key));
    part.SetLastKey(static_cast<int8_t>(key));
  } else if (key < part.FirstKey()) {
    part.SetFirstKey(static_cast<int8_t>(key));
  } else {
    part.SetLastKey(static_cast<int8_t>(key));
  }
  // Sizes and key range must both be updated by now, since KeyRecordFor checks them against each
  // other before it answers an address.
  return KeyRecordFor(object, key);
}

WaveKeyRecordRef InitWaveKeyRecord(WaveKeyRecordRef r, int32_t flags) {
  if (!r) return r;
  static constexpr uint8_t kDefaults[WaveKeyRecordRef::kParameterCount] = {64, 0, 0, 64, 0, 0, 100, 64, 0, 0, 64, 0};
  // First use turns into a request for the defaults; on a record already initialised, 0x10 does
  // nothing.
  if ((flags & 0x10) && !(r.Flags() & WaveKeyRecordRef::kFlagInitialised)) {
    r.SetFlags(r.Flags() | WaveKeyRecordRef::kFlagInitialised);
    flags |= 0x04;
  }
  if (flags & 0x04) {
    for (uint32_t i = 0; i < WaveKeyRecordRef::kParameterCount; ++i) {
      // The clearing span survives a reset to defaults; only 0x02 sets it to 0.
      if (i == WaveKeyRecordRef::kClearBelowParameter || i == WaveKeyRecordRef::kClearAboveParameter) continue;
      r.SetParameter(i, kDefaults[i]);
    }
    r.SetFlags(r.Flags() | WaveKeyRecordRef::kFlagOption);
  }
  // Comes after the defaults, which set the option: 0x04 and 0x08 together give default parameters
  // with the option off.
  if (flags & 0x08) r.SetFlags(r.Flags() & ~WaveKeyRecordRef::kFlagOption);
  if (flags & 0x02) {
    r.SetParameter(WaveKeyRecordRef::kClearBelowParameter, 0);
    r.SetParameter(WaveKeyRecordRef::kClearAboveParameter, 0);
  }
  if (flags & 0x01) {
    // WaveVoice::SetRange takes start 0 with length 0 as the whole file.
    r.SetRegionStart(0);
    r.SetRegionLength(0);
    r.SetTune(0);
    r.SetFlags(r.Flags() | WaveKeyRecordRef::kFlagFreerun);
  }
  r.SetParameter(WaveKeyRecordRef::kClearedParameter, 0);
  return r;
}

int32_t ReloadWavePlayerKeys() {
  host::Addr32 object = GetEnvObject(kSamplePlayerObjectNumber);
  // Done before the checks, so the voices of the previous song go even when this one has no usable
  // sample player object.
  DeleteWaveVoices();
  SongPtr song = CurrentSong();
  if (!object || !song || object == NullObjectOf(song) || object == GetEnvObject(0)) return 0;
  if (!InSongBlock(song, object, SamplePlayerPartRef::kKeyRecordsOffset)) return 0;
  if (EnvObjectRef(object).Type() != kSamplePlayerObjectType) return 0;
  int32_t code = 0;
  // Runs downwards, so the answer is the code of the lowest key that has a record. If key 60 fails
  // and key 36 loads, the failure shows its alert but the answer is 0.
  for (int32_t key = 127; key >= 0; --key) {
    host::Addr32 record = KeyRecordFor(object, key);
    if (record < 128) continue;
    code = AssignWaveKey(key, WaveKeyRecordRef(record), 3);
    if (code != 0) {
      ShowWavePlayerError(code, WaveKeyRecordRef(record));
    } else {
      GetWaveKeyInfo(key, WaveKeyRecordRef(record));
    }
  }
  return code;
}

}  // namespace orvandel
