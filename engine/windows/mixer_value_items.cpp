/*
 * Turns the port mixer's knobs, faders, program, bank and popup fields into items of the form
 * engine, with one routine, MixerFieldProc, answering the engine's messages for all of them. An
 * item's place in a static array encodes its control and channel, and MixerSpecOf works out from
 * these, message by message, where the byte lies and how the field behaves. A press comes in
 * through PressMixerValueField, which makes the item current over its box and calls
 * HandleFieldClick; the messages that follow read, store and announce the byte. The walk state is
 * shared with the forms, so a press or a key saves it first and restores it on every way out.
 */
#include "engine/windows/mixer_value_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/mixer_record.h"
#include "engine/patch_name_tables.h"
#include "engine/windows/midi_mixer.h"
#include "forms/field_click_handling.h"
#include "forms/field_keys.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/environment_object.h"

namespace orvandel {
namespace {

// The item table is sized by WaveFader's number, so a control numbered above it would index past
// the end of MixerFieldItems.
constexpr int kMixerControls = static_cast<int>(MixerControl::WaveFader) + 1;
constexpr int kMixerChannels = 16;
// The standard font: the panel's texts.
constexpr int kMixerPanelFont = 2;
// A popup list's entries are one text line high.
constexpr int kMixerEntryHeight = 16;

// Where a field keeps its byte.
enum class MixerStore : uint8_t { Record, Player, Controller, Port };

// What a control's field is: where its byte lies, the bits of it the field
// keeps, its range, the word its change sends, what the panel redraws and
// how a press takes it.
struct MixerFieldSpec {
  MixerStore store = MixerStore::Record;
  MixerField field{};
  // Used only when `store` is Player; `field` is its counterpart for Record.
  SamplePlayerPartRef::Field playerField = SamplePlayerPartRef::Field::kVolume;
  MixerRow row = MixerRow::A;
  MixerMaster master = MixerMaster::kMode;
  // Marks the master fields kept in the record. Their change is sent as MixerMasterWord instead of
  // a message on one channel.
  bool isMaster = false;
  // Bits of the byte that are not the field's own: ReadMixerByte masks them out and WriteMixerByte
  // carries them over.
  uint8_t kept = 0;
  // WriteMixerByte clamps to 0..maximum, and the same number answers kMsgMaximum, so it also ends
  // the popup list.
  int32_t maximum = 127;
  // The masks given to RedrawMixerParts, `channels` with one bit per channel. `kinds` has a second
  // use: MixerDisplayOffset and MixerFieldChanged tell volume, program and row fields apart by it,
  // so it cannot be altered for the sake of redrawing alone.
  uint16_t channels = 0, kinds = 0;
  // Answers kMsgStartsDrag, and keeps a right press from stepping the field in kMsgClick.
  bool dragged = false;
  std::optional<MixerPopup> list;  // the entries' texts of a popup field
};

uint16_t MixerRowKind(MixerRow row) {
  switch (row) {
    case MixerRow::A: return kMixerKindRowA;
    case MixerRow::B: return kMixerKindRowB;
    case MixerRow::C: return kMixerKindRowC;
    case MixerRow::D: return kMixerKindRowD;
  }
  return kMixerKindRowA;
}

// A control without a case falls to kMode, so callers must pass a master control; MixerSpecOf does
// so for Mode, Reverb, Chorus and Variation.
MixerMaster MixerMasterOfControl(MixerControl control) {
  switch (control) {
    case MixerControl::Reverb: return MixerMaster::kReverb;
    case MixerControl::ReverbTime: return MixerMaster::kReverbTime;
    case MixerControl::Chorus: return MixerMaster::kChorus;
    case MixerControl::Variation: return MixerMaster::kVariation;
    default: return MixerMaster::kMode;
  }
}

// The entries of a popup field in a module mode, at least one (an empty
// list keeps its one value, 0).
int32_t MixerPopupMaximum(MixerPopup popup, uint8_t mode) {
  const size_t count = MixerPopupEntries(popup, mode).size();
  // The maximum is the last index, so three entries give 2.
  return count > 0 ? static_cast<int32_t>(count) - 1 : 0;
}

// Describes the field of a control in a module mode. The mode decides whether the reverb time
// exists and how long the popup lists are; nullopt means there is no value field here, and
// MixerFieldProc then answers 0 to whatever message came.
std::optional<MixerFieldSpec> MixerSpecOf(const MixerHit& hit, uint8_t mode) {
  // The mask keeps the channel in 0..15, so the shift stays inside the 16-bit word: channel 9
  // gives 0x0200.
  const int c = hit.channel & 15;
  const uint16_t bit = static_cast<uint16_t>(1u << c);
  MixerFieldSpec s;
  switch (hit.control) {
    case MixerControl::KnobA:
    case MixerControl::KnobB:
    case MixerControl::KnobC:
    case MixerControl::KnobD:
      s.row = RowOfControl(hit.control);
      s.field = MidiMixerRecordRef::RowField(s.row, c);
      s.channels = bit;
      s.kinds = MixerRowKind(s.row);
      s.dragged = true;
      return s;
    case MixerControl::Fader:
      s.field = MidiMixerRecordRef::VolumeField(c);
      // The mute bit shares the volume's byte, so moving the fader has to leave it as it was.
      s.kept = kMixerMuteBit;
      s.channels = bit;
      s.kinds = kMixerKindVolume;
      s.dragged = true;
      return s;
    case MixerControl::Program:
    case MixerControl::Bank:
      // The bank byte holds the bank + 1 (0: no bank); the program change
      // that follows carries it.
      s.field = hit.control == MixerControl::Program ? MidiMixerRecordRef::ProgramField(c)
                                                     : MidiMixerRecordRef::BankField(c);
      // Because of the + 1, banks 0..127 need the stored values 1..128.
      s.maximum = hit.control == MixerControl::Program ? 127 : 128;
      s.channels = bit;
      // Program and bank share this kind, so a change of either sends the program word in
      // MixerFieldChanged.
      s.kinds = kMixerKindProgram;
      s.dragged = true;
      return s;
    case MixerControl::WavePan:
    case MixerControl::WaveFader:
      s.store = MixerStore::Player;
      s.playerField = hit.control == MixerControl::WavePan ? SamplePlayerPartRef::Field::kPan
                                                           : SamplePlayerPartRef::Field::kVolume;
      // Bit 7 of the player's volume is its own.
      s.kept = hit.control == MixerControl::WaveFader ? 0x80 : 0;
      s.kinds = hit.control == MixerControl::WavePan ? kMixerKindRowD : kMixerKindVolume;
      s.dragged = true;
      return s;
    case MixerControl::ReverbTime:
      // Without a spec EnterMixerValueField refuses the press, so in other modes the field cannot
      // be entered at all.
      if (mode != kMixerModeGS && mode != kMixerModeXG) return std::nullopt;
      s.isMaster = true;
      s.master = MixerMaster::kReverbTime;
      s.field = MidiMixerRecordRef::MasterField(s.master);
      // A master field belongs to no single channel or row, so all bits are set.
      s.channels = s.kinds = 0xFFFF;
      s.dragged = true;
      return s;
    case MixerControl::Mode:
    case MixerControl::Reverb:
    case MixerControl::Chorus:
    case MixerControl::Variation:
      s.isMaster = true;
      s.master = MixerMasterOfControl(hit.control);
      s.field = MidiMixerRecordRef::MasterField(s.master);
      s.list = PopupOfControl(hit.control);
      // The list is read without a test, so PopupOfControl must answer a popup for each of the
      // four controls above.
      s.maximum = MixerPopupMaximum(*s.list, mode);
      s.channels = s.kinds = 0xFFFF;
      return s;
    case MixerControl::LabelA:
    case MixerControl::LabelB:
    case MixerControl::LabelC:
    case MixerControl::LabelD:
      // The byte here is the row's controller number, not a value, and one number serves all
      // channels of the row.
      s.store = MixerStore::Controller;
      s.row = RowOfControl(hit.control);
      s.list = MixerPopup::Controller;
      s.maximum = MixerPopupMaximum(MixerPopup::Controller, mode);
      s.channels = s.kinds = 0xFFFF;
      return s;
    case MixerControl::Port:
      s.store = MixerStore::Port;
      s.list = MixerPopup::Port;
      s.maximum = kMixerPortRecords - 1;
      s.channels = s.kinds = 0xFFFF;
      return s;
    default:
      return std::nullopt;
  }
}

// Tells whether the channel is part of a control's identity. For the other controls MixerValueItem
// and PressMixerValueField put channel 0, so such a control has one item whatever channel the
// caller passes.
bool IsMixerStripControl(MixerControl control) {
  switch (control) {
    case MixerControl::KnobA:
    case MixerControl::KnobB:
    case MixerControl::KnobC:
    case MixerControl::KnobD:
    case MixerControl::Fader:
    case MixerControl::Program:
    case MixerControl::Bank:
      return true;
    default:
      return false;
  }
}

// The panel's state of the items: the port field's byte, the key field and
// the hook of the press under way.
struct MixerItemState {
  // A copy of the panel's port, taken anew by MixerValueData. A choice is written here first; the
  // port itself changes only when MixerFieldChanged passes the value to ChooseMixerPopupEntry.
  uint8_t portByte = 1;
  // Outlives the press: it stays until another field is pressed or ForgetMixerKeyField runs, and
  // MixerValueFieldKey sends the keys to it.
  std::optional<MixerHit> keyField;
  // Set only while HandleFieldClick runs, so a change that arrives after the press has returned
  // does not reach that press's hook.
  void (*changed)() = nullptr;
};
MixerItemState mixerItems;

uint8_t MixerModeOf(DataPtr data, const MixerHit& hit) {
  // Only the record's fields read the mode from their data; the others
  // from the current record.
  host::Addr32 record = 0;
  // The port's data is a single byte and the Wave strip's is the sample player, so taking either
  // for a record would read the mode from foreign bytes.
  if (data && hit.control != MixerControl::Port && hit.control != MixerControl::WavePan &&
      hit.control != MixerControl::WaveFader)
    record = host::ToAddr32(data);
  // Serves those controls and calls without data; when there is no current record either, the mode
  // is taken as GM.
  if (!record) record = CurrentMixerRecord();
  return record ? MidiMixerRecordRef(record).Mode() : kMixerModeGM;
}

// The byte of a field in its data.
int32_t ReadMixerByte(const MixerFieldSpec& s, DataPtr data) {
  if (!data) return 0;
  switch (s.store) {
    case MixerStore::Record:
      return MidiMixerRecordRef(host::ToAddr32(data)).FieldValue(s.field) & static_cast<uint8_t>(~s.kept);
    case MixerStore::Player:
      // The cast brings the inverted mask back to one byte: with 0x80 kept, a stored 0xE4 reads as
      // 0x64, which is 100.
      return SamplePlayerPartRef(host::ToAddr32(data)).FieldByte(s.playerField) & static_cast<uint8_t>(~s.kept);
    case MixerStore::Controller:
      return MidiMixerRecordRef(host::ToAddr32(data)).RowController(s.row);
    case MixerStore::Port:
      return data[0];
  }
  return 0;
}

// Clamps the value and stores it, nothing more; sending and redrawing wait for kMsgChanged.
void WriteMixerByte(const MixerFieldSpec& s, DataPtr data, int32_t value) {
  if (!data) return;
  const uint8_t v = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, s.maximum));
  switch (s.store) {
    case MixerStore::Record: {
      const MidiMixerRecordRef record(host::ToAddr32(data));
      record.SetFieldValue(s.field, static_cast<uint8_t>((record.FieldValue(s.field) & s.kept) | v));
      return;
    }
    case MixerStore::Player: {
      const SamplePlayerPartRef player(host::ToAddr32(data));
      // The low bits are replaced and the kept ones carried over: a stored 0x90 set to 100 becomes
      // 0xE4. This holds because a maximum of 127 cannot reach bit 7.
      player.SetFieldByte(s.playerField, static_cast<uint8_t>((player.FieldByte(s.playerField) & s.kept) | v));
      return;
    }
    case MixerStore::Controller:
      MidiMixerRecordRef(host::ToAddr32(data)).SetRowController(s.row, v);
      return;
    case MixerStore::Port:
      data[0] = v;
      return;
  }
}

