// The idle-time side of MIDI Time Code: the complete time assembled from
// the last quarter-frame cycle, the measured rate, the jump filter with the
// chase locate that follows an implausible rate, the adoption of the frame
// rate the time code reports, and the click on the transport's free-memory
// field that toggles the measured-frequency display.
//
// A cycle whose assembled time agrees with `MtcTime` at its piece 7 changes
// nothing.  A difference corrects `MtcTime` at once, unless it is a jump:
// the first difference of more than 2000 units (25 frames) is only noted,
// a second one of more than 60000 units is noted once more, and the cycle
// after that is applied whatever its size.  Each corrected cycle measures
// the rate against the previous one; a rate outside 10..300 (100 nominal)
// stops the quarter-frame step and the song is chase-located to the time
// code.  The chase locate suppresses the engine's chase through the engine
// flags (the song's own chase setting is left alone).
//
// User-interface thread (the idle poll, on the current song).  The state
// shared with the input thread lives in engine/mtc_follow.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int32_t kMtcJumpLimit = 2000;
inline constexpr int32_t kMtcSecondJumpLimit = 60000;
inline constexpr uint8_t kMtcActivityMoved = 0x01;
inline constexpr uint8_t kMtcActivityCycle = 0x02;
inline constexpr uint8_t kNoReceivedFormat = 0xFF;

// While the current song follows time code, plays and a cycle waits: the
// assembly described above.
void AssembleMtcTime();
// The full pass of the idle poll: a received SmpteFormat that differs from
// the song's becomes the song's (+241, applied, CN_SMPTE_FORMAT, the tempo
// list marked changed) unless the song keeps its format (+308 bit 3) or
// the pair is 29.97 time code for a song in 30 (or 29.97 drop for 30
// drop).  The received format is consumed either way.
void AdoptMtcFrameRate();
// A click on the transport's free-memory field: with Shift, Ctrl, the right
// button or a double click the memory-reorganization question; otherwise,
// with the clock-following timer model (Preferences +342 bit 7) in
// time-code sync, the measured-frequency display toggles (the first time
// with its hint).
void MtcFieldClick();

// ---- State ----
// The SmpteFormat code the last assembled time reported (0, 1, 4, 5), or
// kNoReceivedFormat.
uint8_t ReceivedSmpteFormat();
void SetReceivedSmpteFormat(uint8_t format);
// 10 x change of time / change of UI ticks; 100 at nominal speed.
int32_t MeasuredMtcRate();
// 0 steady, 1 a jump noted, 2 a second large jump noted.
int MtcJumpState();
// Read and cleared by the transport's lock indicator.
uint8_t TakeMtcActivity();
uint8_t MtcActivity();
bool MtcFrequencyShown();
bool MtcFrequencyHintPending();
// Back to the start (tests).
void ResetMtcAssembly();

inline constexpr char kReorganizeMemoryQuestion[] =
    "[1][Reorganize Memory?|This operation can optimize|memory management.][Cancel|Reorganize]";
inline constexpr char kMtcFrequencyHint[] =
    "[1][In this field the measured frequency of MTC can be displayed during MTC sync. This value usually does "
    "not match the nominal frame rate. This is normal.][OK]";

}  // namespace orvandel
