// The engine reaches its windows, the preferences, the splash, the tempo
// list, the arrange and the score through the hook table they register:
// an engine routine calls the slot of its window with its arguments, and
// with nothing registered the routines run without opening anything.
#include "engine/engine_window_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/idle_poll_neighbours.h"
#include "engine/recording_services.h"

namespace orvandel {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class EngineWindowHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    ResetIdlePollNeighbours();
    saved_ = EngineWindowHooksTable();
  }
  void TearDown() override {
    EngineWindowHooksTable() = saved_;
    ResetIdlePollNeighbours();
  }
  EngineWindowHooks saved_;
};

TEST_F(EngineWindowHooksTest, EngineRoutinesCallTheSlotOfTheirWindow) {
  EngineWindowHooks& h = EngineWindowHooksTable();
  h.openRecordPopup = []() { Calls().push_back("record popup"); };
  h.openRecordingOptions = []() { Calls().push_back("recording options"); };
  h.openKeyCommandsWindow = []() { Calls().push_back("key commands"); };
  h.openWindowOfTemplateIndex = [](int index) { Calls().push_back("template " + std::to_string(index)); };
  struct Case {
    const char* name;
    void (*routine)();
    const char* call;
  };
  const Case cases[] = {
      {"the Record button's popup", OpenRecordPopup, "record popup"},
      {"Recording Options...", OpenRecordingOptions, "recording options"},
      {"the key commands window", OpenKeyCommandsWindow, "key commands"},
      {"a window of a template", []() { OpenWindowOfTemplateIndex(7); }, "template 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    c.routine();
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
  }
  // The idle poll's neighbours still count what they were asked.
  EXPECT_EQ(IdlePollNeighbours().openKeyCommands, 1);
  EXPECT_EQ(IdlePollNeighbours().openWindow, 1);
  EXPECT_EQ(IdlePollNeighbours().lastTemplateIndex, 7);
}

TEST_F(EngineWindowHooksTest, WithNothingRegisteredTheRoutinesOpenNothing) {
  EngineWindowHooks& h = EngineWindowHooksTable();
  h.openRecordPopup = []() { Calls().push_back("record popup"); };
  h.openKeyCommandsWindow = []() { Calls().push_back("key commands"); };
  h.openWindowOfTemplateIndex = [](int) { Calls().push_back("template"); };
  ResetEngineWindowHooksForTesting();
  OpenRecordPopup();
  OpenRecordingOptions();
  OpenKeyCommandsWindow();
  OpenWindowOfTemplateIndex(3);
  EXPECT_TRUE(Calls().empty()) << "the reset slots call nothing that was put there before";
  EXPECT_EQ(IdlePollNeighbours().openKeyCommands, 1);
  EXPECT_EQ(IdlePollNeighbours().lastTemplateIndex, 3);
}

}  // namespace
}  // namespace orvandel
