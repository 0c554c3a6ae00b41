// The preferences file: reading (new name, old name, short and long files),
// the upgrade ladder, the default colour table, the reset levels, the key
// conversion of old images and the replacing write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/colour_table.h"
#include "platform/handle_memory.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands.h"
#include "platform/preferences.h"
#include "platform/preferences_file.h"
#include "platform/text_tables.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

// The alerts shown and the answers waiting for them are kept outside the fixture because the
// observer is a plain function and has no test object to reach.
std::vector<std::string> prefsAlerts;
std::deque<int> prefsAnswers;
// Notes the alert and answers it without a user. Queued answers are used up in order; with none
// left the default button is taken, so a test need queue only the answers it cares about.
int RecordPrefsAlert(int defaultButton, const std::string& text) {
  prefsAlerts.push_back(text);
  if (prefsAnswers.empty()) return defaultButton;
  int a = prefsAnswers.front();
  prefsAnswers.pop_front();
  return a;
}

using Bytes = std::vector<uint8_t>;

// Gives each test its own empty home folder and a cleared preferences record. The record, the
// changed flag, the file state and the text tables are shared by the program, so they are reset
// both before and after a test.
class PreferencesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvandel-prefs-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
    // folder name from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // Copied into a string before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    InitMemory();
    ClearPreferencesRecord();
    ClearPreferencesChanged();
    ResetPreferencesFileForTesting();
    ResetTextTablesForTesting();
    prefsAlerts.clear();
    prefsAnswers.clear();
    SetAlertObserver(RecordPrefsAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ClearPreferencesRecord();
    ClearPreferencesChanged();
    ResetPreferencesFileForTesting();
    ResetTextTablesForTesting();
    // A variable that was not set before is removed again instead of being left empty, as the two
    // can mean different things to a reader.
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    // The error code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  std::string PathOf(const std::string& name) const { return home_ + "/" + name; }
  void WriteFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened reads as empty, so tests that need its content check the size
  // before they index into it.
  Bytes ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Returns a copy, so a test can hold it against the record after further changes.
  static Bytes Record() {
    auto r = PreferencesRecord();
    return Bytes(r.begin(), r.end());
  }
  // An image of the given format whose bytes follow a pattern, with the
  // program's colour table marker so the table is kept.
  static Bytes PatternImage(uint8_t format, size_t size = kPreferencesSize) {
    Bytes image(kPreferencesSize);
    // Seven is odd, so any 256 bytes in a row hold every value once, and a shifted or wrongly
    // sized copy shows up. Byte 349 becomes 142; being non-zero, it keeps the upgrade from filling
    // in fresh values.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    PreferencesRef view(image.data());
    view.SetFormat(format);
    ColourEntryRef(view, 0).Put(ColourTableEntry{0xFFFE, 0xFFFE, 0xFFFE});
    // Cut or lengthened only after the format and the marker are set, since the view needs an
    // image of full size. The pattern then goes on past the end of the record.
    image.resize(size, 0);
    for (size_t i = kPreferencesSize; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    return image;
  }

  std::string home_;
  std::optional<std::string> oldHome_;
};

TEST_F(PreferencesFileTest, NoFileGivesTheFreshValuesAndTheDefaultKeys) {
  // Loading and upgrading belong together: the load fills the record and the upgrade brings it to
  // format 13 and supplies the defaults.
  LoadPreferences();
  UpgradePreferences();
  EXPECT_TRUE(prefsAlerts.empty());
  EXPECT_EQ(Preferences().Format(), 13);
  // With no file the loaded version is 9, the same answer the ladder test gets for any format
  // below 9.
  EXPECT_EQ(LoadedPreferencesVersion(), 9);
  EXPECT_EQ(Preferences().OptionByte326(), 1);
  EXPECT_EQ(Preferences().OptionWord328(), 1);
  EXPECT_EQ(Preferences().OptionWord332(), 1);
  EXPECT_EQ(Preferences().OptionByte338(), 1);
  EXPECT_EQ(Preferences().OptionBits337(), 0x90);
  EXPECT_EQ(Preferences().EngineOptions(), 0x80);
  EXPECT_EQ(Preferences().OptionByte8740(), 1);
  EXPECT_EQ(Preferences().OptionByte349(), 255);
  EXPECT_EQ(Preferences().OptionByte353(), 255);
  EXPECT_EQ(ColourEntryRef(0).Get(), (ColourTableEntry{0xFFFE, 0xFFFE, 0xFFFE}));
  // The default keys: Play on '0', Rewind on Ctrl+Left, Fast Rewind on
  // Ctrl+Shift+Left.
  EXPECT_EQ(KeyAssignmentRef(3).Get(), (KeyAssignment{'0', 0, {}, 0}));
  EXPECT_EQ(KeyAssignmentRef(10).Get(), (KeyAssignment{0x25, kKeyModCtrl, {}, 0x05}));
  EXPECT_EQ(KeyAssignmentRef(12).Get(), (KeyAssignment{0x25, kKeyModCtrl | kKeyModShift, {}, 0x05}));
  EXPECT_EQ(KeyAssignmentRef(760).Get(), (KeyAssignment{'q', kKeyModCtrl, {}, 0}));
  // Nothing changed them: the end of a first run writes no file.
  EXPECT_FALSE(PreferencesChanged());
  // Zero means no error, not that a file was written: without the changed flag the call does
  // nothing.
  EXPECT_EQ(WritePreferences(), 0);
  EXPECT_FALSE(fs::exists(PathOf("Varno32.prf")));
  // A change is written, with the defaults around it.
  PreferencesRecord()[100] = 0x42;  // an option field of the preferences forms
  // Writing into the record does not raise the flag, so whoever changes a byte must do it, or the
  // change is not saved.
  SetPreferencesChanged();
  EXPECT_EQ(WritePreferences(), 0);
  Bytes written = ReadFile("Varno32.prf");
  ASSERT_EQ(written.size(), kPreferencesSize);
  EXPECT_EQ(PreferencesRef(written.data()).Format(), 13);
  EXPECT_EQ(written[100], 0x42);
}

TEST_F(PreferencesFileTest, TheOldNameAloneIsReadAndSavedUnderTheNewName) {
  // Already at format 13 and with its own colour table, so the upgrade has nothing to alter and
  // the bytes can be compared exactly.
  Bytes image = PatternImage(13);
  WriteFile(kOldPreferencesName, image);
  LoadPreferences();
  EXPECT_EQ(Record(), image);
  EXPECT_EQ(PreferencesFileName(), "Varno32.prf");
  UpgradePreferences();
  EXPECT_EQ(Record(), image);
  // The write goes ahead though the test never raises the changed flag: reading from the old name
  // is enough to have the file saved under the new one.
  EXPECT_EQ(WritePreferences(), 0);
  EXPECT_EQ(ReadFile("Varno32.prf"), image);
  EXPECT_FALSE(PreferencesChanged());
  EXPECT_FALSE(fs::exists(PathOf("Varno32.prf.new")));
}

TEST_F(PreferencesFileTest, TheNewNameWinsOverTheOldOne) {
  Bytes newer = PatternImage(13);
  // Filled with one plain value, so that a single byte taken from the wrong file would show.
  Bytes older(kPreferencesSize, 0x11);
  WriteFile("Varno32.prf", newer);
  WriteFile(kOldPreferencesName, older);
  LoadPreferences();
  UpgradePreferences();
  EXPECT_EQ(Record(), newer);
  // A current image read under the new name has nothing to write.
  EXPECT_FALSE(PreferencesChanged());
}

TEST_F(PreferencesFileTest, ShorterAndLongerFilesFillTheRecordFromTheStart) {
  struct Case {
    size_t size;
  };
  for (Case c : {Case{1}, Case{330}, Case{kPreferencesSize - 1}, Case{kPreferencesSize}, Case{kPreferencesSize + 4000}}) {
    SCOPED_TRACE(c.size);
    auto record = PreferencesRecord();
    // Marks the record beforehand. Bytes past the end of a short file must still hold 0xA5, which
    // shows that the read neither clears nor overruns them.
    std::fill(record.begin(), record.end(), 0xA5);
    Bytes file = PatternImage(13, c.size);
    WriteFile("Varno32.prf", file);
    // A file shorter or longer than the record is no error; what goes beyond the record is
    // dropped.
    EXPECT_EQ(ReadPreferencesFile("Varno32.prf"), 0);
    Bytes after = Record();
    size_t read = std::min<size_t>(c.size, kPreferencesSize);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(read), after.begin()));
    EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(read), after.end(),
                            [](uint8_t b) { return b == 0xA5; }));
  }
}

