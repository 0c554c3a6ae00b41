/*
 * Hit-tests the mixer panel and turns presses into changes of the current record, the port or the
 * panel style. A press is first offered to the value fields; if none takes it, a left press on the
 * style field opens a popup list and the rest goes on to the plain click, which resets, steps a
 * popup or toggles a mute. List choices and click steps both end in ChooseMixerPopupEntry, which
 * checks the index again and applies it. The open list lives in one shared tree that the menu
 * handlers read back, so it has to be built before a choice can arrive.
 */
#include "engine/windows/mixer_panel_controls.h"

#include <algorithm>
#include <array>
#include <deque>

#include "engine/mixer_messages.h"
#include "engine/mixer_tables.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_controller_names.h"
#include "engine/windows/mixer_value_items.h"
#include "forms/mouse_input.h"
#include "host/mem/bytes.h"
#include "platform/menu_items.h"
#include "song/environment_object.h"

namespace orvandel {
namespace {

// Entries are numbered from 0, so the count is one more than the last number: 162 gives 163.
constexpr int kControllerEntries = kLastExtendedController + 1;  // 0..162

// Tested for each of the 16 channels in turn, after the panel's own controls and the Wave strip.
constexpr MixerControl kStripControls[] = {MixerControl::Mute,  MixerControl::KnobA,   MixerControl::KnobB,
                                           MixerControl::KnobC, MixerControl::KnobD,   MixerControl::Fader,
                                           MixerControl::Program, MixerControl::Bank};
constexpr MixerControl kPanelControls[] = {MixerControl::Port,   MixerControl::Mode,       MixerControl::Reset,
                                           MixerControl::LabelA, MixerControl::LabelB,     MixerControl::LabelC,
                                           MixerControl::LabelD, MixerControl::Reverb,     MixerControl::ReverbTime,
                                           MixerControl::Chorus, MixerControl::Variation, MixerControl::Style};
constexpr MixerControl kWaveControls[] = {MixerControl::WavePan, MixerControl::WaveMute, MixerControl::WaveFader};
// In the order of MixerStyle: the index of an entry is cast straight to the enum when it is
// chosen.
constexpr const char* kStyleEntries[kMixerStyles] = {"Standard", "Knobs", "Faders"};

// Tells whether a control can be hit in a module mode. In GM the effect fields are left out, so a
// point on one of them falls through to the controls tested later.
bool Shown(MixerControl control, uint8_t mode) {
  switch (control) {
    case MixerControl::Reverb:
    case MixerControl::ReverbTime:
    case MixerControl::Chorus:
      return mode == kMixerModeGS || mode == kMixerModeXG;
    case MixerControl::Variation:
      return mode == kMixerModeXG;
    default:
      return true;
  }
}

// The master field of a master-section popup (the port, style and
// controller popups have none and are handled before).
MixerMaster MasterOfPopup(MixerPopup popup) {
  switch (popup) {
    case MixerPopup::Reverb: return MixerMaster::kReverb;
    case MixerPopup::Chorus: return MixerMaster::kChorus;
    case MixerPopup::Variation: return MixerMaster::kVariation;
    default: return MixerMaster::kMode;
  }
}

// Without a record the mode counts as GM, which hides the effect fields and leaves their entry
// lists empty.
uint8_t CurrentMode() {
  host::Addr32 record = CurrentMixerRecord();
  return record ? MidiMixerRecordRef(record).Mode() : kMixerModeGM;
}

// ---- Popup trees ----

// The popup being shown: its kind and row, the texts and the items.  The
// chosen item arrives as a command after the list closed and is found by
// walking the same tree again, so the tree stays as built until the next
// popup opens.
struct PopupTree {
  MixerPopup popup = MixerPopup::Mode;
  MixerRow row = MixerRow::A;
  std::deque<std::string> texts;  // stable addresses for the items' labels
  // The pointers in `run` lead into this vector, so it must not grow or move once `run` is filled.
  std::vector<MenuCommandItem> items;
  std::vector<SpecItem*> run;
  // A popup is built from a menu entry: its items become the list.
  ButtonItem tree{SpecItem{kKindButton}, ItemRun(), Text("Mixer"), 0};
};
// One instance serves all popups: building a list replaces the kind, row and items of the one
// before, and the handlers below take the kind and row from here.
PopupTree& ShownPopup() {
  static PopupTree t;
  return t;
}

// Menu values carry 7 bits: the controller list uses one handler for the
// standard numbers and one for the extended ones.
int ChooseEntry(int value) {
  // A value with a bit of 0x300 set chooses nothing and answers 1; a choice answers 0.
  if (value & 0x300) return 1;
  ChooseMixerPopupEntry(ShownPopup().popup, ShownPopup().row, value & kMenuValueMask);
  return 0;
}
int ChooseExtended(int value) {
  if (value & 0x300) return 1;
  // Adds back the base that MixerPopupTree took off, so the first extended item, with value 0,
  // becomes kFirstExtendedController again.
  ChooseMixerPopupEntry(ShownPopup().popup, ShownPopup().row, kFirstExtendedController + (value & kMenuValueMask));
  return 0;
}

// The buttons of a press as the form engine reads them: the button the
// caller names, unless the input already holds it.
void MixerPressButtons(InputState& in, bool rightButton) {
  // If the named button is not down, it replaces the whole button state rather than joining it; if
  // it is already down, other held buttons stay. Callers save the buttons first and put them back
  // afterwards.
  const uint16_t button = rightButton ? kButtonRight : kButtonLeft;
  if (!(in.buttons & button)) in.buttons = button;
}

// Wraps to the start: with 3 entries, 1 gives 2 and 2 gives 0. A current value of -1 gives 0, the
// first entry, and an empty list also gives 0 instead of dividing by zero.
int StepOf(int value, int count) { return count > 0 ? (value + 1) % count : 0; }

// For an empty list, such as the reverb in GM, the step yields index 0, which
// ChooseMixerPopupEntry then refuses because it is not below the count.
void StepPopup(MixerPopup popup, MixerRow row) {
  const int count = static_cast<int>(MixerPopupEntries(popup, CurrentMode()).size());
  const int current = std::max(MixerPopupCurrent(popup, row), -1);
  ChooseMixerPopupEntry(popup, row, StepOf(current, count));
}

}  // namespace

// The first box that contains the point wins, so the order of the tables decides where boxes
// overlap. Controls outside the channel strips answer channel 0.
std::optional<MixerHit> MixerControlAt(int x, int y) {
  const uint8_t mode = CurrentMode();
  for (MixerControl c : kPanelControls) {
    if (Shown(c, mode) && MixerControlBox(c).Contains(x, y)) return MixerHit{c, 0};
  }
  // The Wave strip can be hit only while there is a sample player.
  if (MixerSamplePlayer()) {
    for (MixerControl c : kWaveControls) {
      if (MixerControlBox(c).Contains(x, y)) return MixerHit{c, 0};
    }
  }
  for (int channel = 0; channel < 16; ++channel) {
    for (MixerControl c : kStripControls) {
      if (MixerControlBox(c, channel).Contains(x, y)) return MixerHit{c, channel};
    }
  }
  return std::nullopt;
}

// ReverbTime has no popup, nor do the knobs, faders, mutes and Reset; a plain click therefore
// never steps them through a list.
std::optional<MixerPopup> PopupOfControl(MixerControl control) {
  switch (control) {
    case MixerControl::Port: return MixerPopup::Port;
    case MixerControl::Mode: return MixerPopup::Mode;
    case MixerControl::Reverb: return MixerPopup::Reverb;
    case MixerControl::Chorus: return MixerPopup::Chorus;
    case MixerControl::Variation: return MixerPopup::Variation;
    case MixerControl::Style: return MixerPopup::Style;
    case MixerControl::LabelA:
    case MixerControl::LabelB:
    case MixerControl::LabelC:
    case MixerControl::LabelD:
      return MixerPopup::Controller;
    default:
      return std::nullopt;
  }
}

// The position of an entry is the value stored when it is chosen, so reordering a list changes
// what a choice means. An effect the mode does not offer gives an empty list.
std::vector<std::string> MixerPopupEntries(MixerPopup popup, uint8_t mode) {
  std::vector<std::string> out;
  // Takes both kinds of table: the effect choices, whose text is their `name`, and tables whose
  // elements are the text themselves.
  auto names = [&](auto table) {
    for (const auto& e : table) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, EffectChoice>) {
        out.emplace_back(e.name);
      } else {
        out.emplace_back(e);
      }
    }
  };
  switch (popup) {
    case MixerPopup::Port:
      for (int p = 0; p < kMixerPortRecords; ++p) out.push_back("Port " + std::to_string(p));
      break;
    case MixerPopup::Mode:
      out = {"GM", "GS", "XG"};
      break;
    case MixerPopup::Reverb:
      if (mode == kMixerModeGS) names(GsReverbChoices());
      if (mode == kMixerModeXG) names(XgReverbChoices());
      break;
    case MixerPopup::Chorus:
      if (mode == kMixerModeGS) names(GsChorusChoices());
      if (mode == kMixerModeXG) names(XgChorusChoices());
      break;
    case MixerPopup::Variation:
      if (mode == kMixerModeXG) names(XgVariationChoices());
      break;
    case MixerPopup::Controller:
      for (int n = 0; n < kControllerEntries; ++n) out.push_back(MixerControllerName(n));
      break;
    case MixerPopup::Style:
      out.assign(std::begin(kStyleEntries), std::end(kStyleEntries));
      break;
  }
  return out;
}

