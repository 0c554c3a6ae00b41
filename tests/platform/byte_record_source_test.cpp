// Byte records written as text (the resource compiler's byterecord option):
// the bytes land at their offsets in a record of the given size, mistakes
// are refused with their line.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/byte_record.h"

namespace {

TEST(ByteRecordSource, BytesLandAtTheirOffsets) {
  std::string out, error;
  ASSERT_TRUE(rescomp::ByteRecordFromSource("# defaults\nsize 8\nat 1: 0a FF  # two\n\nat 6: 7f\n", out, error)) << error;
  EXPECT_EQ(out, std::string("\x00\x0A\xFF\x00\x00\x00\x7F\x00", 8));
}

TEST(ByteRecordSource, MistakesAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"at 0: 00\n", "line 1: bytes before the size"},
      {"size 4\nsize 4\n", "line 2: a second size"},
      {"size 0\n", "line 1: bad size"},
      {"size 4\nat 3: 00 01\n", "line 2: a byte past the record's size"},
      {"size 4\nat 1: 00\nat 0: 00 01\n", "line 3: byte 1 placed twice"},
      {"size 4\nat 0: 0g\n", "line 2: a byte is two hexadecimal digits"},
      {"size 4\nat 0: 001\n", "line 2: a byte is two hexadecimal digits"},
      {"size 4\nat x: 00\n", "line 2: bad offset"},
      {"size 4\nput 0: 00\n", "line 2: expected \"size N\" or \"at OFFSET: bytes\""},
      {"# nothing\n", "no size"},
  };
  for (const Case& c : cases) {
    std::string out = "kept", error;
    EXPECT_FALSE(rescomp::ByteRecordFromSource(c.source, out, error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
