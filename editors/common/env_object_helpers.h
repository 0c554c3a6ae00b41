// The environment object helpers of the editors: an object's number, the
// object that carries a program-name list, the renaming of objects in
// place, and growing the song's object list.
//
// Objects are song data: every lookup goes through the bounded object
// lookups (song/sequences.h), and cables are followed only when they lie
// inside their object's record.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr uint8_t kObjectTypeInstrument = 0;
inline constexpr uint8_t kObjectTypeMapped = 5;
inline constexpr uint8_t kObjectTypePatchList = 18;
// The characters of an object's name after its mark character.
inline constexpr int kObjectRenameCharacters = 30;
inline constexpr uint16_t kNoticeObjectName = 1039;

// The object's number in the current song's object list, -1 when it is not
// there.
int32_t EnvObjectNumberOf(host::Addr32 object);
// The object its first output cable leads to; 0 without a cable (or one
// outside the record or to no object).
host::Addr32 FirstCableObject(host::Addr32 object);
// The object itself when it has type 18; else the object at its first
// cable when that has type 18; else the one at that one's first cable when
// that has type 18; else 0.
host::Addr32 FindPatchListObject(host::Addr32 object);

// What FindWindowPatchListObject leaves for the patch name lookups.
struct WindowPatchList {
  int32_t object = 0;      // the object found (0: none)
  uint8_t channel = 255;   // the channel to use (255: none)
};
// For the current window: the event list starts at its sequence's
// instrument, the arrange at the record track's instrument, the track mixer
// at the instrument of the track it has selected (the record track, when
// the record folder is the folder it shows); other windows have none.  Up to four objects are followed along first
// cables: type 18 ends the search and is the found object; an instrument or
// mapped instrument with a channel of 0 or above leaves that channel; an
// object without a cable ends the search at itself.
WindowPatchList FindWindowPatchListObject();
const WindowPatchList& LastWindowPatchList();

// Opens the in-place text box over the object's name (30 characters, font
// size 1) at x, y of the current window; when it closes notice 1039 is
// posted (with the environment window's layer value there, 0 elsewhere)
// and FinishObjectRename runs.  Answers whether the box opened.
bool BeginObjectRename(int x, int y, host::Addr32 object);
// The completion: writes the entered text (at most 30 characters after the
// mark character, and the terminating zero) into the object's name and, in
// the environment window, into every other selected object's name.
void FinishObjectRename();
// What the completion writes: `text` (at most 30 characters and the zero)
// into object `number` and, with `environment`, into every other selected
// object.
void ApplyObjectRename(int32_t number, const char* text, bool environment);

// Makes the current song's object list long enough to hold the number: a
// negative number does nothing; an empty list first gets one slot; the
// missing slots go in at the list's end under the song edit lock, each
// holding the value of the list's first slot.  Answers 0, or 1 (the ins
// failure flag set, the list unchanged) when memory ran out.
int GrowEnvObjectTable(int32_t number);

}  // namespace orvandel
