// Where a popup value list stands: over its field with the current entry
// on it, inside the work area, and in columns when it is too tall.
#include "forms/popup_list_placement.h"

#include <gtest/gtest.h>

namespace orvandel {
namespace {

// Runs PlacePopupList over a table of requests and compares each answer with a place worked out by
// hand. The rows go from a single column, moved up or down to fit, to lists too tall for the area,
// which are split into columns and moved left or given a horizontal scroll bar. After the
// comparison, each answer must also keep to the area's edges.
TEST(PopupListPlacementTest, PlacesTheListInsideTheArea) {
  const PopupArea screen{.left = 10, .top = 10, .right = 1590, .bottom = 1190};
  // 400 pixels high, room for 25 entries of 16 pixels, so the lists of 50 and 60 entries need
  // columns.
  const PopupArea shortArea{.left = 10, .top = 10, .right = 1000, .bottom = 410};
  // A row names just the fields that matter to it; the rest of `want` keeps its defaults.
  struct Case {
    const char* name;
    PopupListRequest request;
    PopupListPlace want;
  };
  // In one column the top is y - index * entryHeight: 600 - 64 * 8 = 88. A list ending at 1000 +
  // 320 = 1320 passes 1190 by 130 and moves up to 870. With columns, 60 entries at 25 each need 3,
  // leaving 75 - 60 = 15 empty places; each column gives up 15 / 3 = 5 and keeps 20. In the
  // scrolling row, 4 columns of 50 don't fit in 120, so `columns` is the 2 that do.
  const Case cases[] = {
      {"the current entry lies on the field",
       {.x = 300, .y = 600, .area = screen, .count = 128, .index = 64, .entryHeight = 8, .columnWidth = 60},
       {.left = 300, .top = 88, .width = 60, .height = 1024}},
      {"near the top it moves down into the area",
       {.x = 300, .y = 100, .area = screen, .count = 128, .index = 64, .entryHeight = 8, .columnWidth = 60},
       {.left = 300, .top = 10, .width = 60, .height = 1024}},
      {"near the bottom it moves up by the overflow",
       {.x = 300, .y = 1000, .area = screen, .count = 20, .index = 0, .entryHeight = 16, .columnWidth = 60},
       {.left = 300, .top = 870, .width = 60, .height = 320}},
      {"a value not in the list stands as the first entry",
       {.x = 300, .y = 500, .area = screen, .count = 20, .index = -1, .entryHeight = 16, .columnWidth = 60},
       {.left = 300, .top = 500, .width = 60, .height = 320}},
      {"an index past the list stands as the last entry",
       {.x = 300, .y = 500, .area = screen, .count = 4, .index = 9, .entryHeight = 16, .columnWidth = 60},
       {.left = 300, .top = 452, .width = 60, .height = 64}},
      {"no entries give an empty list at the field",
       {.x = 300, .y = 500, .area = screen, .count = 0, .index = 0, .entryHeight = 16, .columnWidth = 60},
       {.left = 300, .top = 500, .width = 60, .height = 0}},
      {"too tall: columns, each shortened for the last one's empty places",
       {.x = 100, .y = 200, .area = shortArea, .count = 60, .index = 30, .entryHeight = 16, .columnWidth = 50},
       {.left = 100, .top = 10, .width = 150, .height = 320, .columns = 3, .entriesPerColumn = 20, .multiColumn = true}},
      {"columns that would pass the right edge move the window left",
       {.x = 900, .y = 10, .area = shortArea, .count = 60, .index = 0, .entryHeight = 16, .columnWidth = 50},
       {.left = 850, .top = 10, .width = 150, .height = 320, .columns = 3, .entriesPerColumn = 20, .multiColumn = true}},
      {"full columns keep their height",
       {.x = 100, .y = 10, .area = shortArea, .count = 50, .index = 0, .entryHeight = 16, .columnWidth = 50},
       {.left = 100, .top = 10, .width = 100, .height = 400, .columns = 2, .entriesPerColumn = 25, .multiColumn = true}},
      {"at the area's left with no room: a horizontal scroll bar",
       {.x = 0, .y = 0, .area = {.left = 0, .top = 0, .right = 120, .bottom = 400}, .count = 100, .index = 0,
        .entryHeight = 16, .columnWidth = 50},
       {.left = 0, .top = 0, .width = 100, .height = 400, .columns = 2, .entriesPerColumn = 25, .multiColumn = true,
        .horizontalScroll = true}},
      {"an area lower than one entry still gives one entry a column",
       {.x = 0, .y = 0, .area = {.left = 0, .top = 0, .right = 1000, .bottom = 10}, .count = 3, .index = 0,
        .entryHeight = 16, .columnWidth = 50},
       {.left = 0, .top = 0, .width = 150, .height = 16, .columns = 3, .entriesPerColumn = 1, .multiColumn = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PopupListPlace got = PlacePopupList(c.request);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
    EXPECT_EQ(got.multiColumn, c.want.multiColumn);
    // Rows with one column leave these two fields out of the table, so they are compared just for
    // lists in several columns.
    if (c.want.multiColumn) {
      EXPECT_EQ(got.columns, c.want.columns);
      EXPECT_EQ(got.entriesPerColumn, c.want.entriesPerColumn);
    }
    EXPECT_EQ(got.horizontalScroll, c.want.horizontalScroll);
    // Never above or left of the area; inside it on the right unless it scrolls.
    EXPECT_GE(got.top, c.request.area.top);
    EXPECT_GE(got.left, c.request.area.left);
    if (!got.horizontalScroll) {
      EXPECT_LE(got.left + got.width, c.request.area.right);
    }
  }
}

}  // namespace
}  // namespace orvandel
