#include "forms/text_edit_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/editor_frame.h"
#include "forms/form_layer_hooks.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/screen_port.h"
#include "forms/text_fonts.h"
#include "forms/value_display.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/font.h"
#include "host/user/control_constants.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/current_editor_window.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/text_edit_fields.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "song/change_notices.h"
#include "song/change_queue.h"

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

// A box ending closer than this to the clip's right edge is narrowed.
constexpr int kRightMargin = 22;

struct BoxState {
  host::HWND field = 0;            // the box's own field (0: none made by the box)
  WindowRecord* window = nullptr;  // the window of the port the field belongs to
  host::HWND portWindow = 0;
  char* buffer = nullptr;
  int length = 0;
  TextBoxRect box;
  int closing = 0;
  TextEditCompletion completion = nullptr;
  TextEditCompletion drop = nullptr;
  host::HWND editField = 0;  // the field the Edit commands act on
  int wordNumber = 0;
  PendingFieldNotice notice;
  // Counts the entries begun: a routine that begins the next entry is told
  // from one that does not.
  uint32_t generation = 0;
};
BoxState state;

bool EntryOpen() { return state.field || state.completion || state.drop || state.editField || OpenTextEntry(); }

// The part of the box state an ending entry takes with it, read before its
// routine runs (the routine may begin the next entry).
struct Ending {
  host::HWND field = 0;
  host::HWND portWindow = 0;
  WindowRecord* entryWindow = nullptr;
  uint32_t generation = 0;
};

Ending TakeEnding() {
  Ending e{state.field, state.portWindow, OpenTextEntry(), state.generation};
  return e;
}

// Forgets the ended entry unless its routine began another one, and
// destroys its field.
void FinishEnding(const Ending& e) {
  const bool reopened = state.generation != e.generation;
  if (!reopened) {
    const int wordNumber = state.wordNumber;
    const PendingFieldNotice notice = state.notice;
    const int closing = state.closing;
    state = BoxState{};
    state.generation = e.generation;
    state.wordNumber = wordNumber;
    state.notice = notice;
    state.closing = closing;
    if (OpenTextEntry() == e.entryWindow) SetOpenTextEntry(nullptr, false);
  }
  // A field whose window went has gone with it (its handle may be another
  // window's by now).
  if (e.field && host::IsWindow(e.field) && host::GetParent(e.field) == e.portWindow) TEDispose(e.field);
}

