/*
 * Reads and flips the mute flag in bit 0 of a track's flag byte, for one track, a folder or all
 * tracks of an instrument. ToggleTrackFlag takes the wanted state from the clicked track, writes
 * it directly or through TrackTableOperation and ends in PostTrackChange, which brings the
 * Launches, the engine's tables and the listening windows up to date, in that order.
 */
#include "engine/windows/track_flag.h"

#include "engine/engine_commands.h"
#include "forms/mouse_input.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

constexpr uint8_t kTrackFlagBit = 0x01;
constexpr uint16_t kModifierKeys = kModShift | kModCtrl | kModAlt | kModRightButton;

// The entry of an existing track of a folder, null when there is none.
TrackEntryRef Entry(int32_t folder, int32_t track) {
  if (track < 1 || track > GetTrackCount(folder)) return TrackEntryRef(0);
  Ptr32 header = GetSeqPtr(folder);
  if (!header || !SequenceRef(header).IsFolder()) return TrackEntryRef(0);
  return TrackEntryRef(GetTrackEntry(header, track));
}

}  // namespace

bool TrackFlag(int32_t folder, int32_t track) {
  TrackEntryRef entry = Entry(folder, track);
  return entry && (entry.Flags3() & kTrackFlagBit) != 0;
}

bool ToggleTrackFlag(uint16_t modifiers, int32_t folder, int32_t track, uint32_t window) {
  TrackEntryRef entry = Entry(folder, track);
  if (!entry) return false;
  // The inverse of the clicked track's flag is given to the whole group, so a mixed group ends up
  // uniform.
  const bool wanted = !(entry.Flags3() & kTrackFlagBit);
  // Compared exactly: with Shift or Alt held too, neither group case matches and only the clicked
  // track changes.
  const uint16_t keys = modifiers & kModifierKeys;
  if (keys == (kModRightButton | kModCtrl)) {
    TrackTableOperation(-1, 5, wanted ? 1 : 0, entry.Instrument());
    PostTrackChange(window, -1, -1);
  } else if (keys == kModRightButton) {
    TrackTableOperation(folder, 4, wanted ? 1 : 0, 0);
    PostTrackChange(window, folder, -1);
  } else {
    // The other seven bits of the byte are kept.
    entry.SetFlags3(static_cast<uint8_t>(wanted ? entry.Flags3() | kTrackFlagBit : entry.Flags3() & ~kTrackFlagBit));
    PostTrackChange(window, folder, track);
  }
  if (wanted) PostEngineCommand(4);
  return TrackFlag(folder, track);
}

void PostTrackChange(uint32_t window, int32_t folder, int32_t track) {
  if (folder >= 0) {
    EditorHooksTable().checkLaunchTrackNumbers(folder - 4);
    RefreshObjectsFromTracks(folder);
  } else {
    // Every folder's Launches follow their tracks.
    const uint32_t size = ListSize(kSequenceList);
    for (uint32_t n = 0; n < size; n += 4) {
      if (!IsFolder(static_cast<int32_t>(n))) continue;
      EditorHooksTable().checkLaunchTrackNumbers(static_cast<int32_t>(n) - 4);
      RefreshObjectsFromTracks(static_cast<int32_t>(n));
    }
    // When every folder changed, no single track can be named.
    track = -1;
  }
  // Comes after the Launches took their flags, so that the engine's copies include them.
  SyncPlayTables();
  PostChangeNotice(CN_TRACK, window, folder, 0, static_cast<uint32_t>(track), 0);
}

}  // namespace orvandel
