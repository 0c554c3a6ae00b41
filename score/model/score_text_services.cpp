#include "score/model/score_text_services.h"

namespace orvandel {

void EnsureDefaultTextStyles() {}
void ResetGlobalTextOffsets() {}
void TextStylesChanged() {}

}  // namespace orvandel