// Controllers 10 and 71..74 are shown centred.
bool MixerShownCentred(int controller) { return controller == 10 || (controller >= 71 && controller <= 74); }

// What is added to a stored value to show it. With -64 the stored 0, 64 and 127 show as -64, 0 and
// 63.
int32_t MixerDisplayOffset(const MixerHit& hit, const MixerFieldSpec& s, DataPtr data) {
  if (hit.control == MixerControl::WavePan) return -64;
  // What is left after these tests is a row's knob, and its centring follows the controller the
  // row has at the moment.
  if (s.store == MixerStore::Record && !s.isMaster && s.kinds != kMixerKindVolume && s.kinds != kMixerKindProgram && data)
    return MixerShownCentred(MidiMixerRecordRef(host::ToAddr32(data)).RowController(s.row)) ? -64 : 0;
  return 0;
}

// The text an entry of the field's popup list shows for a value.
std::string MixerEntryText(const MixerHit& hit, const MixerFieldSpec& s, DataPtr data, int32_t value) {
  if (s.list) {
    const std::vector<std::string> entries = MixerPopupEntries(*s.list, MixerModeOf(data, hit));
    // A value outside the list gives an empty text instead of reading past the entries.
    return value >= 0 && static_cast<size_t>(value) < entries.size() ? entries[static_cast<size_t>(value)] : std::string();
  }
  if (hit.control == MixerControl::Program && data) {
    // One zeroed byte more than the copy fills, so the name is terminated even when it uses its
    // full length.
    char name[kPatchNameLength + 1] = {};
    std::memcpy(name, MixerProgramNames(MidiMixerRecordRef(host::ToAddr32(data)), hit.channel).Entry(value),
                kPatchNameLength);
    return name;
  }
  // Takes the + 1 off again: a stored 1 shows bank 0 and 128 shows 127.
  if (hit.control == MixerControl::Bank) return std::to_string(value > 0 ? value - 1 : 0);
  // Widened to 64 bits so that adding the offset cannot overflow.
  return std::to_string(int64_t{value} + MixerDisplayOffset(hit, s, data));
}

