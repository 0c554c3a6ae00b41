#include "song/value_change_services.h"

namespace orvandel {

namespace {

ValueChangeServiceSettings& Settings() {
  static ValueChangeServiceSettings settings;
  return settings;
}

int32_t& StyleMarks() {
  static int32_t marks = 0;
  return marks;
}

}  // namespace

bool ScoreAttributeMode() { return Settings().attributeMode; }
bool ScoreDirectionExcludes() { return Settings().directionExcludes; }
int ScoreDirectionSign() { return Settings().directionSign < 0 ? -1 : 1; }
uint32_t ScoreDragMask() { return 0xFFFFFFFFu; }
int32_t ScoreScaleX() { return 256; }
int32_t ScoreScaleY() { return 256; }
bool PedalDisplayOption() { return Settings().pedalDisplay; }
int32_t ScoreStyleMinimum() { return 0; }
int32_t ScoreStyleMaximum() { return 127; }
void MarkForStyleToSeq(int32_t) { ++StyleMarks(); }
int32_t StyleMarksForTesting() { return StyleMarks(); }
void MeasureTextObject(Ptr32) {}
int32_t TextStyleOffset(int32_t) { return 0; }
bool WriteMixerChannel(int32_t, uint8_t) { return false; }
bool QuantizeResetChosen() { return Settings().quantizeReset; }

void SetValueChangeServicesForTesting(const ValueChangeServiceSettings& settings) {
  Settings() = settings;
  StyleMarks() = 0;
}

}  // namespace orvandel
