// Linked into every test executable of the song layer and above: before
// each test the state a song's edits leave for the next idle poll is put
// back as a program start finds it, so that no test runs work an earlier
// test asked for.
#include <gtest/gtest.h>

#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"

namespace {

// An arrangement compile an earlier test's edits asked for, or the song an
// earlier test left active or playing (its block freed, or reused by this
// test's song), would run in this test's update passes and post notices
// there.
class StartStateListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    orvandel::SetCompileNeeded(0);
    orvandel::SetActiveSong(0);
    orvandel::SetPlayingSong(0);
  }
};

[[maybe_unused]] const bool kStartState = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new StartStateListener);
  return true;
}();

}  // namespace
