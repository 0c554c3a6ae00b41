/*
 * Answers the card manager's messages from a card description held in memory. InstallSoundCard
 * stores the description and registers SoundFontManagerEntryPoint as a library export; calls to
 * that entry are counted and passed to AnswerCardMessage under the card's mutex. The open message
 * has to come first, since the others are refused without the handle it stores. Results go into
 * the caller's records through 32-bit addresses.
 */
#include "host/soundcard/soundfont_manager.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/soundcard/libraries.h"

namespace host {
namespace {

constexpr DWORD kInstalledCardHandle = 0x00C4F001;

struct InstalledSoundCard {
  std::mutex mutex;
  SoundCardSetup setup;
  std::map<DWORD, int> counts;
  bool open = false;
};

InstalledSoundCard& InstalledSoundCardState() {
  static InstalledSoundCard card;
  return card;
}

// Writes `text` into `length` bytes at `address`, terminated when there is
// room for the terminator.
void WriteCardName(Addr32 address, uint32_t length, const std::string& text) {
  // The caller has already checked the range. In a 32-byte field a 40-character name is cut to 32
  // bytes with no terminator; a 5-character name writes 5 bytes and a zero, and the rest of the
  // field keeps its old contents.
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), length));
  std::memcpy(HostPtr(address), text.data(), n);
  if (n < length) HostPtr(address)[n] = 0;
}

// The name buffer an information record points to, 0 when the record or
// its buffer lies outside the space.
Addr32 CardInfoBuffer(DWORD record, uint32_t* length) {
  if (!InSpace(record, kSfInfoRecordBytes)) return 0;
  // Read only after the record itself is known to lie in the space; the buffer is then checked
  // against the length found here. `length` is set on success only.
  uint32_t size = Load32(record, kSfInfoLength);
  Addr32 buffer = Load32(record, kSfInfoBuffer);
  if (size == 0 || !InSpace(buffer, size)) return 0;
  *length = size;
  return buffer;
}

const SoundFontBankSetup* FindCardBank(const SoundCardSetup& setup, int number) {
  for (const SoundFontBankSetup& bank : setup.banks) {
    if (bank.number == number) return &bank;
  }
  return nullptr;
}

DWORD AnswerCardMessage(InstalledSoundCard& card, DWORD handle, DWORD message, DWORD p1, DWORD p2) {
  // Handled before the handle check, as the caller has no handle yet. The address is tested first,
  // so a bad one gives kSfErrorParameter even on a card that refuses to open.
  if (message == kSfOpen) {
    if (!InSpace(p1, 4)) return kSfErrorParameter;
    if (!card.setup.opens) return kSfErrorOpen;
    Store32(p1, 0, kInstalledCardHandle);
    // A flag, not a count: a second open stores the same handle, and one close ends both.
    card.open = true;
    return 0;
  }
  if (!card.open || handle != kInstalledCardHandle) return kSfErrorHandle;
  switch (message) {
    case kSfClose: card.open = false; return 0;
    case kSfDeviceCount:
      if (!InSpace(p1, 4)) return kSfErrorParameter;
      Store32(p1, 0, static_cast<uint32_t>(card.setup.devices.size()));
      return 0;
    case kSfDeviceCaps: {
      if (p1 >= card.setup.devices.size() || !card.setup.devices[p1].answers) return kSfErrorNoDevice;
      // The caller must put 330 into the record's first word before the call. Only the port name,
      // bytes 26 to 57, is written.
      if (!InSpace(p2, kSfDeviceRecordBytes) || Load16(p2, 0) != kSfDeviceRecordBytes) return kSfErrorParameter;
      WriteCardName(p2 + kSfDevicePortName, kSfDevicePortNameBytes, card.setup.devices[p1].portName);
      return 0;
    }
    case kSfBankInfo: {
      uint32_t length = 0;
      Addr32 buffer = CardInfoBuffer(p2, &length);
      if (!buffer) return kSfErrorParameter;
      // An unknown bank is no error here: the answer is 0 with an empty name. The preset message
      // answers kSfErrorNoPreset for the same bank.
      const SoundFontBankSetup* bank = FindCardBank(card.setup, static_cast<int32_t>(p1));
      WriteCardName(buffer, length, bank ? bank->name : std::string());
      return 0;
    }
    case kSfPresetInfo: {
      uint32_t length = 0;
      Addr32 buffer = CardInfoBuffer(p2, &length);
      if (!buffer || !InSpace(p1, kSfSelectionRecordBytes)) return kSfErrorParameter;
      const SoundFontBankSetup* bank = FindCardBank(card.setup, Load16(p1, kSfSelectionBank));
      if (!bank) return kSfErrorNoPreset;
      auto preset = bank->presets.find(Load16(p1, kSfSelectionPreset));
      if (preset == bank->presets.end()) return kSfErrorNoPreset;
      WriteCardName(buffer, length, preset->second);
      return 0;
    }
    default: return kSfErrorMessage;
  }
}

DWORD SoundFontManagerEntryPoint(DWORD handle, DWORD message, DWORD p1, DWORD p2) {
  InstalledSoundCard& card = InstalledSoundCardState();
  std::lock_guard lock(card.mutex);
  // Counted before it is answered, so refused and unknown messages count too.
  ++card.counts[message];
  return AnswerCardMessage(card, handle, message, p1, p2);
}

}  // namespace

void InstallSoundCard(SoundCardSetup setup) {
  InstalledSoundCard& card = InstalledSoundCardState();
  {
    // The card is filled in before the entry is registered, and this lock is released before
    // RegisterLibrary takes the registry's own.
    std::lock_guard lock(card.mutex);
    card.setup = std::move(setup);
    card.counts.clear();
    card.open = false;
  }
  RegisterLibrary(kSoundFontManagerLibrary, {LibraryExport{kSoundFontManagerOrdinal, "",
                                                           reinterpret_cast<FARPROC>(&SoundFontManagerEntryPoint)}});
}

void RemoveSoundCard() {
  UnregisterLibrary(kSoundFontManagerLibrary);
  InstalledSoundCard& card = InstalledSoundCardState();
  std::lock_guard lock(card.mutex);
  card.setup = SoundCardSetup{};
  card.counts.clear();
  // A module loaded earlier can still call the entry; its old handle now gets kSfErrorHandle until
  // another open.
  card.open = false;
}

int SoundCardMessageCount(DWORD message) {
  InstalledSoundCard& card = InstalledSoundCardState();
  std::lock_guard lock(card.mutex);
  auto it = card.counts.find(message);
  return it == card.counts.end() ? 0 : it->second;
}

}  // namespace host
