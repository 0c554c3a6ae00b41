// The global score format: its upgrade from every version, loading from
// the song (created, grown when short, written back), layout slots,
// tunings and drum names, and the values of the settings dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/mem/address_space.h"
#include "score/model/global_format.h"
#include "score/model/score_hooks.h"
#include "score/model/score_settings_values.h"
#include "score/model/score_startup.h"
#include "score/model/symbol_sets.h"
#include "score/partbox/partbox.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Each test gets a zero-filled block of format size in the host's address space and no working
// format. The working format is freed before and after each test, since several tests write marker
// values straight into it that would otherwise reach the next one.
class GlobalFormatTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    FreeWorkingFormatForTesting();
    scratch_ = host::SpaceAlloc(kGlobalFormatSize, true);
  }
  void TearDown() override {
    host::SpaceFree(scratch_);
    FreeWorkingFormatForTesting();
    SongFixture::TearDown();
  }
  // Clears and returns the same block on each call, so a ref from an earlier call sees the new
  // contents. Starting from zeros means any non-zero field after an upgrade was put there by a
  // step. The cast turns version -1 into 255.
  GlobalFormatRef Scratch(int version) {
    std::memset(host::HostPtr(scratch_), 0, kGlobalFormatSize);
    GlobalFormatRef f(scratch_);
    f.SetVersion(static_cast<uint8_t>(version));
    return f;
  }
  // A slot starts with the two line fit bytes, followed by the four margins from byte 2, low byte
  // first: margin 0 of 201 is 201 in byte 2 and 0 in byte 3. The slots also carry the extra line
  // distance and the first page top, which are not compared here.
  static bool SlotsMatch(GlobalFormatRef f) {
    for (int slot = 0; slot < kLayoutSlotCount; ++slot) {
      if (f.SlotByte(slot, 0) != f.LineFit(0) || f.SlotByte(slot, 1) != f.LineFit(1)) return false;
      for (int i = 0; i < 4; ++i)
        if (f.SlotByte(slot, 2 + 2 * i) != (f.Margin(i) & 0xFF) ||
            f.SlotByte(slot, 3 + 2 * i) != ((f.Margin(i) >> 8) & 0xFF))
          return false;
    }
    return true;
  }
  host::Addr32 scratch_ = 0;
};

