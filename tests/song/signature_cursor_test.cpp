// Lookups that go on from the thread's last walk answer exactly what a walk
// from the list's start answers: over random positions, increasing walks,
// backward jumps, and after edits through the lock, edits in place without
// it, moved song memory and a song switch.  Every lookup is made with the
// cursor warm from the lookups before it, then compared with the walk from
// the start (UseSignatureCursor(false), which leaves the cursor alone).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/mem.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

std::string Describe(const SignatureState& s, int bits) {
  char text[640];
  std::snprintf(text, sizeof text,
                "bits %d start %d/%d %u/%u beat %d bar %d div %d group %d idx %d ts %u flags %u key %u%s %u at %d "
                "(%u) next ts %d/%d key %d/%d event %d line %d at %d (%u) ending %d (%u)",
                bits, s.start, s.startAbsolute, s.numerator, s.code, s.beatLength, s.barLength, s.divisionLength,
                s.beatGroupLength, s.barIndex, s.timeSignature, s.displayFlags, s.key, s.keyMinor ? "m" : "",
                s.keyByte4, s.keyPosition, s.keySignature, s.nextTimeChange, s.nextTimeChangeAbsolute,
                s.nextKeyChange, s.nextKeyChangeAbsolute, s.nextEvent, s.barLineKind, s.barLinePosition,
                s.barLineEvent, s.repeatEndingPosition, s.repeatEndingEvent);
  return text;
}

std::string Describe(const BarGrid& g) {
  char text[256];
  std::snprintf(text, sizeof text, "beat %d bar %d div %d idx %d start %d ts %u offset %d %u/%u", g.beatTicks,
                g.barTicks, g.divisionTicks, g.barIndex, g.start, g.signature, g.offset, g.numerator, g.code);
  return text;
}

class SignatureCursorTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    UseSignatureCursor(true);
  }
  void TearDown() override {
    UseSignatureCursor(true);
    EventSongFixture::TearDown();
  }

  Ptr32 List() { return ItemEventList(kSignatureList, 0); }

  // The state and the grid at a position, with the cursor and from the
  // start; both must agree.
  void ExpectSameAsWalk(int32_t position, int32_t sequence = kSignatureOfRoot) {
    SCOPED_TRACE(::testing::Message() << "position 0x" << std::hex << position);
    SignatureState cached, walked;
    int cachedBits = GetSignatureState(position, sequence, cached);
    SetBarBeatGrid(position, -1, 0);
    std::string cachedGrid = Describe(CurrentBarGrid());
    UseSignatureCursor(false);
    int walkedBits = GetSignatureState(position, sequence, walked);
    SetBarBeatGrid(position, -1, 0);
    std::string walkedGrid = Describe(CurrentBarGrid());
    UseSignatureCursor(true);
    EXPECT_EQ(Describe(cached, cachedBits), Describe(walked, walkedBits));
    EXPECT_EQ(cachedGrid, walkedGrid);
    ++compared;
  }

  // A list with time signatures, keys, bar lines and repeat endings spread
  // over `bars` bars, in place in the current song.
  void BuildList(int bars, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int bar = 2; bar < bars; bar += 1 + static_cast<int>(rng() % 5)) {
      switch (rng() % 4) {
        case 0:
        case 1:
          AddTimeSignature(0, Bar(bar), 1 + static_cast<int>(rng() % 7), 1 + static_cast<int>(rng() % 3), 0, 0,
                           false);
          break;
        case 2: AddKeySignature(0, Bar(bar), static_cast<int>(rng() % 15), false); break;
        default: SetBarLineEvent(0, Bar(bar), (rng() % 2) ? 1 : -1, false); break;
      }
    }
  }

  // The positions of the first cells of the list's events of a status.
  std::vector<Ptr32> EventsOf(uint8_t status) {
    std::vector<Ptr32> out;
    CellSpan span = ListSpan(List());
    for (Ptr32 c = SkipContinuations(span, List()); !IsListEnd(span, c); c = NextEvent(span, c))
      if (CellStatus(c) == status) out.push_back(c);
    return out;
  }

  // An increasing walk from `from` in steps of `step` up to `to`.
  void Walk(int32_t from, int32_t to, int32_t step) {
    for (int64_t p = from; p < to; p += step) ExpectSameAsWalk(static_cast<int32_t>(p));
  }

  int compared = 0;
};

