// PARTLY AN ENTRY POINT: see text_edit_box.h.
#include "forms/text_edit_box.h"

#include <map>
#include <tuple>

#include "host/gdi/font.h"
#include "platform/text_edit_fields.h"

namespace orvandel {

int& CloseTextEditBoxCalls() {
  static int calls = 0;
  return calls;
}
int& DropTextEditBoxCalls() {
  static int calls = 0;
  return calls;
}

namespace {

struct EntryRoutines {
  TextEditCompletion completion = nullptr;
  TextEditCompletion drop = nullptr;
};
EntryRoutines routines;

// Runs one of the entry's routines.  Both are forgotten before it runs: a
// completion may open the next entry, which installs its own.  The entry's
// window is forgotten afterwards unless a new entry was opened meanwhile.
void EndEntry(TextEditCompletion routine) {
  WindowRecord* window = OpenTextEntry();
  routines = EntryRoutines{};
  if (routine) routine();
  const bool reopened = routines.completion != nullptr;
  if (!reopened && OpenTextEntry() == window) SetOpenTextEntry(nullptr, false);
}

}  // namespace

void SetTextEditCompletion(TextEditCompletion routine) { routines = EntryRoutines{routine, nullptr}; }
void SetTextEditDrop(TextEditCompletion routine) { routines.drop = routine; }

void CloseTextEditBox() {
  ++CloseTextEditBoxCalls();
  EndEntry(routines.completion);
}

void DropTextEditBox() {
  ++DropTextEditBoxCalls();
  EndEntry(routines.drop);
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
