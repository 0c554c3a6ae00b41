// Linked into every test executable: before its tests run, the periodic
// service goes into the change queue's hook and every other registration
// of app/ fills its hook table (see the table of hook tables in
// docs/architecture.md), as the program's start-up does, so that the lower
// layers behave in the tests as they do in the program.  Before each test
// the state a song's edits leave for the next idle poll is put back as a
// program start finds it, so that no test runs work an earlier test asked
// for.
#include <gtest/gtest.h>

#include "app/editor_common_hook_registration.h"
#include "app/editor_hook_registration.h"
#include "app/engine_hook_registration.h"
#include "app/engine_window_hook_registration.h"
#include "app/form_layer_hook_registration.h"
#include "app/editor_window_hook_registration.h"
#include "app/interface_hook_registration.h"
#include "app/periodic_service_registration.h"
#include "app/score_hook_registration.h"
#include "app/window_hook_registration.h"
#include "song/arrangement_compile.h"
#include "song/song_pointers.h"

namespace {

class ProgramHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    orvandel::RegisterPeriodicService();
    orvandel::RegisterEditorHooks();
    orvandel::RegisterScoreHooks();
    orvandel::RegisterEngineHooks();
    orvandel::RegisterEngineWindowHooks();
    orvandel::RegisterFormLayerHooks();
    orvandel::RegisterEditorCommonHooks();
    orvandel::RegisterEditorWindowHooks();
    orvandel::RegisterInterfaceHooks();
    orvandel::RegisterWindowHooks();
  }
};

[[maybe_unused]] ::testing::Environment* const kProgramHooks =
    ::testing::AddGlobalTestEnvironment(new ProgramHooksEnvironment);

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
