/*
 * Connects the platform's window code to the editors by storing function pointers, so that the
 * platform layer needs no editor headers. Content installers are registered by window type through
 * SetEditorContentInstaller, while the other routines go straight into the table's slots. Nothing
 * is called here; the stored routines run later, when the window code reaches for a slot.
 */
#include "editors/editor_window_hook_registration.h"

#include <span>

#include "editors/arrange/arrange_window.h"
#include "editors/arrange/track_list_drawing.h"
#include "editors/common/catch_switch.h"
#include "editors/common/parameter_box.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "editors/common/zoom.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/list_edit_commands.h"
#include "editors/hyper/hyper_window.h"
#include "editors/keyboard/keyboard_window.h"
#include "editors/matrix/matrix_catch.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_window.h"
#include "editors/tempo/tempo_window.h"
#include "platform/editor_window_hooks.h"
#include "platform/window_types.h"

namespace orvandel {

void RegisterEditorWindowHooks() {
  EditorWindowHooks& hooks = EditorWindowHooksTable();
  hooks.catchOffForTimeWindow = CatchOffForTimeWindow;
  hooks.catchOffForScoreFollow = CatchOffForScoreFollow;
  hooks.scrollTemplateToFirstNote = ScrollTemplateToFirstNote;
  // Each installer is tied to one window type, so a new editor type needs its own line here.
  SetEditorContentInstaller(WT_ARRANGE, InstallArrangeWindow);
  SetEditorContentInstaller(WT_EVENT_LIST, InstallEventListWindow);
  // The tempo list shares the event list's installer, so a change to that routine affects both
  // window types.
  SetEditorContentInstaller(WT_TEMPO_LIST, InstallEventListWindow);
  SetEditorContentInstaller(WT_MATRIX, InstallMatrixWindow);
  SetEditorContentInstaller(WT_HYPER, InstallHyperWindow);
  SetEditorContentInstaller(WT_KEYBOARD, InstallKeyboardWindow);
  hooks.arrangePanelPlaceholder = PanelPlaceholderForm;
  hooks.panelContentDrawer = GetPanelContentDrawer;
  hooks.drawGradientBar = DrawGradientBar;
  // The lambda fixes the signature the slot needs and forwards all six arguments in unchanged
  // order; it captures nothing, so it holds no state.
  hooks.drawParameterBox = [](int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                              ParameterRowChange change) { DrawParameterBox(x, y, title, rows, record, change); };
  hooks.zoomKeyCommand = ZoomKeyCommand;
  hooks.listPageKey = EventListPageKey;
  hooks.listScrollToSelection = ScrollToSelectionCurrent;
  hooks.listStepKey = EventListStepKey;
  hooks.catchCommand = CatchCommand;
  hooks.tempoOperationsMenu = TempoOperationsMenuCmd;
  hooks.openKeyboard = OpenKeyboardCommand;
  hooks.openEventFloat = OpenEventFloatCmd;
  hooks.linkToArrangeSelection = LinkToArrangeSelection;
  hooks.fallBackToRootSeq = FallBackToRootSeq;
  hooks.buildWindowTitle = BuildWindowTitleFor;
  // The slot and the routine have different names: a window's zoomStep call lands in
  // StepWindowZoom.
  hooks.zoomStep = StepWindowZoom;
  hooks.nudgeValueByKey = NudgeValueByKey;
}

}  // namespace orvandel
