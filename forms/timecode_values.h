// Timecode and tempo fields: the custom value types that show a
// `FrameTime` as hours, minutes, seconds and frames (or feet of film, or
// milliseconds) and a tempo in 1/10000 beats per minute, with their typed
// texts.
//
// The timecode setting of the preferences chooses the form: 0
// hh:mm:ss:ff.ss, 1 hh:mm:ss:ff, 2 hh:mm:ss:ff/q, 3 feet of 35 mm film,
// 4 feet of 16 mm film, 5 hh:mm:ss.mmm; 0x80 added to a form gives the
// full form whatever the setting.  The first character is the sign
// position.  A `FrameTime` counts 80 units a frame: 1920 a second at
// 24 fps, 2000 at 25 fps, 2400 at every 30 and 29.97 fps format.
//
// A shown time typed back is the same time: milliseconds are read as
// shown, at the song's units per second.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

inline constexpr int kTimecodeFullForm = 0x80;
inline constexpr int kTimecodeTextLength = 16;
inline constexpr int kTempoTextLength = 10;
// The smallest and largest tempo a field takes (1/10000 BPM).
inline constexpr int32_t kSmallestTempo = 500;
inline constexpr int32_t kLargestTempo = 99990000;

// The preferences' timecode setting (0-5; another value counts as 0).
int TimecodeSetting();
// Writes the time in the form into buffer (at least 20 bytes), zero-ended;
// answers the end.  A negative time is shown with '-' only when `signedTime`
// (the one signed time of the song); else the value is read as 31 bits.
char* FormatTimecode(char* buffer, int32_t value, int form, bool signedTime = false);
// Reads a typed time in the current setting (a relative entry adds no
// drop-frame correction); answers FrameTime units.
int32_t ParseTimecode(const char* text);
// The same in a form (a setting, or kTimecodeFullForm for the full form
// whatever the setting) and a time-code format of the song header.
int32_t ParseTimecodeIn(const char* text, int form, int smpteFormat);
// The step of a mouse change (mode 2: the amount times the step of the
// column under the mouse), otherwise the amount.
int32_t TimecodeStep(int mode, int32_t amount);

// The routines of the timecode types (the setting's form and the full
// form) and of the tempo type.
void DrawTimecode(SpecItem* item, int x, int y, DataPtr data);
void DrawFullTimecode(SpecItem* item, int x, int y, DataPtr data);
int ChangeTimecode(int mode, int32_t amount);
int32_t TimecodeText(int mode, char* buffer, int size);
int32_t FullTimecodeText(int mode, char* buffer, int size);
int32_t TempoText(int mode, char* buffer, int size);
// The tempo's change: a press (mode 2) steps by the column under the mouse
// (the first cell 10 beats a minute, then one, then each decimal), a
// relative change (mode 1) by the step the last press found.
int ChangeTempoValue(int mode, int32_t amount);
// A tempo read from a song: 0 (a damaged song) is the smallest tempo.
int32_t ReadableTempo(int32_t tempo);

CustomValueType TimecodeType();
CustomValueType FullTimecodeType();
CustomValueType TempoType();

}  // namespace orvandel
