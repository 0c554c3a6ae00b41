/*
 * Makes and drives the native EDIT controls in which text is typed over a window's drawing. TENew
 * creates a control in the current port's window and puts FieldProc in front of the control's own
 * procedure, so that Return ends the entry and other keys are first offered to the open entry's
 * key step. The remaining TE calls mostly turn into messages to the window TEEditWindow finds,
 * either the field or its inner child. The pending extra style, the open entry, the text buffer
 * and the control's own procedure are shared by all fields.
 */
#include "platform/text_edit_fields.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "forms/text_edit_box.h"
#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/objects.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "platform/key_state.h"
#include "platform/port_colours.h"
#include "platform/window_hooks.h"

namespace orvandel {

namespace {

struct FieldState {
  uint32_t extraStyle = 0;
  // FieldProc hands on whatever it does not consume to this, for every field alike.
  host::LONG editProc = 0;  // the EDIT class's own procedure
  char buffer[kTETextBuffer] = {};
  // TEGetText answers this pointer's address, so that callers receive a handle to the buffer.
  char* cell = nullptr;
  WindowRecord* entry = nullptr;
  bool scoreEntry = false;
  int closeAfterEdit = 0;
};

FieldState& F() {
  static FieldState state;
  return state;
}

// With ES_AUTOHSCROLL a long line scrolls sideways instead of wrapping.
constexpr uint32_t kFieldStyle = host::WS_CHILD | host::WS_VISIBLE | host::ES_MULTILINE | host::ES_AUTOHSCROLL |
                                 host::ES_WANTRETURN;

// 0 is left and 1 centre; any other value means right, for which AlignmentOf answers -1.
uint32_t AlignmentStyle(int alignment) {
  if (alignment == 0) return 0;
  if (alignment == 1) return host::ES_CENTER;
  return host::ES_RIGHT;
}

// Read back from the live control's style, so the alignment need not be stored per field.
int AlignmentOf(host::HWND field) {
  uint32_t style = static_cast<uint32_t>(host::GetWindowLongA(TEEditWindow(field), host::GWL_STYLE));
  if (style & host::ES_RIGHT) return -1;
  if (style & host::ES_CENTER) return 1;
  return 0;
}

// The field's rectangle in its parent's client coordinates.
host::RECT RectInParent(host::HWND field) {
  // GetWindowRect answers screen coordinates, so both corners are converted to the parent's.
  host::RECT r{};
  host::GetWindowRect(field, &r);
  host::POINT a{r.left, r.top}, b{r.right, r.bottom};
  host::HWND parent = host::GetParent(field);
  host::ScreenToClient(parent, &a);
  host::ScreenToClient(parent, &b);
  return host::RECT{a.x, a.y, b.x, b.y};
}

// Runs the open entry's key step: answers whether it consumed the key.
bool KeyStepConsumes(bool keyUp) {
  WindowRecord* entry = F().entry;
  if (!entry) return false;
  // The hook answers 0 for a key it has used up; without an open entry no key is consumed.
  return WindowHooksTable().windowKeyStep(entry, keyUp) == 0;
}

// Consumed keys return 0 without reaching the control. Key-ups never reach it, whether or not an
// entry is open; what is not handled here goes on to the control's own procedure.
host::LRESULT FieldProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  switch (message) {
    case host::WM_KEYDOWN:
      if (wParam == host::VK_RETURN) {
        // Return ends the entry; the control never sees it (no line break).
        if (WindowRecord* entry = F().entry)
          WindowHooksTable().callInWindow(entry, [] { CloseTextEditBox(); });
        else
          CloseTextEditBox();
        return 0;
      }
      // The high word of lParam carries the scan code and key flags. The key step runs only when
      // TranslateKey answers true; otherwise the control gets the key.
      if (TranslateKey(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam) >> 16) &&
          KeyStepConsumes(false))
        return 0;
      break;
    case host::WM_CHAR:
      // The character Return's key-down was translated into: the entry has
      // ended, so it never becomes a line break either.
      if (wParam == '\r' || wParam == '\n') return 0;
      break;
    case host::WM_KEYUP:
      if (F().entry) KeyStepConsumes(true);
      return 0;
    default:
      break;
  }
  return host::CallWindowProcA(F().editProc, hwnd, message, wParam, lParam);
}

}  // namespace

uint32_t& TEExtraStyle() { return F().extraStyle; }

// Clearing the entry window also clears the score mark, whatever `scoreEntry` says.
void SetOpenTextEntry(WindowRecord* entryWindow, bool scoreEntry) {
  F().entry = entryWindow;
  F().scoreEntry = entryWindow && scoreEntry;
}
WindowRecord* OpenTextEntry() { return F().entry; }
bool IsScoreTextEntry() { return F().scoreEntry; }
int& CloseAfterEditFlag() { return F().closeAfterEdit; }

