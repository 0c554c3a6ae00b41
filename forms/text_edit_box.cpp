// ENTRY POINT: see text_edit_box.h.
#include "forms/text_edit_box.h"

#include <map>
#include <tuple>

#include "host/gdi/font.h"

namespace orvandel {

int& CloseTextEditBoxCalls() {
  static int calls = 0;
  return calls;
}

namespace {
TextEditCompletion completion = nullptr;
}  // namespace

void SetTextEditCompletion(TextEditCompletion routine) { completion = routine; }

void CloseTextEditBox() {
  ++CloseTextEditBoxCalls();
  // Forgotten before it runs: a completion may open the next entry.
  TextEditCompletion routine = completion;
  completion = nullptr;
  if (routine) routine();
}

host::HFONT GetFontHandle(int fontId, int alignment, int size, int style) {
  (void)alignment;
  static std::map<std::tuple<int, int, int>, host::HFONT> fonts;
  auto key = std::make_tuple(fontId, size, style & 7);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  host::HFONT font = host::CreateFont(-size, 0, 0, 0, (style & 1) ? 700 : 400, (style & 2) ? 1 : 0,
                                      (style & 4) ? 1 : 0, 0, 0, 0, 0, 0, 0, "Arial");
  if (font) fonts[key] = font;
  return font;
}

}  // namespace orvandel
