// The program's registration fills every slot of the table through which
// the engine reaches its windows, the preferences, the splash, the tempo
// list, the arrange and the score.
#include "app/engine_window_hook_registration.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_window_hooks.h"

namespace orvandel {
namespace {

class EngineWindowHookRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEngineWindowHooksForTesting();
    RegisterEngineWindowHooks();
  }
};

struct Slot {
  const char* name;
  bool filled;
};

// Which slots of a table hold something else than their defaults.
std::vector<Slot> FilledSlots(const EngineWindowHooks& h) {
  const EngineWindowHooks d;
  return {
      {"openPreferencesPage", h.openPreferencesPage != d.openPreferencesPage},
      {"setStartupStatus", h.setStartupStatus != d.setStartupStatus},
      {"clearStartupStatus", h.clearStartupStatus != d.clearStartupStatus},
      {"openWindowOfTemplateIndex", h.openWindowOfTemplateIndex != d.openWindowOfTemplateIndex},
      {"openKeyCommandsWindow", h.openKeyCommandsWindow != d.openKeyCommandsWindow},
      {"openRecordPopup", h.openRecordPopup != d.openRecordPopup},
      {"openClickPopup", h.openClickPopup != d.openClickPopup},
      {"openRecordingOptions", h.openRecordingOptions != d.openRecordingOptions},
      {"redrawTransportMemoryField", h.redrawTransportMemoryField != d.redrawTransportMemoryField},
      {"openTempoList", h.openTempoList != d.openTempoList},
      {"updateTrackMixerFlags", h.updateTrackMixerFlags != d.updateTrackMixerFlags},
      {"sendToRecordInstrument", h.sendToRecordInstrument != d.sendToRecordInstrument},
      {"resendObject", h.resendObject != d.resendObject},
      {"objectDisplayName", h.objectDisplayName != d.objectDisplayName},
      {"deleteRecordFolderSelection", h.deleteRecordFolderSelection != d.deleteRecordFolderSelection},
      {"assignTakeStyle", h.assignTakeStyle != d.assignTakeStyle},
  };
}

TEST_F(EngineWindowHookRegistrationTest, TheRegistrationFillsEverySlot) {
  ResetEngineWindowHooksForTesting();
  for (const Slot& slot : FilledSlots(EngineWindowHooksTable()))
    EXPECT_FALSE(slot.filled) << slot.name << " after the reset";
  RegisterEngineWindowHooks();
  for (const Slot& slot : FilledSlots(EngineWindowHooksTable())) EXPECT_TRUE(slot.filled) << slot.name;
}

}  // namespace
}  // namespace orvandel