TEST_F(SignatureCursorTest, RandomPositionsIncreasingWalksAndBackwardJumps) {
  BuildList(200, 7);
  ASSERT_GT(EventsOf(kStatusTimeSignature).size(), 20u);
  std::mt19937 rng(11);
  const int32_t end = Bar(220);
  // Increasing walks, on and off the bar lines and signature positions.
  Walk(0, end, 0x12300);
  Walk(Bar(1), end, kBar);
  for (Ptr32 ts : EventsOf(kStatusTimeSignature)) {
    int32_t at = PositionOfWord(CellWord(ts));
    for (int32_t d : {-0x100, -1, 0, 0xFF, 0x100}) ExpectSameAsWalk(at + d);
  }
  // Random positions, backward jumps near the last one, bar indices.
  for (int i = 0; i < 400; ++i) {
    int32_t p = static_cast<int32_t>(rng() % static_cast<uint32_t>(end));
    ExpectSameAsWalk(p);
    ExpectSameAsWalk(p - static_cast<int32_t>(rng() % (2 * kBar)));
    ExpectSameAsWalk(p + static_cast<int32_t>(rng() % (2 * kBar)));
    ExpectSameAsWalk(-static_cast<int32_t>(rng() % 240));
  }
  for (int32_t p : {0, 0xFF, kPositionBar1, end, 0x7EF10000, 0x7FFFFFFF}) ExpectSameAsWalk(p);
  // A sequence with a start of its own reads the same list shifted.
  int32_t seq = NewSeqWith({Note(Bar(3), 60, 100), Length(240 * 0x100)});
  Walk(0, end, 0x33300);
  for (int i = 0; i < 100; ++i) ExpectSameAsWalk(static_cast<int32_t>(rng() % static_cast<uint32_t>(end)), seq);
}

TEST_F(SignatureCursorTest, EditsThroughTheLockAreSeen) {
  BuildList(120, 3);
  std::mt19937 rng(5);
  int edits = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    // Warm the cursor far into the list, then edit behind and ahead of it.
    int32_t warm = Bar(40 + static_cast<int>(rng() % 60));
    ExpectSameAsWalk(warm);
    int bar = 2 + static_cast<int>(rng() % 110);
    switch (round % 5) {
      // Either may be refused as a repeat of the signature in force there.
      case 0: edits += AddTimeSignature(0, Bar(bar), 2 + round % 5, 2, 0, 0, false) != 0; break;
      case 1: edits += AddKeySignature(0, Bar(bar), round % 15, false) != 0; break;
      case 2: SetBarLineEvent(0, Bar(bar), round % 2 ? 2 : -1, false); break;
      case 3: {
        std::vector<Ptr32> times = EventsOf(kStatusTimeSignature);
        ASSERT_FALSE(times.empty());
        SetCellSelected(times[rng() % times.size()], true);
        EXPECT_TRUE(DeleteSelectedSignatures(kSignatureList, 0, false));
        ++edits;
        break;
      }
      default: {
        std::vector<Ptr32> keys = EventsOf(kStatusKeySignature);
        for (Ptr32 k : keys) SetCellSelected(k, true);
        if (!keys.empty()) {
          EXPECT_TRUE(DeleteSelectedSignatures(kSignatureList, 0, false));
          ++edits;
        }
        break;
      }
    }
    ExpectSameAsWalk(warm);
    ExpectSameAsWalk(warm + kBar + 0x500);
    ExpectSameAsWalk(Bar(bar));
    ExpectSameAsWalk(Bar(bar) + kBar * 3);
  }
  EXPECT_GT(edits, 15);
}

