// The named entries of a row's first data byte: controller names for
// control changes, nothing for other kinds without a drum map.
#include "editors/event_list/data_byte_names.h"

#include <gtest/gtest.h>

#include <cstring>

#include "forms/display_lists.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Checks which set of names belongs to an event's first data byte, and how one popup entry is
// built from its number and name.
class DataByteNamesTest : public EventSongFixture {};

TEST_F(DataByteNamesTest, WhichKindsAreNamed) {
  const int32_t n = NewSeqWith({{0x960000u | 0xB1, 0x0740}, {0x960000u | 0x90, 0x3C40}, {0x960000u | 0x80, 0x3C40},
                                {0x960000u | 0xE0, 0x0040}});
  struct Case {
    const char* what;
    int event;
    uint32_t object;
    DataByteNames names;
  };
  // The object word decides for the note kinds: 0x10000 turns a note from kNone to kDrumKey, while
  // pitch bend stays kNone with the same word.
  const Case cases[] = {
      {"a control change", 0, 0, DataByteNames::kController},
      {"a note without a drum map", 1, 0, DataByteNames::kNone},
      {"a note with a drum map", 1, 0x10000, DataByteNames::kDrumKey},
      {"a note-off with a drum map", 2, 0x10000, DataByteNames::kDrumKey},
      {"pitch bend", 3, 0x10000, DataByteNames::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DataByteNamesOf(EventAt(n, c.event), c.object), c.names);
  }
  // Event 0 itself gives kController, but an address two bytes into its cell is not the start of a
  // cell and gets kNone.
  EXPECT_EQ(DataByteNamesOf(EventAt(n, 0) + 2, 0), DataByteNames::kNone) << "off the cell grid";
}

TEST_F(DataByteNamesTest, EntriesAreShiftedAndNamed) {
  EXPECT_EQ(NamedDataByteEntry("  7", 7, DataByteNames::kNone, 0), "  7");
  // The number moves one character to the right and " =" follows, so "  7" takes six characters
  // before the name.
  const std::string volume = NamedDataByteEntry("  7", 7, DataByteNames::kController, 0);
  EXPECT_EQ(volume.substr(0, 6), "   7 =");
  EXPECT_EQ(volume.size(), 6u + kControllerNameWidth);
  // The name is compared at its full fixed width, so any padding is part of the entry.
  EXPECT_EQ(volume.substr(6), std::string(ControllerNameEntry(7), kControllerNameWidth));
  EXPECT_EQ(NamedDataByteEntry("200", 200, DataByteNames::kController, 0), " 200 = -") << "outside the table";
  EXPECT_LE(static_cast<int>(volume.size()), kNamedDataPopupWidth);
}

}  // namespace
}  // namespace orvandel::testing
