// The names the score shows for instrument objects: the object's display
// name, its program name when it has none of its own, and nothing for an
// object that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/patch_names.h"
#include "engine/windows/environment_object_lists.h"
#include "host/mem/bytes.h"
#include "score/layout/staff_names.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Where a type-18 device keeps its entry name length (the record's view
// reads it, the fixture writes it).
constexpr uint32_t kEntryNameLengthAt = Type18PartRef::kBytesThroughEntryNameLength - 1;

class StaffNamesTest : public EventSongFixture {
 protected:
  // An object of `type` at `number` named `name` with a program word.
  int32_t Object(int type, int32_t number, const char* name, uint16_t program) {
    const Ptr32 slot = AllocEnvironmentObject(type, -1, number, 0);
    EXPECT_NE(slot, 0u);
    const Ptr32 object = host::Load32(slot);
    EnvObjectRef(object).SetName(' ', name);
    InstrumentPartRef(object).SetProgram(program);
    return number;
  }
  static std::string ProgramOf(int32_t number) {
    const ProgramName p = GetProgramName(number);
    return std::string(p.text, strnlen(p.text, sizeof p.text));
  }
};

TEST_F(StaffNamesTest, OwnNameProgramNameOrNothing) {
  struct Case {
    const char* what;
    int type;
    const char* name;
    uint16_t program;
    bool programName;  // expect the program's name
  };
  const Case cases[] = {
      {"a named instrument", 0, "Flute", 73, false},
      {"an unnamed instrument with a program", 0, "", 40, true},
      {"an instrument named *", 0, "*", 41, true},
      {"type 5 named *", 5, "*", 42, true},
      {"an unnamed instrument without a program", 0, "", 0x8000 | 40, false},
      {"another type named *", 3, "*", 40, false},
  };
  int32_t number = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One object, replaced in place case by case.
    const int32_t n = Object(c.type, number, c.name, c.program);
    const std::string shown = StaffNameText(n);
    if (c.programName) {
      EXPECT_EQ(shown, ProgramOf(n));
      EXPECT_EQ(shown.size(), static_cast<size_t>(kPatchNameLength));
    } else {
      // Its display name without the mark character.
      const char* display = ObjectDisplayName(GetEnvObject(n));
      EXPECT_EQ(shown, std::string(display[0] ? display + 1 : ""));
    }
  }
  Object(0, 64, "Flute", 73);
  EXPECT_EQ(StaffNameText(64), "Flute");
  EXPECT_EQ(StaffNameText(0), "");
  EXPECT_EQ(StaffNameText(-3), "");
  EXPECT_EQ(StaffNameText(0x12345), "");
  std::string device;
  EXPECT_FALSE(DeviceProgramName(64, &device)) << "an instrument without a cable reaches no device";
}

// An object that reaches a device with its own program-name list shows
// that list's name, cut at the device's entry name length (31 at most),
// whatever its own name; two cables on is still found, three are not.
TEST_F(StaffNamesTest, DeviceProgramNamesCutAtTheDevicesLength) {
  const std::string full = DefaultInstrumentName(0, 0, 0);
  ASSERT_GT(full.size(), 4u);
  // A device record long enough for its entry name length.
  ASSERT_NE(AllocEnvironmentObject(18, -1, 100, 128), 0u);
  ASSERT_NE(AllocEnvironmentObject(0, 100, 96, 0), 0u);  // cabled to the device
  ASSERT_NE(AllocEnvironmentObject(0, 96, 92, 0), 0u);   // two cables away
  ASSERT_NE(AllocEnvironmentObject(0, 92, 88, 0), 0u);   // three: not found
  EnvObjectRef(GetEnvObject(96)).SetName(' ', "Own Name");
  struct Case {
    uint8_t length;
    size_t shown;
  };
  const Case cases[] = {{4, 4}, {0, 0}, {200, std::min<size_t>(full.size(), kStaffDeviceNameLength)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.length));
    // Found again: making the later objects may have moved the record.
    const Ptr32 device = GetEnvObject(100);
    host::Store8(device, kEntryNameLengthAt, c.length);
    ASSERT_EQ(Type18PartRef(device).EntryNameLength(), c.length);
    std::string name;
    ASSERT_TRUE(DeviceProgramName(96, &name));
    EXPECT_EQ(name, full.substr(0, c.shown));
    EXPECT_EQ(StaffNameText(96), full.substr(0, c.shown));
    ASSERT_TRUE(DeviceProgramName(92, &name));
    EXPECT_EQ(name, full.substr(0, c.shown));
  }
  std::string name = "untouched";
  EXPECT_FALSE(DeviceProgramName(88, &name));
  EXPECT_EQ(name, "untouched");
  // A device whose record ends before its length byte names nothing (the
  // byte there belongs to whatever follows it).
  ASSERT_NE(AllocEnvironmentObject(18, -1, 104, 0), 0u);
  ASSERT_LT(EnvObjectRef(GetEnvObject(104)).Size(), Type18PartRef::kBytesThroughEntryNameLength);
  ASSERT_NE(AllocEnvironmentObject(0, 104, 108, 0), 0u);
  EnvObjectRef(GetEnvObject(108)).SetName(' ', "Short");
  EXPECT_FALSE(DeviceProgramName(108, &name));
  EXPECT_EQ(StaffNameText(108), "Short");
  EXPECT_EQ(name, "untouched");
  EXPECT_FALSE(DeviceProgramName(0, &name));
  EXPECT_FALSE(DeviceProgramName(0x12345, &name));
}

}  // namespace
}  // namespace orvandel::testing
