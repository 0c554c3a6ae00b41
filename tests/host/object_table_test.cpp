/*
 * Checks the table that hands out 32-bit handles for shared objects and finds them again by handle
 * and exact type. Most tests use a table of their own and follow a handle through adding, lookup,
 * removal and slot reuse. One runs two reader threads against a writer, and the last stores
 * handles in a window's extra bytes through the table behind Objects().
 */
#include "host/object_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/user/window_objects.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

struct Sheetish {
  int pages = 0;
};
struct Boxish {
  std::string text;
};
// Has a base in common with another stored type, to show that lookup compares the exact type and
// does not follow inheritance.
struct Derived : Sheetish {
  int extra = 0;
};

TEST(ObjectTable, GetAnswersTheObjectForItsOwnTypeOnly) {
  ObjectTable table;
  auto sheet = std::make_shared<Sheetish>();
  auto box = std::make_shared<Boxish>();
  ObjectHandle hs = table.Add(sheet);
  ObjectHandle hb = table.Add(box);
  ASSERT_NE(hs, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_TRUE(IsHandleOfKind(hs, HandleKind::Object));
  EXPECT_LT(static_cast<LONG>(hs), 0);  // never mistaken for an address or an id

  EXPECT_EQ(table.Get<Sheetish>(hs), sheet);
  EXPECT_EQ(table.Get<Boxish>(hb), box);
  // The wrong kind: each handle asked for the other's type.
  EXPECT_EQ(table.Get<Boxish>(hs), nullptr);
  EXPECT_EQ(table.Get<Sheetish>(hb), nullptr);
  // A derived object added as itself is not its base, nor the other way.
  auto derived = std::make_shared<Derived>();
  ObjectHandle hd = table.Add(derived);
  EXPECT_EQ(table.Get<Sheetish>(hd), nullptr);
  EXPECT_EQ(table.Get<Derived>(hd), derived);
  // The explicit template argument files the object under Sheetish, so the type given to Add
  // decides which Get finds it, not the object's real type.
  ObjectHandle hbase = table.Add<Sheetish>(derived);
  EXPECT_EQ(table.Get<Sheetish>(hbase), derived);
  EXPECT_EQ(table.Get<Derived>(hbase), nullptr);
}

TEST(ObjectTable, AHandleIsStaleOnceItsObjectIsRemoved) {
  ObjectTable table;
  auto sheet = std::make_shared<Sheetish>();
  ObjectHandle h = table.Add(sheet);
  // Removing as another type leaves the object in place.
  EXPECT_EQ(table.Remove<Boxish>(h), nullptr);
  EXPECT_EQ(table.Get<Sheetish>(h), sheet);
  // The returned owner is a temporary that dies with this statement, which the use count at the
  // end relies on.
  EXPECT_EQ(table.Remove<Sheetish>(h), sheet);
  EXPECT_EQ(table.Get<Sheetish>(h), nullptr);
  EXPECT_FALSE(table.Contains(h));
  // Use reports a stale handle by returning false, and must not run the callback.
  EXPECT_FALSE(table.Use<Sheetish>(h, [](Sheetish&) { ADD_FAILURE() << "called"; }));
  EXPECT_EQ(table.Remove<Sheetish>(h), nullptr);
  // The table held one owner, now given back.
  EXPECT_EQ(sheet.use_count(), 1);
}

TEST(ObjectTable, ValuesThatAreNotObjectHandlesFindNothing) {
  ObjectTable table;
  ObjectHandle live = table.Add(std::make_shared<Sheetish>());
  // Keeps the live handle's serial bits but swaps the kind in the top byte, so a match on the
  // serial alone would wrongly find the sheet.
  uint32_t asWindow = (live & kHandleSerialMask) | (0x80u | static_cast<uint32_t>(HandleKind::Window)) << 24;
  // The last value, live + 1, was never handed out by this table.
  for (uint32_t value : {0u, 0x00010000u, 0x00000008u, 0xFF415A30u, asWindow, live + 1}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(table.Get<Sheetish>(value), nullptr);
  }
  EXPECT_NE(table.Get<Sheetish>(live), nullptr);
  // A null pointer is refused with the zero handle, so a nonzero handle from Add stands for a real
  // object.
  EXPECT_EQ(table.Add(std::shared_ptr<Sheetish>()), 0u);
}

TEST(ObjectTable, AReusedSlotGivesADifferentHandle) {
  ObjectTable table;
  std::vector<ObjectHandle> first;
  // Enough objects that, once all are removed, the next Add has to take a used slot again,
  // starting with the first one freed.
  for (uint32_t i = 0; i < kHandleSlotReuseAfter + 1; ++i) first.push_back(table.Add(std::make_shared<Boxish>()));
  for (ObjectHandle h : first) ASSERT_NE(table.Remove<Boxish>(h), nullptr);
  auto later = std::make_shared<Sheetish>();
  ObjectHandle again = table.Add(later);
  ASSERT_EQ(HandleSlot(again), HandleSlot(first[0]));
  EXPECT_NE(again, first[0]);
  EXPECT_EQ(table.Get<Boxish>(first[0]), nullptr);
  // The slot now holds a Sheetish, so the type check alone would let the old handle through; the
  // handle's other bits must reject it.
  EXPECT_EQ(table.Get<Sheetish>(first[0]), nullptr);
  EXPECT_EQ(table.Get<Sheetish>(again), later);
}

TEST(ObjectTable, HandlesOfATypeComeOldestFirst) {
  ObjectTable table;
  ObjectHandle s1 = table.Add(std::make_shared<Sheetish>());
  ObjectHandle b1 = table.Add(std::make_shared<Boxish>());
  ObjectHandle s2 = table.Add(std::make_shared<Sheetish>());
  ObjectHandle s3 = table.Add(std::make_shared<Sheetish>());
  table.Remove<Sheetish>(s2);
  ObjectHandle s4 = table.Add(std::make_shared<Sheetish>());
  // s2 is gone and s4, added after the removal, comes last whatever slot it was given.
  EXPECT_EQ(table.Handles<Sheetish>(), (std::vector<ObjectHandle>{s1, s3, s4}));
  EXPECT_EQ(table.Handles<Boxish>(), (std::vector<ObjectHandle>{b1}));
  EXPECT_TRUE(table.Handles<Derived>().empty());
}

// The key tells which object a handle led to, and the destructor clears alive so that a reader
// inside Use can notice an object destroyed under it.
struct Counter {
  explicit Counter(uint32_t k) : key(k) {}
  ~Counter() { alive.store(false); }
  uint32_t key;
  std::atomic<bool> alive{true};
};

TEST(ObjectTable, TwoThreadsLookUpWhileTheOwnerAddsAndRemoves) {
  ObjectTable table;
  constexpr int kCells = 32;
  // Handle and key share one atomic word, so a reader never pairs the handle of one object with
  // the key of another.
  std::atomic<uint64_t> cells[kCells];  // handle | key << 32
  for (auto& c : cells) c.store(0);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<long> found{0};
  auto reader = [&](bool use) {
    while (!stop.load()) {
      for (auto& c : cells) {
        uint64_t packed = c.load();
        auto handle = static_cast<ObjectHandle>(packed);
        auto key = static_cast<uint32_t>(packed >> 32);
        // Every object is also looked up as the wrong type.
        if (table.Get<Boxish>(handle)) wrong.fetch_add(1);
        if (use) {
          table.Use<Counter>(handle, [&](Counter& counter) {
            if (counter.key != key || !counter.alive.load()) wrong.fetch_add(1);
            found.fetch_add(1);
          });
        } else if (auto counter = table.Get<Counter>(handle)) {
          // The shared pointer from Get keeps the object alive here, so the key is all there is to
          // compare.
          if (counter->key != key) wrong.fetch_add(1);
          found.fetch_add(1);
        }
      }
    }
  };
  std::thread a(reader, false);
  std::thread b(reader, true);
  for (uint32_t round = 1; round <= 200; ++round) {
    for (int i = 0; i < kCells; ++i) {
      // Keys do not repeat: round 1 starts at 32 and round 200 ends at 200 * 32 + 31 = 6431.
      uint32_t key = round * kCells + static_cast<uint32_t>(i);
      auto old = static_cast<ObjectHandle>(cells[i].load());
      ObjectHandle h = table.Add(std::make_shared<Counter>(key));
      EXPECT_NE(h, 0u);  // (no ASSERT: the readers must be joined)
      // The new handle is published before the old one is removed. A reader that loaded the old
      // value just before may find nothing, which is allowed and not counted as wrong.
      cells[i].store(static_cast<uint64_t>(key) << 32 | h);
      if (old) {
        EXPECT_NE(table.Remove<Counter>(old), nullptr);
      }
    }
  }
  while (found.load() < 1000) std::this_thread::yield();
  // The last round's 32 objects are still in the table, so the wait above can reach its count even
  // if the readers started late.
  stop.store(true);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A window keeps an object's handle in its extra bytes, a dialog in DWL_USER.
class WindowObjectTest : public testing_support::WindowTest {};

TEST_F(WindowObjectTest, AWindowsExtraBytesHoldAnObjectHandle) {
  // Eight extra bytes hold two 4-byte handles, at offsets 0 and 4; offset 8 is past the end.
  testing_support::RegisterTestClass("ObjWin", 0, 8);
  HWND hwnd = MakeTopLevel("ObjWin", "W", RECT{0, 0, 100, 80});
  ASSERT_TRUE(hwnd);
  auto record = std::make_shared<Sheetish>();
  record->pages = 3;
  ObjectHandle h = Objects().Add(record);
  ASSERT_TRUE(SetWindowObject(hwnd, 4, h));
  EXPECT_EQ(WindowObjectHandle(hwnd, 4), h);
  EXPECT_EQ(WindowObject<Sheetish>(hwnd, 4), record);
  EXPECT_EQ(WindowObject<Boxish>(hwnd, 4), nullptr);
  EXPECT_EQ(WindowObject<Sheetish>(hwnd, 0), nullptr);  // the other field holds none

  // Fields the window does not have: nothing stored, nothing found, and a
  // read leaves the thread's last error as it was.
  EXPECT_FALSE(SetWindowObject(hwnd, 8, h));
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WindowObject<Sheetish>(hwnd, 8), nullptr);
  EXPECT_EQ(WindowObject<Sheetish>(0, 4), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetWindowObject(hwnd, 0, h));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // The window's bytes still hold the handle, but the table no longer knows it, so the lookup
  // finds nothing.
  Objects().Remove<Sheetish>(h);
  EXPECT_EQ(WindowObject<Sheetish>(hwnd, 4), nullptr);
  DestroyWindow(hwnd);
  EXPECT_EQ(WindowObject<Sheetish>(hwnd, 4), nullptr);
}

}  // namespace
}  // namespace host
