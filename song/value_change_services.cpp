#include "song/value_change_services.h"

namespace orvandel {

namespace {

ValueChangeServiceSettings& ServiceSettings() {
  static ValueChangeServiceSettings settings;
  return settings;
}

int32_t& StyleMarkCount() {
  static int32_t marks = 0;
  return marks;
}

}  // namespace

bool ScoreAttributeMode() { return ServiceSettings().attributeMode; }
bool ScoreDirectionExcludes() { return ServiceSettings().directionExcludes; }
int ScoreDirectionSign() { return ServiceSettings().directionSign < 0 ? -1 : 1; }
uint32_t ScoreDragMask() { return ServiceSettings().dragMask; }
int32_t ScoreScaleX() { return ServiceSettings().scaleX; }
int32_t ScoreScaleY() { return ServiceSettings().scaleY; }
bool PedalDisplayOption() { return ServiceSettings().pedalDisplay; }
int32_t ScoreStyleMinimum() { return 0; }
int32_t ScoreStyleMaximum() { return 127; }
void MarkForStyleToSeq(int32_t) { ++StyleMarkCount(); }
int32_t StyleMarksForTesting() { return StyleMarkCount(); }
void MeasureTextObject(Ptr32) {}
int32_t TextStyleOffset(int32_t) { return 0; }
bool WriteMixerChannel(int32_t, uint8_t) { return false; }
bool QuantizeResetChosen() { return ServiceSettings().quantizeReset; }

void SetValueChangeServicesForTesting(const ValueChangeServiceSettings& settings) {
  ServiceSettings() = settings;
  StyleMarkCount() = 0;
}

}  // namespace orvandel