TEST_F(GlobalFormatTest, UpgradeFromEveryVersion) {
  // Runs past both ends of the upgradable range 0 to 13: -1 is stored as 255 and, like 14 to 16,
  // must come through unchanged with a result of 0.
  for (int v = -1; v <= 16; ++v) {
    SCOPED_TRACE(v);
    GlobalFormatRef f = Scratch(v);
    f.SetMargin(0, 77);  // a distance the slots must take (versions 2 and up keep it)
    int changed = UpgradeGlobalFormat(f);
    bool old = v >= 0 && v <= 13;
    EXPECT_EQ(changed, old ? 1 : 0);
    EXPECT_EQ(f.Version(), old ? 14 : static_cast<uint8_t>(v));
    EXPECT_EQ(f.PageOptions(), v == 0 ? 6 : 0);
    EXPECT_EQ(f.LineStartByte(), v == 0 ? 32 : 0);
    EXPECT_EQ(f.Byte9(), v == 0 ? 1 : 0);
    // The steps are cumulative: a format enters at its own version and runs each later step, so
    // every condition below is an upper bound on the version. Version 9, for example, misses the
    // step that sets byte 1100 but still gets bytes 1126, 1107 and 1110.
    bool fromOne = v >= 0 && v <= 1;
    EXPECT_EQ(f.SpacingFactor(), fromOne ? 16 : 0);
    // Versions 0 and 1 have the 77 overwritten by the default distance.
    EXPECT_EQ(f.Margin(0), fromOne ? 201 : 77);
    EXPECT_EQ(f.Margin(3), fromOne ? 201 : 0);
    EXPECT_EQ(f.FirstPageTop(), fromOne ? 403 : 0);
    EXPECT_EQ(f.Value6(), fromOne ? 403 : 0);
    bool upTo3 = v >= 0 && v <= 3;
    EXPECT_EQ(f.ChordMeasure(0), upTo3 ? 2 : 0);
    EXPECT_EQ(f.ChordMeasure(2), upTo3 ? 4 : 0);
    EXPECT_EQ(f.ClefOption(), upTo3 ? -2 : 0);
    EXPECT_EQ(f.Byte15(), v >= 0 && v <= 4 ? 32 : 0);
    EXPECT_EQ(f.Tuning(0).Name(), v >= 0 && v <= 5 ? "Guitar" : "");
    EXPECT_EQ(f.DrumGroupName(0), v >= 0 && v <= 6 ? "Kick" : "");
    EXPECT_EQ(f.SymbolMeasure(), v >= 0 && v <= 7 ? 144 : 0);
    EXPECT_EQ(f.Extended(0), v >= 0 && v <= 8 ? 5 : 0);     // byte 1100
    EXPECT_EQ(f.Byte1072(), v >= 0 && v <= 8 ? 2 : 0);
    EXPECT_EQ(f.Extended(26), v >= 0 && v <= 9 ? 16 : 0);   // byte 1126
    EXPECT_EQ(f.Extended(7), v >= 0 && v <= 10 ? 12 : 0);   // byte 1107
    EXPECT_EQ(f.Extended(10), v >= 0 && v <= 11 ? 2 : 0);   // byte 1110
    // The step-11 tail runs for versions 0-11 only; 12 and 13 only store
    // the slots.
    EXPECT_EQ(f.Value1080(), v >= 0 && v <= 11 ? 3 : 0);
    if (old) {
      EXPECT_TRUE(SlotsMatch(f));
    } else {
      // Byte 2 is the low byte of margin 0, which holds 77 here, so a zero proves that no slot was
      // stored.
      EXPECT_EQ(f.SlotByte(0, 2), 0);
    }
  }
}

// Version 11 does run the step that turns a zero here into 3, so the 9 survives because the step
// fills in only an unset value.
TEST_F(GlobalFormatTest, ASetValueAt1080Stays) {
  GlobalFormatRef f = Scratch(11);
  f.SetValue1080(9);
  UpgradeGlobalFormat(f);
  EXPECT_EQ(f.Value1080(), 9);
}

TEST_F(GlobalFormatTest, DefaultTuningsAndDrumGroups) {
  GlobalFormatRef f = Scratch(0);
  UpgradeGlobalFormat(f);
  struct Case {
    int slot;
    const char* name;
    int strings;
    uint8_t first, sixth, last;
  };
  // The pitches checked are entries 0, 5 and 7. Entry 7 lies beyond the string count in every
  // case, and entry 5 does too for the four and five string basses, so the defaults cover unused
  // entries as well.
  for (Case c : {Case{0, "Guitar", 6, 52, 76, 86}, Case{3, "Guitar lo G", 6, 43, 74, 86},
                 Case{7, "Bass 4", 4, 40, 65, 1}, Case{9, "Bass 5/B", 5, 35, 60, 70},
                 Case{11, "Bass 6/B", 6, 35, 60, 70}}) {
    TuningRef t = f.Tuning(c.slot);
    EXPECT_EQ(t.Name(), c.name);
    EXPECT_EQ(t.StringCount(), c.strings);
    EXPECT_EQ(t.Pitch(0), c.first);
    EXPECT_EQ(t.Pitch(5), c.sixth);
    EXPECT_EQ(t.Pitch(7), c.last);
    EXPECT_EQ(t.Spare(), 0);
  }
  const char* named[] = {"Kick", "Snare", "HiHat", "Toms", "Cymbals", "Congas", "Cowbells", "Bongos"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.DrumGroupName(i), named[i]);
  for (int i = 8; i < kDrumGroupCount; ++i) EXPECT_EQ(f.DrumGroupName(i), "* New Group") << i;
  // Eleven characters at most: the twelfth byte ends the name.
  f.SetDrumGroupName(3, "A very long drum name");
  EXPECT_EQ(f.DrumGroupName(3), "A very long");
  // The next name is checked because an overlong write would spill into it.
  EXPECT_EQ(f.DrumGroupName(4), "Cymbals");
}

