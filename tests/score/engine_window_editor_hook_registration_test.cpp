// The editors' and the score's registrations fill the slots of the
// engine's table that reach them (the editors' tempo list and arrange's
// delete of an empty take, the score's style of a take) and no other; with
// the windows' registration every slot of the table is filled.
#include "editors/engine_window_editor_hook_registration.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_window_hooks.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "score/window/engine_window_score_hook_registration.h"

namespace orvandel {
namespace {

class EngineWindowEditorHookRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEngineWindowHooksForTesting();
    RegisterEngineWindowHooks();
    RegisterEngineWindowEditorHooks();
    RegisterEngineWindowScoreHooks();
  }
};

struct EditorSlot {
  const char* name;
  bool filled;
  // Filled by the editors' registration rather than the windows'.
  bool editors;
  // Filled by the score's.
  bool score;
};

// Which slots of a table hold something else than their defaults.
std::vector<EditorSlot> FilledEditorSlots(const EngineWindowHooks& h) {
  const EngineWindowHooks d;
  return {
      {"openPreferencesPage", h.openPreferencesPage != d.openPreferencesPage, false, false},
      {"setStartupStatus", h.setStartupStatus != d.setStartupStatus, false, false},
      {"clearStartupStatus", h.clearStartupStatus != d.clearStartupStatus, false, false},
      {"openWindowOfTemplateIndex", h.openWindowOfTemplateIndex != d.openWindowOfTemplateIndex, false, false},
      {"openKeyCommandsWindow", h.openKeyCommandsWindow != d.openKeyCommandsWindow, false, false},
      {"openRecordPopup", h.openRecordPopup != d.openRecordPopup, false, false},
      {"openClickPopup", h.openClickPopup != d.openClickPopup, false, false},
      {"openRecordingOptions", h.openRecordingOptions != d.openRecordingOptions, false, false},
      {"redrawTransportMemoryField", h.redrawTransportMemoryField != d.redrawTransportMemoryField, false, false},
      {"openTempoList", h.openTempoList != d.openTempoList, true, false},
      {"updateTrackMixerFlags", h.updateTrackMixerFlags != d.updateTrackMixerFlags, false, false},
      {"sendToRecordInstrument", h.sendToRecordInstrument != d.sendToRecordInstrument, false, false},
      {"resendObject", h.resendObject != d.resendObject, false, false},
      {"objectDisplayName", h.objectDisplayName != d.objectDisplayName, false, false},
      {"deleteRecordFolderSelection", h.deleteRecordFolderSelection != d.deleteRecordFolderSelection, true, false},
      {"assignTakeStyle", h.assignTakeStyle != d.assignTakeStyle, false, true},
  };
}

TEST_F(EngineWindowEditorHookRegistrationTest, FillsOnlyTheEditorsAndTheScoresSlots) {
  ResetEngineWindowHooksForTesting();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable()))
    EXPECT_FALSE(slot.filled) << slot.name << " after the reset";
  RegisterEngineWindowEditorHooks();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable()))
    EXPECT_EQ(slot.filled, slot.editors) << slot.name << " after the editors' registration";
  RegisterEngineWindowScoreHooks();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable()))
    EXPECT_EQ(slot.filled, slot.editors || slot.score) << slot.name << " after the score's registration";
}

TEST_F(EngineWindowEditorHookRegistrationTest, WithTheWindowsRegistrationEverySlotIsFilled) {
  ResetEngineWindowHooksForTesting();
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  RegisterEngineWindowScoreHooks();
  for (const EditorSlot& slot : FilledEditorSlots(EngineWindowHooksTable())) EXPECT_TRUE(slot.filled) << slot.name;
}

}  // namespace
}  // namespace orvandel
