#include "engine/windows/mixer_panel_controls.h"

#include <algorithm>
#include <array>
#include <deque>

#include "engine/environment_object.h"
#include "engine/mixer_messages.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_tables.h"
#include "host/mem/bytes.h"
#include "platform/menu_items.h"
#include "platform/mouse_input.h"

namespace orvandel {
namespace {

constexpr int kControllerEntries = kLastExtendedController + 1;  // 0..162
constexpr int kStepPixels = 4;                                   // program, bank: one step per 4 pixels
constexpr int kFaderCap = 16;

constexpr MixerControl kStripControls[] = {MixerControl::Mute,  MixerControl::KnobA,   MixerControl::KnobB,
                                           MixerControl::KnobC, MixerControl::KnobD,   MixerControl::Fader,
                                           MixerControl::Program, MixerControl::Bank};
constexpr MixerControl kPanelControls[] = {MixerControl::Port,   MixerControl::Mode,       MixerControl::Reset,
                                           MixerControl::LabelA, MixerControl::LabelB,     MixerControl::LabelC,
                                           MixerControl::LabelD, MixerControl::Reverb,     MixerControl::ReverbTime,
                                           MixerControl::Chorus, MixerControl::Variation, MixerControl::Style};
constexpr MixerControl kWaveControls[] = {MixerControl::WavePan, MixerControl::WaveMute, MixerControl::WaveFader};
constexpr const char* kStyleEntries[kMixerStyles] = {"Standard", "Knobs", "Faders"};

uint16_t RowKind(MixerRow row) {
  switch (row) {
    case MixerRow::A: return kMixerKindRowA;
    case MixerRow::B: return kMixerKindRowB;
    case MixerRow::C: return kMixerKindRowC;
    case MixerRow::D: return kMixerKindRowD;
  }
  return kMixerKindRowA;
}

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
  std::vector<MenuCommandItem> items;
  std::vector<SpecItem*> run;
  // A popup is built from a menu entry: its items become the list.
  ButtonItem tree{SpecItem{kKindButton}, ItemRun(), Text("Mixer"), 0};
};
PopupTree& ShownPopup() {
  static PopupTree t;
  return t;
}

// Menu values carry 7 bits: the controller list uses one handler for the
// standard numbers and one for the extended ones.
int ChooseEntry(int value) {
  if (value & 0x300) return 1;
  ChooseMixerPopupEntry(ShownPopup().popup, ShownPopup().row, value & kMenuValueMask);
  return 0;
}
int ChooseExtended(int value) {
  if (value & 0x300) return 1;
  ChooseMixerPopupEntry(ShownPopup().popup, ShownPopup().row, kFirstExtendedController + (value & kMenuValueMask));
  return 0;
}

int StepOf(int value, int count) { return count > 0 ? (value + 1) % count : 0; }

void StepPopup(MixerPopup popup, MixerRow row) {
  const int count = static_cast<int>(MixerPopupEntries(popup, CurrentMode()).size());
  const int current = std::max(MixerPopupCurrent(popup, row), -1);
  ChooseMixerPopupEntry(popup, row, StepOf(current, count));
}

// ---- Drags ----

// The byte a drag changes: in the current record, or in the sample player
// object (whose size MixerSamplePlayer checked).
std::optional<uint8_t> DragByte(const MixerDrag& d) {
  if (d.samplePlayer) {
    host::Addr32 player = MixerSamplePlayer();
    if (!player) return std::nullopt;
    return SamplePlayerPartRef(player).FieldByte(d.playerField);
  }
  host::Addr32 record = CurrentMixerRecord();
  if (!record) return std::nullopt;
  return MidiMixerRecordRef(record).FieldValue(d.field);
}

int StoredValue(const MixerDrag& d) { return DragByte(d).value_or(0) & static_cast<uint8_t>(~d.keptBits); }

void StoreDrag(const MixerDrag& d, int value) {
  std::optional<uint8_t> old = DragByte(d);
  if (!old) return;
  const uint8_t v = static_cast<uint8_t>((*old & d.keptBits) | std::clamp(value, d.minimum, d.maximum));
  if (d.samplePlayer) {
    SetSamplePlayerField(d.playerField, d.fieldWord, v);
  } else {
    SetMixerField(d.field, d.fieldWord, v);
  }
  RedrawMixerParts(d.channels, d.kinds);
}

// Follows the mouse while the button is held: each change of the value is
// stored and sent at once.
void FollowDrag(const MixerDrag& d, int pressY, int startValue, void (*changed)() = nullptr) {
  int last = startValue;
  while (MouseButtons() != 0) {
    const int v = MixerDragValue(d, startValue, pressY - Input().mouseY);
    if (v == last) continue;
    StoreDrag(d, v);
    if (changed) changed();
    last = v;
  }
}

}  // namespace

