// The track mixer's value fields as value items of the form engine: one
// message item ('W') for each kind of strip field (program, banks, knobs,
// fader, the equaliser's gain and frequency, the sample player's pan and
// volume) and one for the label column's controller rows, so that a press,
// a drag, typed entry, a popup value list and the '+' and '-' keys take the
// form engine's one road.  The window's own hit code keeps what is no
// field: the track's switch, the strip's selection, Ctrl's defaults and the
// double click on a strip.
//
// A strip's values live in its instrument (the mixer area, the program
// word, the sample player's bytes), which a change must reach through
// `SetTrackMixerValue` to be sent; so the item's data is a shown copy of
// the pressed field's value, kept here with the field's window, strip and
// box: the form engine changes the copy, and the item's changed message
// stores it in the instrument, sends it, posts the strip's notice and
// repaints the strip.  A popup list draws its candidates into the copy,
// never into song data the engine reads.
//
// The program and bank fields and the controller rows open their popup
// value lists with the left button (the program shows its names, a row its
// controllers); the right button drags the program and bank fields and
// steps a controller row to its next controller.  The knobs and the fader
// are dragged; the equaliser's and the sample player's text fields first
// step by one (the left half of the field down, the right half up) and are
// then dragged.
//
// User-interface thread only.
#pragma once

#include "engine/windows/track_mixer.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/form_tree.h"

namespace orvandel {

struct WindowRecord;

// The item of a strip field's kind (null for the track's switch).
SpecItem* TrackFieldItem(TrackFieldKind kind);
// The item of the label column's controller rows.
SpecItem* TrackRowControllerItem();

// A press on a strip's field in the window of `record` (the mouse in
// Input(), in the view's coordinates): the field's item is made current
// over the field's box with a copy of its value and the form engine handles
// the press; the field becomes the window's key field.  Answers false for
// the track's switch.
bool PressTrackStripField(WindowRecord* record, const TrackMixerView& view, const TrackMixerHit& hit);
// A press on a controller row's label (row 2..6): its list of controllers
// opens over it (the right button steps it to the next controller).
bool PressTrackRowLabel(WindowRecord* record, const TrackMixerLabel& label);
// The key routine of the window: while a typed entry is open the key is
// left to it; otherwise the field pressed last in this window is made
// current again (its value read afresh) and FieldKeyDown handles the key.
// Answers FieldKeyDown's answer (-2: the key was not used).
int TrackMixerValueFieldKey(WindowRecord* record);
// Forgets the key field (its window went, tests).
void ForgetTrackMixerKeyField();

}  // namespace orvandel