// The text as the box shows it: at most `length` characters, trailing
// blanks removed, hard spaces made blanks, a single blank for no text.
std::string ShownText(const char* buffer, int length) {
  std::string text;
  if (buffer && length > 0) text.assign(buffer, strnlen(buffer, static_cast<size_t>(length)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (static_cast<unsigned char>(c) == kHardSpace) c = ' ';
  if (text.empty()) text.assign(1, ' ');
  return text;
}

// The selection for word `n` (counted from 1) of `text`: from its start up
// to and including the first blank after it, the last word to the end of
// the text when there are fewer words.
std::pair<int, int> WordSelection(const std::string& text, int n) {
  const auto size = static_cast<int>(text.size());
  int start = -1;
  int at = 0;
  for (int word = 0; word < n; ++word) {
    while (at < size && text[at] == ' ') ++at;
    if (at >= size) break;
    start = at;
    while (at < size && text[at] != ' ') ++at;
  }
  if (start < 0) return {0, size};
  return {start, std::min(at + 1, size)};
}

// The bounds a box of the current window is placed in.
host::RECT PlacementBounds() {
  if (EditorWindowPtr editor = CurrentEditorWindow()) {
    FrameRect b;
    GetContentRect(editor, &b, 0);
    return host::RECT{b.x, b.y, b.x + b.w, b.y + b.h};
  }
  if (host::HWND window = Port().window) {
    host::RECT r{};
    if (host::GetClientRect(window, &r)) return r;
  }
  return PortRect();
}

}  // namespace

bool OpenTextEditBox(char* buffer, int length, const TextBoxRect* box) {
  // The word to select is the caller's: closing the box before clears it.
  const int wordNumber = state.wordNumber;
  Input().clickCount = 1;
  CloseTextEditBox();
  uperiodic();
  ClipToPort();

  const WalkContext& walk = Walk();
  TextBoxRect b = box ? *box : TextBoxRect{walk.x, walk.y, walk.w, Port().lineHeight};
  b.w += 1;
  const int limit = walk.clipRight - kRightMargin;
  if (b.x + b.w > limit && limit - b.x > 0) b.w = limit - b.x;
  b.w = std::max(b.w, 1);
  b.h = std::max(b.h, 1);

  PushTextRgb();
  PushBackRgb();
  SetTextColorEntry(StandardTextColor());
  SetBackColorRgb(kPaletteWhite);
  TEExtraStyle() |= host::WS_BORDER;
  const host::HWND field = TENew(host::RECT{b.x, b.y, b.x + b.w, b.y + b.h}, nullptr, 0);
  if (!field) {
    PopBackRgb();
    PopTextRgb();
    return false;
  }
  host::ShowWindow(field, host::SW_HIDE);

  // The window of the port the field was made in.
  WindowRecord* window = Port().record ? Port().record : WindowHooksTable().recordOfWindow(Port().window);
  if (!window) window = CurrentWindowRecord();
  const std::string text = ShownText(buffer, length);
  ++state.generation;
  state.field = field;
  state.window = window;
  state.portWindow = Port().window;
  state.buffer = buffer;
  state.length = std::max(length, 0);
  state.box = b;
  state.completion = nullptr;
  state.drop = nullptr;
  state.editField = field;
  SetOpenTextEntry(window, false);

  TESetText(text.c_str(), field);
  TEActivate(field);
  if (wordNumber > 0) {
    const auto [start, end] = WordSelection(text, wordNumber);
    TESetSelect(start, end, field);
  } else {
    TESelectAll(field);
  }
  host::ShowWindow(field, host::SW_SHOW);
  PopBackRgb();
  PopTextRgb();
  WaitMouseUp();
  return true;
}

bool EditTextAt(char* buffer, int characters, int x, int y, int font) {
  if (font == 100 || font == 101) font = 0;
  if (font == 102) font = 1;
  SetFontSize(font);
  const DrawingPort& port = Port();
  const int itemHeight = Walk().h;
  TextBoxRect b{x, y, std::max(characters, 0) * port.charWidth, port.lineHeight};
  const host::RECT bounds = PlacementBounds();
  const int limit = bounds.right - 19;
  if (b.x + b.w > limit - 5) b.x = limit - 5 - b.w;
  b.x = std::max<int>(b.x, bounds.left + 3);
  if (b.y < bounds.top + 3) b.y = (bounds.bottom - bounds.top < itemHeight + 3) ? bounds.top + 1 : bounds.top + 3;
  if (port.lineHeight - 3 >= itemHeight) {
    b.x += 24;
    b.y += 2;
  }
  return OpenTextEditBox(buffer, characters, &b);
}

bool EditTextInField(char* buffer, int characters) {
  const WalkContext& walk = Walk();
  return EditTextAt(buffer, characters, walk.x, walk.y, walk.h < 15 ? 1 : 2);
}

int32_t CloseTextEditBox() {
  ++CloseTextEditBoxCalls();
  if (state.closing) return 1;
  if (!EntryOpen()) return 0;
  state.wordNumber = 0;
  if (IsScoreTextEntry()) {
    FormLayerHooksTable().endScoreTextEdit();
    return 1;
  }
  WalkContext saved;
  SaveWalkContext(&saved);
  if (state.buffer && state.field && host::IsWindow(state.field) && state.length > 0) {
    const char* const* cell = TEGetText(state.field);
    const char* text = cell && *cell ? *cell : "";
    const size_t n = strnlen(text, static_cast<size_t>(state.length));
    std::memcpy(state.buffer, text, n);
    state.buffer[n] = 0;
  }
  const Ending ending = TakeEnding();
  const TextEditCompletion completion = state.completion;
  state.completion = nullptr;
  state.drop = nullptr;
  ++state.closing;
  if (completion) completion();
  --state.closing;
  FinishEnding(ending);
  if (state.notice.code != 0) {
    const PendingFieldNotice notice = state.notice;
    ClearPendingFieldAction();
    PostNoticeWithEvent(notice.code, notice.window, notice.value, notice.event);
  }
  RestoreWalkContext(saved);
  if (CloseAfterEditFlag() > 0) {
    CloseAfterEditFlag() = 255;
    PostCloseWindow();
  }
  return 1;
}

void DropTextEditBox() {
  ++DropTextEditBoxCalls();
  if (state.closing) return;
  const Ending ending = TakeEnding();
  const TextEditCompletion drop = state.drop;
  state.completion = nullptr;
  state.drop = nullptr;
  state.wordNumber = 0;
  ClearPendingFieldAction();
  // A drop routine that drops the box again finds it being ended.
  ++state.closing;
  if (drop) drop();
  --state.closing;
  FinishEnding(ending);
}

void SetTextEditCompletion(TextEditCompletion routine) {
  state.completion = routine;
  state.drop = nullptr;
  if (routine) ++state.generation;
}
void SetTextEditDrop(TextEditCompletion routine) { state.drop = routine; }
void SetTextEditField(host::HWND field) { state.editField = field; }
host::HWND TextEditField() { return state.editField; }
void SetTextEditWordNumber(int word) { state.wordNumber = word; }
int TextEditWordNumber() { return state.wordNumber; }

void SetPendingFieldAction(const PendingFieldNotice& notice) { state.notice = notice; }
PendingFieldNotice PendingFieldAction() { return state.notice; }
void ClearPendingFieldAction() { state.notice = PendingFieldNotice{}; }

TextBoxRect TextEditBoxRect() { return state.field ? state.box : TextBoxRect{}; }
WindowRecord* TextEditBoxWindow() { return state.field ? state.window : nullptr; }
bool TextEditBoxClosing() { return state.closing != 0; }

int32_t TextEditBoxCommand(int code, int flags) {
  const host::HWND field = state.editField;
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
    case 0: host::SendMessageA(edit, host::EM_UNDO, 0, 0); return 0;
    case 1: TECut(field); break;
    case 2: TECopy(field); break;
    case 3: TEPaste(field); break;
    case 4: TEDelete(field); break;
    default: TESelectAll(field); return 0;
  }
  FormLayerHooksTable().resizeScoreTextEdit();
  return 0;
}

void ResetTextEditBoxForTesting() {
  // The field is not destroyed here: a test's windows may be gone, their
  // handles given to others.
  state = BoxState{};
}

host::HFONT GetFontHandle(int fontId, int alignment, int size, int style) {
  return GetFontHandle(FontDescription{static_cast<int16_t>(fontId), static_cast<int16_t>(alignment),
                                       static_cast<int16_t>(size), static_cast<int16_t>(style & 7)});
}

}  // namespace orvandel
