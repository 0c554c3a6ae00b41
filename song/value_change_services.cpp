#include "song/value_change_services.h"

#include <algorithm>

#include "song/editor_hooks.h"
#include "song/list_items.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

ValueChangeServiceSettings& ServiceSettings() {
  static ValueChangeServiceSettings settings;
  return settings;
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
int32_t ScoreStyleMaximum() {
  if (!IsSong(CurrentSong())) return 0;
  return std::max<int32_t>(static_cast<int32_t>(ListSize(kScoreStyleList) / 4) - 1, 0);
}
void MarkForStyleToSeq(int32_t sequence) { EditorHooksTable().markForStyleToSeq(sequence); }
void MeasureTextObject(Ptr32 event) { EditorHooksTable().measureTextObject(event); }
int32_t TextStyleOffset(int32_t) { return 0; }
bool WriteMixerChannel(int32_t, uint8_t) { return false; }
bool QuantizeResetChosen() { return ServiceSettings().quantizeReset; }

void SetValueChangeServicesForTesting(const ValueChangeServiceSettings& settings) {
  ServiceSettings() = settings;
}

}  // namespace orvandel
