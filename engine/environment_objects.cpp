/*
 * Creates object records in the current song's object list. An object number is a byte offset into
 * a list of 4-byte slots, so it is a multiple of 4. AllocEnvironmentObject settles number and
 * size, empties the slot, has the record created in it and lets InitObject fill the common part
 * from kTypes. The current instrument number is separate program-wide state that creation leaves
 * alone.
 */
#include "engine/environment_objects.h"

#include "engine/environment_object.h"
#include "platform/alerts.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// The size serves twice: as the record's byte count when the caller gives none, and as the
// fixed-part size. A leading blank in the name is dropped, so " No Output" is written as "No
// Output" behind the flag character.
struct ObjectTypeRow {
  int16_t size;
  int16_t icon;
  int16_t x, y, w, h;
  const char* name;
};

// The record size, icon, default geometry and name of each object type.
constexpr ObjectTypeRow kTypes[26] = {
    {132, 2, 7, 10, 25, 16, " (Instrument) "},     {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {140, 312, 90, 10, 25, 16, " (MIDI Click) "},
    {76, 317, 7, 10, 25, 16, " (Delay Line) "},    {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {82, 323, 40, 10, 25, 16, " (Physical Input) "},
    {74, 324, 80, 10, 25, 16, " (Sequencer Input) "}, {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {126, 322, 7, 10, 25, 16, " (Audio Object)"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {74, 0, 7, 10, 1, 1, " No Output"},
    {74, 0, 7, 10, 1, 1, " No Output"},            {126, 322, 7, 10, 25, 16, " Waveplayer"},
    {74, 0, 7, 10, 1, 1, ""},                      {74, 0, 7, 10, 1, 1, ""},
    {74, 0, 7, 10, 1, 1, ""},                      {74, 0, 7, 10, 1, 1, ""},
};

constexpr int kDefaultLayer = 5;
int currentInstrument = -1;

// The first free object number from 64 on, or the list's size (a new slot).
int32_t FirstFreeNumber(SongPtr song) {
  uint32_t size = ListSize(kEnvObjectList);
  Ptr32 start = ListStart(song, kEnvObjectList);
  Ptr32 zero = GetSongItem(song, kEnvObjectList, 0);
  // A slot is free when it holds the null object or the very item of slot 0. With a list size of
  // 72, offsets 64 and 68 are looked at; if both are taken the answer is 72, a new slot.
  for (uint32_t off = 64; off < size; off += 4) {
    Ptr32 v = ListSlotRef(start + off).Item();
    if (v == NullObjectOf(song) || v == zero) return static_cast<int32_t>(off);
  }
  return static_cast<int32_t>(size < 64 ? 64 : size);
}

void InitObject(Ptr32 address, int type) {
  const ObjectTypeRow& row = kTypes[type];
  EnvObjectRef object(address);
  object.SetType(static_cast<uint8_t>(type));
  object.SetX(row.x);
  object.SetY(row.y);
  object.SetWidth(row.w);
  object.SetHeight(row.h);
  object.SetLayer(kDefaultLayer);
  object.SetWord18(-1);
  object.SetFixedSize(row.size);
  // The flag, at most 30 characters, a terminator.
  object.SetName(' ', row.name[0] == ' ' ? row.name + 1 : row.name);
  int16_t icon = row.icon;
  if (icon < 0) {
    object.SetObjectFlags(object.ObjectFlags() | kObjectFlagNegativeIcon);
    icon = static_cast<int16_t>(-icon);
  }
  object.SetIcon(icon);
}

}  // namespace

host::Addr32 AllocEnvironmentObject(int type, int, int wantedNumber, int size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  if (type < 0 || type > 25) {
    AlertUnlessQuiet(1, "[3][Unknown Instrument Type][ABORT]");
    type = 0;
  }
  // Rounded down to a slot boundary: 70 becomes 68.
  int32_t number = wantedNumber >= 0 ? (wantedNumber & ~3) : FirstFreeNumber(song);
  int32_t bytes = size > 0 ? size : kTypes[type].size;
  if (EnsureListSlot(kEnvObjectList, number) != 0) return 0;
  Ptr32 slot = SongListSlot(song, kEnvObjectList, number);
  // The full allocator replaces an existing object in its slot; here an
  // occupied slot is emptied first.
  Ptr32 zero = GetSongItem(song, kEnvObjectList, 0);
  Ptr32 held = slot ? ListSlotRef(slot).Item() : 0;
  // Slot 0's item found in another slot counts as empty and is not deleted through it. Number 0 is
  // excepted, as its item would otherwise equal itself and never be cleared.
  if (slot && held != NullObjectOf(song) && !(number != 0 && held == zero)) seqdelete(kEnvObjectList, number);
  slot = SongListSlot(song, kEnvObjectList, number);
  if (!slot || GrowOrCreateSequence(slot, bytes) != 1) {
    AlertUnlessQuiet(1, "[3][No Memory for|Instrument][ABORT]");
    return 0;
  }
  InitObject(ListSlotRef(slot).Item(), type);
  return slot;
}

int CurrentInstrumentNumber() { return currentInstrument; }
void SetCurrentInstrumentNumber(int number) { currentInstrument = number; }

}  // namespace orvandel
