/*
 * Keeps one mixer record per port in the song and turns control changes into MIDI output. A
 * control's byte is stored first; the change routine then reads the record back, sends a
 * controller, a program change or SysEx, and copies program, volume and pan into the instruments
 * on that channel. Edits of an instrument travel the other way, into the record, and leave mask
 * bits from which the panel redraws. The shared panel state names the port these paths work on,
 * and the record is found again by that index for each change.
 */
#include "engine/windows/midi_mixer.h"

#include <algorithm>

#include "engine/engine_commands.h"
#include "engine/mixer_messages.h"
#include "engine/recording.h"
#include "engine/windows/mixer_panel.h"
#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "song/change_notices.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_objects.h"

namespace orvandel {
namespace {

constexpr uint8_t kSamplePlayerType = 21;
constexpr uint8_t kControllerVolume = 7;
constexpr uint8_t kControllerPan = 10;
constexpr uint8_t kControllerPortamentoTime = 5;
constexpr uint8_t kControllerPortamento = 65;

MixerPanelState panel;
int objectChanges = 0;

// The last portamento time sent, for its switch.
struct LastPortamento {
  // No status byte equals -1, so after a reset the next portamento time is compared with 0.
  int status = -1;
  int value = 0;
} lastPortamento;

// The record of a port index in a song, bounded: 0 when the item is
// missing, shorter than the record or not inside the song block.
host::Addr32 RecordInSong(SongPtr song, int port) {
  // The index must be checked before it is used to read kMixerRecordItems.
  if (!IsSong(song) || port < 0 || port >= kMixerPortRecords) return 0;
  host::Addr32 item = GetSongItem(song, kGlobalObjectList, kMixerRecordItems[port]);
  // The range check comes before Size() is read, so the size is not fetched from outside the song
  // block.
  if (!item || item == NullObjectOf(song) || !InSongBlock(song, item, kMidiMixerRecordBytes)) return 0;
  if (MidiMixerRecordRef(item).Size() < kMidiMixerRecordBytes) return 0;
  return item;
}

}  // namespace

host::Addr32 CurrentMixerRecord() { return RecordInSong(CurrentSong(), panel.port); }

host::Addr32 MixerSamplePlayer() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  host::Addr32 o = GetSongItem(song, kEnvObjectList, kSamplePlayerObject);
  if (!o || o == NullObjectOf(song) || !InSongBlock(song, o, SamplePlayerPartRef::kBytesThroughPan)) return 0;
  EnvObjectRef object(o);
  // Only the low five bits of the type byte are compared; the upper three may hold anything.
  if ((object.Type() & 0x1F) != kSamplePlayerType || object.Size() < SamplePlayerPartRef::kBytesThroughPan) return 0;
  return o;
}

namespace {

// An environment object of the current song with at least `bytes` bytes.
host::Addr32 ObjectInSong(int32_t number, uint32_t bytes) {
  // Callers pass the byte count up to the last field they use, so an object too short for that
  // field is refused here and they may read it without a further check.
  SongPtr song = CurrentSong();
  if (!IsSong(song) || number < 0) return 0;
  host::Addr32 o = GetSongItem(song, kEnvObjectList, number);
  if (!o || o == NullObjectOf(song) || !InSongBlock(song, o, bytes)) return 0;
  if (EnvObjectRef(o).Size() < bytes) return 0;
  return o;
}

// The portamento switch follows the portamento time turning on and off.
void FollowPortamento(uint8_t status, uint8_t controller, int32_t value) {
  if (controller != kControllerPortamentoTime) {
    // Another controller clears the memory. If a volume change comes between the times 40 and 50,
    // the 50 is compared with 0 and the switch is sent again.
    lastPortamento = {};
    return;
  }
  // One channel is remembered at a time, so a time sent on a different channel also counts as
  // coming from 0.
  int previous = lastPortamento.status == status ? lastPortamento.value : 0;
  lastPortamento = {status, value};
  // Only a step between zero and nonzero sends the switch: 0 to 40 sends 127, 40 to 50 sends
  // nothing, 50 to 0 sends 0.
  if ((previous == 0) == (value == 0)) return;
  host::Addr32 e = MixerChannelEvent(status, kControllerPortamento, value != 0 ? 127 : 0);
  if (!e) return;
  PostEngineRecord(9, e, 0, 0, 0);
  // The caller posts the time itself after this returns, so the switch is dealt with first.
  WaitEngineIdle();
}

}  // namespace