// The list's width: its longest entry, at least the field's box.
int MixerListWidth(const MixerHit& hit, const MixerFieldSpec& s, DataPtr data) {
  // At least 6 pixels a character, so the list keeps a usable width when the port reports a
  // smaller one or zero.
  const int cell = std::max<int>(Port().charWidth, 6);
  size_t longest = 0;
  if (s.list) {
    for (const std::string& e : MixerPopupEntries(*s.list, MixerModeOf(data, hit))) longest = std::max(longest, e.size());
  } else if (hit.control == MixerControl::Program) {
    longest = kPatchNameLength;
  } else {
    longest = 4;
  }
  // Sixteen characters of 6 pixels ask for 104 pixels; a wider field box wins.
  return std::max(static_cast<int>(longest) * cell + 8, Walk().w + 4);
}

// The changed field sends what its control stands for and the panel shows
// it.
void MixerFieldChanged(const MixerHit& hit, const MixerFieldSpec& s, DataPtr data, int32_t value) {
  const int c = hit.channel & 15;
  switch (s.store) {
    case MixerStore::Record: {
      // Leaves only the switch: the redraw and the hook at the end still run.
      if (!data) break;
      const MidiMixerRecordRef record(host::ToAddr32(data));
      uint32_t word = 0;
      if (s.isMaster)
        word = MixerMasterWord(s.master);
      else if (s.kinds == kMixerKindVolume)
        word = MixerFieldWord(static_cast<uint8_t>(0xB0 | c), 7);
      else if (s.kinds == kMixerKindProgram)
        word = MixerFieldWord(static_cast<uint8_t>(0xC0 | c), 0);
      else
        word = MixerFieldWord(static_cast<uint8_t>(0xB0 | c), record.RowController(s.row));
      // The byte is read back from the record, so it must be stored before this message comes. It
      // is passed whole, which for the fader includes the mute bit.
      MixerValueChanged(word, record.FieldValue(s.field));
      // A new mode changes which effect fields exist, so the popup fields redraw the whole panel;
      // the reverb time has no list and redraws parts only.
      if (s.isMaster && s.list) InvalidateMixerPanel();
      break;
    }
    case MixerStore::Player: {
      // The standard MIDI controllers for pan (10) and channel volume (7).
      const uint8_t controller = hit.control == MixerControl::WavePan ? 10 : 7;
      MixerValueChanged(MixerFieldWord(0xB0, controller, true), value & 0x7F);
      break;
    }
    case MixerStore::Controller:
      // The row keeps its values; its knobs and the label show the new
      // controller.
      InvalidateMixerPanel();
      break;
    case MixerStore::Port:
      // The port belongs to no row; A only fills the argument.
      ChooseMixerPopupEntry(MixerPopup::Port, MixerRow::A, value);
      break;
  }
  RedrawMixerParts(s.channels, s.kinds);
  if (mixerItems.changed) mixerItems.changed();
}

