// The track mixer as a program window (type WT_MIXER, opened by "Open
// Track Mixer" for the root folder or the selection's folder): its view of
// a folder kept with the window's record, the drawing through the strips
// of engine/track_mixer, the update pass from the notices and the engine's
// change words, the clicks on the strips and the keys of its value fields.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/windows/track_mixer.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

// The control of a strip at a point of the window's content.
struct TrackMixerHit {
  TrackStrip strip;
  TrackStripField field;
};
std::optional<TrackMixerHit> TrackMixerHitAt(const TrackMixerView& view, int x, int y);
// The strip at a point (any part of it).
std::optional<TrackStrip> TrackStripAt(const TrackMixerView& view, int x, int y);

// A press on the window's content at (x, y): on a strip's control the
// strip's track is selected (`TrackStripClick`, with exactly Ctrl a
// controller goes to its default); the track's switch toggles; any other
// control is a value field the form engine takes the press on
// (engine/windows/track_mixer_value_items.h: the knobs and the fader are
// dragged, the program and bank fields open their lists, ...).  A double
// click on a strip runs `TrackStripDoubleClick`.  A press on a controller
// row's label opens its list of controllers: choosing one sets the row's
// controller and redraws the label column, or the whole window when the
// row changes to or from an equaliser controller.  A press on a field of
// the master section below the labels acts as in the port mixer
// (engine/track_mixer_master).  The right button is `kModRightButton` in
// `modifiers`.  Answers whether a strip, a label or a master field was hit.
bool TrackMixerPress(TrackMixerView& view, int x, int y, uint8_t modifiers, int clickCount,
                     bool windowAllowsWhileRecording);

// Gives an editor window of type WT_MIXER the track mixer's routines.
void InstallTrackMixerWindow(WindowRecord* record);
// The view of a track-mixer window, brought in step with its record (the
// folder it shows, its scroll and client size); null for other windows.
TrackMixerView* TrackMixerViewOf(WindowRecord* record);
// The folder a track-mixer window shows: the window's sequence when that is
// a folder, else the song's root folder (0 without a song).
int32_t TrackMixerFolder(EditorWindowPtr editor);
// Tests: forgets every window's view.
void ResetTrackMixerWindowsForTesting();

}  // namespace orvandel