// The field is always 6 pixels wider than the text, with the room on the side away from the
// alignment. A text from 100 to 200 gives 100 to 206 for left, 97 to 203 for centre and 94 to 200
// for right.
host::RECT TEFieldRect(const host::RECT& textRect, int alignment) {
  host::RECT r = textRect;
  if (alignment == 0) {
    r.right += 6;
  } else if (alignment == 1) {
    r.left -= 3;
    r.right += 3;
  } else {
    r.left -= 6;
  }
  return r;
}

host::HWND TENew(const host::RECT& textRect, const TEFontSpec* spec, int alignment) {
  DrawingPort& port = Port();
  RememberControlColours(port.textColor, port.backColor);
  uint32_t extra = F().extraStyle;
  host::RECT r = TEFieldRect(textRect, alignment);
  // Grows the rectangle by the border the extra style brings, so that the inside keeps the wanted
  // size.
  host::AdjustWindowRect(&r, host::WS_CHILD | host::WS_VISIBLE | extra, 0);
  host::HWND field = host::CreateWindowExA(0, "EDIT", "", kFieldStyle | AlignmentStyle(alignment) | extra, r.left,
                                           r.top, r.right - r.left, r.bottom - r.top, port.window, 0, 0, 0);
  // The extra style holds for one field only and is used up even when the creation failed.
  F().extraStyle = 0;
  if (!field) return 0;
  host::LONG own = host::SetWindowLongA(field, host::GWL_WNDPROC, host::WndProcValue(&FieldProc));
  // Kept only when it is not FieldProc itself, which would otherwise call itself without end. It
  // must be set before the font messages below, as these already pass through FieldProc.
  if (own != host::WndProcValue(&FieldProc)) F().editProc = own;
  SelectFontForSize();
  host::HDC dc = port.dc ? port.dc : 0;
  // The port's font comes first as the default; a given spec then changes parts of it or, with a
  // negative font id, chooses the port's font again.
  if (dc) {
    if (host::HGDIOBJ font = host::GetCurrentObject(dc, host::OBJ_FONT))
      host::SendMessageA(field, host::WM_SETFONT, static_cast<host::WPARAM>(font), 0);
  }
  if (spec) TESetFont(kTEAllParts, *spec, field);
  return field;
}

// Accepts either kind of field: one with an inner edit window, or a bare control as TENew makes,
// which is its own edit window.
host::HWND TEEditWindow(host::HWND field) {
  host::HWND child = host::GetWindow(field, host::GW_CHILD);
  return child ? child : field;
}
host::HWND TEGetEditWindow(host::HWND, host::HWND field) { return TEEditWindow(field); }

void TEDispose(host::HWND field) {
  if (!field) return;
  host::HWND edit = TEEditWindow(field);
  // The focus goes back to the window the field stood in, so that the keys
  // after the entry (a key command such as Ctrl+Q) reach it and the frame.
  const host::HWND focus = host::GetFocus();
  if (focus && (focus == field || focus == edit)) {
    const host::HWND parent = host::GetParent(field);
    host::SetFocus(parent && host::IsWindow(parent) ? parent : 0);
  }
  // For a bare control both handles are the same, and it must be destroyed only once.
  if (edit != field) host::DestroyWindow(edit);
  host::DestroyWindow(field);
}

void TESetText(const char* text, host::HWND field) { host::SetWindowTextA(TEEditWindow(field), text ? text : ""); }

// The result points into the one shared buffer, so the next call for any field overwrites it; copy
// the text to keep it.
char** TEGetText(host::HWND field) {
  FieldState& f = F();
  f.cell = f.buffer;
  host::HWND edit = TEEditWindow(field);
  int length = host::GetWindowTextLengthA(edit);
  // A length equal to the buffer size leaves no room for the ending zero, so it counts as overflow
  // too. The caller then gets the fixed overflow text, not a cut-off one.
  if (length < 0 || static_cast<size_t>(length) >= kTETextBuffer) {
    std::strcpy(f.buffer, kTEOverflowText);
  } else {
    f.buffer[0] = 0;
    host::GetWindowTextA(edit, f.buffer, static_cast<int>(kTETextBuffer));
  }
  return &f.cell;
}

void TEDelete(host::HWND field) { host::SendMessageA(TEEditWindow(field), host::WM_CLEAR, 0, 0); }
void TECut(host::HWND field) { host::SendMessageA(TEEditWindow(field), host::WM_CUT, 0, 0); }
void TECopy(host::HWND field) { host::SendMessageA(TEEditWindow(field), host::WM_COPY, 0, 0); }
void TEPaste(host::HWND field) { host::SendMessageA(TEEditWindow(field), host::WM_PASTE, 0, 0); }
void TESetSelect(int start, int end, host::HWND field) {
  host::SendMessageA(TEEditWindow(field), host::EM_SETSEL, static_cast<host::WPARAM>(start),
                     static_cast<host::LPARAM>(end));
}
// For EM_SETSEL, 0 to -1 means the whole text.
void TESelectAll(host::HWND field) { TESetSelect(0, -1, field); }
void TEActivate(host::HWND field) { host::SetFocus(TEEditWindow(field)); }

