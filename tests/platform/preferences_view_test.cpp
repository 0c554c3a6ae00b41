// The preferences view pinned to the byte layout of the preferences file.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/preferences.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;

// One row: the accessor name (setter Set<Field>), its offset and width in
// the image, and the value to write.
#define PREFERENCES_FIELD(Field, offset, width, value)                                              \
  ::orvandel::testing::FieldCase {                                                                  \
#Field, offset, width, value,                                                                     \
        [](::host::Addr32 a, int64_t v) {                                                             \
          PreferencesRef(host::HostPtr(a)).Set##Field(static_cast<decltype(PreferencesRef(nullptr).Field())>(v)); \
        },                                                                                            \
        [](::host::Addr32 a) -> int64_t { return PreferencesRef(host::HostPtr(a)).Field(); } \
  }

// Checks the preferences view against raw byte images: a value goes in through a setter and the
// bytes are examined, or bytes are planted and a getter reads them. The tests for option bits,
// keys, colours and the general reset examine the whole image, so a write that spills into a
// neighbouring byte fails just as one at the wrong offset does. Each test builds its own buffers
// and shares nothing with the others but the layout. The offsets are positions in the stored file,
// so moving one changes how existing files are read.
TEST(PreferencesViewTest, EveryNamedByteSitsAtItsOffset) {
  ExpectFieldLayout(
      {
          PREFERENCES_FIELD(Format, 324, 1, 0xC3),
          PREFERENCES_FIELD(OptionBits325, 325, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte326, 326, 1, 0xC3),
          PREFERENCES_FIELD(OptionWord328, 328, 2, 0xB2C3),
          PREFERENCES_FIELD(OptionWord332, 332, 2, 0xB2C3),
          PREFERENCES_FIELD(OptionBits337, 337, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte338, 338, 1, 0xC3),
          PREFERENCES_FIELD(SharedOptions, 339, 1, 0xC3),
          PREFERENCES_FIELD(DisplayOptions, 340, 1, 0xC3),
          PREFERENCES_FIELD(EngineOptions, 342, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte348, 348, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte349, 349, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte352, 352, 1, 0xC3),
          PREFERENCES_FIELD(OptionByte353, 353, 1, 0xC3),
          PREFERENCES_FIELD(TransportOptions, 354, 1, 0xC3),
          PREFERENCES_FIELD(OptionWord388, 388, 2, 0xB2C3),
          PREFERENCES_FIELD(OptionByte8740, 8740, 1, 0xC3),
          PREFERENCES_FIELD(Language, 8848, 1, -61),  // 0xC3, a signed byte
          PREFERENCES_FIELD(InterfaceLook, 8849, 1, 0xC3),
      },
      kPreferencesSize);
}

