// The sound card's names: the manager opened at engine start, the output
// port that is the card's, the bank and preset names with their caches,
// and what a machine without the card shows.
#include "engine/sound_card_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/midi_ports.h"
#include "engine/patch_names.h"
#include "host/kernel/clock.h"
#include "host/mm.h"
#include "host/soundcard/libraries.h"
#include "host/soundcard/soundfont_manager.h"

namespace orvandel {
namespace {

// The 14 characters are copied by count, not up to a zero, so trailing blanks take part in every
// comparison. An entry is one blank and 13 name characters: "Preset 0" becomes " Preset 0" and
// five more blanks.
std::string PresetEntry(const PatchNameTable& table, int program) { return std::string(table.Entry(program), 14); }

constexpr const char* kNoPreset = " - - - - - -  ";

// The names module, the MIDI ports, the simulated card, the clock and ORVANDEL_HOME are shared by
// the whole process, so SetUp and TearDown both put them back. A test then picks the port names
// first, the card second, and opens the manager last, because opening is what looks for the port.
class SoundCardNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    // mkdtemp writes the real name over the X characters, so it needs this writable string, which
    // afterwards holds the directory's path.
    std::string pattern = (fs::temp_directory_path() / "orvandel-card-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // The value is copied because setenv may invalidate the pointer from getenv. A variable that
    // was not set leaves oldHome_ empty, and TearDown then unsets it.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    // Bank and preset names cached by an earlier test would otherwise answer in place of this
    // test's card.
    ResetSoundCardNamesForTesting();
    host::RemoveSoundCard();
  }
  void TearDown() override {
    ResetSoundCardNamesForTesting();
    host::RemoveSoundCard();
    CloseMidiPorts();
    host::UseRealClock();
    if (!oldHome_.empty())
      setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
    else
      unsetenv("ORVANDEL_HOME");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(home_, ec);
  }
  // Output ports 1.. by name, opened.
  void OpenPorts(std::vector<std::string> outputs) {
    // The names must be in place before the ports are opened. A failed ASSERT leaves just this
    // helper, and the calling test runs on.
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{{}, std::move(outputs)}));
    OpenMidiPorts();
  }
  // A card on output port 2 with banks 1 .. `banks`, each with presets 0
  // and 5.
  void InstallCard(int banks) {
    // The last field says whether the manager can be opened; with false, OpenSoundCardManager
    // fails.
    host::SoundCardSetup setup{{{"AWE MIDI Synth"}}, {}, true};
    for (int b = 1; b <= banks; ++b) {
      // Bank 3, for example, is "Bank 3" with "Piano 3" at preset 0 and "Organ" at preset 5, so
      // preset 0 tells the banks apart.
      setup.banks.push_back({b, "Bank " + std::to_string(b), {{0, "Piano " + std::to_string(b)}, {5, "Organ"}}});
    }
    host::InstallSoundCard(setup);
  }

  std::string home_, oldHome_;
};

TEST_F(SoundCardNamesTest, WithoutTheCardEveryNameIsAPlaceholder) {
  // A port with the card's name is there on purpose: without the manager the name alone must not
  // make it the card's port.
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  EXPECT_EQ(SoundCardPort(), 255) << "before the manager was opened";
  // 255 is the value held before a port is found, and it matches itself; the loop below shows that
  // no port from 0 to 127 matches it.
  EXPECT_TRUE(IsSoundCardPort(255));
  EXPECT_FALSE(OpenSoundCardManager());
  EXPECT_EQ(SoundCardPort(), 255) << "a manager that is not there finds no port";
  for (int port = 0; port <= 127; ++port) EXPECT_FALSE(IsSoundCardPort(port)) << port;

  for (int bank : {1, 5, 63}) {
    SCOPED_TRACE(bank);
    EXPECT_STREQ(SoundFontBankName(bank), "---");
    // A bank from 1 to 63 gets a table of placeholders even without a card, while 0 and negative
    // banks give null, which callers have to check for.
    const PatchNameTable* presets = SoundFontPresetNames(bank);
    ASSERT_NE(presets, nullptr);
    for (int p = 0; p < kPatchNameCount; ++p) EXPECT_EQ(PresetEntry(*presets, p), kNoPreset) << p;
  }
  for (int bank : {0, -1, 64, 127}) EXPECT_STREQ(SoundFontBankName(bank), "---") << bank;
  EXPECT_EQ(SoundFontPresetNames(0), nullptr);
  EXPECT_EQ(SoundFontPresetNames(-3), nullptr);
  // Closing after a failed open is allowed, and the failed open has left no library loaded.
  CloseSoundCardManager();
  EXPECT_EQ(host::LoadedLibraryCount(), 0);
}

