#include "score/model/score_styles.h"

namespace orvandel {

// Entry point: the score styles come with the score editor.
void CreateDefaultStyles() {}

}  // namespace orvandel