std::optional<MixerHit> MixerControlAt(int x, int y) {
  const uint8_t mode = CurrentMode();
  for (MixerControl c : kPanelControls) {
    if (Shown(c, mode) && MixerControlBox(c).Contains(x, y)) return MixerHit{c, 0};
  }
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

std::vector<std::string> MixerPopupEntries(MixerPopup popup, uint8_t mode) {
  std::vector<std::string> out;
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

void ChooseMixerPopupEntry(MixerPopup popup, MixerRow row, int index) {
  if (popup == MixerPopup::Port) {
    if (index < 0 || index >= kMixerPortRecords) return;
    SelectMixerPort(index);
    MidiMixerRecord();
    InvalidateMixerPanel();
    return;
  }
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
    const uint16_t value = static_cast<uint16_t>(extended ? static_cast<int>(i) - kFirstExtendedController : static_cast<int>(i));
    t.items.push_back(MenuCommandItem{SpecItem{kKindMenuEntry}, extended ? ChooseExtended : ChooseEntry,
                                      Text(t.texts.back().c_str()), value});
  }
  for (MenuCommandItem& item : t.items) t.run.push_back(item.spec());
  t.tree.menu = ItemRun(t.run.data(), t.run.size());
  return t.tree.spec();
}

std::optional<MixerDrag> DragOfControl(const MixerHit& hit) {
  host::Addr32 address = CurrentMixerRecord();
  if (!address) return std::nullopt;
  MidiMixerRecordRef record(address);
  const int c = hit.channel & 15;
  const uint16_t bit = static_cast<uint16_t>(1u << c);
  const uint8_t b = static_cast<uint8_t>(0xB0 | c);
  const uint8_t p = static_cast<uint8_t>(0xC0 | c);
  MixerDrag d;
  switch (hit.control) {
    case MixerControl::KnobA:
    case MixerControl::KnobB:
    case MixerControl::KnobC:
    case MixerControl::KnobD: {
      const MixerRow row = RowOfControl(hit.control);
      d.field = MidiMixerRecordRef::RowField(row, c);
      d.fieldWord = MixerFieldWord(b, record.RowController(row));
      d.channels = bit;
      d.kinds = RowKind(row);
      return d;
    }
    case MixerControl::Fader: {
      MixerBox box = MixerControlBox(MixerControl::Fader, c);
      d.field = MidiMixerRecordRef::VolumeField(c);
      d.fieldWord = MixerFieldWord(b, 7);
      d.pixelsPerStep = -std::max(box.h - kFaderCap, 1);
      d.keptBits = kMixerMuteBit;
      d.channels = bit;
      d.kinds = kMixerKindVolume;
      return d;
    }
    case MixerControl::Program:
      d.field = MidiMixerRecordRef::ProgramField(c);
      d.fieldWord = MixerFieldWord(p, 0);
      d.pixelsPerStep = kStepPixels;
      d.channels = bit;
      d.kinds = kMixerKindProgram;
      return d;
    case MixerControl::Bank:
      // The byte holds the bank + 1 (0: no bank); the program change that
      // follows carries it.
      d.field = MidiMixerRecordRef::BankField(c);
      d.fieldWord = MixerFieldWord(p, 0);
      d.maximum = 128;
      d.pixelsPerStep = kStepPixels;
      d.channels = bit;
      d.kinds = kMixerKindProgram;
      return d;
    case MixerControl::WavePan:
      if (!MixerSamplePlayer()) return std::nullopt;
      d.playerField = SamplePlayerPartRef::Field::kPan;
      d.samplePlayer = true;
      d.fieldWord = MixerFieldWord(0xB0, 10, true);
      d.kinds = kMixerKindRowD;
      return d;
    case MixerControl::WaveFader: {
      if (!MixerSamplePlayer()) return std::nullopt;
      MixerBox box = MixerControlBox(MixerControl::WaveFader);
      d.playerField = SamplePlayerPartRef::Field::kVolume;
      d.samplePlayer = true;
      d.fieldWord = MixerFieldWord(0xB0, 7, true);
      d.pixelsPerStep = -std::max(box.h - kFaderCap, 1);
      // Bit 7 of the player's volume is its own; the drag keeps it.
      d.keptBits = 0x80;
      d.kinds = kMixerKindVolume;
      return d;
    }
    case MixerControl::ReverbTime:
      if (!Shown(hit.control, record.Mode())) return std::nullopt;
      d.field = MidiMixerRecordRef::MasterField(MixerMaster::kReverbTime);
      d.fieldWord = MixerMasterWord(MixerMaster::kReverbTime);
      d.channels = d.kinds = 0xFFFF;
      return d;
    default:
      return std::nullopt;
  }
}

int MixerDragValue(const MixerDrag& d, int startValue, int up) {
  int v = startValue;
  if (d.pixelsPerStep > 0) {
    v += up / d.pixelsPerStep;
  } else if (d.pixelsPerStep < 0) {
    const int travel = -d.pixelsPerStep;
    v += up * (d.maximum - d.minimum) / travel;
  }
  return std::clamp(v, d.minimum, d.maximum);
}

bool MixerPanelPress(int x, int y, bool rightButton) {
  if (!CurrentMixerRecord()) return false;
  std::optional<MixerHit> hit = MixerControlAt(x, y);
  if (!hit) return false;
  if (std::optional<MixerPopup> popup = PopupOfControl(hit->control)) {
    if (rightButton) return MixerPanelClick(x, y);
    MixerBox box = MixerControlBox(hit->control, hit->channel);
    PopupMenuAt(MixerPopupTree(*popup, RowOfControl(hit->control)), box.x, box.y + box.h, nullptr);
    return true;
  }
  std::optional<MixerDrag> drag = DragOfControl(*hit);
  if (!drag) return MixerPanelClick(x, y);
  int start = StoredValue(*drag);
  if (hit->control == MixerControl::Program || hit->control == MixerControl::Bank) {
    MixerBox box = MixerControlBox(hit->control, hit->channel);
    start = std::clamp(start + (x < box.x + box.w / 2 ? -1 : 1), drag->minimum, drag->maximum);
    StoreDrag(*drag, start);
  }
  FollowDrag(*drag, y, start);
  return true;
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
    SetMixerField(MidiMixerRecordRef::WaveStripField(), MixerFieldWord(0xB0, 7, true),
                  static_cast<uint8_t>(record.WaveStrip() ^ kMixerMuteBit));
    RedrawMixerParts(0, kMixerKindVolume);
    return true;
  }
  if (hit->control != MixerControl::Mute) return false;
  const int c = hit->channel;
  MidiMixerRecordRef record(address);
  uint8_t volume = static_cast<uint8_t>(record.Volume(c) ^ kMixerMuteBit);
  SetMixerField(MidiMixerRecordRef::VolumeField(c), MixerFieldWord(static_cast<uint8_t>(0xB0 | c), 7), volume);
  RedrawMixerParts(static_cast<uint16_t>(1u << c), kMixerKindVolume);
  return true;
}

bool MixerMasterPress(MixerControl control, const MixerBox& box, int y, bool rightButton, void (*changed)()) {
  if (!CurrentMixerRecord()) return false;
  if (control == MixerControl::Reset) {
    MixerResetButton();
    if (changed) changed();
    return true;
  }
  if (std::optional<MixerPopup> popup = PopupOfControl(control)) {
    if (*popup == MixerPopup::Port || *popup == MixerPopup::Style || *popup == MixerPopup::Controller) return false;
    if (rightButton) {
      StepPopup(*popup, MixerRow::A);
      if (changed) changed();
      return true;
    }
    PopupMenuAt(MixerPopupTree(*popup, MixerRow::A), box.x, box.y + box.h, nullptr);
    return true;
  }
  if (control != MixerControl::ReverbTime) return false;
  std::optional<MixerDrag> drag = DragOfControl(MixerHit{control, 0});
  if (!drag) return false;
  FollowDrag(*drag, y, StoredValue(*drag), changed);
  return true;
}

}  // namespace orvandel
