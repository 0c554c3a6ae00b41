// The port mixer's value fields as value items of the form engine: one
// message item ('W') for each knob, fader, program and bank field of a
// strip, the Wave strip's pan knob and fader, the reverb time and the
// popup fields (the port, the module mode, the effects and the rows'
// controllers), so that a press, a drag, typed entry, a popup value list
// and the '+' and '-' keys on them all take the form engine's one road
// (HandleFieldClick, StartFieldEntry, PopupListForObject, FieldKeyDown).
// The panel's own hit code keeps what is no field: the mute switches,
// "Reset" and the style field.
//
// An item's data is the record it shows a byte of (the current port's
// mixer record, or the sample player object for the Wave strip), so an
// open list or a drag finds its field again by song and offset after a
// pass moved song memory; the port field's data is a byte of its own that
// shows the panel's port.  The item reads and writes its byte through the
// record's view; the form engine's change message stores the value and the
// changed message sends what the control stands for (MixerValueChanged)
// and redraws what it shows.  In the panel the item's draw message asks
// the panel to redraw its part; in a popup list it draws the entry's text:
// the number, the program's name, the port, mode, effect or controller.
//
// The knobs, faders, the reverb time and the program and bank fields are
// dragged (the form engine's value drag); the popup fields, the program
// and the bank open their popup value list with the left button, and the
// popup fields step to their next entry (wrapping) with the right button.
//
// User-interface thread only.
#pragma once

#include <optional>

#include "engine/windows/mixer_panel.h"
#include "engine/windows/mixer_panel_controls.h"
#include "forms/form_tree.h"

namespace orvandel {

// The value item of a control of a channel (channel ignored outside the
// strips); null for a control that is no value field (the mute switches,
// "Reset", the style field, the Wave strip's mute).
SpecItem* MixerValueItem(MixerControl control, int channel = 0);
// The control and channel a value item stands for.
std::optional<MixerHit> MixerHitOfItem(const SpecItem* item);
// The data a control's item is entered with: the current record (the
// sample player for the Wave strip's controls; the port's own byte); null
// when there is none.
DataPtr MixerValueData(MixerControl control);

// A press on a value field whose box is `box` in the current port's window
// (the mouse in Input()): the field's item is made current over the box and
// the form engine handles the press; the field becomes the panel's key
// field.  `changed`, when given, runs after each change the field makes
// while this press lasts (the track mixer repaints its master section).
// Answers false for a control that is no value field or has no data.
bool PressMixerValueField(const MixerHit& hit, const MixerBox& box, void (*changed)() = nullptr);
// The key routine of the panel: while a typed entry is open the key is
// left to it; otherwise the value field pressed last is made current over
// its box and FieldKeyDown handles the key ('+', '-', digits).  Answers
// FieldKeyDown's answer (-2: the key was not used).
int MixerValueFieldKey();
// The field the last press made the key field.
std::optional<MixerHit> MixerKeyField();
// Forgets the key field (the panel went, tests).
void ForgetMixerKeyField();

}  // namespace orvandel
