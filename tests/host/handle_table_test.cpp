#include "host/handle_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace host {
namespace {

struct Thing {
  explicit Thing(int v) : value(v) {}
  int value;
};

TEST(HandleTable, HandlesCarryTheKindAndNameTheirObjectUntilRemoved) {
  HandleTable<Thing> table(HandleKind::Event);
  auto a = std::make_shared<Thing>(1);
  auto b = std::make_shared<Thing>(2);
  uint32_t ha = table.Add(a);
  uint32_t hb = table.Add(b);
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_TRUE(IsHandleOfKind(ha, HandleKind::Event));
  EXPECT_FALSE(IsHandleOfKind(ha, HandleKind::Mutex));
  EXPECT_NE(HandleGeneration(ha), 0u);
  EXPECT_EQ(table.Get(ha), a);
  EXPECT_EQ(table.Get(hb), b);
  EXPECT_TRUE(table.Contains(ha));

  EXPECT_EQ(table.Remove(ha), a);
  EXPECT_EQ(table.Get(ha), nullptr);
  EXPECT_FALSE(table.Contains(ha));
  EXPECT_EQ(table.Remove(ha), nullptr);  // a second remove finds nothing
  EXPECT_EQ(table.Get(hb), b);
}

TEST(HandleTable, ValuesThatAreNotLiveHandlesFindNothing) {
  HandleTable<Thing> table(HandleKind::File);
  uint32_t live = table.Add(std::make_shared<Thing>(7));
  // The same slot and generation under another kind's prefix, a serial the
  // table never gave, an Addr32, a small id, a TextID and 0.
  uint32_t otherKind = (live & kHandleSerialMask) | (0x80u | static_cast<uint32_t>(HandleKind::Event)) << 24;
  uint32_t otherGeneration = live ^ (1u << kHandleSlotBits);
  uint32_t farSlot = (live & ~kHandleSlotMask) | (kHandleSlotCount - 1);
  for (uint32_t value : {otherKind, otherGeneration, farSlot, 0x00010000u, 0x00000005u, 0xFF415A30u, 0u}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(table.Get(value), nullptr);
    EXPECT_FALSE(table.Contains(value));
    EXPECT_FALSE(table.Use(value, [](const std::shared_ptr<Thing>&) { ADD_FAILURE() << "called"; }));
    EXPECT_EQ(table.Remove(value), nullptr);
  }
  EXPECT_NE(table.Get(live), nullptr);
}

TEST(HandleTable, AReusedSlotGetsANewHandleValue) {
  HandleTable<Thing> table(HandleKind::Thread);
  // Slots are reused oldest-freed first once enough of them are free.
  std::vector<uint32_t> first;
  for (uint32_t i = 0; i < kHandleSlotReuseAfter + 1; ++i) first.push_back(table.Add(std::make_shared<Thing>(1)));
  for (uint32_t h : first) ASSERT_NE(table.Remove(h), nullptr);
  uint32_t again = table.Add(std::make_shared<Thing>(2));
  EXPECT_EQ(HandleSlot(again), HandleSlot(first[0]));
  EXPECT_NE(again, first[0]);
  EXPECT_EQ(table.Get(first[0]), nullptr);
  ASSERT_NE(table.Get(again), nullptr);
  EXPECT_EQ(table.Get(again)->value, 2);
}

TEST(HandleTable, ASlotStepsThroughEveryGenerationBeforeAValueRepeats) {
  HandleTable<Thing> table(HandleKind::Mutex);
  // Keep exactly the reuse threshold free so that every Add reuses a slot:
  // each slot then comes back once per threshold adds.
  std::vector<uint32_t> live;
  for (uint32_t i = 0; i < kHandleSlotReuseAfter; ++i) live.push_back(table.Add(std::make_shared<Thing>(0)));
  for (uint32_t h : live) table.Remove(h);
  uint32_t watched = HandleSlot(live[0]);
  std::set<uint32_t> seen{live[0]};
  uint32_t uses = 1;
  for (uint32_t n = 0; uses < kHandleGenerationCount - 1; ++n) {
    uint32_t h = table.Add(std::make_shared<Thing>(0));
    ASSERT_NE(h, 0u);
    if (HandleSlot(h) == watched) {
      EXPECT_TRUE(seen.insert(h).second) << "value repeated after " << uses << " uses";
      ++uses;
    }
    table.Remove(h);
  }
  EXPECT_EQ(seen.size(), kHandleGenerationCount - 1);
}

TEST(HandleTable, HandlesListsLiveObjectsInTheOrderTheyWereAdded) {
  HandleTable<Thing> table(HandleKind::Window);
  std::vector<uint32_t> made;
  for (int i = 0; i < 6; ++i) made.push_back(table.Add(std::make_shared<Thing>(i)));
  table.Remove(made[1]);
  table.Remove(made[4]);
  uint32_t later = table.Add(std::make_shared<Thing>(9));
  std::vector<uint32_t> expected{made[0], made[2], made[3], made[5], later};
  EXPECT_EQ(table.Handles(), expected);
  table.Clear();
  EXPECT_TRUE(table.Handles().empty());
  EXPECT_EQ(table.Get(made[0]), nullptr);
}

TEST(HandleTable, AFullTableAnswersZeroUntilASlotIsFreed) {
  HandleTable<Thing> table(HandleKind::GdiObject);
  auto shared = std::make_shared<Thing>(0);
  std::vector<uint32_t> all;
  all.reserve(kHandleSlotCount);
  for (uint32_t i = 0; i < kHandleSlotCount; ++i) {
    uint32_t h = table.Add(shared);
    ASSERT_NE(h, 0u) << "at " << i;
    all.push_back(h);
  }
  EXPECT_EQ(table.Add(shared), 0u);
  table.Remove(all[10]);
  uint32_t h = table.Add(shared);
  EXPECT_EQ(HandleSlot(h), HandleSlot(all[10]));
  EXPECT_NE(h, all[10]);
  EXPECT_EQ(table.Add(shared), 0u);
}

// An object that knows whether it is still alive, to catch one destroyed
// while a reader uses it.
struct Watched {
  explicit Watched(uint32_t k) : key(k) {}
  ~Watched() { alive.store(false); }
  uint32_t key;
  std::atomic<bool> alive{true};
};

TEST(HandleTable, ReadersOnOtherThreadsSeeOnlyLiveObjectsWhileTheOwnerAddsAndRemoves) {
  HandleTable<Watched> table(HandleKind::MidiOut);
  constexpr int kCells = 64;
  // Each cell: the latest handle and the key of its object, packed; readers
  // look handles up from here while the owner replaces them.
  std::atomic<uint64_t> cells[kCells];
  for (auto& c : cells) c.store(0);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<long> found{0};

  auto reader = [&](bool use) {
    while (!stop.load()) {
      for (auto& c : cells) {
        uint64_t packed = c.load();
        uint32_t handle = static_cast<uint32_t>(packed);
        uint32_t key = static_cast<uint32_t>(packed >> 32);
        if (use) {
          table.Use(handle, [&](const std::shared_ptr<Watched>& w) {
            if (w->key != key || !w->alive.load()) wrong.fetch_add(1);
            found.fetch_add(1);
          });
        } else if (auto w = table.Get(handle)) {
          if (w->key != key || !w->alive.load()) wrong.fetch_add(1);
          found.fetch_add(1);
        }
      }
    }
  };
  std::thread a(reader, false);
  std::thread b(reader, true);
  for (uint32_t round = 1; round <= 300; ++round) {
    for (int i = 0; i < kCells; ++i) {
      uint32_t key = round * kCells + static_cast<uint32_t>(i);
      uint32_t old = static_cast<uint32_t>(cells[i].load());
      uint32_t h = table.Add(std::make_shared<Watched>(key));
      EXPECT_NE(h, 0u);  // (no ASSERT: the readers must be joined)
      cells[i].store(static_cast<uint64_t>(key) << 32 | h);
      if (old) table.Remove(old);
    }
  }
  // Let the readers see a quiet table too, then stop them.
  while (found.load() < 1000) std::this_thread::yield();
  stop.store(true);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(found.load(), 0);
}

}  // namespace
}  // namespace host
