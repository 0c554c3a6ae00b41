#include "score/edit/score_text_edit.h"

#include <algorithm>
#include <cstring>

#include "forms/mouse_input.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/text_edit_fields.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "score/model/score_text_events.h"

namespace orvandel::score {

namespace {

// Key codes (platform/window_commands.h): bit 15 marks a key without a
// character (its virtual key in the low byte), bits 8-13 the modifiers.
constexpr uint16_t kCodeNoCharacter = 0x8000;
constexpr uint16_t kCodeShift = 0x04 << 8;
constexpr uint16_t kCodeCtrl = 0x08 << 8;

struct ScoreTextEditState {
  host::HWND field = 0;
  host::HWND parent = 0;
  WindowRecord* window = nullptr;
  int x = 0, y = 0;  // the text's alignment point
  char buffer[kScoreTextEditLength + 1] = {};
  FontDescription font;
  ScoreTextKeyRoutine key = nullptr;
  ScoreTextCommitRoutine commit = nullptr;
  TextBounds bounds;
  TextBounds clip;
  int length = 0;     // the text length after the last change
  bool first = false;  // the blank of an empty text is still selected
  bool ending = false;
};
ScoreTextEditState g_edit;

bool SameBounds(const TextBounds& a, const TextBounds& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The walk's clip rectangle, the box's limit.
TextBounds WalkClip() {
  const WalkContext& w = Walk();
  TextBounds c;
  c.left = w.clipLeft;
  c.top = w.clipTop;
  c.right = w.clipRight;
  c.bottom = w.clipBottom;
  if (c.right <= c.left || c.bottom <= c.top) c = TextBounds{-0x4000, -0x4000, 0x4000, 0x4000};
  return c;
}

// A text's bounds at the origin, limited to the clip (never empty).
TextBounds BoundsOf(const char* text) {
  TextBounds b;
  MeasureTextAt(g_edit.x, g_edit.y, text, g_edit.font, &b);
  const TextBounds& c = g_edit.clip;
  b.left = std::clamp(b.left, c.left, c.right - 1);
  b.right = std::clamp(b.right, b.left + 1, c.right);
  b.top = std::clamp(b.top, c.top, c.bottom - 1);
  b.bottom = std::clamp(b.bottom, b.top + 1, c.bottom);
  return b;
}

host::RECT RectOf(const TextBounds& b) { return host::RECT{b.left, b.top, b.right, b.bottom}; }

// The field's text now (at most the buffer's length).
const char* FieldText() {
  if (!g_edit.field || !host::IsWindow(g_edit.field)) return g_edit.buffer;
  const char* const* cell = TEGetText(g_edit.field);
  const char* text = cell && *cell ? *cell : "";
  const size_t n = strnlen(text, kScoreTextEditLength);
  std::memcpy(g_edit.buffer, text, n);
  g_edit.buffer[n] = 0;
  return g_edit.buffer;
}

// The parts of `old` that `now` does not cover, left and right (and above
// and below when the height changed), invalidated in the parent.
void InvalidateUncovered(const TextBounds& old, const TextBounds& now) {
  if (!g_edit.parent) return;
  auto invalidate = [](int l, int t, int r, int b) {
    if (r <= l || b <= t) return;
    host::RECT rect{l, t, r, b};
    host::InvalidateRect(g_edit.parent, &rect, 1);
  };
  // The field reaches a few pixels beyond the text on each side.
  constexpr int kFieldSlack = 8;
  invalidate(old.left - kFieldSlack, old.top - 2, std::min(now.left, old.right) - 1, old.bottom + 2);
  invalidate(std::max(now.right, old.left) + 1, old.top - 2, old.right + kFieldSlack, old.bottom + 2);
  invalidate(old.left - kFieldSlack, old.top - 2, old.right + kFieldSlack, now.top);
  invalidate(old.left - kFieldSlack, now.bottom, old.right + kFieldSlack, old.bottom + 2);
}

// The field's entry dropped (its window went): forgotten, nothing taken.
void DropScoreTextEdit() {
  g_edit = ScoreTextEditState{};
  SelectScoreFont(nullptr);
}

bool MakeField(const char* text, bool selectAll) {
  const TextBounds b = BoundsOf(text);
  TEFontSpec spec;
  spec.fontId = g_edit.font.fontIndex;
  spec.style = static_cast<int16_t>(g_edit.font.face & 0x1F);
  spec.size = g_edit.font.size;
  const host::HWND field = TENew(RectOf(b), &spec, AlignmentKind(g_edit.font.alignment));
  if (!field) return false;
  g_edit.field = field;
  g_edit.parent = host::GetParent(field);
  g_edit.bounds = b;
  WindowRecord* window = Port().record ? Port().record : WindowRecordFromHwnd(Port().window);
  g_edit.window = window ? window : CurrentWindowRecord();
  SetOpenTextEntry(g_edit.window, true);
  SetTextEditField(field);
  SetTextEditDrop(DropScoreTextEdit);
  TESetText(text, field);
  TEActivate(field);
  const int n = static_cast<int>(std::strlen(text));
  TESetSelect(n, n, field);
  if (selectAll) {
    TESelectAll(field);
  } else {
    // The caret goes where the pointer is, as a click there would put it.
    const InputState& in = Input();
    TEClick(in.mouseX, in.mouseY, false, field);
  }
  g_edit.length = n;
  return true;
}

}  // namespace

bool OpenScoreTextEdit(int x, int y, const char* text, const FontDescription& font, ScoreTextKeyRoutine key,
                       ScoreTextCommitRoutine commit) {
  CloseTextEditBox();
  if (g_edit.field) EndTextEdit();
  g_edit = ScoreTextEditState{};
  g_edit.x = x;
  g_edit.y = y;
  g_edit.font = font;
  g_edit.key = key;
  g_edit.commit = commit;
  g_edit.clip = WalkClip();
  const char* given = text ? text : "";
  const size_t n = strnlen(given, kScoreTextEditLength);
  std::memcpy(g_edit.buffer, given, n);
  g_edit.buffer[n] = 0;
  g_edit.first = n == 0;
  if (g_edit.first) std::strcpy(g_edit.buffer, " ");
  const bool made = MakeField(g_edit.buffer, g_edit.first);
  SelectScoreFont(nullptr);
  if (!made) g_edit = ScoreTextEditState{};
  return made;
}

int EndTextEdit() {
  if (!g_edit.field || g_edit.ending) {
    if (IsScoreTextEntry()) SetOpenTextEntry(nullptr, false);
    return 0;
  }
  g_edit.ending = true;
  FieldText();
  if (std::strcmp(g_edit.buffer, " ") == 0) g_edit.buffer[0] = 0;
  char text[kScoreTextEditLength + 1];
  std::memcpy(text, g_edit.buffer, sizeof text);
  const ScoreTextCommitRoutine commit = g_edit.commit;
  const host::HWND field = g_edit.field;
  const host::HWND parent = g_edit.parent;
  const int result = commit ? commit(text) : 0;
  // The field goes with the state; a field whose window went has gone with
  // it already.
  if (field && host::IsWindow(field) && host::GetParent(field) == parent) TEDispose(field);
  if (TextEditField() == field) SetTextEditField(0);
  SetTextEditDrop(nullptr);
  if (IsScoreTextEntry()) SetOpenTextEntry(nullptr, false);
  // A commit routine that opened the next edit keeps it.
  if (g_edit.field == field) g_edit = ScoreTextEditState{};
  return result;
}

void ReopenTextEdit(const FontDescription& font) {
  if (!g_edit.field) return;
  if (g_edit.first) {
    EndTextEdit();
    return;
  }
  const char* now = FieldText();
  char text[kScoreTextEditLength + 1];
  std::memcpy(text, now, sizeof text);
  const TextBounds old = g_edit.bounds;
  const host::HWND field = g_edit.field;
  // The same edit goes on in the new font: the field is made anew, the
  // routines and the origin stay.
  if (host::IsWindow(field)) TEDispose(field);
  g_edit.field = 0;
  g_edit.font = font;
  if (!MakeField(text, false)) {
    // No field in the new font: the edit is closed, nothing written.
    g_edit = ScoreTextEditState{};
    if (IsScoreTextEntry()) SetOpenTextEntry(nullptr, false);
    SetTextEditField(0);
    SetTextEditDrop(nullptr);
    return;
  }
  InvalidateUncovered(old, g_edit.bounds);
  SelectScoreFont(nullptr);
}

void ResizeTextEditToFit() {
  if (!g_edit.field || !host::IsWindow(g_edit.field)) return;
  const TextBounds b = BoundsOf(FieldText());
  if (SameBounds(b, g_edit.bounds)) return;
  g_edit.bounds = b;
  const host::RECT r = RectOf(b);
  // Twice each, so that the edit control takes the new size.
  for (int i = 0; i < 2; ++i) {
    TESetRect(r, g_edit.field);
    TEMove(host::POINT{r.left, r.top}, g_edit.field);
  }
}

int TextEditKeyStep(int mode) {
  if (!g_edit.field || !host::IsWindow(g_edit.field)) return 1;
  if (mode == 0) {
    const int length = static_cast<int>(std::strlen(FieldText()));
    if (length != g_edit.length) {
      const TextBounds old = g_edit.bounds;
      ResizeTextEditToFit();
      InvalidateUncovered(old, g_edit.bounds);
      g_edit.first = false;
    }
    g_edit.length = length;
    return 1;
  }
  SelectScoreFont(nullptr);
  const uint16_t code = CurrentKeyCode();
  const bool plain = (code & (kCodeShift | kCodeCtrl)) == 0;
  const bool noCharacter = (code & kCodeNoCharacter) != 0;
  const uint32_t key = noCharacter ? (code & 0xFFu) : 0;
  const ScoreTextKeyRoutine routine = g_edit.key;
  auto call = [routine](int navigation) {
    if (routine) routine(navigation);
  };
  if (!noCharacter && (code & 0xFF) == host::VK_TAB) {
    call(kTextKeyTab);
    return 0;
  }
  if (key == host::VK_UP || key == host::VK_DOWN) {
    if (plain) call(key == host::VK_UP ? kTextKeyUp : kTextKeyDown);
    return 0;
  }
  if (plain && (key == host::VK_LEFT || key == host::VK_RIGHT)) {
    const auto selection =
        static_cast<uint32_t>(host::SendMessageA(TEEditWindow(g_edit.field), host::EM_GETSEL, 0, 0));
    const int start = static_cast<int>(selection & 0xFFFF), end = static_cast<int>(selection >> 16);
    const int length = static_cast<int>(std::strlen(FieldText()));
    if (start == end && key == host::VK_LEFT && start == 0) {
      call(kTextKeyLeftEdge);
      return 0;
    }
    if (start == end && key == host::VK_RIGHT && end >= length) {
      call(kTextKeyRightEdge);
      return 0;
    }
  }
  g_edit.length = static_cast<int>(std::strlen(FieldText()));
  return 1;
}

bool ScoreTextEditOpen() { return g_edit.field != 0; }
host::HWND ScoreTextEditField() { return g_edit.field; }
TextBounds ScoreTextEditBounds() { return g_edit.bounds; }
FontDescription ScoreTextEditFont() { return g_edit.font; }
const char* ScoreTextEditText() { return FieldText(); }

void ResetScoreTextEditForTesting() { g_edit = ScoreTextEditState{}; }

}  // namespace orvandel::score
