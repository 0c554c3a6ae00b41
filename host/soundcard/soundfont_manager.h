// The sound card's SoundFont manager library as the host provides it.
//
// The program reaches the manager by loading "AWEMAN32.dll" and taking its
// entry exported by ordinal 2: four 32-bit arguments (handle, message,
// parameter 1, parameter 2), 0 for success.  Parameters that are addresses
// are addresses of the 32-bit space, and so are the pointers inside the
// records.  A machine without the card has no such library: that is the
// default.  Tests install a card with its port name, banks and presets;
// the manager then answers the messages below over those.
//
// The installed card checks every address and length it is handed and
// writes only inside them; the names it writes are the card's, so a name as
// long as its field fills the field without a terminator, as a driver's
// would.
//
// User-interface thread (the program calls the manager there); installing
// and the counters are guarded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/types.h"

namespace host {

inline constexpr const char* kSoundFontManagerLibrary = "AWEMAN32.dll";
inline constexpr WORD kSoundFontManagerOrdinal = 2;
using SoundFontManagerEntry = DWORD (*)(DWORD handle, DWORD message, DWORD parameter1, DWORD parameter2);

// Messages.
inline constexpr DWORD kSfOpen = 101;         // p1: address of the 32-bit handle to receive
inline constexpr DWORD kSfClose = 102;        // the handle
inline constexpr DWORD kSfDeviceCount = 104;  // p1: address of a 32-bit count
inline constexpr DWORD kSfDeviceCaps = 106;   // p1: device index, p2: address of the device record
inline constexpr DWORD kSfBankInfo = 306;     // p1: bank number, p2: address of an information record
inline constexpr DWORD kSfPresetInfo = 307;   // p1: address of a selection record, p2: information record
// Answers other than 0.
inline constexpr DWORD kSfErrorHandle = 1;     // not the open handle
inline constexpr DWORD kSfErrorParameter = 2;  // an address, length or record size out of bounds
inline constexpr DWORD kSfErrorNoDevice = 3;   // no such device, or the device does not answer
inline constexpr DWORD kSfErrorNoPreset = 4;   // the bank has no such preset
inline constexpr DWORD kSfErrorMessage = 5;    // a message the manager does not know
inline constexpr DWORD kSfErrorOpen = 6;       // the manager cannot open

// The device record: its first 16-bit word its size, the MIDI output port's
// name at offset 26 (32 bytes).
inline constexpr uint32_t kSfDeviceRecordBytes = 330;
inline constexpr uint32_t kSfDevicePortName = 26;
inline constexpr uint32_t kSfDevicePortNameBytes = 32;
// The information record: the name buffer's length (32-bit), its address
// (32-bit), then a 32-bit and a 16-bit field the caller clears.
inline constexpr uint32_t kSfInfoRecordBytes = 14;
inline constexpr uint32_t kSfInfoLength = 0;
inline constexpr uint32_t kSfInfoBuffer = 4;
// The selection record: the bank (16-bit at 4) and the preset (16-bit at 6).
inline constexpr uint32_t kSfSelectionRecordBytes = 26;
inline constexpr uint32_t kSfSelectionBank = 4;
inline constexpr uint32_t kSfSelectionPreset = 6;

struct SoundCardDevice {
  std::string portName;  // the device's MIDI output port
  bool answers = true;   // false: its capabilities message fails
};

struct SoundFontBankSetup {
  int number = 0;
  std::string name;                    // empty: the manager names no such bank
  std::map<int, std::string> presets;  // by preset number
};

struct SoundCardSetup {
  std::vector<SoundCardDevice> devices;
  std::vector<SoundFontBankSetup> banks;
  bool opens = true;  // false: the open message fails
};

// Registers the manager library for this card (replacing an earlier one)
// and clears the message counts.
void InstallSoundCard(SoundCardSetup setup);
// Unregisters the library: no card again.
void RemoveSoundCard();
// How many times the installed card received `message` since it was
// installed.
int SoundCardMessageCount(DWORD message);

}  // namespace host
