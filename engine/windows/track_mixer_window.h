// The track mixer as a program window (type WT_MIXER, opened by "Open
// Track Mixer" for the root folder or the selection's folder): its view of
// a folder kept with the window's record, the drawing through the strips
// of engine/track_mixer, the update pass from the notices and the engine's
// change words, and the clicks and drags on the strips' controls.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/windows/track_mixer.h"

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

// The value a drag makes of a control: knobs one step per pixel, the fader
// its travel over the range, the program and bank fields one step per 4
// pixels; `up` is the mouse's move upwards since the press.
int TrackDragValue(const TrackStripField& field, int startValue, int up);

// A press on the window's content at (x, y): on a strip's control the
// strip's track is selected (`TrackStripClick`, with exactly Ctrl a
// controller goes to its default); otherwise a text field first steps by
// one (left half down, right half up) and every control then follows the
// mouse while the button is held, each change sent at once.  A double
// click on a strip runs `TrackStripDoubleClick`.  A press on a controller
// row's label opens its popup list; one on a field of the master section
// below the labels acts as in the port mixer (engine/track_mixer_master).
// Answers whether a strip, a label's popup or a master field was hit.
bool TrackMixerPress(TrackMixerView& view, int x, int y, uint8_t modifiers, int clickCount,
                     bool windowAllowsWhileRecording);

// The popup list of a controller row of the label column (2..6): the
// controllers 0..162 by name; choosing one sets the row's controller and
// redraws the label column of the window that opened it, or the whole
// window when the row changes to or from an equaliser controller.  A press
// on the row's label opens it.
struct SpecItem;
SpecItem* TrackRowPopupTree(int row);

// Gives an editor window of type WT_MIXER the track mixer's routines.
void InstallTrackMixerWindow(WindowRecord* record);
// The view of a track-mixer window, brought in step with its record (the
// folder it shows, its scroll and client size); null for other windows.
TrackMixerView* TrackMixerViewOf(WindowRecord* record);
// Tests: forgets every window's view.
void ResetTrackMixerWindowsForTesting();

}  // namespace orvandel