// Each option bit reads and writes its own bit of its byte and nothing else.
TEST(PreferencesViewTest, EveryOptionBitIsItsOwn) {
  struct Case {
    const char* name;
    bool (PreferencesRef::*get)() const;
    void (PreferencesRef::*set)(bool) const;  // null for a bit only the byte sets
    uint32_t offset;
    uint8_t mask;
  };
  const Case cases[] = {
      {"ExportNoSingleLaunch", &PreferencesRef::ExportNoSingleLaunch, &PreferencesRef::SetExportNoSingleLaunch, 325,
       0x01},
      {"NoCatchOnLocate", &PreferencesRef::NoCatchOnLocate, &PreferencesRef::SetNoCatchOnLocate, 325, 0x10},
      {"KeepTrashOnSave", &PreferencesRef::KeepTrashOnSave, &PreferencesRef::SetKeepTrashOnSave, 337, 0x08},
      {"ObjectsByGroup", &PreferencesRef::ObjectsByGroup, &PreferencesRef::SetObjectsByGroup, 337, 0x10},
      {"NoLastEditName", &PreferencesRef::NoLastEditName, &PreferencesRef::SetNoLastEditName, 337, 0x40},
      {"ObjectsIgnoreIcons", &PreferencesRef::ObjectsIgnoreIcons, &PreferencesRef::SetObjectsIgnoreIcons, 337, 0x80},
      {"UndoUnasked", &PreferencesRef::UndoUnasked, &PreferencesRef::SetUndoUnasked, 339, 0x01},
      {"ReleasePortsInBackground", &PreferencesRef::ReleasePortsInBackground,
       &PreferencesRef::SetReleasePortsInBackground, 339, 0x04},
      {"NotesOctaveHigher", &PreferencesRef::NotesOctaveHigher, &PreferencesRef::SetNotesOctaveHigher, 339, 0x08},
      {"NoCatchOnPlay", &PreferencesRef::NoCatchOnPlay, &PreferencesRef::SetNoCatchOnPlay, 339, 0x10},
      {"KeepRecordingOnTimeCodeStop", &PreferencesRef::KeepRecordingOnTimeCodeStop,
       &PreferencesRef::SetKeepRecordingOnTimeCodeStop, 339, 0x20},
      {"NoRestartAfterLoad", &PreferencesRef::NoRestartAfterLoad, &PreferencesRef::SetNoRestartAfterLoad, 339, 0x40},
      {"KeepShownSong", &PreferencesRef::KeepShownSong, &PreferencesRef::SetKeepShownSong, 339, 0x80},
      {"NarrowPositionLine", &PreferencesRef::NarrowPositionLine, &PreferencesRef::SetNarrowPositionLine, 340, 0x01},
      {"SkinsOff", &PreferencesRef::SkinsOff, &PreferencesRef::SetSkinsOff, 340, 0x08},
      {"DoubleRate", &PreferencesRef::DoubleRate, nullptr, 342, 0x01},
      {"ResetSendsMixerReset", &PreferencesRef::ResetSendsMixerReset, nullptr, 342, 0x04},
      {"PointerWhileRunning", &PreferencesRef::PointerWhileRunning, nullptr, 342, 0x08},
      {"ClockFollowingTimer", &PreferencesRef::ClockFollowingTimer, &PreferencesRef::SetClockFollowingTimer, 342, 0x80},
  };
  std::vector<uint8_t> image(kPreferencesSize);
  // The view works directly on the vector's storage, so the vector must not be resized while p is
  // in use; std::fill only rewrites it in place.
  const PreferencesRef p(image.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both backgrounds are needed. A getter that tests one bit too many, or a setter that assigns
    // the whole byte, can pass over zeros and is caught only over 0xFF, where the other bits are
    // set.
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
      std::fill(image.begin(), image.end(), fill);
      EXPECT_EQ((p.*c.get)(), fill != 0);
      // The XOR flips only the bit of this case. For mask 0x10, 0x00 becomes 0x10 and the getter
      // must say true, while 0xFF becomes 0xEF and it must say false.
      image[c.offset] = static_cast<uint8_t>(fill ^ c.mask);
      EXPECT_EQ((p.*c.get)(), fill == 0) << "the bit alone decides";
      // Rows with a null setter end here, because calling through a null member pointer is
      // undefined.
      if (!c.set) continue;
      // The flipped byte is put back, so that the change compared below comes from the setter
      // alone. It is asked for the opposite of the background, on over zeros and off over ones, so
      // it has to change something each time.
      std::fill(image.begin(), image.end(), fill);
      (p.*c.set)(fill == 0);
      std::vector<uint8_t> expected(kPreferencesSize, fill);
      expected[c.offset] = static_cast<uint8_t>(fill ^ c.mask);
      EXPECT_EQ(image, expected) << "only its bit changed";
    }
  }
}

