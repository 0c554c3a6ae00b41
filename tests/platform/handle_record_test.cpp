// The handle-record and memory-zone views pinned to their byte layouts,
// and the handle records that handle memory writes read back through them.
#include <gtest/gtest.h>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/handle_record.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;

// Checks two record views against fixed byte offsets, then checks that the handle routines write
// bytes which agree with them. The layout tests pass tables of offset, width and test value to a
// shared helper. The flag test allocates a bare record and changes it through the view alone. The
// last test goes the other way: it calls the handle routines and loads raw bytes at literal
// offsets, so a wrong offset in the view cannot hide itself.
constexpr int64_t kU8 = 0xC3;
constexpr int64_t kU32 = 0xA1B2C3D4;

TEST(HandleRecordViewTest, HandleRecordFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(HandleRecordRef, Data, 0, 4, kU32),
          LAYOUT_FIELD(HandleRecordRef, Size, 4, 4, kU32),
          LAYOUT_FIELD(HandleRecordRef, NextFree, 8, 4, kU32),
          LAYOUT_FIELD(HandleRecordRef, Flags, 12, 1, kU8),
          LAYOUT_FIELD(HandleRecordRef, Marker, 13, 1, kU8),
      },
      kHandleRecordSize, 3);
  EXPECT_EQ(kHandleRecordSize, 14u);
}

TEST(HandleRecordViewTest, MemoryZoneFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(MemoryZoneRef, FreeHead, 0, 4, kU32),
          LAYOUT_FIELD(MemoryZoneRef, Reserved, 4, 4, kU32),
          LAYOUT_FIELD(MemoryZoneRef, Start, 8, 4, kU32),
          LAYOUT_FIELD(MemoryZoneRef, End, 12, 4, kU32),
      },
      kZoneRecordSize);
}

TEST(HandleRecordViewTest, FlagsAndMarkerTellUseAndLock) {
  struct Case {
    uint8_t flags;
    uint8_t marker;
    bool inUse;
    bool locked;
  };
  // InUse needs bit 0 and the '{' marker together, while Locked follows bit 7 alone. So 0x80 with
  // '{' is locked but not in use, and 0x01 with '}' is neither.
  const Case cases[] = {
      {0x01, '{', true, false}, {0x81, '{', true, true},   {0x80, '{', false, true},
      {0x01, 0, false, false},  {0x01, '}', false, false}, {0x00, 0, false, false},
  };
  host::Addr32 record = host::SpaceAlloc(kHandleRecordSize, true);
  ASSERT_NE(record, 0u);
  HandleRecordRef view(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.flags} << " " << int{c.marker});
    view.SetFlags(c.flags);
    view.SetMarker(c.marker);
    EXPECT_EQ(view.InUse(), c.inUse);
    EXPECT_EQ(view.Locked(), c.locked);
    // Locking touches bit 7 only.
    view.SetLocked(!c.locked);
    // With flags 0x01 the toggle must give 0x81, and with 0x81 it must give 0x01; any other
    // changed bit fails here.
    EXPECT_EQ(view.Flags(), static_cast<uint8_t>(c.flags ^ kHandleLocked));
    view.SetLocked(c.locked);
    EXPECT_EQ(view.Flags(), c.flags);
    EXPECT_EQ(view.Marker(), c.marker);
  }
  host::SpaceFree(record);
}

TEST(HandleRecordViewTest, HandleMemoryKeepsItsRecordsInThisLayout) {
  InitMemory();
  Handle h = NewHandleClear(40);
  ASSERT_NE(h, 0u);
  HandleRecordRef record(h);
  EXPECT_EQ(host::Load32(h, 0), HandleData(h));
  EXPECT_EQ(record.Data(), HandleData(h));
  EXPECT_EQ(host::Load32(h, 4), 40u);
  EXPECT_EQ(host::Load8(h, 12), kHandleAllocated);
  EXPECT_EQ(host::Load8(h, 13), '{');
  SetHandleSize(h, 60);
  EXPECT_EQ(host::Load32(h, 4), 60u);
  // Compared with a fresh HandleData(h), not a pointer kept from before the resize, so the check
  // holds whether or not the block moved.
  EXPECT_EQ(host::Load32(h, 0), HandleData(h));
  HLock(h);
  EXPECT_EQ(host::Load8(h, 12), kHandleAllocated | kHandleLocked);
  HUnlock(h);
  EXPECT_EQ(host::Load8(h, 12), kHandleAllocated);
  DisposeHandle(h);
  EXPECT_EQ(host::Load8(h, 13), 0);
  EXPECT_EQ(host::Load32(h, 0), 0u);
  // The freed record heads the free list the zone keeps.
  MemoryZoneRef zone(ZoneStart());
  EXPECT_EQ(zone.Start(), ZoneStart());
  EXPECT_EQ(zone.End(), ZoneEnd());
  EXPECT_EQ(zone.FreeHead(), h);
  // The next allocation takes the record at the head of the free list, so the same address comes
  // back.
  EXPECT_EQ(NewHandle(8), h);
}

}  // namespace
}  // namespace orvandel
