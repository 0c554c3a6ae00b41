/*
 * Answers the questions value changes ask about a running score drag, the styles and the display.
 * The drag's six answers come from one set while SetScoreDragAnswers is in force, and from the
 * adjustable settings after ClearScoreDragAnswers. Other questions go to the editor hooks, or to
 * routines installed at run time that have fixed answers until then.
 */
#include "song/value_change_services.h"

#include <algorithm>

#include "platform/song_pointers.h"
#include "song/editor_hooks.h"
#include "song/list_items.h"

namespace orvandel {

namespace {

ValueChangeServiceSettings& ServiceSettings() {
  static ValueChangeServiceSettings settings;
  return settings;
}

ScoreDragAnswers& DragAnswers() {
  static ScoreDragAnswers answers;
  return answers;
}

// The drag's answers while it sets them; a test's settings otherwise.
bool g_dragAnswersSet = false;
ScoreDragAnswers Answers() {
  // The sets are switched as a whole, so a drag's answers are never mixed with the settings.
  if (g_dragAnswersSet) return DragAnswers();
  const ValueChangeServiceSettings& t = ServiceSettings();
  return ScoreDragAnswers{t.attributeMode, t.directionExcludes, t.directionSign, t.dragMask, t.scaleX, t.scaleY};
}

}  // namespace

void SetScoreDragAnswers(const ScoreDragAnswers& answers) {
  DragAnswers() = answers;
  g_dragAnswersSet = true;
}
void ClearScoreDragAnswers() {
  DragAnswers() = ScoreDragAnswers{};
  g_dragAnswersSet = false;
}
bool ScoreAttributeMode() { return Answers().attributeMode; }
bool ScoreDirectionExcludes() { return Answers().directionExcludes; }
// Zero counts as positive: -5 gives -1, while 0 and 7 give 1.
int ScoreDirectionSign() { return Answers().directionSign < 0 ? -1 : 1; }
uint32_t ScoreDragMask() { return Answers().dragMask; }
int32_t ScoreScaleX() { return Answers().scaleX; }
int32_t ScoreScaleY() { return Answers().scaleY; }
bool PedalDisplayOption() { return ServiceSettings().pedalDisplay || EditorHooksTable().pedalMarksShown(); }
int32_t ScoreStyleMinimum() { return 0; }
int32_t ScoreStyleMaximum() {
  if (!IsSong(CurrentSong())) return 0;
  // A list size of 40 gives 9, the last index of ten entries; an empty list would give -1 and is
  // raised to 0.
  return std::max<int32_t>(static_cast<int32_t>(ListSize(kScoreStyleList) / 4) - 1, 0);
}
void MarkForStyleToSeq(int32_t sequence) { EditorHooksTable().markForStyleToSeq(sequence); }
void MeasureTextObject(Ptr32 event) { EditorHooksTable().measureTextObject(event); }
int32_t (*g_textStyleOffset)(int32_t) = nullptr;
int32_t (*g_textStyleFont)(int32_t) = nullptr;
// Bit 15 is masked off before the routine sees the style, so 0x8003 is looked up as 3.
int32_t TextStyleOffset(int32_t style) { return g_textStyleOffset ? g_textStyleOffset(style & 0x7FFF) : 0; }
void SetTextStyleOffsetRoutine(int32_t (*routine)(int32_t)) { g_textStyleOffset = routine; }
// Without a routine the answer is -1, not 0, so it differs from font index 0.
int32_t TextStyleFontIndex(int32_t style) { return g_textStyleFont ? g_textStyleFont(style & 0x7FFF) : -1; }
void SetTextStyleFontRoutine(int32_t (*routine)(int32_t)) { g_textStyleFont = routine; }
bool WriteMixerChannel(int32_t, uint8_t) { return false; }
namespace {
bool g_quantizeReset = false;
}  // namespace
bool QuantizeResetChosen() { return g_quantizeReset; }
void SetQuantizeResetChosen(bool chosen) { g_quantizeReset = chosen; }

void SetValueChangeServicesForTesting(const ValueChangeServiceSettings& settings) {
  // Drag answers that are set stay in force and still win over these settings until they are
  // cleared.
  ServiceSettings() = settings;
  g_quantizeReset = false;
}

}  // namespace orvandel
