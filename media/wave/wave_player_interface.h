// How the rest of the program reaches the sample player: plain functions
// answering result codes.  They make the one WavePlayer on first use, hand
// it the key records of the song's sample player object (object 32, type
// 21), route MIDI from the engine to it and keep each key's peak overview.
//
// User-interface thread, except WavePlayerMidiIn and GetWavePlayerDelay,
// which the engine's timer thread calls: they never allocate or wait for
// anything but the player's own short lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/mem/address_space.h"
#include "media/wave/wave_key_record.h"
#include "media/wave/wave_player.h"
#include "platform/handle_memory.h"

namespace orvandel {

inline constexpr int32_t kWaveCancelled = 1;
inline constexpr int32_t kWaveNoDirectSound = 9;
inline constexpr int16_t kSamplePlayerObjectNumber = 32;
inline constexpr uint8_t kSamplePlayerObjectType = 21;

int32_t CreateWavePlayer();
// Flags: 1 file and region, 2 trigger and parameters.  A missing file is
// looked for once more in the current song document's folder; a path
// corrected so stays in the record and marks the document changed.
int32_t AssignWaveKey(int32_t key, WaveKeyRecordRef record, int32_t flags);
int32_t GetWaveKeyInfo(int32_t key, WaveKeyRecordRef record);
int32_t ReadWaveSamples(int32_t key, int32_t position, int32_t count, int16_t* out);
// Timer thread: one event for the player (nothing without one); 0.
int32_t WavePlayerMidiIn(int32_t status, int32_t data1, int32_t data2, int32_t delayMs);
int32_t DeleteWaveVoices();
// Engine shutdown.
int32_t DestroyWavePlayer();
// The sample player's output delay in milliseconds: 5.
int32_t GetWavePlayerDelay();
Handle GetKeyOverview(int32_t key);
// The alert "WavePlayer Error" for codes 2 to 13, the record's path its
// parameter; answers the code.
int32_t ShowWavePlayerError(int32_t code, WaveKeyRecordRef record);
// Loads every key of the current song's sample player object; TopSong
// calls it.  Answers the last code.
int32_t ReloadWavePlayerKeys();
// The key's record in the object, or the key itself (below 128: no
// record).  An object whose first and last key, record count or size do
// not agree has no records.
host::Addr32 KeyRecordFor(host::Addr32 object, int32_t key);
// Whether the object's key records are sound (see KeyRecordFor).
bool HasKeyRecords(host::Addr32 object);
// Inside the song's edit lock: the key's record, inserted (zeroed) when
// the object has none for it; 0 with the alert when the song has no room.
host::Addr32 AddWaveKeyRecord(host::Addr32 object, int32_t key);
// Flags 0x10 first use, 0x04 parameter defaults, 0x08 option cleared, 0x02
// clearing span 0, 0x01 region and trigger reset.
WaveKeyRecordRef InitWaveKeyRecord(WaveKeyRecordRef record, int32_t flags);

// Fills `count` bytes with zero.
void ClearBuffer(void* buffer, size_t count);

// Tests: the player (null without one), and an observer of every event
// handed to WavePlayerMidiIn.
WavePlayer* CurrentWavePlayer();
using WavePlayerObserver = void (*)(int32_t status, int32_t data1, int32_t data2, int32_t delayMs);
WavePlayerObserver SetWavePlayerObserver(WavePlayerObserver observer);

}  // namespace orvandel