// A right press on a popup field: its next entry, wrapping.
int32_t NextMixerEntry(const MixerFieldSpec& s, int32_t current) { return current >= s.maximum ? 0 : current + 1; }

std::array<MessageItem, kMixerControls * kMixerChannels>& MixerFieldItems();

// Serves the whole table: the item's address gives the control and channel, and an item or mode
// without a field answers 0.
int32_t MixerFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data) {
  const std::optional<MixerHit> hit = MixerHitOfItem(item);
  if (!hit) return 0;
  const std::optional<MixerFieldSpec> s = MixerSpecOf(*hit, MixerModeOf(data, *hit));
  if (!s) return 0;
  switch (message) {
    case kMsgDraw:
      // In the panel the change redraws the control with the panel's own
      // drawing; a popup list's entry shows its text.
      if (DrawingPopupEntry()) {
        const std::string text = MixerEntryText(*hit, *s, data, ReadMixerByte(*s, data));
        DrawTextFitted(value1 + 2, value2, text.c_str(), std::max(Walk().w - 4, 1), -2);
      }
      return 0;
    case kMsgGetValue: return ReadMixerByte(*s, data);
    case kMsgPutValue:
      WriteMixerByte(*s, data, value1);
      return 0;
    case kMsgChange: return SetFieldValueDirect(static_cast<uint16_t>(value1), value2);
    case kMsgMinimum: return 0;
    case kMsgMaximum: return s->maximum;
    case kMsgDisplayOffset: return MixerDisplayOffset(*hit, *s, data);
    case kMsgChanged:
      MixerFieldChanged(*hit, *s, data, value1);
      return 0;
    case kMsgStartsDrag: return s->dragged ? 1 : 0;
    // Program and bank offer a list although `list` is empty: MixerEntryText makes their entries
    // value by value, as names or numbers.
    case kMsgOffersPopup:
      return s->list || hit->control == MixerControl::Program || hit->control == MixerControl::Bank ? 1 : 0;
    case kMsgPopupWidth: return MixerListWidth(*hit, *s, data);
    case kMsgPopupOpening: {
      // One entry a text line; the values from 0 to the field's maximum.
      const WalkContext& w = Walk();
      // Resets the list routine and the entry limit before the size is requested, so nothing set
      // for another list carries over.
      SetListRoutine(nullptr);
      ListEntryLimit() = 0;
      RequestPopupListSize(MixerListWidth(*hit, *s, data), kMixerEntryHeight);
      PopupListForObject(item, w.x, w.y, data);
      return 1;
    }
    case kMsgClick:
      // The right button steps a popup field to its next entry.
      if (s->list && !s->dragged && (Input().buttons & (kButtonLeft | kButtonRight)) == kButtonRight) {
        SetFieldValue(kSetAbsolute, NextMixerEntry(*s, ReadMixerByte(*s, data)));
        return 1;
      }
      return 0;
    default: return 0;
  }
}

