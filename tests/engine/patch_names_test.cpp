// Program names: the fixed tables, the bank labels and tables of each
// bank-select method, the variation and layer marks of the two XG
// synthesizers, the drum sets on channel 10, the category names and the
// program name of an instrument.
#include "engine/patch_names.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sound_card_names.h"
#include "song/bank_select.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Entries have a fixed width of 14 characters, so the length is given here instead of relying on a
// terminator.
std::string Entry(const PatchNameTable& table, int program) { return std::string(table.Entry(program), 14); }

TEST(PatchNameTables, FirstRowsOfEveryTable) {
  struct Case {
    const char* table;
    const PatchNameTable& names;
    int program;
    const char* entry;
  };
  // The rows cover the layouts that occur: a leading blank with a padded name, a name with its
  // program number at the right edge, and, where a table has no name for a program, the bare
  // number, such as the 2 of the GS drum sets.
  const Case cases[] = {
      {"GM", kGeneralMidiNames, 0, " Grand Piano  "},
      {"GM", kGeneralMidiNames, 1, " Bright Piano "},
      {"GM", kGeneralMidiNames, 24, " Nylonstr. Gt."},
      {"GM", kGeneralMidiNames, 127, " Gun Shot     "},
      {"GS", kGsDrumSetNames, 0, " STANDARD Drum"},
      {"GS", kGsDrumSetNames, 1, " Std.Drum2   1"},
      {"GS", kGsDrumSetNames, 2, "             2"},
      {"GS", kGsDrumSetNames, 25, " ANALOG Set 25"},
      {"GS", kGsDrumSetNames, 57, "            57"},
      {"GS", kGsDrumSetNames, 126, "           126"},
      {"GS", kGsDrumSetNames, 127, " CM-64/32L    "},
      {"CS1x effects", kCs1xEffectNames, 0, " CuttngNz     "},
      {"CS1x effects", kCs1xEffectNames, 1, " CttngNz2     "},
      {"CS1x effects", kCs1xEffectNames, 2, "             2"},
      {"CS1x effects", kCs1xEffectNames, 3, " StrSlap      "},
      {"CS1x preset", kCs1xPresetPerformances, 0, " Dr:um Trax1  "},
      {"CS1x preset", kCs1xPresetPerformances, 2, " Sq:Kirmes    "},
      {"CS1x user", kCs1xUserPerformances, 1, " Sq:Pan Seq   "},
      {"CS1x additional", kCs1xAdditionalPerformances, 2, " Pf:DncePn    "},
      {"CS1x drums", kCs1xDrumPerformances, 1, " Electric Kit "},
      {"CS2x effects", kCs2xEffectNames, 2, " DstCutNz    2"},
      {"CS2x drums", kCs2xDrumVoices, 0, " Techno Kit  0"},
      {"CS2x drums", kCs2xDrumVoices, 1, " ElectricKit 1"},
      {"CS2x preset 1", kCs2xPreset1Performances, 1, " Sq:I'mReady  "},
      {"CS2x preset 2", kCs2xPreset2Performances, 2, " Pf:CP99      "},
      {"CS2x user", kCs2xUserPerformances, 0, " User 1       "},
      {"CS2x user", kCs2xUserPerformances, 99, " User 100     "},
      {"CS2x user", kCs2xUserPerformances, 127, " User 128     "},
  };
  for (const Case& c : cases) EXPECT_EQ(Entry(c.names, c.program), c.entry) << c.table << " " << c.program;
}

TEST(PatchNameTables, EveryEntryIsABlankAndPrintableCharacters) {
  const PatchNameTable* tables[] = {
      &kGeneralMidiNames,        &kGsDrumSetNames,           &kCs1xEffectNames,         &kCs1xPresetPerformances,
      &kCs1xUserPerformances,    &kCs1xAdditionalPerformances, &kCs1xDrumPerformances,  &kCs2xEffectNames,
      &kCs2xDrumVoices,          &kCs2xPreset1Performances,  &kCs2xPreset2Performances, &kCs2xUserPerformances,
  };
  for (const PatchNameTable* table : tables) {
    for (int p = 0; p < kPatchNameCount; ++p) {
      const char* e = table->Entry(p);
      // The leading blank is part of every entry, and the marks are written behind it into the
      // remaining columns.
      EXPECT_EQ(e[0], ' ') << p;
      for (int i = 0; i < kPatchNameLength; ++i) EXPECT_TRUE(e[i] >= 0x20 && e[i] < 0x7F) << p << " " << i;
    }
  }
  // Every General MIDI program has a name.
  for (int p = 0; p < kPatchNameCount; ++p) EXPECT_NE(kGeneralMidiNames.Entry(p)[1], ' ') << p;
}

