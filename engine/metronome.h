// The metronome and the MIDI clock output of a playing song.
//
// While the song plays the engine sends MIDI clock (0xF8) every 10240
// position units (24 per quarter note), each one tick before its position;
// Start (0xFA) from bar 1 or Continue (0xFB) elsewhere when playback
// starts; the song position pointer (0xF2) after a jump; and plays the
// clicks of the song's MIDI click object (object 12, type 9) on bars and
// beats.  `ScheduleClickAndClock` sets all of it up at every rebuild of the
// play nodes as callback nodes that are never run at a flush and are
// dropped at the next rebuild (schedule flags 12); the callbacks schedule
// themselves again.
//
// The metronome keeps its schedule inside the click object, in the bytes
// behind its click events: next signature change (+96), bar length (+92),
// next bar time (+116), beat length (+112), next beat time (+136).
//
// Song header fields read: +308 bit 0 (no MIDI clock, Start, Continue,
// Stop or song position at all), +306 (bit 0 click while playing, bit 1 no
// click while recording, bit 4 clicks sound, bit 7 no beat click on a bar),
// +234 recording, +48 bit 1 (a locate during recording), +230 playing, +38
// the song position.  The Preferences engine byte (+342) bit 3 sends the
// song position pointer also while the clock runs.
//
// Every routine here runs on the timer thread (the rebuild, the callbacks,
// the stopped tick) and never allocates, waits or shows an alert.  The
// signature list and the click object come from the song: a bar or beat
// length of 0 schedules no click, and an object that does not lie inside
// the song whole is not read.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int32_t kClockStep = 10240;  // position units per MIDI clock
inline constexpr int32_t kClockBar1 = 0x960000;
inline constexpr int32_t kSixteenth = 61440;
inline constexpr uint8_t kClickCallbackFlags = 0x0C;

// The clock, the song position and the clicks of a rebuild at `position`.
void ScheduleClickAndClock(int32_t position);
// The song position pointer after a jump (more than a quarter note away
// from the next clock, or the pending flag set) and, when the song plays
// and the clock does not run yet, the clock-running flag with Start (from
// bar 1) or Continue.
void SongPositionOut(int32_t position);

// The callbacks.
void MidiClockTick(host::Addr32 event, host::Addr32 argument);
void BarClick(host::Addr32 event, host::Addr32 clickObject);
void BeatClick(host::Addr32 event, host::Addr32 clickObject);
// Stamps `event` (a callback's copy) with the event time and sends it to
// the click object's port.
void PlayClick(host::Addr32 event, host::Addr32 clickObject);

// The next MIDI clock position (0x960000 at start).  Any thread.
int32_t NextClockPosition();
void SetNextClockPosition(int32_t position);

}  // namespace orvandel