TEST(PreferencesViewTest, KeyAssignmentsAndColoursSitInTheirTables) {
  std::vector<uint8_t> image(kPreferencesSize);
  const PreferencesRef p(image.data());
  struct KeyCase {
    int id;
    uint32_t at;
  };
  // The records lie six bytes apart from 438: id 7 starts at 438 + 7 * 6 = 480, and id 999 at
  // 6432, so that its last byte, 6437, ends the table.
  for (KeyCase c : {KeyCase{0, 438}, KeyCase{7, 480}, KeyCase{761, 5004}, KeyCase{999, 6432}}) {
    SCOPED_TRACE(c.id);
    std::fill(image.begin(), image.end(), 0);
    KeyAssignmentRef(p, c.id).Put(KeyAssignment{'z', kKeyModCtrl, {0x90, 60, 100}, kKeyFlagKeypad});
    std::vector<uint8_t> expected(kPreferencesSize);
    // The stored order, without padding: the key, its modifier, the three braced bytes, then the
    // flags.
    const uint8_t bytes[] = {'z', kKeyModCtrl, 0x90, 60, 100, kKeyFlagKeypad};
    std::copy(std::begin(bytes), std::end(bytes), expected.begin() + c.at);
    EXPECT_EQ(image, expected);
  }
  // Equal pointers show that the view hands out the image's own bytes and not a copy. The 6000
  // bytes are ids 0 to 999 at six bytes each.
  EXPECT_EQ(p.KeyAssignmentBytes().data(), image.data() + 438);
  EXPECT_EQ(p.KeyAssignmentBytes().size(), 6000u);
  // The ids just outside either end of the table are refused.
  EXPECT_FALSE(KeyAssignmentRef(p, -1).Valid());
  EXPECT_FALSE(KeyAssignmentRef(p, kKeyAssignmentCount).Valid());

  // Entries also take six bytes, from 7454: entry 37 is at 7454 + 222 = 7676, and 133 wraps to 5,
  // which is at 7454 + 30 = 7484.
  struct ColourCase {
    int entry;
    uint32_t at;
  };
  // The entry is taken modulo 128, as a colour word selects it.
  for (ColourCase c : {ColourCase{0, 7454}, ColourCase{37, 7676}, ColourCase{127, 8216}, ColourCase{128 + 5, 7484}}) {
    SCOPED_TRACE(c.entry);
    std::fill(image.begin(), image.end(), 0);
    ColourEntryRef(p, c.entry).Put(ColourTableEntry{0x0102, 0x0304, 0x0506});
    std::vector<uint8_t> expected(kPreferencesSize);
    // Each 16-bit value is stored low byte first, so 0x0102 becomes 02 01. All six bytes differ,
    // so swapped bytes or swapped fields would show.
    const uint8_t bytes[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
    std::copy(std::begin(bytes), std::end(bytes), expected.begin() + c.at);
    EXPECT_EQ(image, expected);
  }
}

// What a general reset clears: everything but the 6000 bytes of key
// assignments from 438.
TEST(PreferencesViewTest, TheGeneralSettingsAreAllButTheKeys) {
  std::vector<uint8_t> image(kPreferencesSize, 0x77);
  PreferencesRef(image.data()).ClearGeneralSettings();
  for (uint32_t i = 0; i < kPreferencesSize; ++i) {
    // The first byte after the keys is 438 + 6000 = 6438. ASSERT ends the test at the first wrong
    // byte, where EXPECT could report thousands.
    ASSERT_EQ(image[i], i >= 438 && i < 6438 ? 0x77 : 0) << i;
  }
  std::vector<uint8_t> source(kPreferencesSize);
  // Since 13 is odd, the pattern repeats only after 256 bytes, so a copy shifted by fewer bytes
  // than that would not match.
  for (uint32_t i = 0; i < kPreferencesSize; ++i) source[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> copy(kPreferencesSize, 0x11);
  PreferencesRef(copy.data()).CopyKeyAssignmentsFrom(source.data());
  for (uint32_t i = 0; i < kPreferencesSize; ++i) {
    ASSERT_EQ(copy[i], i >= 438 && i < 6438 ? source[i] : 0x11) << i;
  }
  // The last key byte is at 6437, so a length of 6438 is the smallest that holds the whole table.
  EXPECT_FALSE(PreferencesRef::HoldsKeyAssignments(6437));
  EXPECT_TRUE(PreferencesRef::HoldsKeyAssignments(6438));
}

// The form trees bind the byte the accessor names.
TEST(PreferencesViewTest, TheFormBindingsNameTheAccessorsBytes) {
  struct Case {
    PreferencesField field;
    void (PreferencesRef::*set)(uint8_t) const;
  };
  const Case cases[] = {
      {PreferencesField::kOptionBits325, &PreferencesRef::SetOptionBits325},
      {PreferencesField::kOptionBits337, &PreferencesRef::SetOptionBits337},
      {PreferencesField::kSharedOptions, &PreferencesRef::SetSharedOptions},
      {PreferencesField::kDisplayOptions, &PreferencesRef::SetDisplayOptions},
      {PreferencesField::kInterfaceLook, &PreferencesRef::SetInterfaceLook},
  };
  std::vector<uint8_t> image(kPreferencesSize);
  const PreferencesRef p(image.data());
  for (const Case& c : cases) {
    std::fill(image.begin(), image.end(), 0);
    (p.*c.set)(0x5C);
    // The setter writes the byte and FormOffset finds it, so the two must agree. The image was
    // cleared first, so 0x5C can only come from this setter.
    EXPECT_EQ(image[PreferencesRef::FormOffset(c.field)], 0x5C) << static_cast<int>(c.field);
  }
  // Language is a signed byte, unlike the uint8_t fields in the table, so it is tried on its own.
  p.SetLanguage(7);
  EXPECT_EQ(image[PreferencesRef::FormOffset(PreferencesField::kLanguage)], 7);
  EXPECT_EQ(PreferencesRef::FormOffset(PreferencesField::kLanguage), 8848u);
}

}  // namespace
}  // namespace orvandel