// Port and style are panel state and have an answer even without a record. The other popups answer
// -1 without one, or when the stored value lies beyond the list of the current mode.
int MixerPopupCurrent(MixerPopup popup, MixerRow row) {
  if (popup == MixerPopup::Port) return MixerPanel().port;
  if (popup == MixerPopup::Style) return static_cast<int>(CurrentMixerStyle());
  host::Addr32 address = CurrentMixerRecord();
  if (!address) return -1;
  MidiMixerRecordRef record(address);
  const int count = static_cast<int>(MixerPopupEntries(popup, record.Mode()).size());
  int value = popup == MixerPopup::Controller ? record.RowController(row) : record.Master(MasterOfPopup(popup));
  return value < count ? value : -1;
}

// Indexes outside the list are dropped without a change. The count is taken from the record's mode
// at this moment, so a choice from a list built in another mode is checked against the present
// one.
void ChooseMixerPopupEntry(MixerPopup popup, MixerRow row, int index) {
  if (popup == MixerPopup::Port) {
    if (index < 0 || index >= kMixerPortRecords) return;
    SelectMixerPort(index);
    MidiMixerRecord();
    InvalidateMixerPanel();
    return;
  }
  // No invalidation is needed here, since SetMixerStyle redraws the panel itself.
  if (popup == MixerPopup::Style) {
    if (index >= 0 && index < kMixerStyles) SetMixerStyle(static_cast<MixerStyle>(index));
    return;
  }
  host::Addr32 address = CurrentMixerRecord();
  if (!address) return;
  MidiMixerRecordRef record(address);
  const int count = static_cast<int>(MixerPopupEntries(popup, record.Mode()).size());
  if (index < 0 || index >= count) return;
  if (popup == MixerPopup::Controller) {
    // The row keeps its values; its knobs and the label show the new
    // controller.
    record.SetRowController(row, static_cast<uint8_t>(index));
    InvalidateMixerPanel();
    return;
  }
  SetMixerMaster(MasterOfPopup(popup), static_cast<uint8_t>(index));
  InvalidateMixerPanel();
}

