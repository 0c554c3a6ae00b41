// The names a sound card hands over: a card whose manager answers with
// arbitrary port, bank and preset names (of any length, with or without a
// terminator where they fill their fields), read through the manager and
// the name caches.  Every name that comes out is bounded and terminated
// and every table entry is 14 characters beginning with a blank.
//
// Input: a device count (a byte, at most 4), per device an answer flag and
// its port name; a bank count (at most 12), per bank its number, name and a
// preset count (at most 8) with each preset's number and name; then the
// banks asked, a byte each.
#include "engine/sound_card_names.h"

#include <cstring>
#include <string>

#include "engine/patch_names.h"
#include "fuzz_support.h"
#include "host/soundcard/soundfont_manager.h"

namespace {

using orvandel::fuzz::FuzzInput;

void CheckTable(const orvandel::PatchNameTable& table) {
  for (int p = 0; p < orvandel::kPatchNameCount; ++p) {
    const char* entry = table.Entry(p);
    FUZZ_CHECK(entry[0] == ' ');
    FUZZ_CHECK(std::memchr(entry, 0, orvandel::kPatchNameLength) == nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  FuzzInput in(data, size);
  host::SoundCardSetup setup;
  int devices = in.Byte() % 5;
  for (int d = 0; d < devices; ++d) {
    bool answers = (in.Byte() & 1) != 0;
    setup.devices.push_back({in.ShortString(), answers});
  }
  int banks = in.Byte() % 13;
  for (int b = 0; b < banks; ++b) {
    host::SoundFontBankSetup bank;
    bank.number = in.Byte();
    bank.name = in.ShortString();
    int presets = in.Byte() % 9;
    for (int p = 0; p < presets; ++p) {
      int number = in.Byte();
      bank.presets[number] = in.ShortString();
    }
    setup.banks.push_back(std::move(bank));
  }
  setup.opens = true;
  host::InstallSoundCard(setup);
  orvandel::ResetSoundCardNamesForTesting();
  orvandel::OpenSoundCardManager();
  int port = orvandel::SoundCardPort();
  FUZZ_CHECK(port == -1 || port >= 1);

  while (in.remaining() > 0) {
    int bank = in.Byte();
    const char* name = orvandel::SoundFontBankName(bank);
    FUZZ_CHECK(name != nullptr && std::strlen(name) <= 12);
    if (const orvandel::PatchNameTable* presets = orvandel::SoundFontPresetNames(bank)) CheckTable(*presets);
    orvandel::BankLabel label = orvandel::GetPatchName(0, bank, port < 0 ? 0 : port, 0);
    FUZZ_CHECK(std::strlen(label.text) <= 20);
    CheckTable(orvandel::CurrentNameTable());
  }
  orvandel::ResetSoundCardNamesForTesting();
  host::RemoveSoundCard();
  return 0;
}
