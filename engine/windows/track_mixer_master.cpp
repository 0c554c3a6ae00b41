/*
 * Fits the port mixer's master section under the track mixer's label column and hands drawing and
 * presses to the port mixer's own routines. Drawing, hit testing and pressing all derive the place
 * afresh from the view, so a press is tested against the same layout that was drawn. Without a
 * label column there is no place, and the section is neither drawn nor pressed.
 */
#include "engine/windows/track_mixer_master.h"

#include <vector>

#include "engine/mixer_record.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_panel_controls.h"

namespace orvandel {
namespace {

// The column is narrower than the port mixer's master section: its fields
// fill the column and stand closer together.
constexpr int kMasterGap = 12;
constexpr int kMasterStep = 20;
// Four steps of 20 plus a gap of 4 give 84 here; the reset offset is one step more, 104.
constexpr int kMasterModeTop = 4 * kMasterStep + 4;
constexpr int kMasterResetTop = kMasterModeTop + kMasterStep;

}  // namespace

std::optional<MixerMasterPlace> TrackMixerMasterPlace(const TrackMixerView& view) {
  const std::vector<TrackMixerLabel> labels = TrackMixerLabelColumn(view);
  if (labels.empty()) return std::nullopt;
  MixerMasterPlace place;
  place.x = view.x + 2;
  place.y = labels.back().y + labels.back().h + kMasterGap;
  place.w = kLabelColumnWidth - 4;
  place.step = kMasterStep;
  place.modeTop = kMasterModeTop;
  place.resetTop = kMasterResetTop;
  return place;
}

MixerBox TrackMixerMasterArea(const MixerMasterPlace& place) {
  // The area ends at the bottom of the Reset box, so it follows the step and the offsets of the
  // place.
  const MixerBox reset = MixerMasterBox(MixerControl::Reset, place);
  return {place.x, place.y, place.w, reset.y + reset.h - place.y};
}

bool DrawTrackMixerMaster(const TrackMixerView& view) {
  std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(view);
  if (!place) return false;
  const host::Addr32 record = MidiMixerRecord();
  if (!record) return false;
  DrawMixerMaster(MidiMixerRecordRef(record), *place);
  return true;
}

std::optional<MixerControl> TrackMixerMasterControlAt(const TrackMixerView& view, int x, int y) {
  std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(view);
  const host::Addr32 record = CurrentMixerRecord();
  if (!place || !record) return std::nullopt;
  return MixerMasterControlAt(*place, x, y, MidiMixerRecordRef(record).Mode());
}

bool TrackMixerMasterPress(const TrackMixerView& view, int x, int y, bool rightButton, void (*changed)()) {
  std::optional<MixerControl> control = TrackMixerMasterControlAt(view, x, y);
  if (!control) return false;
  // A control was found, so this view has a place and the second lookup can be dereferenced.
  const MixerBox box = MixerMasterBox(*control, *TrackMixerMasterPlace(view));
  return MixerMasterPress(*control, box, y, rightButton, changed);
}

TrackMixerMasterState CurrentTrackMixerMasterState() {
  const host::Addr32 address = CurrentMixerRecord();
  if (!address) return {};
  MidiMixerRecordRef r(address);
  // The address is part of the state, so a switch to another record with equal values still
  // compares as a change.
  return {address, r.Mode(), r.Reverb(), r.ReverbTime(), r.Chorus(), r.Variation()};
}

}  // namespace orvandel