// Built on first use and never moved, so an item's address stays valid and can be turned back into
// its index.
std::array<MessageItem, kMixerControls * kMixerChannels>& MixerFieldItems() {
  static std::array<MessageItem, kMixerControls * kMixerChannels> items = [] {
    std::array<MessageItem, kMixerControls * kMixerChannels> made{};
    for (MessageItem& m : made) m.routine = &MixerFieldProc;
    return made;
  }();
  return items;
}

// Makes the field's item current over its box (the walk state saved
// before, restored by the caller).
bool EnterMixerValueField(const MixerHit& hit, const MixerBox& box) {
  SpecItem* item = MixerValueItem(hit.control, hit.channel);
  DataPtr data = MixerValueData(hit.control);
  // Tested before the walk context is touched, so a refusal changes nothing in it.
  if (!item || !data || !MixerSpecOf(hit, MixerModeOf(data, hit))) return false;
  // No form is walked: nothing of an earlier walk stays in the context.
  WindowRecord* record = CurrentWindowRecord();
  ClearWalkForLoneField(IsLiveWindowRecord(record) ? FindEditorWindow(record) : 0);
  EnterFieldContext(item, data, box.x, box.y, box.w, box.h, nullptr);
  Walk().fontIndex = kMixerPanelFont;
  SetFontSize(kMixerPanelFont);
  PrepareCurrentField(item);
  return true;
}

}  // namespace

