// Environment objects: the type table, object creation with its fixed
// numbers, cables and defaults, the initialisers of the instrument, MIDI
// click and mapped (drum) instrument records, and the small lookups of the
// object list.
//
// Objects live in the song's EnvObjectList; an object's number is its byte
// offset in the list (a multiple of 4).  Object numbers and sizes that come
// from a song or a caller are checked before use.  Creation runs on the
// user-interface thread under the song edit lock (it moves song memory).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kObjectTypeCount = 26;

// One row of the object type table.
struct EnvObjectType {
  int16_t size;        // fixed-part size
  int16_t icon;        // negative: flag bit 0 and the positive icon
  uint8_t rowByte;     // copied into the object at +58
  bool defaultCable;   // the type keeps the cable its creator gives
  int16_t x, y, w, h;  // default geometry
  const char* name;
};
// The row of a type 0..25 (row 0 for any other number).
const EnvObjectType& ObjectType(int type);

// Fixed object numbers.
inline constexpr int32_t kObjectNoOutput = 0;
inline constexpr int32_t kObjectFirstPort = 4;
inline constexpr int32_t kObjectMidiClick = 12;
inline constexpr int32_t kObjectSequencerInput = 20;
inline constexpr int32_t kObjectPhysicalInput = 24;
inline constexpr int32_t kObjectType16 = 28;
inline constexpr int32_t kObjectWaveplayer = 32;
inline constexpr int32_t kFirstFreeObjectNumber = 64;
inline constexpr int32_t kNoCable = -4;

// The bytes a mapped instrument's key rows need.
inline constexpr int32_t kMappedInstrumentMinSize = 82 + 128 * 32;

// Creates an object and answers the address of its slot, 0 on failure.
// `wantedNumber` < 0: any number (the type's fixed number when it has one,
// else the first free number from 64); a wanted number is kept, and an
// object there is replaced in place (its position and size kept).
// `cableDestination` < 0: no cable.  `size` <= 0: the type's size.
host::Addr32 AllocEnvironmentObject(int type, int cableDestination, int wantedNumber, int size);

// The initialisers.  `name` may carry the flag character ' ' first.
void InitObject(host::Addr32 object, int type, int layer, const char* name);
void InitInstrument(host::Addr32 object);
// what = -1: the whole record; n >= 0: only the items of mask 1 << n.
void InitMappedInstrument(host::Addr32 object, int what);
void InitClick(host::Addr32 object);

// The start of the current song's object list (and its end through `end`).
host::Addr32 GetObjectTable(host::Addr32* end);
// 0 used, 2 free, 3 beyond the list.
int GetObjectSlotState(int32_t number);
// Gives a free slot an item of `size` bytes under the song edit lock; the
// item's address or 0.
host::Addr32 AllocObjectItem(host::Addr32 slot, int32_t size);
// The data of item 4 (which != 0) or item 0 of the GlobalObjectList, past
// its 2-byte header; 0 when there is none.
host::Addr32 GetSongSettingsBlock(int which);
int NoObjectHook();
// (Sending a track's instrument again, RefreshTrackInstrument, is the
// engine's: engine/track_instrument_refresh.h.)

// The 4-character name of a key (" C-2", "C#-2", ...), an octave higher
// with the octave-numbering option.
const char* NoteName(int key, bool shiftedOctave = false);
// The drum name of keys 27..87 (10 characters, blank-padded), else null.
const char* DrumName(int key);

// The key selected in the mapped-instrument window (-1 none); a mask init
// then changes only that row.  User-interface thread.
int SelectedMappedKey();
void SetSelectedMappedKey(int key);
// The environment's current layer (5 unless the front environment window
// shows another).
int CurrentEnvironmentLayer();
void SetCurrentEnvironmentLayer(int layer);

// The object number of the current instrument (the object the record input
// goes to); -1 when none is chosen.  Program-wide, user-interface thread.
int CurrentInstrumentNumber();
void SetCurrentInstrumentNumber(int number);

// Set while the object parameter box sends a changed value, so previews
// go through engine command 12 (never recorded).  User-interface thread.
bool ObjectBoxSending();
void SetObjectBoxSending(bool sending);

}  // namespace orvandel
