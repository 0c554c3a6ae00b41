// The master section in a track-mixer window: the port mixer's master
// section (module mode, effects, "Reset"; engine/mixer_panel) drawn in the
// label column below its labels, for the record of the port mixer's
// current port, and the presses on its fields, which act as they do in the
// port mixer.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/windows/mixer_panel.h"
#include "engine/windows/track_mixer.h"

namespace orvandel {

// Where a view shows the master section: in the label column, below its
// last label; none when the view hides the column.
std::optional<MixerMasterPlace> TrackMixerMasterPlace(const TrackMixerView& view);
// The box the master section of a place covers.
MixerBox TrackMixerMasterArea(const MixerMasterPlace& place);
// Draws the master section of the current port's record (made when the
// song has none) in the view.  Answers whether it drew.
bool DrawTrackMixerMaster(const TrackMixerView& view);
// The master control at a point of the view in the record's mode.
std::optional<MixerControl> TrackMixerMasterControlAt(const TrackMixerView& view, int x, int y);
// A press at a point of the view on a master control (MixerMasterPress):
// `changed`, when given, runs after each change the press made.  Answers
// whether a master control took the press.
bool TrackMixerMasterPress(const TrackMixerView& view, int x, int y, bool rightButton, void (*changed)());
// What the master section shows now: the record and its mode, effects
// and reverb time (all 0 without a record).  A window compares it with what
// it drew to redraw the section after a change made elsewhere.
struct TrackMixerMasterState {
  uint32_t record = 0;
  uint8_t mode = 0, reverb = 0, reverbTime = 0, chorus = 0, variation = 0;
  bool operator==(const TrackMixerMasterState&) const = default;
};
TrackMixerMasterState CurrentTrackMixerMasterState();

}  // namespace orvandel