TEST_F(GlobalFormatTest, LayoutSlotsCopyTheLineFitAndPageDistances) {
  GlobalFormatRef f = Scratch(14);
  f.SetLineFit(0, 7);
  f.SetLineFit(1, 8);
  f.SetSpacingFactor(99);  // byte 24: not part of a slot
  for (int i = 0; i < 4; ++i) f.SetMargin(i, static_cast<int16_t>(300 + i));
  f.SetExtraLineDistance(-5);
  f.SetFirstPageTop(1000);
  f.StoreLayoutSlot(2);
  // The stored fields are changed after the store, so the old values can come back only from the
  // slot. The spacing factor is changed too and must keep its new value of 1.
  f.SetLineFit(0, 0);
  f.SetMargin(1, 0);
  f.SetFirstPageTop(0);
  f.SetSpacingFactor(1);
  f.LoadLayoutSlot(2);
  EXPECT_EQ(f.LineFit(0), 7);
  EXPECT_EQ(f.LineFit(1), 8);
  EXPECT_EQ(f.Margin(1), 301);
  EXPECT_EQ(f.ExtraLineDistance(), -5);
  EXPECT_EQ(f.FirstPageTop(), 1000);
  EXPECT_EQ(f.SpacingFactor(), 1);
  EXPECT_EQ(f.SlotByte(1, 0), 0);  // other slots untouched
}

TEST_F(GlobalFormatTest, LoadCreatesAVersion14ItemAndFillsTheWorkingCopy) {
  ASSERT_GE(CurSeqEmpty(kGlobalObjectList, kGlobalFormatItem), kSlotFree);  // no item yet
  EXPECT_EQ(LoadGlobalFormat(), 1);
  Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  ASSERT_NE(item, 0u);
  EXPECT_EQ(ListItemRef(item).Size(), static_cast<int16_t>(kGlobalFormatSize));
  GlobalFormatRef stored(item), copy = WorkingFormat();
  EXPECT_EQ(stored.Version(), 14);
  EXPECT_EQ(stored.Tuning(0).Name(), "Guitar");
  EXPECT_EQ(stored.BracketMeasure(), 6);
  EXPECT_EQ(stored.BraceMeasure(), 5);
  EXPECT_EQ(std::memcmp(host::HostPtr(item), host::HostPtr(copy.Address()), kGlobalFormatSize), 0);
  // A second load changes nothing.
  stored.SetDisplayOptions(0x08);
  EXPECT_EQ(LoadGlobalFormat(), 1);
  EXPECT_EQ(WorkingFormat().DisplayOptions(), 0x08);
  EXPECT_EQ(GetItem(kGlobalObjectList, kGlobalFormatItem), item);
}

