// The default environment objects every song needs, and the object
// helpers of song activation: named objects, the instrument set, the
// sample player object (number 32, " WAVE"), the icon of a General MIDI
// program and the after-load upgrade of object styles.
//
// User-interface thread only; objects are made through the object
// allocator (engine/environment_objects.h), which reports failures.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace orvandel {

inline constexpr int32_t kSamplePlayerNumber = 32;
inline constexpr int kInstrumentSetIcon = 316;

// Run by the new-song defaults and on every load: for an existing song the
// icons are brought up to date and the after-load repair runs; a new song
// gets a MIDI click, 17 instruments (16 channels named " *New " and one
// "Automation" object) and the sample player.  Creation alerts are
// suppressed and no change notice remains.
void CreateDefaultObjects();
// Creates `count` instruments (type 0) from x, y on, `step` apart, at the
// wanted number and on (or any free number with a negative one), on a
// port; the first 16 take channels 1 to 16 and a program each, the rest
// are "Automation" objects.  Answers the first object's number, -1 on a
// failure (the remaining objects are not created).
int32_t CreateInstrumentSet(int16_t x, int16_t y, const char* name, int16_t step, int32_t wanted, uint8_t port,
                            int count, int16_t icon);
// The sample player object at number 32 unless it exists; with `post`,
// CN_OBJECTS for the current window.
void CreateSamplePlayerObject(bool post);
// Creates an object of a type at any free number named by a text; answers
// its number (also remembered as the last created object), -1 on failure.
int32_t CreateNamedObject(int type, int16_t x, int16_t y, const Text& name, int32_t value);
int32_t LastCreatedObject();
// The icon of a General MIDI program's family (program / 8).
int16_t IconForGmProgram(int program);
// Copies at most `length` characters of a text (a TextID is resolved).
std::string CopyText(const Text& text, size_t length);
// Type-6 objects with bit 7 of +64 clear and +69 (low 7 bits) 0 to 45 or
// 47: +69 := (+69 & 0xB0) | 0x30.
void UpgradeObjectStyles();

// Runs one of the object-list jobs of the environment's walker: renumbering
// the icons of all objects (job 1038) or the after-load repair (job 1036).
// Each run is counted.
void RunObjectListJob(int job);
int ObjectListJobRuns(int job);

}  // namespace orvandel
