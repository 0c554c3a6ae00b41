// The value-list container: a value item's values walked as a column of
// entries inside the clip, with the real value kept, and its click filter
// highlighting the pressed entry.
#include "forms/popup_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "forms/field_values.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/popup_choice.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "tests/forms/form_test_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::EventSongFixture;
using testing::PortCanvas;

// One record per entry the container reports. Position and box are copied during the callback,
// because the container puts the walk context back before it returns and they could not be read
// afterwards.
struct ValueListEntrySeen {
  int x, y, w, h;
  int32_t value;
  bool filtered;  // the click filter stood in for the change routine
  bool locked;    // the song edit lock was held
};
// The container callback is a plain function, so what it records has to live in one static object.
// SetUp assigns a fresh probe, otherwise records and the stop value would carry over into the next
// test.
struct ValueListProbe {
  std::vector<ValueListEntrySeen> seen;
  int32_t stopAt = -1;  // the value whose entry answers 1
  static ValueListProbe& Get() {
    static ValueListProbe probe;
    return probe;
  }
  // Reads the value through GetFieldValue from the data, not from an argument, so a recorded value
  // proves that the container had stored that candidate before calling. The default stop value -1
  // lies outside the item's range 0 to 4 and lets the walk run to its end.
  static int Record(SpecItem* item, int x, int y, DataPtr data) {
    const WalkContext& w = Walk();
    const int32_t v = GetFieldValue(item, data);
    Get().seen.push_back({x, y, w.w, w.h, v, w.changeIsClickFilter && w.clickFilter == &ValueListClickFilter,
                          EditLockDepth() > 0});
    return v == Get().stopAt ? 1 : 0;
  }
};

// A list routine gets the previous value and answers the next one, with LIST_END meaning both
// "give the first" and "no more". This one gives 0, 2, 4, 6, 8, 10 and then ends.
int32_t ValueListEvens(int32_t previous, SpecItem*) {
  if (previous == LIST_END) return 0;
  return previous < 10 ? previous + 2 : LIST_END;
}
int32_t ValueListNone(int32_t, SpecItem*) { return LIST_END; }
// Serves as a recognisable address: WalkList installs it and checks that the container has put it
// back after using the click filter in its place.
int ValueListOtherChange(int32_t, int32_t, int32_t) { return 0; }

class PopupListsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // List routine, entry limit and highlight are shared state that outlives a test, so they are
    // cleared both before and after each one.
    ResetValueListsForTesting();
    ResetPopupListsForTesting();
    ValueListProbe::Get() = ValueListProbe{};
  }
  void TearDown() override {
    ResetValueListsForTesting();
    ResetPopupListsForTesting();
    FormTest::TearDown();
  }
  // Walks the container at (30, 20) with the real value 2 in the data.
  int WalkList(uint16_t valueFlags = 0) {
    // The kind and the option bits share one flags word. Assigning the whole word keeps the kind
    // and drops an option left by the case before.
    number.head.item.flags = static_cast<uint16_t>(kKindNumber | valueFlags);
    WalkContext& w = Walk();
    w.changeRoutine = &ValueListOtherChange;
    w.changeIsClickFilter = false;
    // 300 by 200 differs from the 40 by 10 entry box, so a container that failed to restore the
    // size would be noticed below.
    w.w = 300;
    w.h = 200;
    WalkContainerCallback() = &ValueListProbe::Record;
    const int r = ValueListContainer(list.spec(), 30, 20, data);
    EXPECT_EQ(data[0], 2) << "the real value is written back";
    EXPECT_EQ(Walk().changeRoutine, &ValueListOtherChange);
    EXPECT_FALSE(Walk().changeIsClickFilter);
    EXPECT_EQ(Walk().w, 300);
    EXPECT_EQ(Walk().h, 200);
    EXPECT_EQ(EditLockDepth(), 0);
    return r;
  }

  ValueItem number{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 4}};
  PopupListItem list{.child = number.spec(), .fontIndex = 2, .entryWidth = 40, .entryHeight = 10};
  // A full walk stores 4 last and a walk stopped at 1 leaves 1, so finding 2 again shows that the
  // container restored the real value.
  uint8_t data[4] = {2, 0, 0, 0};
};

TEST_F(PopupListsTest, TheContainerWalksEachValueAsAnEntry) {
  struct Case {
    const char* name;
    uint16_t flags;
    int clipTop, clipBottom;
    ListValueRoutine routine;
    int32_t limit;
    std::vector<int32_t> values;
    std::vector<int> ys;
  };
  // Entries are 10 pixels high from y 20, so entry i lies at 20 + 10 * i, or 20 + 11 * i with the
  // extra pixel. With the clip from 35 to 55, entry 1 (30 to 40) crosses the top edge and is
  // skipped, entry 3 (50 to 60) crosses the bottom edge and is still walked, and entry 4 at 60
  // ends the walk.
  const Case cases[] = {
      {"every value one under the other", 0, 0, 480, nullptr, 0, {0, 1, 2, 3, 4}, {20, 30, 40, 50, 60}},
      {"flag 0x800 puts a pixel between entries", kItemFramedBackground, 0, 480, nullptr, 0, {0, 1, 2, 3, 4},
       {20, 31, 42, 53, 64}},
      {"entries above the clip are passed over, the walk ends below it", 0, 35, 55, nullptr, 0, {2, 3}, {40, 50}},
      {"an own list routine within the entry limit", 0, 0, 480, &ValueListEvens, 3, {0, 2, 4}, {20, 30, 40}},
      {"a routine ending at once gives no entries", 0, 0, 480, &ValueListNone, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueListProbe::Get().seen.clear();
    Walk().clipTop = c.clipTop;
    Walk().clipBottom = c.clipBottom;
    // Routine and limit are set in each case, so a null routine and a limit of 0 also clear what
    // the case before had set.
    SetListRoutine(c.routine);
    ListEntryLimit() = c.limit;
    EXPECT_EQ(WalkList(c.flags), 0);
    const auto& seen = ValueListProbe::Get().seen;
    // Stops here on a wrong count, since the loop indexes the expected lists by the recorded
    // entries.
    ASSERT_EQ(seen.size(), c.values.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].value, c.values[i]);
      EXPECT_EQ(seen[i].x, 32);
      EXPECT_EQ(seen[i].y, c.ys[i]);
      EXPECT_EQ(seen[i].w, 40);
      EXPECT_EQ(seen[i].h, 10);
      EXPECT_TRUE(seen[i].filtered);
      EXPECT_FALSE(seen[i].locked) << "data outside a song needs no lock";
    }
  }
}

