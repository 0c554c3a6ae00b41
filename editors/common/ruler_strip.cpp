#include "editors/common/ruler_strip.h"

#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "host/gdi/syscolor.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"

namespace orvandel {

namespace {
constexpr uint16_t kRulerBoxStyle = 5;
}

void DrawRulerBackground(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef r(window);
  const bool white = window && (r.ViewByte(3) & kView3WhiteBackground);
  if (!white && UseBitmapSkins() && LoadBitmapDesc(&BackgroundTexture(1))) {
    DrawBackgroundTexture2(x, y, w, h, window ? r.ScrollX() : 0, 0);
    return;
  }
  if (white) {
    PushBackRgb();
    SetBackColorRgb(host::GetSysColor(host::COLOR_WINDOW));
    EraseBox(x, y, w, h);
    PopBackRgb();
    return;
  }
  DrawBox(x, y, w, h, kRulerBoxStyle);
}

}  // namespace orvandel
