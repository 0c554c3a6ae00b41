// Conversions between musical time (`Position`, ticks), real time in
// microseconds and `FrameTime` (1/80 frame of the song's SMPTE format), the
// split of a FrameTime into hours, minutes, seconds, frames and sub-frames,
// and the MIDI Time Code full frame (the engine clock's rate for a tempo,
// SetTempoRate, is in engine/engine_clock.h).  The tempo-map lookups (tempo event at a position or a time,
// position to time and back) are in song/tempo_map.h, included here.
//
// Every conversion uses host::MulDiv (64-bit product, rounded to nearest;
// -1 when the divisor is 0 or the result does not fit), so a tempo of 0
// never divides by zero.  All routines here are pure or read the song
// only; they never allocate and may run on the engine
// threads.  A SMPTE format byte outside 0..5 (a damaged song) is read as the
// default format 1 (25 fps).
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"
#include "song/tempo_map.h"

namespace orvandel {

// Ticks = microseconds x tempo / this (tempo is beats per minute x 10000,
// 960 ticks per quarter note).
inline constexpr int32_t kMicrosTempoDivisor = 625'000'000;

// The constants of one SMPTE format.
struct SmpteFormatRow {
  int32_t framesPerSecond;     // nominal frames per second (24, 25 or 30)
  int32_t frameTimePerSecond;  // FrameTime units in one nominal second
  int32_t fps800;              // frames per second x 800 (FrameTime per 10,000,000 µs)
  int32_t fps50000;            // frames per second x 50,000
  int32_t fps25000;            // frames per second x 25,000
};
inline constexpr int kSmpteFormatCount = 6;
// The row of a format number; formats outside 0..5 give the row of format 1.
const SmpteFormatRow& SmpteFormat(int format);
// The row of a song's format (SongHeader +241); format 1 for no song.
const SmpteFormatRow& SongSmpteFormat(SongPtr song);

int32_t MicrosToTicks(int32_t micros, int32_t tempo);
// Tempo 0 is taken as 10,000.
int32_t TicksToMicros(int32_t ticks, int32_t tempo);
int32_t MicrosToRealTime(int32_t micros, int format);
// Rounded half up (arithmetic shift); tempo 0 is taken as 1.
int32_t TicksToRealTime(int32_t ticks, int32_t tempo, SongPtr song);
// Rounded half up; tempo 0 gives 0.
int32_t RealTimeToTicks(int32_t frameTime, int32_t tempo, SongPtr song);
// MulDiv(fps x 50,000 of the current song, ticks, tempo), not rounded
// further (-1 for tempo 0).
int32_t TickSpanToRealTime(int32_t ticks, int32_t tempo);

// A time split into its fields (sub-frames in 1/80 frame).
struct SmpteTime {
  int16_t hours = 0;
  int16_t minutes = 0;
  int16_t seconds = 0;
  int16_t frames = 0;
  int16_t subFrames = 0;
  friend bool operator==(const SmpteTime&, const SmpteTime&) = default;
};
// Splits a FrameTime; formats 4 and 5 count as 2 and 3, format 2 skips the
// first two frame numbers of every minute not divisible by ten.  A negative
// time splits as 0.
void SplitSmpte(int32_t frameTime, int format, SmpteTime* record);

// A MIDI Time Code full frame (hours with the rate in bits 5-6, minutes,
// seconds, frames) as a FrameTime of the song's format; remembers the rate
// code (0, 1, 4 or 5) for the sync display.
int32_t MtcFullFrameToTime(const uint8_t bytes[4], SongPtr song);
// The rate code of the last full frame converted (0 before any).
int ReceivedMtcRate();

// start value + MulDiv((position & ~0xFF) - start position, value span,
// position span), limited to maximum and then to minimum.
int32_t LineValueAt(int32_t position, int32_t startPosition, int32_t positionSpan, int32_t startValue,
                    int32_t valueSpan, int32_t minimum, int32_t maximum);

}  // namespace orvandel