TEST(PatchNameTables, KnownVariationLists) {
  struct Case {
    int lsb;
    bool second;
    std::vector<uint8_t> programs;
  };
  // LSB 26 and 73 have programs only with the second flag: 81 and 55. These are the voices that
  // method 14 marks for banks 14 and 39 in VariationBanksMarkTheirVoices.
  const Case cases[] = {
      {1, false, {0, 1, 2, 3, 4, 5, 6, 7, 11, 12}}, {3, false, {48, 49, 52}}, {39, false, {}},
      {99, false, {112}}, {100, true, {112}},  {101, false, {112}},
      {26, true, {81}}, {26, false, {}}, {73, true, {55}}, {73, false, {}},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> list = XgVariationList(c.lsb, c.second);
    // Even an empty list holds its end mark, so no span may be empty. The check also has to come
    // before back(), which is undefined on an empty span.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), kVariationListEnd);
    EXPECT_EQ(std::vector<uint8_t>(list.begin(), list.end() - 1), c.programs) << c.lsb;
  }
}

// The pair lookup and the bank-select expansion must agree on every index. If they drift apart,
// the name shown belongs to another bank than the one sent.
TEST(PatchNames, BankCountsMatchTheBankSelectExpansion) {
  EXPECT_EQ(XgBankCount12(), 62);
  EXPECT_EQ(XgBankCount14(), 74);
  for (int method : {12, 14}) {
    int count = method == 12 ? XgBankCount12() : XgBankCount14();
    for (int index = 0; index < count; ++index) {
      uint8_t msb = 0, lsb = 0;
      ASSERT_TRUE(XgBankSelectPair(method, index, &msb, &lsb));
      BankMessage out[3];
      ASSERT_EQ(BankSelectMessages(method, 0, index, out), 2);
      // The message data has the controller number in its high byte, so controller 0 carries the
      // MSB and controller 32 the LSB.
      EXPECT_EQ(out[0].data, 0 << 8 | msb) << method << " " << index;
      EXPECT_EQ(out[1].data, 32 << 8 | lsb) << method << " " << index;
    }
    uint8_t msb = 0, lsb = 0;
    // Valid indices run from 0 to count - 1: for method 12 that is 0 to 61, so 62 is the first to
    // be refused.
    EXPECT_FALSE(XgBankSelectPair(method, count, &msb, &lsb));
    EXPECT_FALSE(XgBankSelectPair(method, -1, &msb, &lsb));
  }
  uint8_t msb = 0, lsb = 0;
  // Method 0 is not one of the two XG methods and has no pairs, not even for index 0.
  EXPECT_FALSE(XgBankSelectPair(0, 0, &msb, &lsb));
}

// Adds objects with a chosen type, channel and program to the song fixture. The sound card names
// are kept outside the song, so they are reset both before and after each test.
class PatchNamesTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetSoundCardNamesForTesting();
  }
  void TearDown() override {
    ResetSoundCardNamesForTesting();
    SongFixture::TearDown();
  }
  // A new object of `type` on `channel` (byte) and port 1; its number.
  int32_t MakeObject(int type, int channel, uint16_t programWord = 0, uint8_t port = 1) {
    int32_t number = next_;
    // Each object gets a number of its own in steps of 4, so a test can make many in one song.
    next_ += 4;
    Ptr32 slot = AllocEnvironmentObject(type, -1, number, 0);
    EXPECT_NE(slot, 0u);
    Ptr32 object = ListSlotRef(slot).Item();
    InstrumentPartRef part(object);
    // Channels count from 0, so 9 is MIDI channel 10, and -1 sets none.
    part.SetChannel(static_cast<int8_t>(channel));
    part.SetPort(port);
    part.SetProgram(programWord);
    return number;
  }
  // The song's own method is separate from the one passed to GetPatchName. The drum set test
  // depends on the two being different.
  void SetSongMethod(int method) { SongHeaderRef(song).SetBankSelectMethod(static_cast<uint8_t>(method)); }

  int32_t next_ = kFirstFreeObjectNumber;
};