TEST_F(GlobalFormatTest, AShortItemIsGrownWithZerosBeforeItIsRead) {
  Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, 100);
  ASSERT_NE(item, 0u);
  ASSERT_EQ(ListItemRef(item).Size(), 100);
  GlobalFormatRef short12(item);
  // At version 14 no upgrade step runs, so the bytes beyond the first 100 can only be what growing
  // the item put there.
  short12.SetVersion(14);
  short12.SetMargin(0, 250);
  // What follows the short item in the block must not reach the copy.
  Ptr32 next = GetOrCreateObject(kGlobalObjectList, 16, 2000);
  ASSERT_NE(next, 0u);
  // Leaves the item's first two bytes alone and fills the rest, 2 + 1998 = 2000 bytes. The pattern
  // is non-zero, so any byte read past the short item shows up in the copy.
  std::memset(host::HostPtr(next) + 2, 0x5A, 1998);
  EXPECT_EQ(LoadGlobalFormat(), 1);
  // Fetched again, since growing an item may move it.
  item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  EXPECT_EQ(ListItemRef(item).Size(), static_cast<int16_t>(kGlobalFormatSize));
  GlobalFormatRef copy = WorkingFormat();
  EXPECT_EQ(copy.Version(), 14);
  EXPECT_EQ(copy.Margin(0), 250);
  const uint8_t* bytes = host::HostPtr(copy.Address());
  // An assertion, so that the first wrong byte ends the test instead of each one being reported.
  for (uint32_t i = 100; i < kGlobalFormatSize; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(GlobalFormatTest, AnItemThatCannotBeGrownIsNotRead) {
  Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, 100);
  ASSERT_NE(item, 0u);
  ListItemRef(item).SetSize(1);  // damaged: a size below the item header
  // A marker: a failed load must leave the working copy as it was.
  WorkingFormat().SetVersion(99);
  EXPECT_EQ(LoadGlobalFormat(), 0);
  EXPECT_EQ(WorkingFormat().Version(), 99);
}

TEST_F(GlobalFormatTest, NoSongNoLoad) {
  SetCurrentSong(0);
  WorkingFormat().SetVersion(77);
  EXPECT_EQ(LoadGlobalFormat(), 0);
  EXPECT_EQ(WorkingFormat().Version(), 77);
}

TEST(ScoreSettingsValues, DistanceTexts) {
  const std::string F(1, kFigureSpace);
  struct Case {
    int32_t value;
    bool inches;
    std::string text;
  };
  // There are 1024 units to the inch, so 512 is 0,5 inch or 1,27 cm. Texts are five characters
  // wide, with figure spaces for a missing tens digit and for dropped trailing zeros and comma.
  // Values are rounded to hundredths: 403 is 0,9996 cm and shows as 1, while 5 is 0,0049 inch,
  // rounds to zero and shows blank like 0.
  for (const Case& c : {Case{512, true, F + "0,5" + F}, Case{512, false, F + "1,27"}, Case{1280, true, F + "1,25"},
                        Case{1024, true, F + "1" + F + F + F}, Case{51, true, F + "0,05"},
                        Case{5, true, F + F + F + F + F}, Case{0, false, F + F + F + F + F},
                        Case{12636, true, "12,34"}, Case{403, false, F + "1" + F + F + F}}) {
    EXPECT_EQ(DistanceText(c.value, c.inches), c.text) << c.value << (c.inches ? " in" : " cm");
  }
}