TEST_F(SignatureCursorTest, EditsInPlaceWithoutTheLockAreSeen) {
  BuildList(100, 9);
  std::vector<Ptr32> times = EventsOf(kStatusTimeSignature);
  ASSERT_GT(times.size(), 6u);
  const int32_t far = Bar(90);
  struct Case {
    const char* what;
    void (*edit)(Ptr32 ts);
  };
  const Case cases[] = {
      // The numerator and the denominator code of a signature behind the cursor.
      {"numerator", [](Ptr32 ts) { host::Store8(ts, 5, (host::Load8(ts, 5) & 0x7F) % 7 + 1); }},
      {"code", [](Ptr32 ts) { host::Store8(ts, 4, (host::Load8(ts, 4) + 1) % 4); }},
      // Its bar index, kept in the continuation cell.
      {"bar index", [](Ptr32 ts) { host::Store16(ts + kEventCellSize, 4, host::Load16(ts + kEventCellSize, 4) + 3); }},
      // Its position, moved a bar later.
      {"position", [](Ptr32 ts) { SetCellWord(ts, CellWord(ts) + static_cast<uint32_t>(kBar)); }},
      // An illegal numerator, read as 4/4 with its alert.
      {"illegal", [](Ptr32 ts) { host::Store8(ts, 5, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i : {size_t{1}, times.size() / 2, times.size() - 1}) {
      // The cursor stands past the event, at it and before it.
      int32_t at = PositionOfWord(CellWord(times[i]));
      for (int32_t warm : {far, at, at - kBar}) {
        std::vector<uint8_t> saved(3 * kEventCellSize);
        std::memcpy(saved.data(), host::HostPtr(times[i]), saved.size());
        ExpectSameAsWalk(warm);
        c.edit(times[i]);
        ExpectSameAsWalk(warm);
        ExpectSameAsWalk(warm + 0x100);
        ExpectSameAsWalk(far + kBar);
        std::memcpy(host::HostPtr(times[i]), saved.data(), saved.size());
        ExpectSameAsWalk(far + 2 * kBar);
      }
    }
  }
}

TEST_F(SignatureCursorTest, WhatFollowsTheCursorIsSeenAfterEdits) {
  // A time signature early and a key signature late: a lookup between
  // them finds the key far ahead of where its walk stopped.
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  ASSERT_NE(AddTimeSignature(0, Bar(60), 5, 3, 0, 0, false), 0u);
  ASSERT_NE(AddKeySignature(0, Bar(80), 4, false), 0u);
  Walk(Bar(1), Bar(100), kBar / 2);
  ExpectSameAsWalk(Bar(10));
  std::vector<Ptr32> keys = EventsOf(kStatusKeySignature);
  ASSERT_FALSE(keys.empty());
  Ptr32 late = keys.back();
  // The next key moved in place to a later bar.
  SetCellWord(late, CellWord(late) + static_cast<uint32_t>(5 * kBar));
  ExpectSameAsWalk(Bar(11));
  ExpectSameAsWalk(Bar(11) + 0x100);
  // The next key turned into a time signature in place: no key follows.
  std::vector<uint8_t> saved(2 * kEventCellSize);
  std::memcpy(saved.data(), host::HostPtr(late), saved.size());
  ExpectSameAsWalk(Bar(12));
  host::Store8(late, 0, kStatusTimeSignature);  // the first word's low byte
  ExpectSameAsWalk(Bar(12) + 0x100);
  ExpectSameAsWalk(Bar(13));
  std::memcpy(host::HostPtr(late), saved.data(), saved.size());
  ExpectSameAsWalk(Bar(14));
  // Keys and signatures added ahead of the cursor through the lock.
  ASSERT_NE(AddKeySignature(0, Bar(20), 6, false), 0u);
  ExpectSameAsWalk(Bar(15));
  ASSERT_NE(AddTimeSignature(0, Bar(18), 7, 3, 0, 0, false), 0u);
  ExpectSameAsWalk(Bar(16));
  Walk(Bar(16), Bar(100), kBar / 3);
}

TEST_F(SignatureCursorTest, MovedMemoryAndSongSwitchesAreSeen) {
  BuildList(80, 21);
  Walk(Bar(1), Bar(60), kBar);
  // Song memory in front of the signature list grows (a sequence gains
  // cells); the walk goes on from a warm cursor.
  int32_t seq = NewSeqWith({Note(Bar(3), 60, 100), Length(240 * 0x100)});
  std::vector<Cell> notes;
  for (int i = 0; i < 200; ++i) {
    notes.push_back(Note(Bar(2) + i * 0x1000, 60, 100));
    notes.push_back(Length(240 * 0x100));
  }
  Append(seq, notes);
  ExpectSameAsWalk(Bar(61));
  ExpectSameAsWalk(Bar(30));
  Walk(Bar(30), Bar(80), kBar);

  // A switch to another song with a list of its own and back, with the
  // cursor warm in the other song each time.
  SongPtr original = song;
  SongPtr other = MakeSongBlock(kBigBlock);
  SetCurrentSong(other);
  InitNewSongInBlock();
  ASSERT_TRUE(IsSong(other));
  BuildList(80, 33);
  SetCurrentSong(original);
  ExpectSameAsWalk(Bar(40));
  SetCurrentSong(other);
  ExpectSameAsWalk(Bar(41));
  SignatureState st;
  GetSignatureState(Bar(41), kSignatureOfRoot, st);
  ASSERT_NE(st.timeSignature, 0u);
  EXPECT_GE(st.timeSignature, other);
  EXPECT_LT(st.timeSignature, other + kBigBlock);
  SetCurrentSong(original);
  ExpectSameAsWalk(Bar(44));
  SetCurrentSong(other);
  ExpectSameAsWalk(Bar(45));
  SetCurrentSong(original);
  Walk(Bar(40), Bar(80), kBar / 2);
}

}  // namespace
}  // namespace orvandel::testing