SpecItem* MixerPopupTree(MixerPopup popup, MixerRow row) {
  PopupTree& t = ShownPopup();
  t.popup = popup;
  t.row = row;
  t.texts.clear();
  t.items.clear();
  t.run.clear();
  const std::vector<std::string> entries = MixerPopupEntries(popup, CurrentMode());
  t.items.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // A text that reads as a separator ("-") would not be chosen.
    t.texts.push_back(entries[i] == "-" ? std::string(" -") : entries[i]);
    const bool extended = popup == MixerPopup::Controller && static_cast<int>(i) >= kFirstExtendedController;
    // Extended controllers count from 0 again so that their values fit the menu's 7 bits; the
    // separate handler tells them from the standard ones.
    const uint16_t value = static_cast<uint16_t>(extended ? static_cast<int>(i) - kFirstExtendedController : static_cast<int>(i));
    t.items.push_back(MenuCommandItem{SpecItem{kKindMenuEntry}, extended ? ChooseExtended : ChooseEntry,
                                      Text(t.texts.back().c_str()), value});
  }
  // The pointers are taken only after all items are in place, as adding to a vector may move its
  // elements.
  for (MenuCommandItem& item : t.items) t.run.push_back(item.spec());
  t.tree.menu = ItemRun(t.run.data(), t.run.size());
  return t.tree.spec();
}

