// PARTLY AN ENTRY POINT: see text_edit_box.h.
#include "forms/text_edit_box.h"

#include <map>
#include <tuple>

#include "host/gdi/font.h"
#include "host/user/control_constants.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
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
  host::HWND field = 0;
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

void SetTextEditCompletion(TextEditCompletion routine) { routines = EntryRoutines{routine, nullptr, 0}; }
void SetTextEditDrop(TextEditCompletion routine) { routines.drop = routine; }
void SetTextEditField(host::HWND field) { routines.field = field; }
host::HWND TextEditField() { return routines.field; }

int32_t TextEditBoxCommand(int code, int flags) {
  const host::HWND field = routines.field;
  if (!field || !host::IsWindow(field) || code < 0 || code > 5) return 0;
  const host::HWND edit = TEEditWindow(field);
  if (flags & kTextEditQuery) {
    // The selection's start and end in the answer's low and high words.
    const auto selection = static_cast<uint32_t>(host::SendMessageA(edit, host::EM_GETSEL, 0, 0));
    const bool selected = (selection & 0xFFFF) != (selection >> 16);
    switch (code) {
      case 0: return host::SendMessageA(edit, host::EM_CANUNDO, 0, 0) ? 1 : 0;
      case 1:
      case 2:
      case 4: return selected ? 1 : 0;
      default: return 1;
    }
  }
  switch (code) {
    case 0: host::SendMessageA(edit, host::EM_UNDO, 0, 0); break;
    case 1: TECut(field); break;
    case 2: TECopy(field); break;
    case 3: TEPaste(field); break;
    case 4: TEDelete(field); break;
    default: TESelectAll(field); break;
  }
  return 0;
}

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
