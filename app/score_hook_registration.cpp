/*
 * Connects the score's routines to callers that reach them only through hooks. Most go into slots
 * of the one EditorHooks table, the others through setters or slots of their own. The assignments
 * only store routines, which run later when a caller uses the slot.
 */
#include "app/score_hook_registration.h"

#include "editors/common/toolbox.h"
#include "score/edit/chord_symbol_transpose.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_note_commands.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/window/score_change_listener.h"
#include "score/model/global_format.h"
#include "score/model/score_copies.h"
#include "score/model/score_startup.h"
#include "score/model/score_styles.h"
#include "score/model/score_text_events.h"
#include "score/model/style_caches.h"
#include "score/model/song_upgrade.h"
#include "score/model/style_pass.h"
#include "score/model/text_styles.h"
#include "score/partbox/score_left_panel.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"
#include "song/editor_hooks.h"
#include "song/value_change_services.h"

namespace orvandel {

void RegisterScoreHooks() {
  // Has to stay a reference: a copy would be filled and then lost on return.
  EditorHooks& hooks = EditorHooksTable();
  hooks.scoreChangeListener = ScoreChangeListener;
  hooks.freeStyleCaches = FreeStyleCaches;
  hooks.clearStyleCachesOfCopy = ClearStyleCachesOfCopy;
  hooks.transposeChordSymbol = TransposeChordSymbol;
  hooks.scoreNoteCommand = ScoreNoteCommand;
  hooks.scoreSelectAll = ScoreSelectAllCommand;
  // The lambda gives the slot a plain call without arguments, whatever ScoreClear itself answers
  // or takes by default.
  hooks.scoreClear = [] { ScoreClear(); };
  hooks.scorePasteAtOriginalPosition = ScorePasteAtOriginalPosition;
  hooks.createDefaultStyles = CreateDefaultStyles;
  hooks.loadGlobalFormat = LoadGlobalFormat;
  hooks.freeAllScoreCaches = FreeAllScoreCaches;
  hooks.initScoreFonts = InitScoreFonts;
  hooks.markForStyleToSeq = MarkSequenceForStylePass;
  hooks.afterSongLoadScore = AfterSongLoadScore;
  hooks.measureTextObject = MeasureTextObjectInList;
  hooks.remeasureAllTexts = [] { RemeasureAllTexts(); };
  // Looks at the working format on each call, so a change of format counts at once; any measure
  // but 0 means shown.
  hooks.pedalMarksShown = [] { return WorkingFormat().SymbolMeasure() != 0; };
  SetTextStyleOffsetRoutine(TextStyleBaseSize);
  SetTextStyleFontRoutine(TextStyleFirstFontIndex);
  InstallTextMenuEditHooks();
  SetScoreWindowRefreshRoutine(RefreshScoreWindow);
  SetScoreWindowMadeHook(InstallScoreWindowFrame);
  // The call answers a reference to the slot, so this line stores the routine and does not run it.
  ScoreDividerTool() = ScoreDividerUnderMouse;
}

}  // namespace orvandel