TEST_F(PreferencesFileTest, AMissingFileAnswersFileNotFoundSilently) {
  // The code is left to the caller and no alert appears, so a first run without a file starts
  // quietly.
  EXPECT_EQ(ReadPreferencesFile("none.prf"), 2);
  EXPECT_TRUE(prefsAlerts.empty());
}

TEST_F(PreferencesFileTest, TheVersionLadderRaisesOldImagesToThirteen) {
  struct Case {
    uint8_t format;
    uint8_t byte337, byte342, byte8740;
    int loaded;
  };
  // Bytes 337 and 342 start as 0x01 and 0x02, byte 8740 as 0.
  const Case cases[] = {
      {12, 0x01, 0x02, 0, 12}, {9, 0x01, 0x02, 0, 9}, {8, 0x01, 0x02, 0, 9},
      {7, 0x01, 0x82, 1, 9},   {6, 0x91, 0x82, 1, 9}, {1, 0x91, 0x82, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    ClearPreferencesRecord();
    Preferences().SetFormat(c.format);
    Preferences().SetOptionBits337(0x01);
    Preferences().SetEngineOptions(0x02);
    Preferences().SetOptionWord388(0x1234);
    // Byte 349 and key record 7 are filled so that the rules for an empty one stay out of the way
    // and only the format steps act.
    Preferences().SetOptionByte349(7);
    KeyAssignmentRef(7).Put(KeyAssignment{'r', 0, {}, 0});
    UpgradePreferences();
    EXPECT_EQ(Preferences().Format(), 13);
    EXPECT_EQ(Preferences().OptionBits337(), c.byte337);
    EXPECT_EQ(Preferences().EngineOptions(), c.byte342);
    EXPECT_EQ(Preferences().OptionByte8740(), c.byte8740);
    EXPECT_EQ(LoadedPreferencesVersion(), c.loaded);
    // Word 388 is cleared for formats below 4, which among these cases is format 1 alone.
    EXPECT_EQ(Preferences().OptionWord388(), c.format < 4 ? 0 : 0x1234);
    // Byte 349 set: 348, 352 and 353 stay.
    EXPECT_EQ(Preferences().OptionByte349(), 7);
  }
}

TEST_F(PreferencesFileTest, AnEmptyRecordSevenTakesSlotZero) {
  Preferences().SetFormat(13);
  // Record 7 is empty because SetUp cleared the whole record. The three middle bytes and the flag
  // are set to show that slot 0 is copied complete, not just its key.
  KeyAssignmentRef(0).Put(KeyAssignment{'*', 0, {1, 2, 3}, kKeyFlagKeypad});
  UpgradePreferences();
  EXPECT_EQ(KeyAssignmentRef(7).Get(), (KeyAssignment{'*', 0, {1, 2, 3}, kKeyFlagKeypad}));
}

TEST_F(PreferencesFileTest, TheDefaultColourTableFollowsTheWheelAndItsTints) {
  BuildDefaultColourTable();
  struct Case {
    int entry;
    ColourTableEntry colour;
  };
  // The wheel moves one channel by 16383 per entry: blue rises to 65532 at entry 5, then red falls
  // to 49152 at entry 6 and to 3 at entry 9. The tints lie 24, 48 and 72 entries further on. For a
  // channel of 49152 they give 43690 + a third = 60074, 28671 + a fifth = 38501, and two fifths =
  // 19660.
  const Case cases[] = {
      {0, {0xFFFE, 0xFFFE, 0xFFFE}},  {1, {65535, 0, 0}},          {2, {65535, 0, 16383}},
      {3, {65535, 0, 32766}},         {4, {65535, 0, 49149}},      {5, {65535, 0, 65532}},
      {6, {49152, 0, 65535}},         {9, {3, 0, 65535}},          {13, {3, 65532, 65535}},
      {17, {3, 65535, 3}},            {21, {65535, 65535, 3}},
      // entry 1's light and pale tints and its dark shade
      {25, {65535, 43690, 43690}},    {49, {41778, 28671, 28671}}, {73, {26214, 0, 0}},
      // entry 6 (49152, 0, 65535)
      {30, {60074, 43690, 65535}},    {54, {38501, 28671, 41778}}, {78, {19660, 0, 26214}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourEntryRef(c.entry).Get(), c.colour) << c.entry;
}

TEST_F(PreferencesFileTest, TheColourTableIsBuiltOnlyWhenItIsNotTheProgramsOwn) {
  struct Case {
    const char* what;
    bool marker;
    bool entry100;
    bool rebuilt;
  };
  // The table is kept only if both signs agree: the marker in entry 0 and some colour above entry
  // 36. The marker alone is not enough, as the second case shows.
  const Case cases[] = {
      {"no marker", false, true, true},
      {"marker, entries 37-127 all zero", true, false, true},
      {"marker and a colour above 36", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPreferencesRecord();
    Preferences().SetFormat(13);
    Preferences().SetOptionByte349(1);
    if (c.marker) ColourEntryRef(0).Put(ColourTableEntry{0xFFFE, 0xFFFE, 0xFFFE});
    // A colour the default table does not have at this place, so entry 1 tells whether the table
    // was rebuilt.
    ColourEntryRef(1).Put(ColourTableEntry{1, 2, 3});
    if (c.entry100) ColourEntryRef(100).Put(ColourTableEntry{4, 5, 6});
    UpgradePreferences();
    // One check for both outcomes: whether entry 1 is the default red must equal whether a rebuild
    // is expected.
    EXPECT_EQ(ColourEntryRef(1).Get() == (ColourTableEntry{65535, 0, 0}), c.rebuilt);
    EXPECT_EQ(ColourEntryRef(0).Red(), 0xFFFE);
    // Entries 97-127 are never touched by the build.
    EXPECT_EQ(ColourEntryRef(100).Get(), c.entry100 ? (ColourTableEntry{4, 5, 6}) : ColourTableEntry{});
  }
}

TEST_F(PreferencesFileTest, ResetGeneralKeepsEveryKeyAndResetKeysBringsTheDefaults) {
  // A loaded image with settings everywhere and keys of its own.
  Bytes image = PatternImage(13);
  std::copy(image.begin(), image.end(), PreferencesRecord().begin());
  const auto imageKeys = PreferencesRef(image.data()).KeyAssignmentBytes();
  // The keys are copied out before the reset, as they are the one part that must come through it
  // unchanged.
  Bytes keys(imageKeys.begin(), imageKeys.end());

  // The answer must be queued before the call, because the alert is answered while
  // ResetPreferences runs. Cancel leaves the record as it was, byte for byte.
  prefsAnswers.push_back(1);  // Cancel
  ResetPreferences(0);
  EXPECT_EQ(Record(), image);
  ASSERT_EQ(prefsAlerts.size(), 1u);
  EXPECT_EQ(prefsAlerts[0], kResetGeneralAlert);

  prefsAnswers.push_back(2);  // Init
  ResetPreferences(0);
  Bytes after = Record();
  // Level 0 resets the options and colours but leaves the whole key area, even though the pattern
  // in it makes no sensible keys.
  EXPECT_TRUE(std::equal(keys.begin(), keys.end(), PreferencesRef(after.data()).KeyAssignmentBytes().begin()));
  EXPECT_EQ(Preferences().Format(), 13);
  EXPECT_EQ(Preferences().OptionByte326(), 1);
  EXPECT_EQ(Preferences().Language(), 0);
  EXPECT_EQ(ColourEntryRef(1).Get(), (ColourTableEntry{65535, 0, 0}));
  EXPECT_TRUE(PreferencesChanged());

  int refreshes = RefreshMenuTextsCount();
  KeyAssignmentRef(3).Put(KeyAssignment{'p', kKeyModAlt, {}, kKeyFlagKeypad});
  // Level 1 is the counterpart: the keys go back to the defaults and the general settings stay.
  // The menu texts are refreshed exactly once.
  ResetPreferences(1);
  EXPECT_EQ(KeyAssignmentRef(3).Get(), (KeyAssignment{'0', 0, {}, 0}));
  EXPECT_EQ(RefreshMenuTextsCount(), refreshes + 1);
  // The general settings stay.
  EXPECT_EQ(Preferences().OptionByte326(), 1);
}

TEST_F(PreferencesFileTest, OldImagesGetTheirKeysConverted) {
  struct Case {
    KeyAssignment before;
    KeyAssignment after;
  };
  // In old images bit 0x01 is Shift and 0x08 is Ctrl, so 0x09 becomes both of the present bits. A
  // record without a key is skipped whole, so its modifier 0x01 is not moved either.
  const Case cases[] = {
      // old Shift bit 0 moves to 0x04; a letter key becomes its lower-case character
      {{'A', 0x01, {}, 0x01}, {'a', kKeyModShift, {}, 0}},
      {{'7', 0x08, {}, 0}, {'7', kKeyModCtrl, {}, 0}},
      // a key without character stays a virtual key
      {{0x25, 0x09, {}, 0}, {0x25, kKeyModShift | kKeyModCtrl, {}, kKeyFlagVirtual}},
      // no key: untouched
      {{0, 0x01, {9, 9, 9}, 0x04}, {0, 0x01, {9, 9, 9}, 0x04}},
  };
  Bytes image(kPreferencesSize);
  PreferencesRef view(image.data());
  view.SetFormat(8);
  for (size_t i = 0; i < std::size(cases); ++i) KeyAssignmentRef(view, static_cast<int>(100 + i)).Put(cases[i].before);
  WriteFile("Varno32.prf", image);
  // The conversion is part of the read and depends on the format in the file. It has to happen
  // there because the upgrade afterwards raises the format to 13 and the old meaning of the bits
  // could no longer be told.
  ASSERT_EQ(ReadPreferencesFile("Varno32.prf"), 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(KeyAssignmentRef(static_cast<int>(100 + i)).Get(), cases[i].after) << i;
  }
  // Format 9 and above are taken as they are.
  view.SetFormat(9);
  WriteFile("Varno32.prf", image);
  ASSERT_EQ(ReadPreferencesFile("Varno32.prf"), 0);
  // The same bytes under format 9 come through unchanged; converting them a second time would turn
  // good modifiers into wrong ones.
  EXPECT_EQ(KeyAssignmentRef(100).Get(), cases[0].before);
}

TEST_F(PreferencesFileTest, NothingIsWrittenUnlessChanged) {
  EXPECT_EQ(WritePreferences(), 0);
  EXPECT_FALSE(fs::exists(PathOf("Varno32.prf")));
}

TEST_F(PreferencesFileTest, AFailedWriteKeepsTheOldFile) {
  Bytes old = PatternImage(13);
  WriteFile("Varno32.prf", old);
  LoadPreferences();
  PreferencesRecord()[100] = 0x42;  // an option field of the preferences forms
  SetPreferencesChanged();
  // The temporary file cannot be made: every name it may take is a folder.
  for (int n = 0; n < 100; ++n) fs::create_directories(PathOf("Varno32.prf.~save" + std::to_string(n) + "/inside"));
  EXPECT_NE(WritePreferences(), 0);
  EXPECT_EQ(ReadFile("Varno32.prf"), old);
  EXPECT_EQ(prefsAlerts.size(), 1u);
  // The flag must outlast the failure, or the next attempt would find nothing to do and the change
  // would be lost.
  EXPECT_TRUE(PreferencesChanged());
  // Once the way is free the write goes through.
  for (int n = 0; n < 100; ++n) fs::remove_all(PathOf("Varno32.prf.~save" + std::to_string(n)));
  prefsAlerts.clear();
  EXPECT_EQ(WritePreferences(), 0);
  Bytes written = ReadFile("Varno32.prf");
  ASSERT_EQ(written.size(), kPreferencesSize);
  EXPECT_EQ(written[100], 0x42);
  EXPECT_TRUE(prefsAlerts.empty());
}

TEST_F(PreferencesFileTest, GarbageLoadsIntoAUsableRecord) {
  // Every byte value in the key, colour and option areas: the upgrade and
  // the key dispatch read them without going outside their tables.
  for (int fill : {0x00, 0xFF, 0x80, 0x13}) {
    SCOPED_TRACE(fill);
    Bytes image(kPreferencesSize);
    // As 31 is odd, every run of 256 bytes holds all values, and the exclusive or with fill only
    // changes where each one falls. The four fills thus put different values into the same field.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(fill ^ (i * 31));
    WriteFile("Varno32.prf", image);
    ClearPreferencesRecord();
    LoadPreferences();
    UpgradePreferences();
    // Not an exact 13: a format above it, which such bytes can contain, is not lowered.
    EXPECT_GE(Preferences().Format(), 13);
    // The results do not matter here. The calls are made to see that odd key codes, flags and
    // colour words do not lead outside the tables.
    for (int id = 1; id < kKeyAssignmentCount; id += 37) (void)KeyName(KeyAssignmentRef(id).Get());
    for (int word = 0; word < 0x10000; word += 0x100) (void)ColourOfEntry(ColourEntryOfWord(static_cast<uint16_t>(word)));
  }
}

// The arguments are the bytes, the value and the count. The mismatch is tried as the last byte and
// in the middle, and a count of zero is true for whatever value is asked.
TEST(AllBytesEqualTest, ComparesEveryByte) {
  const uint8_t bytes[] = {0, 0, 0, 1, 0};
  EXPECT_TRUE(AllBytesEqual(bytes, 0, 3));
  EXPECT_FALSE(AllBytesEqual(bytes, 0, 4));
  EXPECT_FALSE(AllBytesEqual(bytes + 1, 0, 4));
  EXPECT_TRUE(AllBytesEqual(bytes + 3, 1, 1));
  EXPECT_TRUE(AllBytesEqual(bytes, 7, 0));
}

}  // namespace
}  // namespace orvandel