TEST_F(PatchNamesTest, LabelsAndTablesOfTheMethods) {
  struct Case {
    int method, bank;
    const char* label;
    const PatchNameTable* table;  // null: the work table (marks written)
    bool performance;
  };
  // The bank is an index into the method's list and not the LSB: index 5 of method 12 is labelled
  // 12. Performance banks count from their first index, so 58 - 47 gives P11. Indices beyond the
  // list get letters: 62 is (A) and 64 is (C) for method 12, while method 14 starts its letters at
  // 74.
  const Case cases[] = {
      {0, 5, "  5 ", &kGeneralMidiNames, false},
      {3, 127, "127 ", &kGeneralMidiNames, false},
      {0, -1, "  % ", &kGeneralMidiNames, false},
      {12, -1, "  % ", &kGeneralMidiNames, false},
      {12, 0, "  0 ", &kGeneralMidiNames, true},
      {12, 5, " 12 ", nullptr, true},
      {12, 28, " 45 ", nullptr, true},
      {12, 43, "101 ", nullptr, true},
      {12, 44, "Sfx ", &kCs1xEffectNames, true},
      {12, 45, "Kit  ", &kGsDrumSetNames, true},
      {12, 46, "Drm ", &kGsDrumSetNames, true},
      {12, 47, "P00 ", nullptr, true},
      {12, 58, "P11 ", nullptr, true},
      {12, 59, "P12 ", &kCs1xDrumPerformances, true},
      {12, 60, "PRS ", &kCs1xPresetPerformances, true},
      {12, 61, "USR ", &kCs1xUserPerformances, true},
      {12, 62, "(A) ", &kGeneralMidiNames, true},
      {12, 64, "(C) ", &kGeneralMidiNames, true},
      {14, 0, "  0 ", &kGeneralMidiNames, true},
      {14, 14, " 26 ", nullptr, true},
      {14, 39, " 73 ", nullptr, true},
      {14, 45, "101 ", nullptr, true},
      {14, 46, "Sfx ", &kCs2xEffectNames, true},
      {14, 47, "Kit  ", &kGsDrumSetNames, true},
      {14, 48, "Drm ", &kGsDrumSetNames, true},
      {14, 49, "P00 ", nullptr, true},
      {14, 61, "P12 ", &kCs2xDrumVoices, true},
      {14, 62, "P13 ", nullptr, true},
      {14, 69, "P20 ", nullptr, true},
      {14, 70, "PP1 ", &kCs2xPreset1Performances, true},
      {14, 71, "PP2 ", &kCs2xPreset2Performances, true},
      {14, 72, "UP1 ", &kCs2xUserPerformances, true},
      {14, 73, "UP2 ", &kCs2xUserPerformances, true},
      {14, 74, "(A) ", &kGeneralMidiNames, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " bank " + std::to_string(c.bank));
    // The label is the return value, but the table and the performance flag are left behind for
    // CurrentNameTable and PerformanceFlag. Both have to be read before the next call replaces
    // them.
    BankLabel label = GetPatchName(c.method, c.bank, 1, 0);
    EXPECT_STREQ(label.text, c.label);
    EXPECT_EQ(PerformanceFlag(), c.performance);
    if (c.table) {
      EXPECT_EQ(&CurrentNameTable(), c.table);
    } else {
      // This tells only that another table is in use. What is written in it is checked by the two
      // tests below.
      EXPECT_NE(&CurrentNameTable(), &kGeneralMidiNames) << "a marked copy";
    }
  }
}

