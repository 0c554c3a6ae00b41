// Thousands of random edits on one song, each followed by a full check of
// the block's layout against a model of what it should hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "song/environment_objects.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "song_fixture.h"

namespace orvandel::testing {
namespace {

// Applies random edits to one large song and keeps a small model of the sequences and environment
// objects that should exist. The model changes only when an edit reports success, so Consistency
// can compare the block with it after every step.
class SongFuzzTest : public SongFixture {
 protected:
  static constexpr uint32_t kBigBlock = 256 * 1024;

  // The base class has already made a 64 KB song. This adds a larger block, and `song` is pointed
  // at it so that the inherited offset helpers and Consistency read the block being edited. Both
  // handles stay in the fixture's list and are disposed together.
  void SetUp() override {
    SongFixture::SetUp();
    big = MakeSongBlock(kBigBlock);
    SetCurrentSong(big);
    NewSong();
    song = big;
  }

  // What one sequence should hold. A sequence takes 148 header bytes, 14 per track, 6 per event
  // cell and 6 for the end marker: 3 cells and 2 tracks make 154 + 18 + 28 = 200 bytes.
  struct Model {
    std::string name;
    int cells = 0;
    int tracks = 0;
  };

  // The whole block, checked from its own fields; answers what is wrong.
  std::string Consistency() {
    if (!IsSong(song)) return "magic";
    Ptr32 nullObject = NullObjectOf(song);
    Ptr32 prev = song + kSongFixedPartBytes;
    // Root slots must not descend, but equal neighbours are fine: a list without masterpointers
    // starts where the next one does.
    for (uint32_t k = 0; k < kRootSlotCount - 2; ++k) {
      Ptr32 v = U32(kRootSlots + 4 * k);
      if (v < prev || (v - song) % 4) return "root slot " + std::to_string(k) + " out of order";
      prev = v;
    }
    if (prev > nullObject) return "lists run past the NullObject";
    if (SeqName(nullObject) != " *recording" || host::LoadS16(nullObject) != 148 ||
        !(host::LoadS32(nullObject, 148) >= 0x7F000000))
      return "NullObject changed";
    Ptr32 pseq = PseqOf(song);
    if (RecvecOf(song) != pseq + 148 || host::Load32(RecvecOf(song)) != kEndMarker) return "recvec and pseq";
    if (uint64_t{RecvecOf(song)} + kInsertHeadroom >= BlockEndOf(song)) return "headroom";
    // Every masterpointer holds the NullObject, object 0 or an item; items
    // lie between the NullObject and pseq without overlapping.
    Ptr32 object0 = GetEnvObject(0);
    std::map<Ptr32, std::pair<SongListId, uint32_t>> items;
    // A list's id is the byte offset of its root slot, hence the step of 4.
    for (SongListId list = kRootSlots; list <= kLastList; list += 4) {
      for (Ptr32 slot = ListStart(song, list); slot < ListEnd(song, list); slot += 4) {
        Ptr32 v = host::Load32(slot);
        // Unused slots share the NullObject, and environment slots may share object 0. Object 0 is
        // recorded as an item only from the list's first slot, otherwise the duplicate test below
        // would reject it.
        if (v == nullObject || (list == kEnvObjectList && v == object0 && slot != ListStart(song, list))) continue;
        if (v < nullObject + 154 || v >= pseq) return "masterpointer outside the item area";
        if (items.count(v)) return "two slots name one item";
        items[v] = {list, ObjectSize(song, list, v)};
      }
    }
    Ptr32 end = nullObject + 154;
    // The map is ordered by address, so one pass finds overlaps. Gaps between items are accepted;
    // only a start below the previous item's end is an error.
    for (auto& [at, info] : items) {
      if (at < end) return "items overlap";
      end = at + info.second;
      if (info.first == kSequenceList && CheckSequence(at) != 1) return "a sequence fails its check";
    }
    if (end > pseq) return "an item runs into pseq";
    // The model: names and event counts of the sequences.
    for (auto& [n, m] : model) {
      Ptr32 h = GetSeqPtr(n);
      if (!h || h == nullObject) return "sequence " + std::to_string(n) + " lost";
      if (SeqName(h) != m.name) return "sequence " + std::to_string(n) + " renamed";
      if (ObjectSize(song, kSequenceList, h) != 154u + 6u * static_cast<uint32_t>(m.cells) + 14u * m.tracks)
        return "sequence " + std::to_string(n) + " size";
      if (TrackCount(h) != m.tracks) return "sequence " + std::to_string(n) + " tracks";
    }
    for (auto& [n, type] : objects) {
      Ptr32 o = GetEnvObject(n);
      if (!o || EnvObjectRef(o).Type() != type || o == object0) return "object " + std::to_string(n);
    }
    if (EditLockDepth() != 0) return "lock left held";
    return "";
  }