// Answers whether the press was used; without a record nothing on the panel reacts, not even the
// port or style field.
bool MixerPanelPress(int x, int y, bool rightButton) {
  if (!CurrentMixerRecord()) return false;
  std::optional<MixerHit> hit = MixerControlAt(x, y);
  if (!hit) return false;
  // The press as the form engine reads it: the mouse on the control, the
  // button that pressed.
  InputState& in = Input();
  const InputState before = in;
  in.mouseX = static_cast<int16_t>(x);
  in.mouseY = static_cast<int16_t>(y);
  MixerPressButtons(in, rightButton);
  const bool field = PressMixerValueField(*hit, MixerControlBox(hit->control, hit->channel));
  // Put back before the popup or the click runs, so a button set only for the value field does not
  // linger in the shared input.
  in.buttons = before.buttons;
  if (field) return true;
  if (hit->control == MixerControl::Style && !rightButton) {
    MixerBox box = MixerControlBox(hit->control);
    // The list opens at the field's left edge, directly below it.
    PopupMenuAt(MixerPopupTree(MixerPopup::Style, MixerRow::A), box.x, box.y + box.h, nullptr);
    return true;
  }
  return MixerPanelClick(x, y);
}

bool MixerPanelClick(int x, int y) {
  host::Addr32 address = CurrentMixerRecord();
  if (!address) return false;
  std::optional<MixerHit> hit = MixerControlAt(x, y);
  if (!hit) return false;
  if (hit->control == MixerControl::Reset) {
    MixerResetButton();
    return true;
  }
  if (std::optional<MixerPopup> popup = PopupOfControl(hit->control)) {
    StepPopup(*popup, RowOfControl(hit->control));
    return true;
  }
  if (hit->control == MixerControl::WaveMute) {
    MidiMixerRecordRef record(address);
    // Flipping only the mute bit keeps the volume in the other bits, so a second click brings the
    // old level back.
    SetMixerField(MidiMixerRecordRef::WaveStripField(), MixerFieldWord(0xB0, 7, true),
                  static_cast<uint8_t>(record.WaveStrip() ^ kMixerMuteBit));
    // The Wave strip belongs to no channel, hence the empty channel mask with only the volume
    // kind.
    RedrawMixerParts(0, kMixerKindVolume);
    return true;
  }
  if (hit->control != MixerControl::Mute) return false;
  const int c = hit->channel;
  MidiMixerRecordRef record(address);
  uint8_t volume = static_cast<uint8_t>(record.Volume(c) ^ kMixerMuteBit);
  // 0xB0 with the channel in its low four bits is a MIDI control change, and controller 7 is the
  // channel volume. For channel 3 the status is 0xB3 and the redraw mask below is 0x0008.
  SetMixerField(MidiMixerRecordRef::VolumeField(c), MixerFieldWord(static_cast<uint8_t>(0xB0 | c), 7), volume);
  RedrawMixerParts(static_cast<uint16_t>(1u << c), kMixerKindVolume);
  return true;
}

// The master section's press for a caller that supplies the box itself. Reset acts on either
// button and calls `changed` at once if there is one; the other master controls go to the value
// field, which is handed `changed`. Any other control answers false.
bool MixerMasterPress(MixerControl control, const MixerBox& box, int y, bool rightButton, void (*changed)()) {
  if (!CurrentMixerRecord()) return false;
  if (control == MixerControl::Reset) {
    MixerResetButton();
    if (changed) changed();
    return true;
  }
  switch (control) {
    case MixerControl::Mode:
    case MixerControl::Reverb:
    case MixerControl::ReverbTime:
    case MixerControl::Chorus:
    case MixerControl::Variation:
      break;
    default:
      return false;
  }
  InputState& in = Input();
  const uint16_t buttons = in.buttons;
  // Only the vertical position is set from the caller; the horizontal one stays as the input has
  // it.
  in.mouseY = static_cast<int16_t>(y);
  MixerPressButtons(in, rightButton);
  const bool taken = PressMixerValueField(MixerHit{control, 0}, box, changed);
  in.buttons = buttons;
  return taken;
}

}  // namespace orvandel