// ---- Records ----

void FillMixerControllerNumbers(MidiMixerRecordRef r) {
  struct Default {
    MixerRow row;
    uint8_t number;
  };
  constexpr Default kDefaults[] = {{MixerRow::C, 74}, {MixerRow::B, 93}, {MixerRow::A, 91}, {MixerRow::D, 10}};
  for (const Default& d : kDefaults) {
    // 0 means unassigned. A number already chosen is kept, so the routine can run again on the
    // same record.
    if (r.RowController(d.row) == 0) r.SetRowController(d.row, d.number);
  }
  if (r.Byte127() == 0) r.SetByte127(32);
}

void InitMidiMixerRecord(MidiMixerRecordRef r) {
  r.ClearFields();
  r.SetSize(static_cast<uint16_t>(kMidiMixerRecordBytes));
  for (int c = 0; c < 16; ++c) {
    r.SetVolume(c, 100);
    r.SetRow(MixerRow::D, c, 64);
    r.SetRow(MixerRow::C, c, 64);
  }
  r.SetWaveStrip(100);
  r.SetByte121(64);
  FillMixerControllerNumbers(r);
}

host::Addr32 MidiMixerRecord() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  // MixerPanel() hands out the state by reference, so the port may have been set without
  // SelectMixerPort's check; the clamp keeps the table index valid.
  int port = std::clamp(panel.port, 0, kMixerPortRecords - 1);
  host::Addr32 record = RecordInSong(song, port);
  if (!record) {
    record = GetOrCreateObject(kGlobalObjectList, kMixerRecordItems[port], static_cast<int32_t>(kMidiMixerRecordBytes));
    // A record the song had but too short (or sized oddly) is not grown by
    // the list call: only a full one is used.
    if (!record || !InSongBlock(song, record, kMidiMixerRecordBytes)) return 0;
    if (MidiMixerRecordRef(record).Size() < kMidiMixerRecordBytes) return 0;
    InitMidiMixerRecord(MidiMixerRecordRef(record));
  }
  // Records that were already there pass through here too, so one saved with a controller number
  // of 0 gains the default.
  FillMixerControllerNumbers(MidiMixerRecordRef(record));
  return record;
}

host::Addr32 MixerRecordOfPort(int port) { return RecordInSong(PlayingSong(), port); }

// ---- Panel state ----

MixerPanelState& MixerPanel() { return panel; }

void SelectMixerPort(int port) {
  if (port < 0 || port >= kMixerPortRecords) return;
  panel.port = port;
  panel.item = kMixerRecordItems[port];
  InvalidateMixerPanel();
}

const char* MixerPanelTitle(uint8_t mode) {
  switch (mode) {
    case kMixerModeGS:
      return "GS MIDI Mixer";
    case kMixerModeXG:
      return "XG MIDI Mixer";
    default:
      return "General MIDI Mixer";
  }
}

void ResetMixerPanelForTesting() {
  panel = MixerPanelState{};
  lastPortamento = {};
  objectChanges = 0;
}

int MixerObjectChangeCount() { return objectChanges; }

// ---- Changes ----

