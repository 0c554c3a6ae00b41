/*
 * Answers a text style's face change by remeasuring all texts.
 */
#include "score/model/score_text_services.h"

#include "score/model/score_text_events.h"

namespace orvandel {

void TextStylesChanged() { RemeasureAllTexts(); }

}  // namespace orvandel
