// The "Text Font" command: the host's font dialog chooses the font, size
// and face of the score's first text style.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The dialog's size limits, in points.
inline constexpr int kTextFontMinPoints = 4;
inline constexpr int kTextFontMaxPoints = 40;

// The font dialog, owned by the frame window, with screen and printer fonts
// and sizes of 4 to 40 points.  It starts from the first text style's font
// when a font of that description (its size scaled by the score resolution
// over 72) is cached, else empty.  On OK with a face of the font list: the
// undo step "Text Font", the style's font, size and face bits set, and
// CN_TEXT_STYLE posted to the current window; answers true.  Cancel, or a
// face the font list does not hold, changes nothing and answers false.
bool ChooseTextFont();
// The menu command: with flag 0x100 answers whether it is enabled (a song
// is active), otherwise runs ChooseTextFont; answers 0 then.
int32_t TextFontCommand(int32_t flags);

}  // namespace orvandel
