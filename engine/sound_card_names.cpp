/*
 * Loads the SoundFont manager library, finds which output port belongs to its card and serves bank
 * and preset names from two caches. OpenSoundCardManager has to come first: it obtains the handle
 * that requests are sent with and empties the caches. Requests share one block in the 32-bit
 * space, so a name must be copied out of its buffer before the next request overwrites it. Without
 * a handle the lookups give placeholder names. The caches have no locking and belong to one
 * thread; only the port number is atomic.
 */
#include "engine/sound_card_names.h"

#include <atomic>
#include <cstring>

#include "engine/midi_ports.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/soundcard/libraries.h"
#include "host/soundcard/soundfont_manager.h"

namespace orvandel {
namespace {

// The records the manager reads and writes lie in the 32-bit space (it
// takes their addresses as 32-bit arguments); one block holds them all.
constexpr uint32_t kCardHandleWord = 0;
constexpr uint32_t kCardCountWord = 4;
constexpr uint32_t kCardDeviceRecord = 8;
constexpr uint32_t kCardInfoRecord = kCardDeviceRecord + host::kSfDeviceRecordBytes;
constexpr uint32_t kCardNameBuffer = kCardInfoRecord + host::kSfInfoRecordBytes;
constexpr uint32_t kCardNameBufferBytes = 256;
constexpr uint32_t kCardSelectionRecord = kCardNameBuffer + kCardNameBufferBytes;
constexpr uint32_t kCardBlockBytes = kCardSelectionRecord + host::kSfSelectionRecordBytes;

// The port name the device record gives, and the most devices asked (the
// count comes from the card).
constexpr int kCardPortNameChars = 31;
constexpr uint32_t kCardMostDevices = 64;

constexpr int kCardBankNameChars = 12;
// Indexed by bank number; row 0 stays unused because SoundFontBankName refuses banks below 1.
constexpr int kCardBankCacheEntries = 64;
constexpr int kCardPresetCacheEntries = 10;
constexpr int kCardPresetNameChars = 13;
constexpr int kCardPortAtStart = 255;

const char kCardNoBankName[] = "---";
const char kCardNoPresetName[] = " - - - - - - ";

// Bank 0 marks an empty entry, which no lookup can match since banks of 0 or below are refused.
// The stamp is the use counter's value at the last lookup.
struct CardPresetCacheEntry {
  int32_t bank = 0;
  PatchNameTable names{};
  uint32_t stamp = 0;
};

// A null entry means no manager is loaded, and a bank name starting with 0 has not been asked for
// yet. The block outlives a close and serves the next open.
struct SoundCardState {
  host::Addr32 block = 0;
  host::HMODULE module = 0;
  host::SoundFontManagerEntry entry = nullptr;
  char bankNames[kCardBankCacheEntries][kPatchNameLength] = {};
  CardPresetCacheEntry presets[kCardPresetCacheEntries];
  uint32_t useCounter = 0;
};

SoundCardState soundCard;
std::atomic<int> cardPort{kCardPortAtStart};

host::Addr32 CardBlock() {
  if (!soundCard.block) soundCard.block = host::SpaceAlloc(kCardBlockBytes, true);
  return soundCard.block;
}

uint32_t CardHandle() {
  return soundCard.block && soundCard.entry ? host::Load32(soundCard.block, kCardHandleWord) : 0;
}

host::DWORD SendToCard(host::DWORD message, host::DWORD parameter1, host::DWORD parameter2) {
  return soundCard.entry(CardHandle(), message, parameter1, parameter2);
}

void ForgetCardNames() {
  std::memset(soundCard.bankNames, 0, sizeof(soundCard.bankNames));
  for (CardPresetCacheEntry& e : soundCard.presets) e = CardPresetCacheEntry{};
  soundCard.useCounter = 0;
}

// Clears the name buffer and sets up the information record for it.
host::Addr32 PrepareCardInfoRecord() {
  // Zeroed so that a card which writes nothing yields an empty name and not the previous answer.
  std::memset(host::HostPtr(soundCard.block + kCardNameBuffer), 0, kCardNameBufferBytes);
  host::Addr32 info = soundCard.block + kCardInfoRecord;
  std::memset(host::HostPtr(info), 0, host::kSfInfoRecordBytes);
  host::Store32(info, host::kSfInfoLength, kCardNameBufferBytes);
  host::Store32(info, host::kSfInfoBuffer, soundCard.block + kCardNameBuffer);
  return info;
}

// The first `most` characters of the name the card left in the buffer;
// the buffer need not hold a terminator.
size_t CardNameLength(size_t most) {
  return strnlen(reinterpret_cast<const char*>(host::HostPtr(soundCard.block + kCardNameBuffer)), most);
}
const char* CardName() { return reinterpret_cast<const char*>(host::HostPtr(soundCard.block + kCardNameBuffer)); }

// Asks the card for a bank's name: its length in the buffer (0 none).
size_t AskCardBankName(int bank, size_t most) {
  if (!CardHandle()) return 0;
  host::Addr32 info = PrepareCardInfoRecord();
  if (SendToCard(host::kSfBankInfo, static_cast<host::DWORD>(bank), info) != 0) return 0;
  return CardNameLength(most);
}

// Asks for one preset's name into `entry` (a blank and 13 characters);
// false when the card names none.
bool AskCardPresetName(int bank, int preset, char* entry) {
  // Makes no handle check: SoundFontPresetNames comes here only after AskCardBankName has
  // succeeded, which needs a handle.
  host::Addr32 info = PrepareCardInfoRecord();
  host::Addr32 selection = soundCard.block + kCardSelectionRecord;
  std::memset(host::HostPtr(selection), 0, host::kSfSelectionRecordBytes);
  host::Store16(selection, host::kSfSelectionBank, static_cast<uint32_t>(bank));
  host::Store16(selection, host::kSfSelectionPreset, static_cast<uint32_t>(preset));
  if (SendToCard(host::kSfPresetInfo, selection, info) != 0) return false;
  size_t n = CardNameLength(kCardPresetNameChars);
  if (n == 0) return false;
  std::memset(entry, ' ', kPatchNameLength);
  std::memcpy(entry + 1, CardName(), n);
  return true;
}

void PutNoCardPreset(char* entry) {
  std::memset(entry, ' ', kPatchNameLength);
  std::memcpy(entry, kCardNoPresetName, sizeof(kCardNoPresetName) - 1);
}

// The output port named as the device record's port, from the highest
// number down to 1; -1 when none is.
int FindCardPort() {
  char wanted[kCardPortNameChars + 1] = {};
  const char* field =
      reinterpret_cast<const char*>(host::HostPtr(soundCard.block + kCardDeviceRecord + host::kSfDevicePortName));
  std::memcpy(wanted, field, strnlen(field, kCardPortNameChars));
  // An empty name would compare equal to that of an output port without a name, so it matches
  // none.
  if (!wanted[0]) return -1;
  for (int port = OutputPortCount() - 1; port >= 1; --port) {
    char name[kCardPortNameChars + 1] = {};
    OutputPortName(name, sizeof(name), port);
    if (std::strncmp(name, wanted, kCardPortNameChars) == 0) return port;
  }
  return -1;
}

// Clearing the entry and the handle word makes CardHandle answer 0, so later requests for a bank
// name stop before calling into the freed library.
void ReleaseCardModule() {
  if (soundCard.module) host::FreeLibrary(soundCard.module);
  soundCard.module = 0;
  soundCard.entry = nullptr;
  if (soundCard.block) host::Store32(soundCard.block, kCardHandleWord, 0);
}

}  // namespace

bool OpenSoundCardManager() {
  // Must come before the block is zeroed below, since closing needs the handle stored there.
  CloseSoundCardManager();
  ForgetCardNames();
  host::Addr32 block = CardBlock();
  if (!block) return false;
  std::memset(host::HostPtr(block), 0, kCardBlockBytes);
  soundCard.module = host::LoadLibraryA(host::kSoundFontManagerLibrary);
  if (soundCard.module) {
    soundCard.entry = reinterpret_cast<host::SoundFontManagerEntry>(
        host::GetProcAddress(soundCard.module, host::MAKEINTRESOURCE(host::kSoundFontManagerOrdinal)));
  }
  if (!soundCard.entry) {
    ReleaseCardModule();
    return false;
  }
  // The manager writes its handle into the block; a zero handle counts as failure even when the
  // call answers success.
  if (soundCard.entry(0, host::kSfOpen, block + kCardHandleWord, 0) != 0 || host::Load32(block, kCardHandleWord) == 0) {
    ReleaseCardModule();
    return false;
  }
  host::Store32(block, kCardCountWord, 0);
  uint32_t count =
      SendToCard(host::kSfDeviceCount, block + kCardCountWord, 0) == 0 ? host::Load32(block, kCardCountWord) : 0;
  if (count > kCardMostDevices) count = kCardMostDevices;
  host::Addr32 record = block + kCardDeviceRecord;
  bool answered = false;
  // Runs from the last device down: a count of 3 asks 2, 1, 0 and stops at the first that answers.
  // Decrementing inside the test means a count of 0 never enters the loop.
  for (uint32_t device = count; device-- > 0 && !answered;) {
    std::memset(host::HostPtr(record), 0, host::kSfDeviceRecordBytes);
    host::Store16(record, 0, host::kSfDeviceRecordBytes);
    answered = SendToCard(host::kSfDeviceCaps, device, record) == 0;
  }
  if (!answered) std::memset(host::HostPtr(record), 0, host::kSfDeviceRecordBytes);
  cardPort.store(answered ? FindCardPort() : -1, std::memory_order_release);
  // True even when no device answered or no port matched: the port is then -1, but names can still
  // be asked for.
  return true;
}

void CloseSoundCardManager() {
  // The close message goes through the library's own entry, so it has to precede the release.
  if (CardHandle()) SendToCard(host::kSfClose, 0, 0);
  ReleaseCardModule();
}

bool IsSoundCardPort(int port) { return port == cardPort.load(std::memory_order_acquire); }
int SoundCardPort() { return cardPort.load(std::memory_order_acquire); }

const char* SoundFontBankName(int bank) {
  if (bank < 1 || bank >= kCardBankCacheEntries) return kCardNoBankName;
  char* entry = soundCard.bankNames[bank];
  if (entry[0]) return entry;
  size_t n = AskCardBankName(bank, kCardBankNameChars);
  if (n == 0) {
    // The placeholder is cached like a real name, so a bank without one is not asked for again
    // until the caches are emptied.
    std::memcpy(entry, kCardNoBankName, sizeof(kCardNoBankName));
  } else {
    std::memcpy(entry, CardName(), n);
    entry[n] = 0;
  }
  return entry;
}

const PatchNameTable* SoundFontPresetNames(int bank) {
  if (bank <= 0) return nullptr;
  // Stamp 0 is kept for entries not used since the stamps were last cleared, so the counter skips
  // it when it wraps.
  if (++soundCard.useCounter == 0) {
    // The counter came round: the stamps start again, in their order lost.
    for (CardPresetCacheEntry& e : soundCard.presets) e.stamp = 0;
    soundCard.useCounter = 1;
  }
  for (CardPresetCacheEntry& e : soundCard.presets) {
    if (e.bank == bank) {
      e.stamp = soundCard.useCounter;
      return &e.names;
    }
  }
  CardPresetCacheEntry* oldest = &soundCard.presets[0];
  for (CardPresetCacheEntry& e : soundCard.presets) {
    // The strict comparison takes the first of equal stamps, so empty entries fill in order. With
    // ten banks stamped 1 to 10, the next new bank replaces the one stamped 1.
    if (e.stamp < oldest->stamp) oldest = &e;
  }
  oldest->bank = bank;
  oldest->stamp = soundCard.useCounter;
  // Only whether the bank has a name matters here. When it has none, the table is filled with
  // placeholders without a request per preset, and is cached all the same.
  bool named = AskCardBankName(bank, kCardNameBufferBytes) > 0;
  for (int preset = 0; preset < kPatchNameCount; ++preset) {
    char* entry = oldest->names.names[preset];
    if (!named || !AskCardPresetName(bank, preset, entry)) PutNoCardPreset(entry);
  }
  return &oldest->names;
}

// Goes further than a plain close, which leaves the cached names and the port number as they are.
void ResetSoundCardNamesForTesting() {
  CloseSoundCardManager();
  ForgetCardNames();
  cardPort.store(kCardPortAtStart, std::memory_order_release);
}

}  // namespace orvandel
