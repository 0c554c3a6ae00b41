// The port mixer panel's controls under the mouse: which control a point
// of the panel hits, the popup lists of the port, the module mode, the
// effects and the rows' controllers, and the drags that turn knobs, move
// faders and step the program, bank and reverb-time fields.  Every change
// is stored through its field of the current record, so it is sent as the
// control's change routine says (engine/windows/midi_mixer.h).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/environment_object.h"
#include "engine/mixer_record.h"
#include "engine/windows/mixer_panel.h"
#include "forms/form_tree.h"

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
// The menu tree of a popup (for PopupMenuAt); its items run
// ChooseMixerPopupEntry for the row given here.
SpecItem* MixerPopupTree(MixerPopup popup, MixerRow row);

// ---- Drags ----

// What a drag on a control changes: the record's field (with samplePlayer,
// the sample player object's field), the word of its change routine, the
// range, how many pixels of vertical travel make one step (negative: the
// range over that many pixels, the faders), and what the panel redraws.
struct MixerDrag {
  MixerField field;
  bool samplePlayer = false;
  SamplePlayerPartRef::Field playerField = SamplePlayerPartRef::Field::kVolume;
  uint32_t fieldWord = 0;
  int minimum = 0, maximum = 127;
  int pixelsPerStep = 1;
  uint8_t keptBits = 0;  // bits of the byte a drag keeps (the mute bit)
  uint16_t channels = 0, kinds = 0;
};
std::optional<MixerDrag> DragOfControl(const MixerHit& hit);
// The value after the mouse moved `up` pixels upwards from the press.
int MixerDragValue(const MixerDrag& drag, int startValue, int up);

// The panel's mouse-down at (x, y) from its origin: a popup field opens its
// list under the field (with the right button it steps to the next entry,
// as MixerPanelClick does); a knob, fader or value field follows the mouse
// while the button is held, the program and bank fields first stepping by
// one (left half down, right half up); the mute buttons and "Reset" as
// MixerPanelClick.  Answers whether it hit a control.
bool MixerPanelPress(int x, int y, bool rightButton);

// A press on a master control whose box is `box` (the mouse's coordinates
// are the box's): a popup opens its list under the box (with the right
// button it steps to its next entry), "Reset" resets, the reverb time
// follows the mouse while the button is held.  `changed`, when given,
// runs after each change the press made at once (not after a list's
// choice, which arrives later as a command).  Answers whether the control
// took the press.
bool MixerMasterPress(MixerControl control, const MixerBox& box, int y, bool rightButton, void (*changed)());

}  // namespace orvandel
