// Object creation writes the common part of the record at its offsets.
#include <gtest/gtest.h>

#include <string>

#include "host/mem/bytes.h"
#include "song/environment_objects.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Creates one environment object for each row of a small table and reads the new record back by
// raw byte offset, so the layout itself is checked and not just the accessors.
// AllocEnvironmentObject returns the address of a slot, and the record's address is loaded from
// that slot before any field is read.
class EnvironmentObjectsTest : public testing::SongFixture {};

// Rows of the type table: record size, icon, geometry and name.
struct TypeCase {
  int type;
  uint16_t size;
  int16_t icon;
  int16_t x, y, w, h;
  std::string name;
};

TEST_F(EnvironmentObjectsTest, CreationWritesTheTypeRowIntoTheCommonPart) {
  const TypeCase cases[] = {
      {0, 132, 2, 7, 10, 25, 16, " (Instrument) "},
      {1, 74, 0, 7, 10, 1, 1, " No Output"},
      {9, 140, 312, 90, 10, 25, 16, " (MIDI Click) "},
      {13, 82, 323, 40, 10, 25, 16, " (Physical Input) "},
      {21, 126, 322, 7, 10, 25, 16, " Waveplayer"},
  };
  // Stepping by 4 gives the five objects the numbers 64, 68, 72, 76 and 80, so no two rows share
  // one.
  int32_t number = 64;
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    Ptr32 slot = AllocEnvironmentObject(c.type, -1, number, 0);
    ASSERT_NE(slot, 0u);
    Ptr32 object = host::Load32(slot);
    ASSERT_TRUE(InSongBlock(song, object, c.size));
    EXPECT_EQ(host::Load16(object, 0), c.size);
    EXPECT_EQ(host::Load8(object, 3), c.type);
    EXPECT_EQ(host::LoadS16(object, 4), c.x);
    EXPECT_EQ(host::LoadS16(object, 6), c.y);
    EXPECT_EQ(host::LoadS16(object, 8), c.w);
    EXPECT_EQ(host::LoadS16(object, 10), c.h);
    EXPECT_EQ(host::LoadS16(object, 12), 5) << "the default layer";
    EXPECT_EQ(host::LoadS16(object, 18), -1);
    EXPECT_EQ(host::Load16(object, 20), c.size) << "the fixed-part size";
    std::string name(reinterpret_cast<const char*>(host::HostPtr(object + 22)), c.name.size());
    EXPECT_EQ(name, c.name);
    // The name field runs from offset 22 to 53. " Waveplayer" has 11 characters, so the bytes from
    // 33 on must be zero.
    for (uint32_t k = 22 + static_cast<uint32_t>(c.name.size()); k < 54; ++k)
      EXPECT_EQ(host::Load8(object, k), 0) << "name byte " << k;
    EXPECT_EQ(host::LoadS16(object, 54), c.icon);
    EXPECT_EQ(host::Load8(object, 60), 0) << "no icon of the table is negative";
    number += 4;
  }
}

}  // namespace
}  // namespace orvandel
