// The editors' and the score's registration fills the slots of the
// engine's table that reach them (the tempo list, the arrange's delete of
// an empty take, the take's style) and no other; with the windows'
// registration every slot of the table is filled.
#include "app/engine_window_editor_hook_registration.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_window_hooks.h"
#include "engine/windows/engine_window_hook_registration.h"

namespace orvandel {
namespace {

class EngineWindowEditorHookRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEngineWindowHooksForTesting();
    RegisterEngineWindowHooks();
    RegisterEngineWindowEditorHooks();
  }
};

struct EditorSlot {
  const char* name;
  bool filled;
  // Filled by this registration rather than the windows'.
  bool editors;
};

// Which slots of a table hold something else than their defaults.
std::vector<EditorSlot> FilledEditorSlots(const EngineWindowHooks& h) {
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

TEST_F(EngineWindowEditorHookRegistrationTest, FillsOnlyTheEditorsAndTheScoresSlots) {
  ResetEngineWindowHooksForTesting();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable()))
    EXPECT_FALSE(slot.filled) << slot.name << " after the reset";
  RegisterEngineWindowEditorHooks();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable()))
    EXPECT_EQ(slot.filled, slot.editors) << slot.name;
}

TEST_F(EngineWindowEditorHookRegistrationTest, WithTheWindowsRegistrationEverySlotIsFilled) {
  ResetEngineWindowHooksForTesting();
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable())) EXPECT_TRUE(slot.filled) << slot.name;
}

}  // namespace
}  // namespace orvandel
