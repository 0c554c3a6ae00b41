/*
 * Connects the score's lower layers to the editing and window routines above them by storing
 * function pointers in shared tables and descriptors. RegisterScoreHooks first lets the model and
 * the layout register theirs, then fills the editor's table, the window's slots, the score's own
 * table and the click slots of the hit regions. The lower layers later call through these slots,
 * so they have to be filled before a score window is used.
 */
#include "score/window/score_hook_registration.h"

#include "editors/common/toolbox.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/text_object_drawing.h"
#include "score/draw/two_point_handles.h"
#include "score/edit/chord_symbol_transpose.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/hover_frame.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_note_commands.h"
#include "score/edit/signature_clicks.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/score_layout_hook_registration.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_hooks.h"
#include "score/model/score_model_hook_registration.h"
#include "score/partbox/partbox.h"
#include "score/partbox/score_left_panel.h"
#include "score/window/score_change_listener.h"
#include "score/window/score_colors.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"
#include "song/editor_hooks.h"

namespace orvandel {

namespace {

// What the score's model, layout and drawing ask of the layers above
// (the layout's own routine registered by RegisterScoreLayoutHooks).
void RegisterScoreLayerHooks() {
  ScoreHooks& hooks = ScoreHooksTable();
  // Wrapped because the slot's caller passes no argument, while InitPartbox is given 0 here.
  hooks.initPartbox = [] { InitPartbox(0); };
  hooks.positionToShow = [](EditorWindowPtr window) -> int32_t* {
    // The caller receives a pointer into the window's live state and can write through it. It is
    // null for a window without score state, so it must be tested before use.
    ScoreWindowState* state = ScoreWindowStateOf(window);
    return state ? &state->positionToShow : nullptr;
  };
  hooks.textBeingEdited = TextBeingEdited;
  hooks.setHoverFrame = SetHoverFrame;
  hooks.selectStaffLineColour = SelectStaffLineColour;
  hooks.selectSequenceBoxColour = SelectSequenceBoxColour;
}

// The click routines of the drawing's hit regions, from the editing.
void RegisterRegionClicks() {
  // The descriptors are taken by reference, so the shared ones that the drawing registers receive
  // these routines. Taking a copy would leave them without clicks.
  HitRegionDescriptors& regions = ScoreHitRegions();
  regions.note.click = ClickNote;
  regions.attachedSymbol.click = ClickAttachedSymbol;
  regions.scoreSymbol.click = ClickScoreSymbol;
  regions.sequenceBox.click = ClickSequenceBox;
  regions.staff.click = ClickStaffLines;
  // Each end has its own routine, which tells the editing which of the two handles was clicked.
  TwoPointHandleDescriptors& handles = TwoPointHandleRegions();
  handles.start.click = ClickTwoPointStartHandle;
  handles.end.click = ClickTwoPointEndHandle;
  SignatureRegionDescriptors& signatures = SignatureHitRegions();
  signatures.time.click = ClickTimeSignature;
  signatures.key.click = ClickKeySignature;
  signatures.clef.click = ClickClef;
  signatures.bar.click = ClickBarLine;
  TextObjectRegion().click = TextObjectClick;
}

}  // namespace

// The order matters where a slot is set twice: what is assigned later replaces what the model or
// layout put there.
void RegisterScoreHooks() {
  RegisterScoreModelHooks();
  RegisterScoreLayoutHooks();
  EditorHooks& hooks = EditorHooksTable();
  hooks.scoreChangeListener = ScoreChangeListener;
  hooks.transposeChordSymbol = TransposeChordSymbol;
  hooks.scoreNoteCommand = ScoreNoteCommand;
  hooks.scoreSelectAll = ScoreSelectAllCommand;
  // The wrapper takes no arguments and drops any result of ScoreClear.
  hooks.scoreClear = [] { ScoreClear(); };
  hooks.scorePasteAtOriginalPosition = ScorePasteAtOriginalPosition;
  InstallTextMenuEditHooks();
  SetScoreWindowRefreshRoutine(RefreshScoreWindow);
  SetScoreWindowMadeHook(InstallScoreWindowFrame);
  // The call returns a reference to the slot, so this stores the routine and does not run it.
  ScoreDividerTool() = ScoreDividerUnderMouse;
  RegisterScoreLayerHooks();
  RegisterRegionClicks();
}

}  // namespace orvandel
