/*
 * Brings the current song's format record into a single working copy and up to the present
 * version. LoadGlobalFormat copies the song's item, lets UpgradeGlobalFormat fill in what older
 * versions lacked, and copies the result back if anything changed. The Init functions write the
 * defaults; the upgrade runs them in version order, so a zeroed new record, being version 0, gets
 * the full set.
 */
#include "score/model/global_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/song_pointers.h"
#include "platform/text.h"
#include "song/edit_lock.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

struct DefaultTuning {
  const char* name;
  uint8_t strings;
  std::array<uint8_t, kTuningStrings> pitches;  // the strings, then the series continued
};
constexpr DefaultTuning kDefaultTunings[kTuningCount] = {
    {"Guitar", 6, {52, 57, 62, 67, 71, 76, 81, 86}},      {"Guitar D", 6, {50, 57, 62, 66, 69, 74, 81, 86}},
    {"Guitar G", 6, {50, 55, 62, 67, 71, 74, 81, 86}},    {"Guitar lo G", 6, {43, 55, 62, 67, 71, 74, 81, 86}},
    {"Guitar D7", 6, {50, 57, 60, 66, 69, 74, 81, 86}},   {"Guitar CG", 6, {48, 55, 62, 67, 71, 74, 81, 86}},
    {"Guitar CD", 6, {48, 55, 62, 65, 72, 76, 81, 86}},   {"Bass 4", 4, {40, 45, 50, 55, 60, 65, 70, 1}},
    {"Bass 5/C", 5, {36, 40, 45, 50, 55, 60, 65, 70}},    {"Bass 5/B", 5, {35, 40, 45, 50, 55, 60, 65, 70}},
    {"Bass 6/C", 6, {36, 40, 45, 50, 55, 60, 65, 70}},    {"Bass 6/B", 6, {35, 40, 45, 50, 55, 60, 65, 70}},
};

constexpr const char* kDrumGroupNames[] = {"Kick", "Snare", "HiHat", "Toms", "Cymbals", "Congas", "Cowbells", "Bongos"};

// Extended layout defaults, bytes 1100-1127.
constexpr std::array<uint8_t, GlobalFormatRef::kExtendedCount> kExtendedDefaults = {
    5, 3, 7, 0, 3, 0, 3, 12, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 0, 0, 6, 5, 0, 0, 0, 0, 16, 0};

host::Addr32& GlobalFormatCopyAddress() {
  static host::Addr32 copy = 0;
  return copy;
}

}  // namespace

GlobalFormatRef WorkingFormat() {
  host::Addr32& copy = GlobalFormatCopyAddress();
  // A failed allocation leaves the address 0, so the next call tries again; callers have to check
  // Address() before they touch the record.
  if (!copy) copy = host::SpaceAlloc(kGlobalFormatSize, true);
  return GlobalFormatRef(copy);
}

// Reads eight pitches whatever `strings` says, so the array must hold kTuningStrings entries. Only
// the stored count is clamped, to 0-8.
void InitTuning(TuningRef entry, const char* name, int strings, const uint8_t* pitches) {
  entry.SetName(name);
  for (int i = 0; i < kTuningStrings; ++i) entry.SetPitch(i, pitches[i]);
  entry.SetSpare(0);
  entry.SetStringCount(static_cast<uint8_t>(std::clamp(strings, 0, kTuningStrings)));
}

void InitTunings(GlobalFormatRef format) {
  for (int i = 0; i < kTuningCount; ++i) {
    const DefaultTuning& t = kDefaultTunings[i];
    InitTuning(format.Tuning(i), t.name, t.strings, t.pitches.data());
  }
}

void InitDrumGroupNames(GlobalFormatRef format) {
  constexpr int named = static_cast<int>(std::size(kDrumGroupNames));
  // The further groups take the name of a new group in the interface's
  // language.
  const char* newGroup = ResolveTextID(MakeTextID('G', "X0"));
  for (int i = 0; i < kDrumGroupCount; ++i) format.SetDrumGroupName(i, i < named ? kDrumGroupNames[i] : newGroup);
}

