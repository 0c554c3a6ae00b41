// The GM, GS and XG mixer panel: the 16 channels of one MIDI output port
// as channel strips (four assignable controller rows, mute, volume,
// activity light, program and bank) and a master section that switches the
// sound module between General MIDI, GS and XG and picks its effects.
// Every change of a control goes out at once as a controller, a program
// change with bank, an RPN or NRPN sequence or a SysEx message.
//
// The state of each port's mixer is a record of the song (engine/
// mixer_record.h), so it is saved with it; the engine writes the same
// record while the song plays (engine/mixer_tracking.h) and sets its change
// masks, which the panel takes by exchange in its update pass.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "engine/mixer_record.h"
#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"

namespace orvandel {

// ---- Records ----

// The current port's record in the current song, created or grown to 192
// bytes with the defaults, its controller numbers filled where they are 0;
// 0 when the song has no room.
host::Addr32 MidiMixerRecord();
// The record of a port index (0..3) in the playing song; 0 when it is
// missing or shorter than 192 bytes.
host::Addr32 MixerRecordOfPort(int port);
// The current port's record in the current song without creating it; 0
// when it is missing or too short.
host::Addr32 CurrentMixerRecord();
// The sample player (object 32 of type 21) of the current song, 0 when
// there is none.
inline constexpr int32_t kSamplePlayerObject = 32;
host::Addr32 MixerSamplePlayer();
// Writes the defaults of a new record (volumes 100, rows D and C 64, the
// sample-player strip 100, +121 64, everything else 0) and its controller
// numbers.
void InitMidiMixerRecord(MidiMixerRecordRef record);
// Fills the controller numbers of rows C, B, A and D (74, 93, 91, 10) and
// +127 (32) where they are 0.
void FillMixerControllerNumbers(MidiMixerRecordRef record);

// ---- Panel state ----

struct MixerPanelState {
  int port = 1;                      // the current port index, 0..3
  int32_t item = kMixerRecordItems[1];  // the GlobalObjectList item of its record
  // The redraw masks of a partial redraw (copies of +136, +138, +140);
  // 0xFFFF everything.
  uint16_t activeChannels = 0xFFFF;
  uint16_t changedChannels = 0xFFFF;
  uint16_t changedKinds = 0xFFFF;
  bool fullPending = true;  // the next content pass draws everything
  // How the strips show their values (engine/windows/mixer_panel.h MixerStyle).
  uint8_t style = 0;
};
MixerPanelState& MixerPanel();
// Makes port index 0..3 current (others are ignored) and redraws
// (engine/mixer_panel).
void SelectMixerPort(int port);
// The title of the panel for a module mode.
const char* MixerPanelTitle(uint8_t mode);

// ---- Changes ----

// The word a mixer control carries: the status byte (0xB0 or 0xC0 plus the
// channel; 0xF0 for the master section), the controller number (for the
// master section the field, MixerMaster) in bits 16-23, bit 24 for the
// sample-player strip.
inline constexpr uint32_t kMixerWaveStripBit = 1u << 24;
constexpr uint32_t MixerFieldWord(uint8_t status, uint32_t controller, bool waveStrip = false) {
  return status | (controller & 0xFF) << 16 | (waveStrip ? kMixerWaveStripBit : 0);
}
// The word of a master-section control.
constexpr uint32_t MixerMasterWord(MixerMaster field) { return MixerFieldWord(0xF0, static_cast<uint8_t>(field)); }
// The change routine of every mixer control, after the control stored its
// new byte `value` in the current record: sends what the control stands for
// and copies program, volume and pan into the instruments that play the
// channel.  Answers 0.
int MixerValueChanged(uint32_t fieldWord, int32_t value);
// Stores a value into the current record's field as if the user had set
// the control bound to it, and runs the control's change routine with
// `fieldWord`; nothing for the default field.
void SetMixerField(MixerField field, uint32_t fieldWord, uint8_t value);
// The same for a master field with its own word.
void SetMixerMaster(MixerMaster field, uint8_t value);
// The same for a byte of the sample player object (its volume or pan, the
// Wave strip's fader and knob); nothing without a sample player.
void SetSamplePlayerField(SamplePlayerPartRef::Field field, uint32_t fieldWord, uint8_t value);
// The master section's message for a field (see mixer_messages.h), sent to
// every port; the mode messages also set the values that go with the mode.
void SendMixerSysEx(MixerMaster field, int32_t value);
// Asks "Reset Mixer?"; on OK every channel and the sample player's strip go
// back to their reset values, each sent like a user change.  True on OK.
bool ResetMixer(MidiMixerRecordRef record);
// The "Reset" button: `ResetMixer`, then 30 ms later the mode's message
// like a change of the mode field.
void MixerResetButton();
// Plays a mixer message through the record track's instrument when that is
// an instrument on the mixer's port and channel (or on any channel), else
// straight to the mixer's port; nothing when the record track has no
// instrument.
void SendToRecordInstrument(host::Addr32 event);
// Copies a program word (bank in bits 8-14, program in 0-6), a volume and
// a pan into every instrument of a root-folder track that sits on `port`
// and `channel`, keeping the bits above the values.  True when any changed.
bool UpdateInstrumentsFromMixer(int port, int channel, uint16_t programWord, uint8_t volume, uint8_t pan);
// The instrument box changed an instrument's program, volume or pan: when
// the instrument sits on a port that has a mixer record and on a channel,
// the record takes the values and the panel redraws them.
void MixerObjectChanged(host::Addr32 object);

// Tests: the panel state back to its start.
void ResetMixerPanelForTesting();
// Calls of MixerObjectChanged so far.
int MixerObjectChangeCount();

}  // namespace orvandel