void SendToRecordInstrument(host::Addr32 event) {
  if (!event) return;
  int16_t number = GetRecordTrackInstrument();
  // Without an instrument on the record track the message is dropped, not sent to the port.
  if (number <= 0) return;
  int port = panel.port;
  host::Addr32 object = ObjectInSong(number, InstrumentPartRef::kBytesThroughPort);
  if (object && (EnvObjectRef(object).Type() & 0x1F) == 0) {
    InstrumentPartRef part(object);
    int channel = EventCellRef(event).Status() & 0x0F;
    // A negative channel accepts every channel. An event with status 0xB2 has channel 2, so it
    // goes through an instrument on this port set to channel 2 or to a negative channel; otherwise
    // it takes the direct route below.
    if (part.Port() == port && (part.Channel() < 0 || part.Channel() == channel)) {
      PostEngineRecord(6, event, number, kInputNodeId, 0);
      return;
    }
  }
  PostEngineRecord(19, event, port, 0, 0);
}

bool UpdateInstrumentsFromMixer(int port, int channel, uint16_t programWord, uint8_t volume, uint8_t pan) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return false;
  int32_t root = SongHeaderRef(song).RootFolder();
  int32_t tracks = GetTrackCount(root);
  bool changed = false;
  for (int32_t t = 1; t <= tracks; ++t) {
    int16_t number = GetTrackInstrument(t, root);
    host::Addr32 object = ObjectInSong(number, InstrumentPartRef::kBytesThroughProgram);
    if (!object || (EnvObjectRef(object).Type() & 0x1F) != 0) continue;
    InstrumentPartRef part(object);
    // The channel must match exactly here, so an instrument set to any channel (negative) is not
    // overwritten by one strip's values.
    if (part.Port() != port || part.Channel() != channel) continue;
    // Bits 15 and 7 stay as the instrument has them and the rest comes from the mixer: 0x8005 with
    // the word 0x0203 becomes 0x8203. Volume and pan keep their bit 7 in the same way.
    uint16_t program = static_cast<uint16_t>((part.Program() & 0x8080) | (programWord & 0x7F7F));
    uint8_t v = static_cast<uint8_t>((part.Volume() & 0x80) | (volume & 0x7F));
    uint8_t p = static_cast<uint8_t>((part.Pan() & 0x80) | (pan & 0x7F));
    // Skipping equal values keeps the answer false when nothing differs, so the caller posts no
    // needless notice. An instrument used by two tracks is written on the first visit and skipped
    // on the second.
    if (program == part.Program() && v == part.Volume() && p == part.Pan()) continue;
    part.SetProgram(program);
    part.SetVolume(v);
    part.SetPan(p);
    changed = true;
  }
  return changed;
}

