// Cursor numbers, the built-in cursor records and the busy cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "host/gdi/cursor.h"
#include "host/gdi/icon.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/cursors.h"
#include "platform/tick_clock.h"

namespace orvandel {
namespace {

// Shape, cache and busy state are global, so they are reset on both sides of a test. The virtual
// clock moves only when Ticks advances it, which makes the tick limits exact.
class Cursors : public ::testing::Test {
 protected:
  void SetUp() override {
    host::UseVirtualClock();
    ResetCursorsForTesting();
  }
  void TearDown() override { ResetCursorsForTesting(); }
  // Milliseconds times 1000 gives the clock's microseconds; the int64_t comes first so that the
  // product is not computed in int.
  static void Ticks(int ticks) { host::AdvanceVirtualClock(int64_t{ticks} * kMsPerUiTick * 1000); }
};

// Small numbers and the system's own, such as 32512, both lead to shared system cursors. 21, 39
// and 32644 give the same one, so the number is checked as well as the handle.
TEST_F(Cursors, SystemNumbersGiveTheSystemCursors) {
  struct Case {
    uint32_t number;
    const char* system;
  };
  const Case cases[] = {
      {0, host::IDC_ARROW},       {7, host::IDC_SIZEALL},    {8, host::IDC_IBEAM},
      {15, host::IDC_CROSS},      {20, host::IDC_SIZENS},    {21, host::IDC_SIZEWE},
      {39, host::IDC_SIZEWE},     {32512, host::IDC_ARROW},  {32514, host::IDC_WAIT},
      {32515, host::IDC_CROSS},   {32644, host::IDC_SIZEWE}, {32646, host::IDC_SIZEALL},
  };
  for (const Case& c : cases) {
    SetCursorShape(c.number);
    EXPECT_EQ(host::GetCursor(), host::LoadCursor(0, c.system)) << c.number;
    EXPECT_EQ(CurrentCursorShape(), c.number);
  }
  EXPECT_EQ(BuiltInCursorsMade(), 0) << "system numbers make no cursor of their own";
}

TEST_F(Cursors, BuiltInCursorsAreMadeOnceAndCached) {
  SetCursorShape(18);
  host::HCURSOR first = host::GetCursor();
  // Setting the arrow leaves the cached cursor alive, so the open hand gets the same handle back
  // and the count stays at 1.
  ArrowCursor();
  OpenHandCursor();
  EXPECT_EQ(host::GetCursor(), first);
  EXPECT_EQ(BuiltInCursorsMade(), 1);
  PointingHandCursor();
  EXPECT_NE(host::GetCursor(), first);
  EXPECT_EQ(BuiltInCursorsMade(), 2);
  FreeCachedCursors();
  host::ICONINFO info{};
  // GetIconInfo fails on a destroyed handle, which makes it the test for whether a cursor still
  // exists.
  EXPECT_FALSE(host::GetIconInfo(first, &info)) << "freed at the end of the program";
}

TEST_F(Cursors, BuiltInRecordsCarryTheirHotSpots) {
  struct Case {
    int entry, x, y;
  };
  const Case cases[] = {{1, 2, 2},  {2, 2, 2},  {3, 2, 2},  {12, 2, 2},  {14, 5, 2},  {17, 2, 2},  {18, 7, 1},
                        {19, 7, 1}, {22, 1, 1}, {23, 9, 8}, {24, 5, 9},  {25, 9, 8},  {27, 0, 0},  {28, 1, 1},
                        {29, 4, 4}, {30, 0, 0}, {31, 8, 7}, {32, 1, 3},  {33, 8, 7},  {35, 15, 6}, {36, 0, 6},
                        {40, 1, 3}, {41, 1, 1}, {42, 2, 2}, {4, 0, 0},   {9, 0, 0},   {13, 0, 0},  {16, 0, 0},
                        {26, 0, 0}};
  for (const Case& c : cases) {
    const uint8_t* record = BuiltInCursorRecord(c.entry);
    ASSERT_NE(record, nullptr) << c.entry;
    EXPECT_EQ(host::LoadS16(record), c.x) << c.entry;
    EXPECT_EQ(host::LoadS16(record + 2), c.y) << c.entry;
    bool drawn = false;
    // A byte other than 0xFF in the first plane has at least one opaque pixel, so a fully
    // transparent record fails.
    for (size_t i = 0; i < 128; ++i) drawn |= record[4 + i] != 0xFF;
    EXPECT_TRUE(drawn) << "entry " << c.entry << " has a picture";
  }
  const uint8_t* empty = BuiltInCursorRecord(5);
  ASSERT_NE(empty, nullptr);
  // Numbers without a picture share one record, compared here by address. The null ones below are
  // the small numbers that SystemNumbersGiveTheSystemCursors maps to system cursors.
  for (int entry : {6, 10, 11, 34, 37, 38, 43}) EXPECT_EQ(BuiltInCursorRecord(entry), empty) << entry;
  for (int entry : {0, 7, 8, 15, 20, 21, 39}) EXPECT_EQ(BuiltInCursorRecord(entry), nullptr) << entry;
}

// Hot spots are signed 16-bit words, low byte first: 0xFE, 0xFF reads as 0xFFFE, which is -2. The
// planes are compared by address, so the view must point into the record and not copy it.
TEST(CursorRecordViewTest, HotSpotThenTheTwoPlanes) {
  std::array<uint8_t, kCursorRecordSize> record{};
  record[0] = 0xFE;  // hot-spot x -2 (signed)
  record[1] = 0xFF;
  record[2] = 9;
  const CursorRecordRef r(record.data());
  EXPECT_EQ(r.HotX(), -2);
  EXPECT_EQ(r.HotY(), 9);
  EXPECT_EQ(r.AndPlane(), record.data() + 4);
  EXPECT_EQ(r.PicturePlane(), record.data() + 132);
  EXPECT_EQ(CursorRecordRef::kPlaneBytes, 128u);
}

TEST_F(Cursors, RecordPlanesBecomeTheMasks) {
  std::array<uint8_t, kCursorRecordSize> record{};
  host::Store16(record.data(), 3);
  host::Store16(record.data() + 2, 4);
  std::memset(record.data() + 4, 0xFF, 128);       // AND: all transparent
  std::memset(record.data() + 4 + 128, 0xFF, 128);  // second plane: white everywhere
  // Clears the highest bit of the first byte, the leftmost pixel of the top row.
  record[4] = 0x7F;                                 // pixel (0, 0) opaque
  host::HCURSOR cursor = MakeCursorFromRecord(record);
  ASSERT_NE(cursor, 0u);
  host::ICONINFO info{};
  ASSERT_TRUE(host::GetIconInfo(cursor, &info));
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 4u);
  // 100 bytes end inside the first plane; the length must be checked before the planes are read.
  EXPECT_EQ(MakeCursorFromRecord(std::span<const uint8_t>(record.data(), 100)), 0u) << "a short record";
  host::DestroyCursor(cursor);
}

// SetCursorShape also takes the address of a record in the host's address space. Such a cursor is
// not cached: it goes when the next shape is set, unlike the built-in ones.
TEST_F(Cursors, ACallerRecordLivesUntilTheNextShape) {
  host::Addr32 block = host::SpaceAlloc(kCursorRecordSize, true);
  ASSERT_NE(block, 0u);
  // Makes the whole first plane transparent; the 4 bytes before it are the hot spot.
  std::memset(host::HostPtr(block) + 4, 0xFF, 128);
  SetCursorShape(block);
  host::HCURSOR made = host::GetCursor();
  host::ICONINFO info{};
  ASSERT_TRUE(host::GetIconInfo(made, &info));
  ArrowCursor();
  EXPECT_FALSE(host::GetIconInfo(made, &info)) << "destroyed when the arrow was set";
  EXPECT_EQ(host::GetCursor(), host::LoadCursor(0, host::IDC_ARROW));
  host::SpaceFree(block);
  SetCursorShape(0x7FFFFF00u);  // no record there: the arrow, no crash
  EXPECT_EQ(host::GetCursor(), host::LoadCursor(0, host::IDC_ARROW));
}

// The limit is inclusive: 49 ticks after NoteInput change nothing, the 50th brings the wait
// cursor. Input then restores the shape that was hidden.
TEST_F(Cursors, BusyCursorOnlyAfterFiftyTicksWithoutInput) {
  SetCursorShape(19);
  host::HCURSOR hand = host::GetCursor();
  NoteInput();
  Ticks(49);
  BusyCursorIfSlow();
  EXPECT_EQ(host::GetCursor(), hand) << "49 ticks: still the hand";
  Ticks(1);
  BusyCursorIfSlow();
  EXPECT_EQ(host::GetCursor(), host::LoadCursor(0, host::IDC_WAIT));
  EXPECT_TRUE(BusyCursorPending());
  // A second call must not store the wait cursor as the shape to return to, or NoteInput would
  // bring that back.
  BusyCursorIfSlow();  // already busy: the hidden shape stays the hand
  NoteInput();
  EXPECT_EQ(host::GetCursor(), hand) << "the shape before, not the arrow";
  EXPECT_EQ(CurrentCursorShape(), 19u);
  EXPECT_FALSE(BusyCursorPending());
}

// The arrow's number is 0, so a saved shape of 0 must not be taken for having nothing to restore.
TEST_F(Cursors, TheArrowComesBackAfterTheBusyCursorToo) {
  SetCursorShape(0);
  Ticks(60);
  BusyCursorIfSlow();
  ASSERT_EQ(host::GetCursor(), host::LoadCursor(0, host::IDC_WAIT));
  NoteInput();
  EXPECT_EQ(host::GetCursor(), host::LoadCursor(0, host::IDC_ARROW));
}

}  // namespace
}  // namespace orvandel
