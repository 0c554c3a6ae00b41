// The windows' registration fills every slot of the table through which
// the engine reaches its windows, the preferences and the splash, and
// leaves the slots of the editors and the score (the tempo list, the
// arrange's delete, the take's style) to theirs.
#include "engine/windows/engine_window_hook_registration.h"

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
  // Filled by the editors' and the score's registration, not the windows'.
  bool editors;
};

// Which slots of a table hold something else than their defaults.
std::vector<Slot> FilledSlots(const EngineWindowHooks& h) {
  const EngineWindowHooks d;
  return {
      {"openPreferencesPage", h.openPreferencesPage != d.openPreferencesPage, false},
      {"setStartupStatus", h.setStartupStatus != d.setStartupStatus, false},
      {"clearStartupStatus", h.clearStartupStatus != d.clearStartupStatus, false},
      {"openWindowOfTemplateIndex", h.openWindowOfTemplateIndex != d.openWindowOfTemplateIndex, false},
      {"openKeyCommandsWindow", h.openKeyCommandsWindow != d.openKeyCommandsWindow, false},
      {"openRecordPopup", h.openRecordPopup != d.openRecordPopup, false},
      {"openClickPopup", h.openClickPopup != d.openClickPopup, false},
      {"openRecordingOptions", h.openRecordingOptions != d.openRecordingOptions, false},
      {"redrawTransportMemoryField", h.redrawTransportMemoryField != d.redrawTransportMemoryField, false},
      {"openTempoList", h.openTempoList != d.openTempoList, true},
      {"updateTrackMixerFlags", h.updateTrackMixerFlags != d.updateTrackMixerFlags, false},
      {"sendToRecordInstrument", h.sendToRecordInstrument != d.sendToRecordInstrument, false},
      {"resendObject", h.resendObject != d.resendObject, false},
      {"objectDisplayName", h.objectDisplayName != d.objectDisplayName, false},
      {"deleteRecordFolderSelection", h.deleteRecordFolderSelection != d.deleteRecordFolderSelection, true},
      {"assignTakeStyle", h.assignTakeStyle != d.assignTakeStyle, true},
  };
}

TEST_F(EngineWindowHookRegistrationTest, TheRegistrationFillsEveryWindowSlot) {
  ResetEngineWindowHooksForTesting();
  for (const Slot& slot : FilledSlots(EngineWindowHooksTable()))
    EXPECT_FALSE(slot.filled) << slot.name << " after the reset";
  RegisterEngineWindowHooks();
  int windowSlots = 0;
  for (const Slot& slot : FilledSlots(EngineWindowHooksTable())) {
    EXPECT_EQ(slot.filled, !slot.editors) << slot.name;
    if (!slot.editors) ++windowSlots;
  }
  EXPECT_GT(windowSlots, 0);
}

}  // namespace
}  // namespace orvandel
