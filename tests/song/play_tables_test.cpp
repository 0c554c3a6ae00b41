// The engine copies of a song (the object list and sequence list starts and
// the record-input object) republished by the user interface while the
// timer tick plays the song: the tick, reading them while it is inside the
// song, sees one whole publication or the other, never a mix or a
// half-written word.  Run under ThreadSanitizer, which reports the write
// and the read as a race unless the publication excludes the tick.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "song_fixture.h"

namespace orvandel::testing {
namespace {

using Copies = std::array<uint32_t, 3>;  // +22, +26, +122

class PlayTablesTest : public SongFixture {
 protected:
  void SetUp() override {
    host::UseRealClock();
    SongFixture::SetUp();
    savedInstrument = CurrentInstrumentNumber();
  }
  void TearDown() override {
    SetCurrentInstrumentNumber(savedInstrument);
    while (EditLockDepth() > 0) EndSongEdit();
    SongFixture::TearDown();
  }

  // What the tick reads, as the engine reads song fields.
  Copies Read() const {
    return {SongHeaderRef(song).EngineObjectList(), SongHeaderRef(song).EngineSequenceList(),
            SongHeaderRef(song).RecordInputObject()};
  }

  int savedInstrument = -1;
};

TEST_F(PlayTablesTest, TheTickSeesWholePublicationsOfTheEngineCopies) {
  ASSERT_NE(AllocEnvironmentObject(3, -1, 64, 0), 0u);
  Ptr32 objectZero = GetSongItem(song, kEnvObjectList, 0);
  Ptr32 object64 = GetSongItem(song, kEnvObjectList, 64);
  ASSERT_NE(objectZero, 0u);
  ASSERT_NE(object64, 0u);
  ASSERT_NE(objectZero, object64);
  // The two publications the user interface alternates between: the record
  // input goes to object 0 or to object 64.
  const Copies toZero = {ListStart(song, kEnvObjectList), ListStart(song, kSequenceList), objectZero};
  const Copies to64 = {ListStart(song, kEnvObjectList), ListStart(song, kSequenceList), object64};
  SetCurrentInstrumentNumber(0);
  SyncPlayTablesFor(song);
  ASSERT_EQ(Read(), toZero);

  int timeoutsBefore = EditLockWaitTimeouts();
  std::atomic<bool> stop{false};
  std::atomic<int> entries{0}, mixed{0};
  std::thread tick([&] {
    while (!stop.load()) {
      TickEntry e = TryEnterSongForTick(song);
      if (e == TickEntry::kRefused) continue;
      Copies seen = Read();
      if (seen != toZero && seen != to64) ++mixed;
      ++entries;
      if (e == TickEntry::kRebuild) MarkPlayNodesValid(song);
      LeaveSongAfterTick(song);
    }
  });
  constexpr int kPublications = 20000;
  for (int i = 0; i < kPublications; ++i) {
    SetCurrentInstrumentNumber(i % 2 ? 64 : 0);
    SyncPlayTablesFor(song);
  }
  // The tick must have been inside the song at least once.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (entries.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  stop = true;
  tick.join();
  EXPECT_GT(entries.load(), 0);
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore) << "the tick always left in time";
  EXPECT_EQ(Read(), (kPublications - 1) % 2 ? to64 : toZero) << "the last publication stands";
}

}  // namespace
}  // namespace orvandel::testing