int MixerValueChanged(uint32_t fieldWord, int32_t value) {
  uint8_t status = static_cast<uint8_t>(fieldWord & 0xFF);
  uint8_t controller = static_cast<uint8_t>(fieldWord >> 16);
  bool wave = (fieldWord & kMixerWaveStripBit) != 0;
  if (status == 0xF0) {
    // In a master word the controller bits carry the MixerMaster field; numbers past the last
    // field send nothing.
    if (controller < kMixerMasterFields) SendMixerSysEx(static_cast<MixerMaster>(controller), value);
    return 0;
  }
  host::Addr32 recordAddress = CurrentMixerRecord();
  if (!recordAddress) return 0;
  MidiMixerRecordRef record(recordAddress);
  uint8_t kind = status & 0xF0;
  int channel = status & 0x0F;
  if (kind != 0xB0 && kind != 0xC0) return 0;
  host::Addr32 samplePlayer = wave ? MixerSamplePlayer() : 0;
  if (wave && !samplePlayer) return 0;
  uint8_t data1 = controller;
  int32_t data2 = value;
  // For volume the passed value is ignored and the stored one is read, so a mute and a fader move
  // can share one word: a level of 90 goes out as 0 while muted and as 90 again afterwards.
  if (kind == 0xB0 && controller == kControllerVolume) {
    if (wave) {
      bool muted = (record.WaveStrip() & kMixerMuteBit) != 0;
      data2 = muted ? 0 : SamplePlayerPartRef(samplePlayer).Volume() & 0x7F;
    } else {
      data2 = record.Muted(channel) ? 0 : record.Volume(channel) & 0x7F;
    }
  }
  // Controllers other than the portamento time must come through here as well, because they clear
  // the remembered time.
  if (kind == 0xB0) FollowPortamento(status, controller, data2);
  // A program change sends bank and program together from the record, whichever of the two was
  // changed.
  if (kind == 0xC0) {
    data1 = record.BankByte(channel);
    data2 = record.Program(channel);
  }
  if (kind == 0xB0 && controller > kLastPlainRowController) {
    // Scales 7 bits to 14: 64 becomes 8192, the centre. 127 is set to 16383 because 127 * 128
    // gives only 16256, short of the top.
    int32_t v14 = data2 >= 127 ? 16383 : std::max(data2, 0) * 128;
    SendExtendedController(MixerTarget{}, status, controller, v14);
  } else {
    host::Addr32 event = MixerChannelEvent(status, data1, static_cast<uint8_t>(std::clamp(data2, 0, 127)));
    if (wave) PostEngineRecord(6, event, kSamplePlayerObject, kInputNodeId, 0);
    else SendToRecordInstrument(event);
  }
  // A Wave strip word with status 0xB0 would read as channel 0, so it must stop before that
  // channel's values are copied into instruments.
  if (wave) return 0;
  uint16_t programWord = static_cast<uint16_t>((record.BankByte(channel) & 0x3F) << 8 | (record.Program(channel) & 0x7F));
  if (UpdateInstrumentsFromMixer(panel.port, channel, programWord, record.Volume(channel),
                                 record.Row(MixerRow::D, channel))) {
    PostChangeNotice(CN_OBJECT_PARAMS, 0, 0, 0, 0, 0);
  }
  return 0;
}

void SetMixerField(MixerField field, uint32_t fieldWord, uint8_t value) {
  host::Addr32 record = CurrentMixerRecord();
  if (!record || !field) return;
  // The store has to come first, since MixerValueChanged takes volume, bank and program from the
  // record and not from its argument.
  MidiMixerRecordRef(record).SetFieldValue(field, value);
  MixerValueChanged(fieldWord, value);
}

void SetMixerMaster(MixerMaster field, uint8_t value) {
  SetMixerField(MidiMixerRecordRef::MasterField(field), MixerMasterWord(field), value);
}

void SetSamplePlayerField(SamplePlayerPartRef::Field field, uint32_t fieldWord, uint8_t value) {
  host::Addr32 samplePlayer = MixerSamplePlayer();
  if (!samplePlayer) return;
  SamplePlayerPartRef(samplePlayer).SetFieldByte(field, value);
  MixerValueChanged(fieldWord | kMixerWaveStripBit, value & 0x7F);
}

void SendMixerSysEx(MixerMaster field, int32_t value) {
  host::Addr32 recordAddress = CurrentMixerRecord();
  if (!recordAddress) return;
  MidiMixerRecordRef record(recordAddress);
  uint8_t mode = record.Mode();
  std::vector<uint8_t> message = MixerSysExBytes(mode, field, value);
  // An empty message means there is nothing to send for this mode and field; a changed mode still
  // needs the panel redrawn.
  if (message.empty()) {
    if (field == MixerMaster::kMode) InvalidateMixerPanel();
    return;
  }
  SendSysExToEveryPort(message);
  // The SetMixerMaster calls below come back into this routine with other fields and end here,
  // which stops the recursion after one level.
  if (field != MixerMaster::kMode) return;
  if (mode == kMixerModeGS) {
    SetMixerMaster(MixerMaster::kReverb, 4);
    SetMixerMaster(MixerMaster::kReverbTime, 64);
    SetMixerMaster(MixerMaster::kChorus, 1);
  } else {
    SetMixerMaster(MixerMaster::kReverb, 1);
    SetMixerMaster(MixerMaster::kReverbTime, 18);
    SetMixerMaster(MixerMaster::kChorus, 1);
    // Channel 10's bank (the drum kit bank) as a program change with bank.
    SetMixerField(MidiMixerRecordRef::BankField(9), MixerFieldWord(0xC9, 0), 47);
  }
  InvalidateMixerPanel();
}