TEST_F(PopupListsTest, AnEntryAnsweringStopsTheWalk) {
  // Entry 0 answers 0 and entry 1 answers 1, so two entries are recorded and the callback's 1
  // becomes the container's result.
  ValueListProbe::Get().stopAt = 1;
  EXPECT_EQ(WalkList(), 1);
  ASSERT_EQ(ValueListProbe::Get().seen.size(), 2u);
  // A value item with no item or a container under it walks nothing.
  PopupListItem empty{};
  EXPECT_EQ(ValueListContainer(empty.spec(), 0, 0, data), 0);
}

TEST_F(PopupListsTest, AClickOnAnEntryHighlightsItAndIsRefused) {
  PortCanvas canvas(200, 120);
  // A hit on the entry of value v: the walk stops there with its box current.
  auto press = [&](int32_t v) {
    ValueListProbe::Get().stopAt = v;
    WalkList();
    // WalkList checks that the context is back at 300 by 200, so the pressed entry's box has to be
    // set by hand before the filter runs. For value 3 that is y 50.
    WalkContext& w = Walk();
    w.currentItem = number.spec();
    w.x = 32;
    w.y = static_cast<int16_t>(20 + 10 * v);
    w.w = 40;
    w.h = 10;
    return ValueListClickFilter(number.spec());
  };
  // The highlight starts at x 30, two pixels left of the entry's x 32, and is 42 wide. Fully inked
  // it counts 42 * 10 = 420 pixels.
  auto inked = [&](int32_t v) { return canvas.InkIn(30, 20 + 10 * v, 42, 10); };
  const int box = 42 * 10;

  EXPECT_EQ(press(3), 0);
  EXPECT_EQ(Walk().currentItem, nullptr);
  EXPECT_TRUE(ValueListEntryHighlighted());
  EXPECT_EQ(HighlightedListValue(), 3);
  EXPECT_EQ(inked(3), box);
  EXPECT_EQ(canvas.InkIn(0, 0, 200, 120), box) << "only the entry's box, 2 pixels wider on the left";

  EXPECT_EQ(press(1), 0);
  EXPECT_EQ(HighlightedListValue(), 1);
  EXPECT_EQ(inked(1), box);
  EXPECT_EQ(inked(3), 0) << "the entry highlighted before is put back";

  // Inverting the box once more would clear it, so a repeated press must leave the drawing alone.
  EXPECT_EQ(press(1), 0);
  EXPECT_EQ(inked(1), box) << "the same entry again stays highlighted";

  // A click with no current item takes the highlight away, on the canvas as well as in the state.
  Walk().currentItem = nullptr;
  EXPECT_EQ(ValueListClickFilter(nullptr), 0);
  EXPECT_FALSE(ValueListEntryHighlighted());
  EXPECT_EQ(canvas.InkIn(0, 0, 200, 120), 0);
}

TEST_F(PopupListsTest, ClosingAPopupForgetsTheHighlight) {
  ValueListProbe::Get().stopAt = 2;
  WalkList();
  Walk().currentItem = number.spec();
  ValueListClickFilter(number.spec());
  // Without this precondition the last check would pass even if closing the popup did nothing.
  ASSERT_TRUE(ValueListEntryHighlighted());
  ClosePopupListWindow();
  EXPECT_FALSE(ValueListEntryHighlighted());
}

// Candidates written into a song's block are kept from the engine: the
// edit lock is held for the walk and released after it.
class PopupListsSongTest : public EventSongFixture {};

TEST_F(PopupListsSongTest, CandidatesInSongDataAreWrittenUnderTheEditLock) {
  // This fixture does not derive from FormTest, so the walk context, the lists and the probe are
  // reset here by hand.
  ResetWalkContextForTesting();
  ResetValueListsForTesting();
  ValueListProbe::Get() = ValueListProbe{};
  Walk().clipTop = 0;
  Walk().clipBottom = 480;
  // Eight bytes before the block's end leaves room for the four-byte field inside the block, which
  // the next line confirms.
  const host::Addr32 at = BlockEndOf(song) - 8;
  ASSERT_TRUE(InSongBlock(song, at, 4));
  DataPtr field = host::HostPtr(at);
  field[0] = 3;
  ValueItem number{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 4}};
  PopupListItem list{.child = number.spec(), .entryWidth = 40, .entryHeight = 10};
  WalkContainerCallback() = &ValueListProbe::Record;
  // Starting from depth 0 means that a lock seen by the callback was taken by the container
  // itself.
  ASSERT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(ValueListContainer(list.spec(), 0, 0, field), 0);
  const auto& seen = ValueListProbe::Get().seen;
  ASSERT_EQ(seen.size(), 5u);
  for (const ValueListEntrySeen& e : seen) EXPECT_TRUE(e.locked);
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(field[0], 3);
  ResetWalkContextForTesting();
}

}  // namespace
}  // namespace orvandel