TEST_F(PatchNamesTest, VariationBanksMarkTheirVoices) {
  struct Case {
    int method, bank, program;
    const char* entry;
  };
  // The mark is right-aligned to end in the last column but one, so longer numbers cover more of
  // the name: 99 leaves Tinkle Bel and 101 leaves Tinkle Be. Program 50 of bank 2 is not in the
  // list for LSB 3, which is 48, 49 and 52, so the 1 at its end belongs to the General MIDI name.
  const Case cases[] = {
      {12, 1, 0, " Grand Piano1 "},   // KSP, LSB 1
      {12, 1, 7, " Clavinet   1 "},
      {12, 1, 8, " Celesta      "},   // not in the bank
      {12, 1, 12, " Marimba    1 "},
      {12, 2, 49, " Slow String3 "},  // LSB 3: the mark overwrites the name's last character
      {12, 2, 50, " Syn. Strings1"},
      {12, 41, 112, " Tinkle Bel99 "},
      {12, 43, 112, " Tinkle Be101 "},
      {12, 43, 111, " Shanai       "},
      {12, 23, 0, " Grand Piano  "},  // LSB 39 has no voice
      {14, 1, 11, " Vibraphone 1 "},  // method 14 uses the same lists
      {14, 14, 81, " Saw Wave  26 "},
      {14, 39, 55, " OrchestraH73 "},
  };
  // Each call must start from a clean copy. Bank 23 shows this: Grand Piano was marked by bank 1 a
  // few cases earlier and has to be without a mark again.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " bank " + std::to_string(c.bank));
    GetPatchName(c.method, c.bank, 1, 0);
    EXPECT_EQ(Entry(CurrentNameTable(), c.program), c.entry);
  }
  // Program 0 is marked in this bank, so a mark written into the shared table would show at once.
  GetPatchName(12, 1, 1, 0);
  EXPECT_EQ(Entry(kGeneralMidiNames, 0), " Grand Piano  ") << "the fixed table stays as it is";
}