bool ResetMixer(MidiMixerRecordRef record) {
  if (!record) return false;
  if (Alert(1, "[1][Reset Mixer?][Cancel|OK]") != 2) return false;
  if (MixerSamplePlayer()) {
    SetSamplePlayerField(SamplePlayerPartRef::Field::kPan, MixerFieldWord(0xB0, kControllerPan, true), 64);
    SetSamplePlayerField(SamplePlayerPartRef::Field::kVolume, MixerFieldWord(0xB0, kControllerVolume, true), 100);
  }
  for (int c = 0; c < 16; ++c) {
    uint8_t b = static_cast<uint8_t>(0xB0 | c);
    // The controller number is read from the record for each row, so the reset value goes out on
    // whatever controller the row is assigned to.
    auto row = [&](MixerRow r, uint8_t v) {
      SetMixerField(MidiMixerRecordRef::RowField(r, c), MixerFieldWord(b, record.RowController(r)), v);
    };
    row(MixerRow::D, 64);
    SetMixerField(MidiMixerRecordRef::VolumeField(c), MixerFieldWord(b, kControllerVolume), 100);
    row(MixerRow::A, 0);
    row(MixerRow::B, 0);
    row(MixerRow::C, record.RowController(MixerRow::C) == 74 ? 64 : 0);
  }
  InvalidateMixerPanel();
  return true;
}

void MixerResetButton() {
  host::Addr32 record = CurrentMixerRecord();
  if (!record || !ResetMixer(MidiMixerRecordRef(record))) return;
  host::Sleep(30);
  // Song memory may have moved during the alert and the pause, so the old address is not used
  // again.
  record = CurrentMixerRecord();
  if (!record) return;
  MixerValueChanged(MixerMasterWord(MixerMaster::kMode), MidiMixerRecordRef(record).Mode());
}

void MixerObjectChanged(host::Addr32 object) {
  // Counted before the checks, so calls that change nothing are included.
  ++objectChanges;
  SongPtr song = CurrentSong();
  if (!object || !IsSong(song) || !InSongBlock(song, object, InstrumentPartRef::kBytesThroughProgram)) return;
  if ((EnvObjectRef(object).Type() & 0x1F) != 0) return;
  InstrumentPartRef part(object);
  int port = part.Port();
  int channel = part.Channel();
  if (port <= 0 || channel < 0) return;
  // Ports 1 to 3 use the record of their own index and higher ports share index 0: port 5 writes
  // record 0.
  host::Addr32 r = RecordInSong(song, port <= 3 ? port : 0);
  if (!r) return;
  MidiMixerRecordRef record(r);
  uint16_t program = part.Program();
  uint16_t kinds = 0;
  // A set top bit marks a value as not sent; the record then keeps its own and no redraw bit is
  // set for it.
  if (!(program & 0x8000)) {
    record.SetProgram(channel, static_cast<uint8_t>(program & 0x7F));
    record.SetBankByte(channel, static_cast<uint8_t>((program >> 8) & 0x7F));
    kinds |= kMixerKindProgram;
  }
  if (!(part.Volume() & 0x80)) {
    // The mute bit of the record is kept, so a new level from the instrument box does not unmute
    // the channel.
    record.SetVolume(channel, static_cast<uint8_t>((record.Volume(channel) & kMixerMuteBit) | part.Volume()));
    kinds |= kMixerKindVolume;
  }
  if (!(part.Pan() & 0x80)) {
    record.SetRow(MixerRow::D, channel, part.Pan());
    kinds |= kMixerKindRowD;
  }
  if (!kinds) return;
  // The bits are added to the masks, so changes the panel has not drawn yet are not lost.
  record.OrMask(MixerMask::kChangedChannels, static_cast<uint16_t>(1u << channel));
  record.OrMask(MixerMask::kChangedKinds, kinds);
}

}  // namespace orvandel
