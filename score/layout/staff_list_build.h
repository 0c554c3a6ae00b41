// Building a score window's staff list: where the shown sequence lies in
// the song (its offset, end limit and the transposition of the launches
// above it), the staves of each track of a shown folder, and the whole
// build with its vertical layout.  Every position, count and number comes
// from the song and is bounded before use.  User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/editor_window_record.h"
#include "score/layout/staff_list.h"

namespace orvandel {

// Bar 1 of a shown sequence, the song start offset launches count from,
// and a whole note, in Position units.
inline constexpr int32_t kStaffListOrigin = 0x960000;
inline constexpr int32_t kStaffListLaunchOrigin = 0x870000;
inline constexpr int32_t kStaffListWholeNote = 0xF0000;
// The instrument object of tracks without an instrument of their own.
inline constexpr int16_t kStaffListNoInstrument = 16;
// Total height of the trash folder's empty view.
inline constexpr int32_t kStaffListTrashHeight = 1000;

// Where the shown sequence lies: the offset of its bar 1, its end limit
// and the transposition the launches above it add.
struct StaffListPlacement {
  int32_t offset = kStaffListOrigin;
  int32_t limit = kStaffListOrigin;
  int16_t transposition = 0;
};
// Walks from the sequence up its parent folders to the song's root (at
// most as many steps as the song has sequence slots, so a cycle acts as
// the root): each launch adds its transposition, and its position less the
// song start offset to offset and limit; the limit is cut to each parent's
// length after bar 1; the root's absolute start is added last.  A sequence
// being recorded into ends two whole notes after the bar of its last event.
StaffListPlacement PlaceShownSequence(int32_t sequence);

// The bar of a sequence's last event in whole notes from the song start
// offset, at least one whole note, in Position units.
int32_t LastEventBar(int32_t sequence);

// The instruments of a folder's tracks in track order, each once, without
// the no-instrument object and objects of kinds 3 and 17 (the list
// CollectInstruments makes, at most 2047); a negative selection keeps only
// that instrument (or none).
std::vector<int16_t> FolderInstruments(int32_t folder, int16_t selection);

// A launch the global format's display options hide from the score: muted
// while muted launches are not shown, or on a flagged track while those
// are hidden.  False for anything but a launch.
bool LaunchHiddenInScore(Ptr32 launch);

// One call of AddTrackStaves.
struct TrackStavesRequest {
  int32_t folder = 0;  // the window's own folder
  int32_t sequence = 0;
  int32_t offset = kStaffListOrigin;
  int32_t limit = kStaffListOrigin;
  int16_t transposition = 0;
  int16_t rowBase = 0;
  int16_t instrument = 0;
  int16_t track = 0;  // the build's track counter
};
// The staves of the tracks of the window's own folder whose instrument is
// the requested one: each track shows its launches (hidden launches by the
// global format's display options and aliases skipped, each placed at its
// position less the song start offset plus the offset and cut to the
// limit, transposed by the launch), or the take being recorded into it;
// the track takes as many rows as its tallest launch.  Only one folder
// level is shown: a folder launched in the window's folder adds nothing, a
// plain sequence its own staves.  Returns the rows added, -2 when the list
// cannot grow.
int AddTrackStaves(StaffListBuild* build, const TrackStavesRequest& request);

// Rebuilds the window's staff list: 0 done, 1 when a style copy was
// missing or a style pass is pending (the window is marked for the
// relayout pass), -1 when the list could not grow (the window is marked
// failed and closes at its next refresh).
int BuildStaffList(EditorWindowPtr window);

}  // namespace orvandel