TEST_F(PatchNamesTest, PerformanceBanksMarkTheirLayer) {
  struct Case {
    int method, bank, program;
    const char* entry;
  };
  // Four banks in a row are the layers A to D of one set of performances. For method 12 the sets
  // begin at 47, 51 and 55, so 50 is layer D of the first and 56 is layer B of the third. The drum
  // banks 59 and 61 have no layer letter, and the 0 behind Techno Kit comes from the table itself.
  const Case cases[] = {
      {12, 47, 0, " Dr:um Trax1 A"}, {12, 50, 1, " Sq:Sin*Arp  D"}, {12, 51, 0, " Dr:um Trax2 A"},
      {12, 56, 2, " Pf:DncePn   B"}, {12, 59, 0, " Techno Kit   "}, {14, 61, 0, " Techno Kit  0"},
      {14, 62, 0, " Sq:Ministry A"}, {14, 65, 2, " Sq:TekScene D"}, {14, 66, 0, " Pf:Concert  A"},
      {14, 69, 1, " Pf:Wired    D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " bank " + std::to_string(c.bank));
    GetPatchName(c.method, c.bank, 1, 0);
    EXPECT_EQ(Entry(CurrentNameTable(), c.program), c.entry);
  }
}

TEST(PatchNameMarks, LayerMarksFollowTheLayerCounts) {
  LayerCounts counts{};
  // The counts repeat as 1, 2, 3, 4, so program p has 1 + p % 4 layers.
  for (int p = 0; p < kPatchNameCount; ++p) counts[static_cast<size_t>(p)] = static_cast<uint8_t>(1 + p % 4);
  struct Case {
    int layer, program;
    const char* entry;
  };
  // Layers count from 0 and a program is marked when the layer is below its count. Program 1 has
  // two layers, so layer 1 writes a B in the last column. Program 2 has three, so layer 3 does not
  // exist and dashes replace the name.
  const Case cases[] = {
      {0, 0, " Grand Piano A"}, {1, 0, " ------------ "}, {1, 1, " Bright PianoB"},
      {3, 2, " ------------ "}, {3, 3, " HonkyTonkPnoD"}, {2, 6, " Harpsichord C"},
  };
  for (const Case& c : cases) {
    // The marks are written in place, so each case works on its own copy.
    PatchNameTable table = kGeneralMidiNames;
    WriteLayerMarks(table, counts, c.layer);
    EXPECT_EQ(Entry(table, c.program), c.entry) << c.layer << " " << c.program;
  }
}

TEST(PatchNameMarks, VariationMarksStopAtTheEnd) {
  // The list tries both ways out. 200 must be passed over without ending the list, as the 5 behind
  // it is still marked, and it must not be masked to 72 either. The 6 lies behind the end mark and
  // is not reached.
  const uint8_t list[] = {0, 200, 5, kVariationListEnd, 6};
  PatchNameTable table = kGeneralMidiNames;
  WriteVariationMarks(table, 7, list);
  EXPECT_EQ(Entry(table, 0), " Grand Piano7 ");
  EXPECT_EQ(Entry(table, 5), " E. Piano2  7 ");
  EXPECT_EQ(Entry(table, 6), " Harpsichord  ") << "after the end mark";
  EXPECT_EQ(Entry(table, 200 & 0x7F), Entry(kGeneralMidiNames, 200 & 0x7F)) << "a program beyond 127 is skipped";
}

// The drum set names need everything together: a song method other than 12 or 14, a fitting object
// type, and channel 9. Each of the later cases breaks one of these conditions.
TEST_F(PatchNamesTest, DrumSetsOnChannel10) {
  struct Case {
    int songMethod, type, channel;
    bool drums;
  };
  const Case cases[] = {
      {0, 0, 9, true},  {3, 5, 9, true},  {12, 0, 9, false}, {14, 0, 9, false},
      {0, 0, 8, false}, {0, 0, -1, false}, {0, 9, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.songMethod) + " type " + std::to_string(c.type) + " channel " +
                 std::to_string(c.channel));
    SetSongMethod(c.songMethod);
    int32_t object = MakeObject(c.type, c.channel);
    // The method and bank asked for are the same in all cases, so a difference in the table can
    // come only from the song and the object.
    BankLabel label = GetPatchName(0, 3, 1, object);
    EXPECT_STREQ(label.text, "  3 ");
    EXPECT_EQ(&CurrentNameTable(), c.drums ? &kGsDrumSetNames : &kGeneralMidiNames);
  }
  SetSongMethod(0);
  int32_t drums = MakeObject(0, 9);
  // Asked with method 12 while the song uses method 0. If the argument decided, the object on
  // channel 9 would get the General MIDI names.
  GetPatchName(12, 0, 1, drums);
  EXPECT_EQ(&CurrentNameTable(), &kGsDrumSetNames) << "the song's method decides, not the one asked";
  GetPatchName(0, 3, 1, 0);
  EXPECT_EQ(&CurrentNameTable(), &kGeneralMidiNames) << "object 0 is none";
  GetPatchName(0, 3, 1, 4000);
  EXPECT_EQ(&CurrentNameTable(), &kGeneralMidiNames) << "an object that is not there";
}

