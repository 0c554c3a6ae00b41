// The port mixer panel's controls under the mouse: which control a point
// of the panel hits, the entries of the popup fields (the port, the module
// mode, the effects, the rows' controllers and the panel's style) and what
// choosing one does, and the press that hands a value field to the form
// engine (engine/windows/mixer_value_items.h).  Every change is stored
// through its field of the current record, so it is sent as the control's
// change routine says (engine/windows/midi_mixer.h).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/mixer_record.h"
#include "engine/windows/mixer_panel.h"
#include "forms/form_tree.h"
#include "song/environment_object.h"

namespace orvandel {

// A control of the panel and the channel of a strip control.
struct MixerHit {
  MixerControl control = MixerControl::Mute;
  int channel = 0;
  bool operator==(const MixerHit&) const = default;
};
// The control at a point of the panel (from its origin) in the record's
// mode: the master section's effect fields exist only in GS and XG, the
// variation only in XG; the Wave strip only while the song has its sample
// player.
std::optional<MixerHit> MixerControlAt(int x, int y);

// ---- Popups ----

enum class MixerPopup { Port, Mode, Reverb, Chorus, Variation, Controller, Style };
// The popup a control opens, if it opens one.
std::optional<MixerPopup> PopupOfControl(MixerControl control);
// The texts of a popup's entries for a module mode: the four ports, the
// three modes, the reverb and chorus choices of GS or XG, the XG
// variations, and for a row's controller the standard names 0..120 and the
// extended controllers 121..162 (one entry per number), and the panel's
// styles.
std::vector<std::string> MixerPopupEntries(MixerPopup popup, uint8_t mode);
// The entry that stands for the current value (-1 when the stored byte is
// outside the list).
int MixerPopupCurrent(MixerPopup popup, MixerRow row);
// Choosing entry `index`: the port becomes current (its record made), the
// mode, reverb, chorus or variation is stored through its field and sent,
// a row takes the controller, the style becomes the panel's; an index
// outside the list does nothing.
void ChooseMixerPopupEntry(MixerPopup popup, MixerRow row, int index);
// The menu tree of a popup (for PopupMenuAt: the style field opens it);
// its items run ChooseMixerPopupEntry for the row given here.
SpecItem* MixerPopupTree(MixerPopup popup, MixerRow row);

// The panel's mouse-down at (x, y) from its origin: a value field is made
// the form engine's current field over its box and takes the press there
// (engine/windows/mixer_value_items.h: knobs, faders and the reverb time
// are dragged, the popup fields and the program and bank fields open their
// popup value lists, the right button steps a popup field); the mute
// buttons, "Reset" and the style field as MixerPanelClick, the style field
// opening its menu with the left button.  Answers whether it hit a control.
bool MixerPanelPress(int x, int y, bool rightButton);

// A press on a master control whose box is `box` (the mouse's coordinates
// are the box's): "Reset" resets; the value fields take the press as in
// the panel (the mode and effects open their lists, the right button steps
// them, the reverb time is dragged).  `changed`, when given, runs after
// each change the press made at once (not after a list's choice, which
// arrives later).  Answers whether the control took the press.
bool MixerMasterPress(MixerControl control, const MixerBox& box, int y, bool rightButton, void (*changed)());

}  // namespace orvandel