  SongPtr big = 0;
  std::map<int32_t, Model> model;
  std::map<int32_t, int> objects;
};

TEST_F(SongFuzzTest, RandomEditsKeepTheBlockConsistent) {
  // The fixed seed makes every run draw the same numbers, so a failing step can be reproduced.
  std::mt19937 rng(20261215);
  // Answers 0 to n - 1. The argument must be positive, which is why callers add 1 to counts that
  // may be 0.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  int failures = 0;
  for (int step = 0; step < 4000; ++step) {
    int op = pick(11);
    int32_t n = 4 * (1 + pick(60));
    switch (op) {
      case 0:
      case 1: {  // create a sequence
        if (GetOrCreateSequence(n)) {
          Ptr32 h = GetSeqPtr(n);
          // A sequence that already exists is returned as it is, so its name and counts in the
          // model must stay. The step number keeps new names distinct.
          if (!model.count(n)) {
            std::string name = " s" + std::to_string(step);
            SetSeqName(h, name.c_str());
            model[n] = {name, 0};
          }
        } else {
          ++failures;
        }
        break;
      }
      case 2: {  // delete a sequence
        int state = seqdelete(kSequenceList, n);
        if (state == 0) model.erase(n);
        break;
      }
      case 3:
      case 4: {  // insert events
        if (!model.count(n)) break;
        int cells = 1 + pick(20);
        Ptr32 h = GetSeqPtr(n);
        // An offset on an event boundary, from the first event up to the end marker. With 2
        // tracks, 5 cells and a pick of 3 it is 148 + 28 + 18 = 194.
        uint32_t at = 148 + 14 * static_cast<uint32_t>(model[n].tracks) +
                      6 * static_cast<uint32_t>(pick(model[n].cells + 1));
        dirty();
        if (InsertEventSpace(h + at, cells) == 0) {
          h = GetSeqPtr(n);
          for (int i = 0; i < cells; ++i) {
            // The word must stay below 0x7F000000, since words from there on read as an end marker
            // and would cut the sequence short.
            host::Store32(h, at + 6 * i, 0x960090u);
            host::Store16(h, at + 6 * i + 4, 0x3C40);
          }
          model[n].cells += cells;
        } else {
          ++failures;
        }
        EndSongEdit();
        break;
      }
      case 5: {  // remove events
        if (!model.count(n) || model[n].cells == 0) break;
        int cells = 1 + pick(model[n].cells);
        // The start is limited so that the range ends before the end marker: removing 3 of 5 cells
        // may start at cell 0, 1 or 2.
        uint32_t at = 148 + 14 * static_cast<uint32_t>(model[n].tracks) +
                      6 * static_cast<uint32_t>(pick(model[n].cells - cells + 1));
        ASSERT_EQ(DeleteBytes(GetSeqPtr(n) + at, 6 * cells), 0);
        model[n].cells -= cells;
        break;
      }
      case 6: {  // create or delete an environment object
        // Numbers run from 4 to 120. Object 0 is left out because Consistency relies on it.
        int32_t o = 4 * (1 + pick(30));
        if (objects.count(o)) {
          ASSERT_EQ(seqdelete(kEnvObjectList, o), 0);
          objects.erase(o);
        } else {
          int type = pick(2) ? 0 : 9;
          if (AllocEnvironmentObject(type, -1, o, 0)) objects[o] = type;
        }
        break;
      }
      case 7: {  // move a sequence to the end or the front
        if (!model.count(n)) break;
        // A move changes neither name nor size, so the model stays as it is.
        MoveObjectToEnd(kSequenceList, n, pick(2) == 0);
        break;
      }
      case 9: {  // tracks
        if (!model.count(n)) break;
        // The index runs from -1 to the track count, so values outside the table are tried too and
        // must still delete one track. A sequence without tracks goes on to the insertion.
        if (pick(2) && model[n].tracks > 0) {
          ASSERT_GT(DeleteTrack(n, pick(model[n].tracks + 2) - 1), 0);
          --model[n].tracks;
        } else if (InsertTrack(n, pick(model[n].tracks + 3) - 1, 64) > 0) {
          ++model[n].tracks;
        }
        break;
      }
      case 10: {  // copy a sequence with its events
        if (!model.count(n)) break;
        int32_t copy = CopyObjectToList(0, kSequenceList, n, kSequenceList, -1, 1);
        // The copy gets a number of its own but must match its source in name, events and tracks.
        if (copy >= 0) model[copy] = model[n];
        break;
      }
      case 8: {  // items of other lists
        // These lists are not in the model; the walk over all masterpointers still checks their
        // items for bounds and overlap.
        SongListId list = pick(2) ? kMarkerList : kWindowLayoutList;
        int32_t item = 4 * pick(10);
        if (pick(3) == 0) {
          seqdelete(list, item);
        } else if (list == kWindowLayoutList) {
          NewWindowLayoutItem();
        } else {
          GetOrCreateObject(list, item, 40);
        }
        break;
      }
    }
    // Checking after each step makes the message name the edit that broke the block, not a later
    // one that stumbled over it.
    std::string problem = Consistency();
    ASSERT_EQ(problem, "") << "after step " << step << " (operation " << op << ", number " << n << ")";
  }
  EXPECT_FALSE(model.empty());
  EXPECT_FALSE(objects.empty());
  int cells = 0;
  for (auto& [n, m] : model) cells += m.cells;
  EXPECT_GT(cells, 100) << "the edits reached the event lists";
  EXPECT_EQ(failures, 0) << "the big block never ran out of room";
}

}  // namespace
}  // namespace orvandel::testing