TEST_F(PatchNamesTest, ProgramNamesOfObjects) {
  struct Case {
    const char* what;
    int songMethod, type, channel;
    uint16_t programWord;  // bank + 1 in bits 8-13
    const char* name;
  };
  // The low 7 bits are the program. In the last case the word is 0xFF82: bits 8 to 13 hold 63, so
  // the bank is 62, and the program is 2. A field of 0 means no bank. 46 << 8 | 16 is bank 45, the
  // kit bank, with program 16.
  const Case cases[] = {
      {"GM, no bank", 0, 0, 0, 127, " Gun Shot     "},
      {"GM, bank 4", 0, 0, 0, 5 << 8 | 1, " Bright Piano "},
      {"drum set on channel 10", 0, 0, 9, 25, " ANALOG Set 25"},
      {"mapped instrument: GM", 0, 5, 9, 25, " Steelstr. Gt."},
      {"XG variation bank", 12, 0, 0, 2 << 8 | 0, " Grand Piano1 "},
      {"XG, channel 10 keeps the bank list", 12, 0, 9, 2 << 8 | 0, " Grand Piano1 "},
      {"XG kit bank", 12, 0, 3, 46 << 8 | 16, " POWER Set Drm"},
      // Bank + 1 is six bits: 73 << 8 sets bit 14, which is not the bank's,
      // and leaves bank + 1 = 9.
      {"bit 14 is not the bank's", 0, 0, 0, 0x4000 | 1 << 8 | 1, " Bright Piano "},
      {"bit 15 and the bank's high bit ignored", 0, 0, 0, 0x8000 | 0x7F00 | 0x80 | 2, " ElectricGrand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GetProgramName is given no method, so it takes the one of the song, which has to be set
    // before the call.
    SetSongMethod(c.songMethod);
    int32_t object = MakeObject(c.type, c.channel, c.programWord);
    EXPECT_STREQ(GetProgramName(object).text, c.name);
  }
  // A missing object gives 14 blanks, the width of a normal entry, so the caller still gets text
  // of the usual length.
  EXPECT_STREQ(GetProgramName(4000).text, "              ") << "no object";
  EXPECT_STREQ(GetProgramName(-4).text, "              ");
}

// The categories follow the bank index, so their borders must move together with the bank lists.
// The cases sit on both sides of such borders, for instance 61 and 62 for method 12 or 73 and 74
// for method 14.
TEST(PatchNames, VoiceCategories) {
  struct Case {
    int method, index;
    const char* name;  // null: none
  };
  // There are two kinds of nothing: an index without a use gives the text (unused), while a method
  // that has no categories gives null. Layers are counted within their group: 49 is layer 1 of the
  // CS1x presets, and 56, seven further on, is layer 4 of the user group.
  const Case cases[] = {
      {12, 0, "normal"},
      {12, 1, "KSP"},
      {12, 6, "Double Attack"},
      {12, 14, "Rezo Sweep"},
      {12, 24, "Tutti"},
      {12, 26, "Tutti"},
      {12, 29, "other wave"},
      {12, 30, "(unused)"},
      {12, 43, "(unused)"},
      {12, 44, "Effects"},
      {12, 45, "Drum"},
      {12, 46, "Drum"},
      {12, 47, "Voices Preset (Performance)"},
      {12, 54, "Voices User (Performance)"},
      {12, 55, "Voices Additions (Performance)"},
      {12, 59, "Voices Drum (Performance)"},
      {12, 60, "Preset Performance"},
      {12, 61, "User Performance"},
      {12, 62, "(unused)"},
      {12, -1, "(unused)"},
      {14, 13, "Release"},
      {14, 14, "Sweep"},
      {14, 15, "Rezo Sweep"},
      {14, 29, "Velo-XFade"},
      {14, 30, "Other Waves"},
      {14, 45, "Other Waves"},
      {14, 46, "Effects"},
      {14, 48, "Drum"},
      {14, 49, "CS1x Preset, Layer 1"},
      {14, 56, "CS1x User, Layer 4"},
      {14, 57, "CS1x Extra, Layer 1"},
      {14, 61, "Drum voices (Performance)"},
      {14, 62, "CS2x Preset 1, Layer 1"},
      {14, 69, "CS2x Preset 2, Layer 4"},
      {14, 70, "Preset Performance 1"},
      {14, 73, "User Performance 2"},
      {14, 74, "(unused)"},
      {0, 0, nullptr},
      {13, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " index " + std::to_string(c.index));
    const char* name = VoiceCategoryName(c.method, c.index);
    if (!c.name) {
      EXPECT_EQ(name, nullptr);
    } else {
      // This has to end the test, because the comparison below expects text and not null.
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST(PatchNames, DefaultInstrumentNameIsFixed) {
  // The three arguments change together, including -1, which becomes 0xFFFF as the program word
  // and -1 as the last argument. None of them may affect the text.
  for (int32_t object : {0, 64, -1}) {
    EXPECT_STREQ(DefaultInstrumentName(object, static_cast<uint16_t>(object), object % 16),
                 " (Orvandel Instrument) ");
  }
}

}  // namespace
}  // namespace orvandel