// The search asks the devices from the last to the first and takes the name of the first that
// answers. With "Synth A", "Synth C" and a silent third device, "Synth C" is taken and found on
// port 3. An open manager without a matching port gives -1, not the 255 of an unopened one.
TEST_F(SoundCardNamesTest, TheCardsPortIsFoundByItsName) {
  struct Case {
    const char* what;
    std::vector<host::SoundCardDevice> devices;
    std::vector<std::string> outputs;
    int port;
  };
  // 26 letters and 5 digits. The device's name has 36 characters, and its first 31 must still
  // match the port.
  const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
  const Case cases[] = {
      {"one device", {{"AWE MIDI Synth"}}, {"Synth A", "AWE MIDI Synth", "Synth C"}, 2},
      {"the last device that answers",
       {{"Synth A"}, {"Synth C"}, {"AWE MIDI Synth", false}},
       {"Synth A", "AWE MIDI Synth", "Synth C"},
       3},
      {"the highest port of the name", {{"Twin"}}, {"Twin", "Other", "Twin"}, 3},
      {"no port of that name", {{"Elsewhere"}}, {"Synth A", "Synth B"}, -1},
      {"no device answers", {{"Synth A", false}}, {"Synth A"}, -1},
      {"no devices", {}, {"Synth A"}, -1},
      {"31 characters of a name that fills its field", {{name31 + "56789"}}, {"Synth A", name31}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseMidiPorts();
    OpenPorts(c.outputs);
    host::InstallSoundCard({c.devices, {}, true});
    // Opening succeeds in all these cases, also with no device or no matching port; a missing port
    // is not an error.
    EXPECT_TRUE(OpenSoundCardManager());
    EXPECT_EQ(SoundCardPort(), c.port);
    for (int port = 0; port < 8; ++port) EXPECT_EQ(IsSoundCardPort(port), port == c.port) << port;
    CloseSoundCardManager();
  }
}

TEST_F(SoundCardNamesTest, OpenAndCloseSpeakToTheManager) {
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  // Counted from 0, device 2 is silent, device 1 answers and device 0 is never asked, which makes
  // two caps messages.
  host::InstallSoundCard({{{"Synth A", false}, {"AWE MIDI Synth"}, {"Synth A", false}}, {}, true});
  ASSERT_TRUE(OpenSoundCardManager());
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfOpen), 1);
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfDeviceCount), 1);
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfDeviceCaps), 2) << "devices 2, then 1, which answers";
  EXPECT_EQ(SoundCardPort(), 2);
  EXPECT_EQ(host::LoadedLibraryCount(), 1);
  CloseSoundCardManager();
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfClose), 1);
  EXPECT_EQ(host::LoadedLibraryCount(), 0);
  CloseSoundCardManager();
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfClose), 1) << "closed once";

  host::InstallSoundCard({{{"AWE MIDI Synth"}}, {}, false});
  EXPECT_FALSE(OpenSoundCardManager()) << "a manager that does not open";
  EXPECT_EQ(host::LoadedLibraryCount(), 0);
  // This count was 1 before, so the 0 also depends on InstallSoundCard starting the counts again.
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfDeviceCount), 0);
}

TEST_F(SoundCardNamesTest, BankNamesAreReadOnceAndCut) {
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  host::SoundCardSetup setup{{{"AWE MIDI Synth"}}, {}, true};
  // Bank 3 exists with an empty name and bank 4 does not exist; both must read "---". The 300
  // letters of bank 2 are cut to 12.
  setup.banks = {{1, "Piano Set", {}}, {2, std::string(300, 'L'), {}}, {3, "", {}}, {63, "Top", {}}};
  host::InstallSoundCard(setup);
  ASSERT_TRUE(OpenSoundCardManager());
  struct Case {
    int bank;
    const char* name;
  };
  const Case cases[] = {
      {1, "Piano Set"}, {2, "LLLLLLLLLLLL"}, {3, "---"}, {4, "---"}, {63, "Top"}, {64, "---"}, {0, "---"},
  };
  for (const Case& c : cases) EXPECT_STREQ(SoundFontBankName(c.bank), c.name) << c.bank;
  // Banks 1, 2, 3, 4 and 63 are asked once each, while 64 and 0 are answered without a message.
  // The second round shows that the "---" of banks 3 and 4 is cached too.
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfBankInfo), 5) << "banks 1 to 63 only";
  for (const Case& c : cases) EXPECT_STREQ(SoundFontBankName(c.bank), c.name) << c.bank;
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfBankInfo), 5) << "the second time from the cache";
}