// Takes the point in the parent's client coordinates: with the field at left 40, x 52 becomes 12.
// Press and release are sent, not posted, so the caret is placed before this returns; the release
// carries no MK_LBUTTON because the button is up by then.
void TEClick(int x, int y, bool shift, host::HWND field) {
  host::RECT r = RectInParent(field);
  host::LPARAM at = host::MAKELPARAM(x - r.left, y - r.top);
  host::WPARAM keys = shift ? host::MK_SHIFT : 0;
  host::HWND edit = TEEditWindow(field);
  host::SendMessageA(edit, host::WM_LBUTTONDOWN, keys | host::MK_LBUTTON, at);
  host::SendMessageA(edit, host::WM_LBUTTONUP, keys, at);
}

void TESetRect(const host::RECT& textRect, host::HWND field) {
  host::RECT r = TEFieldRect(textRect, AlignmentOf(field));
  host::RECT now = RectInParent(field);
  // A field already on the computed rectangle is left alone, which saves a repaint and its
  // flicker.
  if (r.left == now.left && r.top == now.top && r.right == now.right && r.bottom == now.bottom) return;
  host::MoveWindow(field, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  host::InvalidateRect(field, nullptr, 1);
}

void TEMove(const host::POINT& point, host::HWND field) {
  // Only a field's inner edit window moves; a field made by TENew has none.
  host::HWND child = host::GetWindow(field, host::GW_CHILD);
  if (!child) return;
  host::RECT r{};
  host::GetWindowRect(child, &r);
  host::MoveWindow(child, point.x, point.y, r.right - r.left, r.bottom - r.top, 1);
}

// Window class names ignore case, hence the comparison. A longer name cut to 31 characters can't
// match by mistake.
bool IsEditClass(host::HWND window) {
  char name[32] = {};
  if (!window || host::GetClassNameA(window, name, sizeof name) <= 0) return false;
  return strcasecmp(name, "EDIT") == 0;
}

// The Arial 12 values stand when the control answers no font of its own. Style bits are 1 bold, 2
// italic, 4 underline: height -13, weight 700 and italic give size 13 and style 3. The font id is
// always answered as 0 and the line height as 16.
TEFontSpec TEGetFontSpec(host::HWND field, int* lineHeight) {
  host::LOGFONT font{};
  font.lfHeight = 12;
  font.lfWeight = 400;
  std::strcpy(font.lfFaceName, "Arial");
  auto handle = static_cast<host::HGDIOBJ>(host::SendMessageA(TEEditWindow(field), host::WM_GETFONT, 0, 0));
  if (handle) host::GetObject(handle, sizeof font, &font);
  TEFontSpec spec;
  spec.fontId = 0;
  spec.style = static_cast<int16_t>((font.lfWeight == 700 ? 1 : 0) | (font.lfItalic ? 2 : 0) |
                                    (font.lfUnderline ? 4 : 0));
  spec.size = static_cast<int16_t>(std::abs(font.lfHeight));
  if (lineHeight) *lineHeight = 16;
  return spec;
}

void TESetFont(int parts, const TEFontSpec& spec, host::HWND field) {
  host::HWND edit = TEEditWindow(field);
  // A negative font id means the port's current font; `parts` and the rest of the spec are then
  // ignored.
  if (spec.fontId < 0) {
    SelectFontForSize();
    if (Port().dc) {
      if (host::HGDIOBJ font = host::GetCurrentObject(Port().dc, host::OBJ_FONT))
        host::SendMessageA(edit, host::WM_SETFONT, static_cast<host::WPARAM>(font), 0);
    }
    return;
  }
  // Parts that are not asked for keep the values read back from the control.
  TEFontSpec now = TEGetFontSpec(field);
  if (parts & kTEFontId) now.fontId = spec.fontId;
  if (parts & kTEFontStyle) {
    // Style 0 clears all styles, even when toggling. Otherwise, on a bold field (1), spec style 3
    // toggles to 2, or adds up to 3 without the toggle bit.
    if (spec.style == 0)
      now.style = 0;
    else if (parts & kTEFontToggleStyle)
      now.style = static_cast<int16_t>(now.style ^ spec.style);
    else
      now.style = static_cast<int16_t>(now.style | spec.style);
  }
  if (parts & kTEFontSize) now.size = spec.size;
  if (parts & kTEFontExtra) std::memcpy(now.extra, spec.extra, sizeof now.extra);
  host::HFONT font = GetFontHandle(now.fontId, AlignmentOf(field), now.size, now.style);
  // Without a font handle the field keeps the font it has.
  if (font) host::SendMessageA(edit, host::WM_SETFONT, static_cast<host::WPARAM>(font), 0);
}

// editProc is left as it is, because a field that still exists needs it to pass its messages on.
void ResetTextEditFieldsForTesting() {
  FieldState& f = F();
  f.extraStyle = 0;
  f.entry = nullptr;
  f.scoreEntry = false;
  f.cell = nullptr;
  f.closeAfterEdit = 0;
  CloseTextEditBoxCalls() = 0;
  DropTextEditBoxCalls() = 0;
  ResetTextEditBoxForTesting();
}

}  // namespace orvandel
