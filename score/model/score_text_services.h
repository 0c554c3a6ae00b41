// What the score's start-up and upgrade steps ask of the score's text
// styles and text objects: the text styles (text_styles.h) and the note
// that a text style's face bit was changed in place.
// User-interface thread only.
#pragma once

#include "score/model/text_styles.h"

namespace orvandel {

// A face bit of a text style was changed in place: every text of the song
// is measured again.
void TextStylesChanged();

}  // namespace orvandel