SpecItem* MixerValueItem(MixerControl control, int channel) {
  const MixerHit hit{control, IsMixerStripControl(control) ? (channel & 15) : 0};
  switch (control) {
    case MixerControl::Mute:
    case MixerControl::Reset:
    case MixerControl::Style:
    case MixerControl::WaveMute:
      return nullptr;
    default:
      break;
  }
  // Sixteen slots per control: control number 2 on channel 5 is slot 37, and MixerHitOfItem undoes
  // this with / and %.
  return MixerFieldItems()[static_cast<size_t>(static_cast<int>(hit.control) * kMixerChannels + hit.channel)].spec();
}

std::optional<MixerHit> MixerHitOfItem(const SpecItem* item) {
  if (!item) return std::nullopt;
  const auto& items = MixerFieldItems();
  const SpecItem* first = &items.front().item;
  const SpecItem* last = &items.back().item;
  // Turns away items outside the table quickly; the loop then decides by equality, so only the
  // exact address of an item counts.
  if (item < first || item > last) return std::nullopt;
  for (size_t i = 0; i < items.size(); ++i) {
    if (&items[i].item != item) continue;
    const MixerHit hit{static_cast<MixerControl>(static_cast<int>(i) / kMixerChannels), static_cast<int>(i) % kMixerChannels};
    // The table also has slots for the mute switches, Reset and the style field, which stand for
    // no value field.
    if (!MixerValueItem(hit.control, hit.channel)) return std::nullopt;
    return hit;
  }
  return std::nullopt;
}

DataPtr MixerValueData(MixerControl control) {
  switch (control) {
    case MixerControl::Port:
      // Refreshed at each call, so a list or a step starts from the port the panel shows.
      mixerItems.portByte = static_cast<uint8_t>(MixerPanel().port);
      return &mixerItems.portByte;
    case MixerControl::WavePan:
    case MixerControl::WaveFader: {
      const host::Addr32 player = MixerSamplePlayer();
      return player ? host::HostPtr(player) : nullptr;
    }
    default: {
      const host::Addr32 record = CurrentMixerRecord();
      // Made from the song address at each call and not to be kept, as song memory can move.
      return record ? host::HostPtr(record) : nullptr;
    }
  }
}

bool PressMixerValueField(const MixerHit& hit, const MixerBox& box, void (*changed)()) {
  if (!MixerValueItem(hit.control, hit.channel)) return false;
  const SavedWalkState saved = SaveWalkState();
  if (!EnterMixerValueField(hit, box)) {
    RestoreWalkState(saved);
    return false;
  }
  // Set only once the field was entered, so a refused press leaves the earlier key field in place.
  mixerItems.keyField = MixerHit{hit.control, IsMixerStripControl(hit.control) ? (hit.channel & 15) : 0};
  // The hook in force is put back afterwards, so a press made inside another press does not take
  // the outer one's hook away.
  void (*const outer)() = mixerItems.changed;
  mixerItems.changed = changed;
  HandleFieldClick();
  mixerItems.changed = outer;
  RestoreWalkState(saved);
  return true;
}

int MixerValueFieldKey() {
  // An open entry takes the key, '+' and '-' too.
  if (TextEditOpen() || !mixerItems.keyField) return -2;
  const MixerHit hit = *mixerItems.keyField;
  const SavedWalkState saved = SaveWalkState();
  // Stays -2 when the field cannot be entered any more, for instance when its data is gone or the
  // new mode has no such field.
  int answer = -2;
  // The box comes from the panel's layout and not from the press, which may have used a box of
  // another window.
  if (EnterMixerValueField(hit, MixerControlBox(hit.control, hit.channel))) answer = FieldKeyDown();
  RestoreWalkState(saved);
  return answer;
}

std::optional<MixerHit> MixerKeyField() { return mixerItems.keyField; }

void ForgetMixerKeyField() {
  mixerItems.keyField.reset();
  mixerItems.changed = nullptr;
}

}  // namespace orvandel