TEST_F(SoundCardNamesTest, PresetNamesOfABank) {
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  host::SoundCardSetup setup{{{"AWE MIDI Synth"}}, {}, true};
  host::SoundFontBankSetup big{7, "Big", {}};
  // Presets 128 and 129 lie past the table and must not be asked for; preset 9 is removed below to
  // leave a gap inside it.
  for (int p = 0; p < 130; ++p) big.presets[p] = "Preset " + std::to_string(p);
  big.presets[3] = "A Name Much Longer Than Thirteen";
  big.presets.erase(9);
  setup.banks = {big, {8, "", {{0, "Hidden"}}}};
  host::InstallSoundCard(setup);
  ASSERT_TRUE(OpenSoundCardManager());

  const PatchNameTable* presets = SoundFontPresetNames(7);
  ASSERT_NE(presets, nullptr);
  // One call reads the whole table, and the missing preset 9 costs a message like the others.
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo), 128) << "presets 0 to 127 only";
  struct Case {
    int preset;
    const char* entry;
  };
  const Case cases[] = {
      {0, " Preset 0     "},
      {3, " A Name Much L"},
      {9, kNoPreset},
      {127, " Preset 127   "},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetEntry(*presets, c.preset), c.entry) << c.preset;

  // Bank 8 does hold a preset, but its empty name is enough to give placeholders without reading
  // it.
  const PatchNameTable* unnamed = SoundFontPresetNames(8);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo), 128) << "a bank the card does not name is not asked";
  for (int p = 0; p < kPatchNameCount; ++p) EXPECT_EQ(PresetEntry(*unnamed, p), kNoPreset) << p;
}

TEST_F(SoundCardNamesTest, TenBanksAreCachedAndTheLeastRecentlyUsedGoes) {
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  InstallCard(12);
  ASSERT_TRUE(OpenSoundCardManager());
  for (int bank = 1; bank <= 10; ++bank) ASSERT_NE(SoundFontPresetNames(bank), nullptr);
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo), 10 * 128);
  // Bank 1 is used again, so bank 2 is now the least recently used.
  EXPECT_EQ(PresetEntry(*SoundFontPresetNames(1), 0), " Piano 1      ");
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo), 10 * 128) << "from the cache";
  const PatchNameTable* eleventh = SoundFontPresetNames(11);
  EXPECT_EQ(PresetEntry(*eleventh, 0), " Piano 11     ");
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo), 11 * 128);

  struct Case {
    int bank;
    bool asked;
  };
  // Bank 2 has to come last, because reading it again pushes out another bank. Asked first, it
  // would replace bank 3, the least recently used by then, and the row for bank 3 would fail.
  const Case cases[] = {{1, false}, {3, false}, {10, false}, {11, false}, {2, true}};
  for (const Case& c : cases) {
    int before = host::SoundCardMessageCount(host::kSfPresetInfo);
    // " Piano " takes 7 of the 14 characters, so number and blanks fill the other 7: bank 10 is
    // followed by five blanks.
    EXPECT_EQ(PresetEntry(*SoundFontPresetNames(c.bank), 0),
              " Piano " + std::to_string(c.bank) + std::string(7 - std::to_string(c.bank).size(), ' '));
    EXPECT_EQ(host::SoundCardMessageCount(host::kSfPresetInfo) - before, c.asked ? 128 : 0) << c.bank;
  }
}

TEST_F(SoundCardNamesTest, TheLookupOnTheCardsPort) {
  OpenPorts({"Synth A", "AWE MIDI Synth"});
  InstallCard(3);
  ASSERT_TRUE(OpenSoundCardManager());
  struct Case {
    int method, bank, port;
    const char* label;
    const char* entry5;
  };
  const Case cases[] = {
      {0, 2, 2, "Bank 2", " Organ        "},
      {12, 3, 2 | 0x80, "Bank 3", " Organ        "},  // the port's low 7 bits; the card's names for any method
      {0, 9, 2, "---", kNoPreset},
      {0, 0, 2, "---", " E. Piano2    "},   // no preset table for bank 0: General MIDI
      {0, 2, 1, "  2 ", " E. Piano2    "},  // another port
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The call also chooses the table that CurrentNameTable returns, so it must come before the
    // entry is read. Program 5 shows the source: "Organ" from the card, "E. Piano2" from General
    // MIDI.
    BankLabel label = GetPatchName(c.method, c.bank, c.port, 0);
    EXPECT_STREQ(label.text, c.label);
    EXPECT_EQ(PresetEntry(CurrentNameTable(), 5), c.entry5);
    EXPECT_FALSE(PerformanceFlag());
  }
}

}  // namespace
}  // namespace orvandel