void InitExtendedLayout(GlobalFormatRef format) {
  for (int i = 0; i < GlobalFormatRef::kExtendedCount; ++i) format.SetExtended(i, kExtendedDefaults[static_cast<size_t>(i)]);
}

int UpgradeGlobalFormat(GlobalFormatRef f) {
  // Read as signed, so a version byte of 128 or more counts as negative and is left alone, as is
  // 14 and above.
  int version = static_cast<int8_t>(f.Version());
  if (version == 12 || version == 13) {
    // These versions need nothing but the four layout slots, each filled from the record's own
    // line-fit and margin bytes.
    f.StoreAllLayoutSlots();
    f.SetVersion(kGlobalFormatVersion);
    return 1;
  }
  if (version < 0 || version > 11) return 0;
  // Enters at the stored version and falls through all later steps. Their order matters: a step
  // may overwrite what an earlier one set, and starting too early would replace the user's tunings
  // or names with defaults.
  switch (version) {
    case 0:
      f.SetPageOptions(6);
      f.SetLineStartByte(32);
      f.SetByte9(1);
      [[fallthrough]];
    case 1:
      f.SetSpacingFactor(16);
      f.SetFixedSpacing(16);
      // At 403 to the centimetre, 201 is about half a centimetre.
      for (int i = 0; i < 4; ++i) f.SetMargin(i, 201);
      f.SetFirstPageTop(403);
      f.SetValue4(403);
      f.SetValue6(403);
      [[fallthrough]];
    case 2:
    case 3:
      f.SetChordMeasure(0, 2);
      f.SetChordMeasure(1, 4);
      f.SetChordMeasure(2, 4);
      f.SetClefOption(-2);
      [[fallthrough]];
    case 4:
      f.SetByte15(32);
      [[fallthrough]];
    case 5:
      InitTunings(f);
      [[fallthrough]];
    case 6:
      InitDrumGroupNames(f);
      [[fallthrough]];
    case 7:
      f.SetSymbolMeasure(144);
      [[fallthrough]];
    case 8:
      InitExtendedLayout(f);
      f.SetByte1072(2);
      [[fallthrough]];
    case 9:
      // For records from version 8 or below these repeat the defaults just written. A version 9
      // record keeps its other extended bytes and gets only 1126, 1107 and, from the next step,
      // 1110.
      f.SetExtended(26, 16);  // byte 1126
      f.SetExtended(7, 12);   // byte 1107
      [[fallthrough]];
    case 10:
      f.SetExtended(7, 12);
      f.SetExtended(10, 2);  // byte 1110
      break;
    default:  // 11
      f.SetExtended(10, 2);
      break;
  }
  if (f.Value1080() == 0) f.SetValue1080(3);
  f.SetVersion(13);
  // Has to follow the steps above, since the slots copy bytes 22-23 and 26-37 and the margins
  // among them may only just have been set.
  f.StoreAllLayoutSlots();
  f.SetVersion(kGlobalFormatVersion);
  return 1;
}

int LoadGlobalFormat() {
  // On each return of 0 the working copy may still hold the format of a song loaded before.
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, static_cast<int32_t>(kGlobalFormatSize));
  // An item that could not be grown to the record's size is not read.
  if (!item || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize)) return 0;
  GlobalFormatRef copy = WorkingFormat();
  if (!copy.Address()) return 0;
  std::memcpy(host::HostPtr(copy.Address()), host::HostPtr(item), kGlobalFormatSize);
  // The copy is upgraded first and the item then overwritten whole, inside the
  // dirty/EndSongEditQuiet pair. A record already at version 14 skips this.
  if (UpgradeGlobalFormat(copy)) {
    dirty();
    std::memcpy(host::HostPtr(item), host::HostPtr(copy.Address()), kGlobalFormatSize);
    EndSongEditQuiet();
  }
  return 1;
}

void FreeWorkingFormatForTesting() {
  host::Addr32& copy = GlobalFormatCopyAddress();
  if (copy) host::SpaceFree(copy);
  // Clearing the address makes WorkingFormat allocate afresh; a GlobalFormatRef kept from before
  // is no longer valid.
  copy = 0;
}

}  // namespace orvandel
