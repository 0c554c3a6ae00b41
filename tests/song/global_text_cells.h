// The song's global text list (the pages' titles and footers) filled for
// the tests: cells put in front of its end marker as one song edit.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

// Puts the cells at the end of the current song's global text list (made
// when missing).
inline void AppendGlobalTextCells(const std::vector<Cell>& cells) {
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, kGlobalTextListItem, 0), 0u);
  const Ptr32 end = ListEndMarker(ListSpan(ItemEventList(kGlobalObjectList, kGlobalTextListItem)));
  ASSERT_NE(end, 0u);
  const uint32_t offset = end - ItemEventList(kGlobalObjectList, kGlobalTextListItem);
  dirty();
  ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
  EndSongEdit();
  const Ptr32 at = ItemEventList(kGlobalObjectList, kGlobalTextListItem) + offset;
  for (size_t i = 0; i < cells.size(); ++i) {
    SetCellWord(at + static_cast<uint32_t>(i) * kEventCellSize, cells[i].word);
    SetCellData(at + static_cast<uint32_t>(i) * kEventCellSize, cells[i].data);
  }
}

}  // namespace orvandel::testing
