// The score's part of loading a song: the upgrade of older songs' score
// data (text and lyric events, styles, object styles) by the format version
// the file had, and the after-load pass (styles repaired, display-list
// handles of the file forgotten, every style copy made again).  Song data
// is outside input: events are walked within their lists and nothing is
// written outside an event's own cells.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The score's format version numbers (the song header's version / 100).
inline constexpr int kScoreNewestSongVersion = 12;

// Upgrades the current song's score data from the format version v (the
// file's version before loading raised it, divided by 100):
// - above 12: "[1][This Song was created with|a newer ^P version.|% -> %][OK]"
//   with v and 12; above 11 nothing more;
// - below 2 the signatures are reset; below 3 every text event (score meta
//   kind 60) gets its fourth header cell and its new layout; below 6 every
//   lyric (61) the mark 129 in its third cell's byte 3;
// - below 7 a copy of the first style named "Auto Style" for every sequence
//   without a style; below 8 the first style for those left;
// - always the styles checked and repaired; below 9 the global text
//   events' horizontal offsets reset; up to 10 the object styles upgraded.
// The header keeps the version loading gave it.
void UpgradeSongForScore(int v);

// After a song is loaded (or made new): UpgradeSongForScore with the file's
// version, the styles repaired, every display-list handle forgotten (they
// were the memory of an earlier run) and every style copy made again.
void AfterSongLoadScore();

// The layout change of one text event (at `event`, in the sequence
// `sequence`) from the format below 3; false when it is no text event or
// the song has no room.  Header cells it lacks are inserted first.
bool UpgradeTextEvent(int32_t sequence, uint32_t eventOffset);

}  // namespace orvandel
