/*
 * Connects the song model to the score model through function pointers, so that song code can call
 * these routines without including their headers. The slots take plain assignments: whatever is
 * assigned to the same slot later wins.
 */
#include "score/model/score_model_hook_registration.h"

#include "score/model/global_format.h"
#include "score/model/score_copies.h"
#include "score/model/score_startup.h"
#include "score/model/score_styles.h"
#include "score/model/score_text_events.h"
#include "score/model/song_upgrade.h"
#include "score/model/style_caches.h"
#include "score/model/style_pass.h"
#include "score/model/text_styles.h"
#include "song/editor_hooks.h"
#include "song/value_change_services.h"

namespace orvandel {

void RegisterScoreModelHooks() {
  EditorHooks& hooks = EditorHooksTable();
  hooks.freeStyleCaches = FreeStyleCaches;
  hooks.clearStyleCachesOfCopy = ClearStyleCachesOfCopy;
  hooks.createDefaultStyles = CreateDefaultStyles;
  hooks.loadGlobalFormat = LoadGlobalFormat;
  hooks.freeAllScoreCaches = FreeAllScoreCaches;
  hooks.initScoreFonts = InitScoreFonts;
  hooks.markForStyleToSeq = MarkSequenceForStylePass;
  hooks.afterSongLoadScore = AfterSongLoadScore;
  hooks.measureTextObject = MeasureTextObjectInList;
  hooks.remeasureAllTexts = [] { RemeasureAllTexts(); };
  // The working format is read at each call, so the answer follows later changes of the setting;
  // any measure other than 0 counts as shown.
  hooks.pedalMarksShown = [] { return WorkingFormat().SymbolMeasure() != 0; };
  SetTextStyleOffsetRoutine(TextStyleBaseSize);
  SetTextStyleFontRoutine(TextStyleFirstFontIndex);
}

}  // namespace orvandel
