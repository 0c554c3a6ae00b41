/*
 * Lets the user pick a font for the score's first text style and writes the choice back to it. One
 * font request carries the data both ways: it is filled from the cached font, edited by the
 * dialog, then turned into a font description. The menu command wraps this and also answers enable
 * queries.
 */
#include "score/edit/text_font_command.h"

#include <cstring>

#include "forms/font_list.h"
#include "forms/text_fonts.h"
#include "host/gdi.h"
#include "host/kernel/arith.h"
#include "host/user/common_dialogs.h"
#include "platform/frame_handles.h"
#include "platform/song_pointers.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_changes.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "song/change_notices.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

int TextFontScreenPpi() {
  host::HDC dc = host::CreateCompatibleDC(0);
  const int dpi = dc ? host::GetDeviceCaps(dc, host::LOGPIXELSY) : 0;
  if (dc) host::DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

bool ChooseTextFont() {
  host::LOGFONT request{};
  host::CHOOSEFONTA dialog;
  dialog.hwndOwner = FrameWindow();
  dialog.lpLogFont = &request;
  dialog.Flags = host::CF_BOTH | host::CF_LIMITSIZE;
  dialog.nSizeMin = kTextFontMinPoints;
  dialog.nSizeMax = kTextFontMaxPoints;
  // The first text style's font, when a font of its description is cached.
  const TextStyleRef style = GetTextStyle(kPlainTextStyle);
  const int ppi = ScoreScale().ppi > 0 ? ScoreScale().ppi : 72;
  // The cache lookup takes the size at the score's resolution: 12 points at 144 ppi give 24.
  const FontDescription cached{style.FontIndex(), 0, static_cast<int16_t>(host::MulDiv(style.PointSize(), ppi, 72)),
                               static_cast<int16_t>(style.Face())};
  if (FindCachedFontRequest(cached, &request)) {
    // The dialog needs the screen's resolution instead, and a negative height means character
    // height: 12 points at 96 dpi give -16.
    request.lfHeight = -host::MulDiv(style.PointSize(), TextFontScreenPpi(), 72);
    dialog.Flags |= host::CF_INITTOLOGFONTSTRUCT;
  } else {
    request = host::LOGFONT{};
    dialog.Flags |= host::CF_NOFACESEL | host::CF_NOSTYLESEL | host::CF_NOSIZESEL;
  }
  if (!host::ChooseFontA(&dialog)) return false;
  // iPointSize counts tenths of a point, so 125 gives -12: whole points now, not pixels, with the
  // fraction dropped.
  request.lfHeight = -(dialog.iPointSize / 10);
  FontDescription chosen;
  if (FontDescriptionFromRequest(&chosen, request) < 0) return false;
  // Both failure exits lie above, so a cancelled dialog prepares no undo step.
  PrepareScoreUndo("Text Font");
  // The extra zero byte terminates a name that fills lfFaceName.
  char face[host::LF_FACESIZE + 1] = {};
  std::memcpy(face, request.lfFaceName, host::LF_FACESIZE);
  SetTextStyleFont(kPlainTextStyle, face, chosen.size, static_cast<uint8_t>(chosen.face));
  PostCurWindowNotice(CN_TEXT_STYLE, 0);
  return true;
}

int32_t TextFontCommand(int32_t flags) {
  if (flags & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  ChooseTextFont();
  return 0;
}

}  // namespace orvandel