TEST(ScoreSettingsValues, TypedDistances) {
  struct Case {
    const char* text;
    bool inches;
    bool ok;
    int32_t value;
  };
  // Comma and point both work, and outer spaces are ignored. Digits after the second decimal are
  // dropped, not rounded: 1,999 is read as 1,99, and 1,99 * 1024 = 2037,76 gives 2038. Large
  // values stop at 32767.
  for (Case c : {Case{"0,5", true, true, 512}, Case{"1,27", false, true, 512}, Case{"2", true, true, 2048},
                 Case{"1.5", true, true, 1536}, Case{" 0,05 ", true, true, 51}, Case{"1,999", true, true, 2038},
                 Case{"-1", true, true, -1024}, Case{"99999", true, true, 32767}, Case{"", true, false, 0},
                 Case{"abc", true, false, 0}, Case{"1,2x", true, false, 0}, Case{",", true, false, 0}}) {
    int32_t v = 0;
    EXPECT_EQ(DistanceFromText(c.text, c.inches, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // What is shown reads back as the value (to the hundredth shown).
  for (int32_t v : {201, 403, 512, 1000, 2048}) {
    int32_t back = 0;
    ASSERT_TRUE(DistanceFromText(DistanceText(v, false), false, &back));
    // A hundredth of a centimetre is about 4 units, so rounding the text costs about 2 and
    // converting back up to 1 more. The text also carries figure spaces, which the reader has to
    // accept.
    EXPECT_NEAR(back, v, 3) << v;
  }
}

TEST(ScoreSettingsValues, AlignChoiceBits) {
  struct Case {
    uint8_t before;
    int value;
    uint8_t after;
  };
  // The low two bits of the choice go to bits 0 and 1 and its third bit to bit 6; the other bits,
  // outside mask 0x43, are kept. Choice 5 on 0xBC adds 0x01 and 0x40, giving 0xFD.
  for (Case c : {Case{0x00, 0, 0x00}, Case{0x00, 3, 0x03}, Case{0x00, 4, 0x40}, Case{0x00, 7, 0x43},
                 Case{0xFF, 0, 0xBC}, Case{0xBC, 5, 0xFD}, Case{0x3C, 2, 0x3E}}) {
    EXPECT_EQ(SetAlignChoice(c.before, c.value), c.after) << c.value;
    EXPECT_EQ(GetAlignChoice(c.after), c.value & 7);
  }
}

TEST(ScoreStartup, PitchAndDivisorTables) {
  struct Case {
    int pitch, mod12, div12, mod7, div7;
  };
  // Pitches are limited to 0 to 127 before the division: 200 answers as 127, which is 10 * 12 + 7
  // and 18 * 7 + 1, and -3 answers as 0.
  for (Case c : {Case{0, 0, 0, 0, 0}, Case{60, 0, 5, 4, 8}, Case{127, 7, 10, 1, 18}, Case{200, 7, 10, 1, 18},
                 Case{-3, 0, 0, 0, 0}}) {
    EXPECT_EQ(PitchMod12(c.pitch), c.mod12) << c.pitch;
    EXPECT_EQ(PitchDiv12(c.pitch), c.div12) << c.pitch;
    EXPECT_EQ(PitchMod7(c.pitch), c.mod7) << c.pitch;
    EXPECT_EQ(PitchDiv7(c.pitch), c.div7) << c.pitch;
  }
  struct Divisor {
    int j, t;
  };
  // The largest power of two that divides the number, up to 128: 12 gives 4 and 96 gives 32. Zero
  // gives 128, and larger numbers count as 128, so 500 gives 128 although its own divisor would be
  // 4.
  for (Divisor d : {Divisor{0, 128}, Divisor{1, 1}, Divisor{3, 1}, Divisor{12, 4}, Divisor{64, 64}, Divisor{96, 32},
                    Divisor{128, 128}, Divisor{500, 128}})
    EXPECT_EQ(PowerOfTwoDivisor(d.j), d.t) << d.j;
}

TEST(ScoreStartup, InitScoreFontsIndexesEverySet) {
  // Dropped first, so that sets indexed by an earlier test cannot satisfy the check.
  FreeSymbolSetsForTesting();
  InitScoreFonts();
  for (int set = 0; set < kSymbolSetCount; ++set) EXPECT_TRUE(IsSymbolSetIndexed(set)) << set;
  FreeSymbolSetsForTesting();
}

// The start-up readies the Partbox's groups through the score's hook table,
// which the program fills with the Partbox's own start-up.
TEST(ScoreStartup, InitScoreFontsReadiesThePartboxThroughTheScoresHooks) {
  const ScoreHooks registered = ScoreHooksTable();
  // Static so that the lambda can count without a capture; it is reset separately because a static
  // keeps its value if the test is repeated in one run.
  static int readied;
  readied = 0;
  ScoreHooksTable().initPartbox = [] { ++readied; };
  FreeSymbolSetsForTesting();
  InitScoreFonts();
  // The hook table is shared by the whole program, so the saved copy goes back before the second
  // start-up, which then runs the Partbox's real one.
  ScoreHooksTable() = registered;
  EXPECT_EQ(readied, 1);
  InitScoreFonts();
  EXPECT_TRUE(PartboxInitialized());
  FreeSymbolSetsForTesting();
}

}  // namespace
}  // namespace orvandel::testing
