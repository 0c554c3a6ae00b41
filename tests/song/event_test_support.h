// A song with its default objects, trash and root folder for the event,
// Launch and arrangement tests, and helpers that build event lists cell by
// cell and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {

struct Cell {
  uint32_t word;
  uint16_t data;
  bool operator==(const Cell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
  char text[32];
  std::snprintf(text, sizeof text, "{%08X %04X}", c.word, c.data);
  return os << text;
}

class EventSongFixture : public SongFixture {
 protected:
  static constexpr uint32_t kBigBlock = 512 * 1024;

  void SetUp() override {
    // A virtual clock that runs ahead from test to test, so that alerts
    // throttled in one test do not silence another in the same process.
    static int64_t start = 1'000'000;
    start += 100'000'000;
    host::UseVirtualClock(start);
    SongFixture::SetUp();
    song = MakeSongBlock(kBigBlock);
    SetCurrentSong(song);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(song));
    root = SongHeaderRef(song).RootFolder();
    ResetChangeQueue();
    ResetChangeNotices();
    alerts().clear();
  }

  void TearDown() override {
    SongFixture::TearDown();
    host::UseRealClock();
  }

  // A new sequence holding the given cells in front of its end marker.
  int32_t NewSeqWith(const std::vector<Cell>& cells) {
    int32_t n = NewSequence();
    EXPECT_GT(n, 0);
    Append(n, cells);
    return n;
  }

  void Append(int32_t n, const std::vector<Cell>& cells) {
    if (cells.empty()) return;
    Ptr32 end = EndMarkerOf(n);
    ASSERT_NE(end, 0u);
    uint32_t offset = end - GetSeqPtr(n);
    dirty();
    ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
    // The new cells stand where the end marker was; it moved up behind them.
    end = GetSeqPtr(n) + offset;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(end + i * kEventCellSize, 0, cells[i].word);
      host::Store16(end + i * kEventCellSize, 4, cells[i].data);
    }
    EndSongEdit();
  }

  Ptr32 Events(int32_t n) {
    Ptr32 header = GetSeqPtr(n);
    return header ? header + static_cast<uint32_t>(host::LoadS16(header)) : 0;
  }

  Ptr32 EndMarkerOf(int32_t n) {
    Ptr32 list = Events(n);
    if (!list) return 0;
    return ListEndMarker(ListSpan(list));
  }

  // Every cell of a sequence before its end marker.
  std::vector<Cell> Cells(int32_t n) {
    std::vector<Cell> out;
    Ptr32 list = Events(n);
    Ptr32 end = EndMarkerOf(n);
    for (Ptr32 c = list; c && c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  }

  // The k-th event (first cell) of a sequence.
  Ptr32 EventAt(int32_t n, int k) {
    Ptr32 list = Events(n);
    CellSpan span = ListSpan(list);
    Ptr32 c = SkipContinuations(span, list);
    for (int i = 0; i < k && !IsListEnd(span, c); ++i) c = NextEvent(span, c);
    return IsListEnd(span, c) ? 0 : c;
  }

  // A folder with `tracks` tracks (instrument 64 on each).
  int32_t NewFolder(int tracks) {
    int32_t n = NewSequence();
    EXPECT_GT(n, 0);
    Ptr32 h = GetSeqPtr(n);
    SequenceRef(h).SetFlags(SequenceRef(h).Flags() | kSeqFlagFolder);
    for (int i = 0; i < tracks; ++i) EXPECT_GT(InsertTrack(n, -1, 64), 0);
    return n;
  }

  // The notices of the fill buffer.
  struct Notice {
    NoticeCode code;
    uint32_t window;
    int32_t value;
    uint32_t first;
    uint32_t second;
  };
  std::vector<Notice> Notices() {
    std::vector<Notice> out;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) {
      out.push_back({NoticeBaseCode(n.code()), n.window(), n.value(), n.first(), n.second()});
    });
    return out;
  }
  std::vector<Notice> NoticesOf(NoticeCode code) {
    std::vector<Notice> out;
    for (const Notice& n : Notices()) {
      if (n.code == code) out.push_back(n);
    }
    return out;
  }

  int32_t root = -1;
};

// Cell words.
inline Cell Note(int32_t position, int key, int velocity, bool selected = false) {
  return {static_cast<uint32_t>(position) | 0x90u,
          static_cast<uint16_t>((key << 8) | velocity | (selected ? 0x8000 : 0))};
}
inline Cell Length(int32_t length, uint8_t release = 0x80) { return {MakeNoteLengthCell(length, release), 0}; }
inline Cell Controller(int32_t position, int number, int value, bool selected = false) {
  return {static_cast<uint32_t>(position) | 0xB0u,
          static_cast<uint16_t>((number << 8) | value | (selected ? 0x8000 : 0))};
}
inline Cell Continuation(uint16_t data = 0) { return {0x80000000u, data}; }

}  // namespace orvandel::testing
