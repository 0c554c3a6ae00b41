/*
 * Implements the edit field, single-line and multi-line. EditProc takes the messages; typed
 * characters, deletions and pasted text go through ReplaceSelection, caret moves through MoveCaret
 * or SetSelection. The text lives in the window record, while EditState holds selection, scrolling
 * and undo, with positions as byte offsets into that text. Lines and coordinates are not stored:
 * MakeLayout computes them anew whenever something is drawn, measured or hit-tested. The parent is
 * notified synchronously and may destroy the window, so code that goes on after a notification
 * first looks whether the window still exists.
 */
#include "host/user/controls/edit_control.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/mem/global_heap.h"
#include "host/user/activation.h"
#include "host/user/clipboard.h"
#include "host/user/controls/control_common.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kDefaultMargin = 1;

// Anchor and caret run from 0 to the text's size and may stand in either order; equal ends mean no
// selection. Code that needs them ordered uses SelStart and SelEnd.
struct EditState : ControlBase {
  int anchor = 0;  // the fixed end of the selection
  int caret = 0;   // the moving end, where the caret is
  // Caps only what ReplaceSelection inserts; WM_SETTEXT and the text given at creation are not
  // held to it.
  int limit = kDefaultLimit;
  bool modified = false;
  // One level of undo: the text and selection before the last change.
  bool canUndo = false;
  std::string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  // Set by a typed character and cleared by a caret move, deletion, paste or undo, which makes the
  // next typed character start a new undo step.
  bool typingRun = false;  // consecutive typed characters undo together
  int xOffset = 0;    // horizontal scroll in pixels
  int firstLine = 0;  // first visible line (multi-line)
  char passwordChar = 0;
  bool focused = false;
  bool tracking = false;
  int leftMargin = kDefaultMargin;
  int rightMargin = kDefaultMargin;
  bool customRect = false;
  RECT formatRect;  // with customRect: EM_SETRECT's rectangle
};

// Offsets into the text. For "ab\r\ncd" the lines are {0, 2, 4} and {4, 2, 6}: the gap between the
// shown end and `next` is the break. A soft-wrapped line has no gap.
struct Line {
  int start = 0;   // first character
  int length = 0;  // characters shown (without the line break)
  int next = 0;    // first character of the next line
};

// The reference points into the window record, so it must not be used after a call that may
// destroy the window.
std::string& TextOf(HWND hwnd) {
  static std::string none;
  auto w = wm::Get(hwnd);
  return w ? w->text : none;
}

int Len(HWND hwnd) { return static_cast<int>(TextOf(hwnd).size()); }

bool Multi(DWORD style) { return (style & ES_MULTILINE) != 0; }

// A drawing context with the field's font selected, for measuring.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font) : dc_(CreateCompatibleDC(0)) { old_ = SelectObject(dc_, font); }
  ~MeasureDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Everything drawing and hit testing need, computed for the present text.
struct Layout {
  HWND hwnd = 0;
  DWORD style = 0;
  HFONT font = 0;
  RECT format;
  int lineHeight = 1;
  // Holds at least one line, even for an empty text; callers index it without asking.
  std::vector<Line> lines;
};

// What a line shows: the text, or the password characters.
std::string Shown(const EditState& st, const std::string& text, const Line& line) {
  std::string s = text.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
  // Fills rather than shortens, so offsets in the shown string match offsets in the text.
  if (st.passwordChar) std::fill(s.begin(), s.end(), st.passwordChar);
  return s;
}

// A rectangle set by message is used as given, without margins. Otherwise margins wider than the
// client area bring the width down to 0, not below it.
RECT FormatRect(HWND hwnd, const EditState& st) {
  if (st.customRect) return st.formatRect;
  RECT c = ClientRectOf(hwnd);
  c.left += st.leftMargin;
  c.right -= st.rightMargin;
  if (c.right < c.left) c.right = c.left;
  return c;
}

// Cuts the text at hard breaks, and at soft ones when the field wraps. "\r\n" and a lone '\n' end
// a line; a lone '\r' stays in it as an ordinary character. The DC must have the field's font
// selected, as widths decide the soft breaks. A text ending in a break yields a last empty line,
// where the caret can stand.
std::vector<Line> SplitLines(HDC dc, const std::string& text, DWORD style, int wrapWidth) {
  std::vector<Line> lines;
  bool wrap = Multi(style) && !(style & ES_AUTOHSCROLL) && wrapWidth > 0;
  int n = static_cast<int>(text.size());
  int i = 0;
  while (true) {
    int end = i;
    while (end < n && text[static_cast<size_t>(end)] != '\n' &&
           !(text[static_cast<size_t>(end)] == '\r' && end + 1 < n && text[static_cast<size_t>(end) + 1] == '\n')) {
      ++end;
    }
    int breakLen = end >= n ? 0 : (text[static_cast<size_t>(end)] == '\r' ? 2 : 1);
    // A single-line field is one line whatever its text holds.
    if (!Multi(style)) {
      lines.push_back(Line{0, n, n});
      return lines;
    }
    int start = i;
    // Soft breaks inside [start, end).
    while (wrap && start < end) {
      int fit = 0;
      SIZE size;
      GetTextExtentExPoint(dc, text.data() + start, end - start, wrapWidth, &fit, nullptr, &size);
      if (fit >= end - start) break;
      // Takes at least one character even if none fits, otherwise `start` would not advance and
      // the loop would not end.
      int cut = start + std::max(fit, 1);
      // Goes back to the last blank to keep words whole. For "hello world" with 8 characters
      // fitting, the search goes from 8 to the blank at 5 and the cut falls at 6: "hello " and
      // "world". With no blank the word itself is cut.
      int blank = cut;
      while (blank > start && text[static_cast<size_t>(blank)] != ' ') --blank;
      if (blank > start) cut = blank + 1;  // the blank stays at the end of the line
      lines.push_back(Line{start, cut - start, cut});
      start = cut;
    }
    lines.push_back(Line{start, end - start, end + breakLen});
    if (breakLen == 0) break;
    i = end + breakLen;
  }
  return lines;
}

// A snapshot, stale after a change of text, style, font, rectangle or password character. `dc`
// must already have the field's font selected, since line height and wrapping are measured with
// it. The scroll offsets are not part of it; functions that need them read EditState.
Layout MakeLayout(HWND hwnd, const EditState& st, HDC dc) {
  Layout l;
  l.hwnd = hwnd;
  l.style = StyleOf(hwnd);
  l.font = FontOrDefault(st.font, SYSTEM_FONT);
  l.format = FormatRect(hwnd, st);
  FontHeights heights;
  GetFontHeights(dc, &heights);
  // Callers divide by the line height, so it is kept at 1 or more.
  l.lineHeight = std::max<LONG>(1, heights.height);
  std::string text = TextOf(hwnd);
  // Wrapping must follow the widths that are drawn, so the password characters are measured, not
  // the text.
  if (st.passwordChar) std::fill(text.begin(), text.end(), st.passwordChar);
  l.lines = SplitLines(dc, text, l.style, Width(l.format));
  return l;
}

// A multi-line field with WS_VSCROLL keeps its bar on the lines (shown
// disabled while everything fits).
void UpdateBars(HWND hwnd, const EditState& st, const Layout& l) {
  if (!Multi(l.style) || !(l.style & WS_VSCROLL)) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // The range ends at the last line's index: 10 lines give nMax 9.
  si.nMax = std::max(0, static_cast<int>(l.lines.size()) - 1);
  si.nPage = static_cast<UINT>(std::max(1, Height(l.format) / l.lineHeight));
  si.nPos = st.firstLine;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Finds the first line whose `next` lies beyond the index, so an index inside a line break belongs
// to the line it ends, and an index on a soft break to the line after it. The last line takes what
// remains, including the end of the text.
int LineOfChar(const Layout& l, int index) {
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const Line& ln = l.lines[i];
    bool last = i + 1 == l.lines.size();
    if (index < ln.next || last) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

// The x of a line's first character before scrolling (alignment applied).
int LineOriginX(const Layout& l, HDC dc, const EditState& st, const Line& line) {
  int fw = Width(l.format);
  int x = l.format.left;
  DWORD align = l.style & (ES_CENTER | ES_RIGHT);
  if (align) {
    int w = TextWidth(dc, Shown(st, TextOf(l.hwnd), line));
    // Alignment applies only while the line is narrower than the rectangle; a longer one starts at
    // the left edge. With 100 pixels and a text of 40, ES_RIGHT shifts by 60 and ES_CENTER by 30.
    if (w < fw) x += (align & ES_RIGHT) ? fw - w : (fw - w) / 2;
  }
  return x;
}

// Client position of a character boundary.
POINT PosOfChar(const Layout& l, HDC dc, const EditState& st, int index) {
  int li = LineOfChar(l, index);
  const Line& line = l.lines[static_cast<size_t>(li)];
  // An index inside the line break is placed at the end of the shown characters.
  int within = std::clamp(index - line.start, 0, line.length);
  std::string shown = Shown(st, TextOf(l.hwnd), line);
  int x = LineOriginX(l, dc, st, line) + TextWidth(dc, std::string_view(shown).substr(0, static_cast<size_t>(within))) -
          st.xOffset;
  int y = l.format.top + (li - (Multi(l.style) ? st.firstLine : 0)) * l.lineHeight;
  return POINT{x, y};
}

// The character boundary nearest to a client point.
int CharFromPoint(const Layout& l, HDC dc, const EditState& st, POINT p, int* lineOut = nullptr) {
  int li = 0;
  if (Multi(l.style)) {
    int rel = p.y - l.format.top;
    // Rounds down, where plain division would round towards 0 and put points just above the
    // rectangle in row 0. With a line height of 16, rel -1 and -16 give row -1, and -17 gives -2.
    int row = rel < 0 ? -1 - (-rel - 1) / l.lineHeight : rel / l.lineHeight;
    li = std::clamp(st.firstLine + row, 0, static_cast<int>(l.lines.size()) - 1);
  }
  if (lineOut) *lineOut = li;
  const Line& line = l.lines[static_cast<size_t>(li)];
  std::string shown = Shown(st, TextOf(l.hwnd), line);
  int x = p.x + st.xOffset - LineOriginX(l, dc, st, line);
  int prev = 0;
  for (int k = 1; k <= line.length; ++k) {
    int w = TextWidth(dc, std::string_view(shown).substr(0, static_cast<size_t>(k)));
    // The boundary changes at the middle of a character: for one 8 pixels wide at 0, x up to 3
    // answers its left side, 4 and more its right.
    if (x < (prev + w + 1) / 2) return line.start + k - 1;
    prev = w;
  }
  return line.start + line.length;
}

// Keeps an index off the middle of a "\r\n" pair.
int Snap(HWND hwnd, int index) {
  const std::string& t = TextOf(hwnd);
  int n = static_cast<int>(t.size());
  index = std::clamp(index, 0, n);
  // In "ab\r\ncd" index 3 lies between the two and becomes 2, the end of the shown line.
  if (index > 0 && index < n && t[static_cast<size_t>(index) - 1] == '\r' && t[static_cast<size_t>(index)] == '\n') {
    --index;
  }
  return index;
}

int SelStart(const EditState& st) { return std::min(st.anchor, st.caret); }
int SelEnd(const EditState& st) { return std::max(st.anchor, st.caret); }

void PlaceCaret(HWND hwnd, EditState& st) {
  // Without the focus, the caret on the screen may belong to another window and is left alone.
  if (!st.focused) return;
  MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
  Layout l = MakeLayout(hwnd, st, m.get());
  POINT p = PosOfChar(l, m.get(), st, st.caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret is inside the format rectangle.
void ScrollToCaret(HWND hwnd, EditState& st) {
  MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
  Layout l = MakeLayout(hwnd, st, m.get());
  bool changed = false;
  if (Multi(l.style)) {
    int li = LineOfChar(l, st.caret);
    int visible = std::max(1, Height(l.format) / l.lineHeight);
    int first = st.firstLine;
    if (li < first) first = li;
    if (li >= first + visible) first = li - visible + 1;
    first = std::clamp(first, 0, std::max(0, static_cast<int>(l.lines.size()) - 1));
    if (first != st.firstLine) {
      st.firstLine = first;
      changed = true;
    }
  }
  if (l.style & ES_AUTOHSCROLL) {
    // The caret's x is wanted without scrolling, and PosOfChar subtracts xOffset, so a copy with
    // offset 0 is passed.
    EditState unscrolled = st;
    unscrolled.xOffset = 0;
    int x = PosOfChar(l, m.get(), unscrolled, st.caret).x - l.format.left;
    int fw = Width(l.format);
    int off = st.xOffset;
    // Scrolls a third of the width further than needed, so that not every next character scrolls
    // again. With fw 90 and offset 0, a caret at x 100 gives 100 - 90 + 1 + 30 = 41 and stands 59
    // pixels from the left edge.
    if (x < off) off = std::max(0, x - fw / 3);
    if (x >= off + fw) off = x - fw + 1 + fw / 3;
    if (off != st.xOffset) {
      st.xOffset = off;
      changed = true;
    }
  } else if (st.xOffset != 0) {
    st.xOffset = 0;
    changed = true;
  }
  if (changed) InvalidateRect(hwnd, nullptr, FALSE);
  // Done even when nothing scrolled, as the number of lines may have changed.
  UpdateBars(hwnd, st, l);
}

void Refresh(HWND hwnd, EditState& st) {
  // Scrolling comes before PlaceCaret, since the caret's position depends on the offsets set here.
  ScrollToCaret(hwnd, st);
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd, st);
}

// Unlike MoveCaret it does not scroll, so the caret may lie outside the view until EM_SCROLLCARET.
void SetSelection(HWND hwnd, EditState& st, int anchor, int caret) {
  st.anchor = Snap(hwnd, anchor);
  st.caret = Snap(hwnd, caret);
  st.typingRun = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd, st);
}

bool DenyChange(HWND hwnd) {
  if (StyleOf(hwnd) & ES_READONLY) {
    MessageBeep(0);
    return true;
  }
  return false;
}

// Replaces the selection with `insert` (already filtered); answers whether
// the text changed.  `typing` marks a typed character, which joins the
// typing run's undo step.
bool ReplaceSelection(HWND hwnd, EditState& st, std::string insert, bool canUndo, bool typing) {
  DWORD style = StyleOf(hwnd);
  std::string& text = TextOf(hwnd);
  int s = SelStart(st), e = SelEnd(st);
  if (!Multi(style)) {
    // A single line takes the inserted text up to its first break: "ab\r\ncd" puts in "ab".
    size_t cut = insert.find_first_of("\r\n");
    if (cut != std::string::npos) insert.resize(cut);
  }
  if (style & ES_UPPERCASE) {
    // The cast keeps characters above 0x7F from reaching toupper as negative values, which it does
    // not accept.
    for (char& c : insert) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (style & ES_LOWERCASE) {
    for (char& c : insert) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The selection is about to go, so its characters count as room: limit 10, text 8, selection 3
  // leaves 5. A text already over the limit can make this negative, taken as 0 below.
  int room = st.limit - (static_cast<int>(text.size()) - (e - s));
  bool truncated = false;
  if (room < static_cast<int>(insert.size())) {
    insert.resize(static_cast<size_t>(std::max(0, room)));
    // Never keep half of a line break.
    if (!insert.empty() && insert.back() == '\r') insert.pop_back();
    truncated = true;
  }
  // With a selection an empty `insert` is a deletion; without one there is nothing to change, and
  // undo and the modified flag stay as they are.
  if (s == e && insert.empty()) {
    if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  std::string before = text;
  int beforeAnchor = st.anchor, beforeCaret = st.caret;
  text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), insert);
  // A single-line field that does not scroll takes only what fits.
  if (!Multi(style) && !(style & ES_AUTOHSCROLL)) {
    MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
    std::string shown = text;
    if (st.passwordChar) std::fill(shown.begin(), shown.end(), st.passwordChar);
    // The new text is tried in place and put back when too wide, before undo or selection are
    // touched. Deletions pass even in an overfull field, since the check asks for a non-empty
    // `insert`.
    if (TextWidth(m.get(), shown) > Width(FormatRect(hwnd, st)) && !insert.empty()) {
      text = before;
      NotifyParent(hwnd, EN_MAXTEXT);
      return false;
    }
  }
  // Later characters of a typing run keep the state saved by the first: after "x", typing "abc" is
  // undone in one step back to "x".
  if (canUndo && !(typing && st.typingRun)) {
    st.canUndo = true;
    st.undoText = before;
    st.undoAnchor = beforeAnchor;
    st.undoCaret = beforeCaret;
  }
  st.typingRun = typing;
  st.anchor = st.caret = s + static_cast<int>(insert.size());
  st.modified = true;
  // EN_UPDATE goes out before the field is refreshed, EN_CHANGE after. If the parent destroys the
  // window, `st` lives on through the shared pointer EditProc holds, but `text` must not be used
  // from here on.
  NotifyParent(hwnd, EN_UPDATE);
  if (!wm::Get(hwnd)) return true;
  Refresh(hwnd, st);
  NotifyParent(hwnd, EN_CHANGE);
  if (truncated && wm::Get(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
  return true;
}

void Copy(HWND hwnd, const EditState& st) {
  int s = SelStart(st), e = SelEnd(st);
  if (s == e || st.passwordChar) return;
  std::string piece = TextOf(hwnd).substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(piece.size() + 1));
  if (mem) {
    Addr32 a = GlobalLock(mem);
    if (a) {
      std::memcpy(HostPtr(a), piece.data(), piece.size());
      HostPtr(a)[piece.size()] = 0;
    }
    GlobalUnlock(mem);
    // On success the clipboard owns the block, so it is freed here only on failure.
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, EditState& st) {
  if (DenyChange(hwnd)) return;
  if (!OpenClipboard(hwnd)) return;
  std::string text;
  HGLOBAL mem = GetClipboardData(CF_TEXT);
  if (mem) {
    Addr32 a = GlobalLock(mem);
    DWORD size = GlobalSize(mem);
    if (a && size) text = TextAt(a, size);
    GlobalUnlock(mem);
  }
  // The clipboard is closed before the text goes in, as ReplaceSelection notifies the parent,
  // which may want to open the clipboard itself.
  CloseClipboard();
  if (!text.empty()) ReplaceSelection(hwnd, st, text, true, false);
}

void Undo(HWND hwnd, EditState& st) {
  if (!st.canUndo) return;
  std::string& text = TextOf(hwnd);
  // Text and selection are swapped with the saved ones and `canUndo` stays set, so a second undo
  // brings the change back.
  std::swap(text, st.undoText);
  std::swap(st.anchor, st.undoAnchor);
  std::swap(st.caret, st.undoCaret);
  st.anchor = Snap(hwnd, st.anchor);
  st.caret = Snap(hwnd, st.caret);
  st.typingRun = false;
  st.modified = true;
  NotifyParent(hwnd, EN_UPDATE);
  if (!wm::Get(hwnd)) return;
  Refresh(hwnd, st);
  NotifyParent(hwnd, EN_CHANGE);
}

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Passes blanks to the left, then the word before them, and stops at its start: in "foo bar" both
// 4 and 3 lead to 0.
int WordLeft(const std::string& t, int i) {
  while (i > 0 && !IsWordChar(t[static_cast<size_t>(i) - 1])) --i;
  while (i > 0 && IsWordChar(t[static_cast<size_t>(i) - 1])) --i;
  return i;
}

// Passes the rest of the word, then the blanks or breaks after it, and stops at the next word:
// from 1 in "foo bar" to 4.
int WordRight(const std::string& t, int i) {
  int n = static_cast<int>(t.size());
  while (i < n && IsWordChar(t[static_cast<size_t>(i)])) ++i;
  while (i < n && !IsWordChar(t[static_cast<size_t>(i)])) ++i;
  return i;
}

// One character to the left or right, a line break counting as one.
int StepLeft(HWND hwnd, int i) {
  const std::string& t = TextOf(hwnd);
  if (i <= 0) return 0;
  // In "ab\r\ncd" 4 goes to 2, and StepRight takes 2 back to 4.
  if (i >= 2 && t[static_cast<size_t>(i) - 1] == '\n' && t[static_cast<size_t>(i) - 2] == '\r') return i - 2;
  return i - 1;
}

int StepRight(HWND hwnd, int i) {
  const std::string& t = TextOf(hwnd);
  int n = static_cast<int>(t.size());
  if (i >= n) return n;
  if (t[static_cast<size_t>(i)] == '\r' && i + 1 < n && t[static_cast<size_t>(i) + 1] == '\n') return i + 2;
  return i + 1;
}

// `extend` leaves the anchor where it is, so the selection grows or shrinks with the caret;
// otherwise both ends meet at the new place. Ending the typing run gives text typed afterwards its
// own undo step.
void MoveCaret(HWND hwnd, EditState& st, int to, bool extend) {
  to = Snap(hwnd, to);
  st.caret = to;
  if (!extend) st.anchor = to;
  st.typingRun = false;
  ScrollToCaret(hwnd, st);
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd, st);
}

void DeleteForward(HWND hwnd, EditState& st) {
  if (DenyChange(hwnd)) return;
  // Without a selection the character ahead is selected first, so a line break goes as a pair and
  // ReplaceSelection does the deleting.
  if (st.anchor == st.caret) {
    int next = StepRight(hwnd, st.caret);
    if (next == st.caret) return;
    st.anchor = st.caret;
    st.caret = next;
  }
  ReplaceSelection(hwnd, st, std::string(), true, false);
}

void DeleteBackward(HWND hwnd, EditState& st) {
  if (DenyChange(hwnd)) return;
  if (st.anchor == st.caret) {
    int prev = StepLeft(hwnd, st.caret);
    if (prev == st.caret) return;
    st.anchor = st.caret;
    st.caret = prev;
  }
  ReplaceSelection(hwnd, st, std::string(), true, false);
}

// The layout is taken once, before the key acts; `line` and the vertical moves refer to it, so it
// must not be used after the text has changed.
void KeyDown(HWND hwnd, EditState& st, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  DWORD style = StyleOf(hwnd);
  const std::string& t = TextOf(hwnd);
  MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
  Layout l = MakeLayout(hwnd, st, m.get());
  int li = LineOfChar(l, st.caret);
  const Line& line = l.lines[static_cast<size_t>(li)];
  auto vertical = [&](int lineDelta) {
    if (!Multi(style)) {
      MoveCaret(hwnd, st, lineDelta < 0 ? StepLeft(hwnd, st.caret) : StepRight(hwnd, st.caret), shift);
      return;
    }
    POINT p = PosOfChar(l, m.get(), st, st.caret);
    int target = std::clamp(li + lineDelta, 0, static_cast<int>(l.lines.size()) - 1);
    p.y = l.format.top + (target - st.firstLine) * l.lineHeight;
    MoveCaret(hwnd, st, CharFromPoint(l, m.get(), st, p), shift);
  };
  int page = std::max(1, Height(l.format) / l.lineHeight);
  switch (vk) {
    case VK_LEFT:
      // With a selection the plain arrow only drops it, leaving the caret at that side, without a
      // further step.
      if (!shift && !ctrl && st.anchor != st.caret) MoveCaret(hwnd, st, SelStart(st), false);
      else MoveCaret(hwnd, st, ctrl ? WordLeft(t, st.caret) : StepLeft(hwnd, st.caret), shift);
      break;
    case VK_RIGHT:
      if (!shift && !ctrl && st.anchor != st.caret) MoveCaret(hwnd, st, SelEnd(st), false);
      else MoveCaret(hwnd, st, ctrl ? WordRight(t, st.caret) : StepRight(hwnd, st.caret), shift);
      break;
    case VK_UP: vertical(-1); break;
    case VK_DOWN: vertical(1); break;
    case VK_PRIOR: vertical(-page); break;
    case VK_NEXT: vertical(page); break;
    case VK_HOME: MoveCaret(hwnd, st, ctrl ? 0 : line.start, shift); break;
    case VK_END: MoveCaret(hwnd, st, ctrl ? static_cast<int>(t.size()) : line.start + line.length, shift); break;
    case VK_DELETE:
      // Sent as a message, so that a subclass of the field sees it like any other cut.
      if (shift) SendMessageA(hwnd, WM_CUT, 0, 0);
      else DeleteForward(hwnd, st);
      break;
    case VK_INSERT:
      if (ctrl) SendMessageA(hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessageA(hwnd, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

void Char(HWND hwnd, EditState& st, char c) {
  DWORD style = StyleOf(hwnd);
  switch (c) {
    case 0x03: SendMessageA(hwnd, WM_COPY, 0, 0); return;
    case 0x16: SendMessageA(hwnd, WM_PASTE, 0, 0); return;
    case 0x18: SendMessageA(hwnd, WM_CUT, 0, 0); return;
    case 0x1A: SendMessageA(hwnd, WM_UNDO, 0, 0); return;
    case 0x08: DeleteBackward(hwnd, st); return;
    case '\r':
    case '\n':
      if (!Multi(style)) {
        MessageBeep(0);
        return;
      }
      if (DenyChange(hwnd)) return;
      // A new line is not marked as typing, so it is an undo step of its own and ends the run
      // before it; a tab joins the run.
      ReplaceSelection(hwnd, st, "\r\n", true, false);
      return;
    case '\t':
      if (!Multi(style) || DenyChange(hwnd)) return;
      ReplaceSelection(hwnd, st, "\t", true, true);
      return;
    default: break;
  }
  // Without the cast, letters above 0x7F would be negative where char is signed and be dropped
  // here as control characters.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return;
  if (DenyChange(hwnd)) return;
  // Checked only for typed characters; pasted text and EM_REPLACESEL are not filtered for digits.
  if ((style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(hwnd, st, std::string(1, c), true, true);
}

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<EditState>(hwnd);
  if (!st) return;
  DWORD style = StyleOf(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  bool readOnly = (style & ES_READONLY) != 0;
  int saved = SaveDC(dc);
  SelectObject(dc, FontOrDefault(st->font, SYSTEM_FONT));
  HBRUSH brush = (readOnly || !enabled)
                     ? ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE)
                     : ControlColors(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW);
  // Read after ControlColors, so a colour the parent chose in its answer is used.
  COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client = ClientRectOf(hwnd);
  // Filled before the clip is narrowed, so the margins around the format rectangle get the brush
  // as well.
  FillRect(dc, &client, brush);
  Layout l = MakeLayout(hwnd, *st, dc);
  IntersectClipRect(dc, l.format.left, l.format.top, l.format.right, l.format.bottom);
  SetBkMode(dc, TRANSPARENT);
  bool showSel = st->focused || (style & ES_NOHIDESEL);
  int s = SelStart(*st), e = SelEnd(*st);
  const std::string& text = TextOf(hwnd);
  int first = Multi(style) ? st->firstLine : 0;
  for (int i = first; i < static_cast<int>(l.lines.size()); ++i) {
    const Line& line = l.lines[static_cast<size_t>(i)];
    int y = l.format.top + (i - first) * l.lineHeight;
    if (y >= l.format.bottom) break;
    std::string shown = Shown(*st, text, line);
    int x0 = LineOriginX(l, dc, *st, line) - st->xOffset;
    SetTextColor(dc, textColor);
    TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    // Clamping cuts the selection to this line: with 3 to 9 selected and a line of 5 characters
    // from 7, a is 0 and b is 2. A line outside the selection gets equal values and no highlight.
    int a = std::clamp(s, line.start, line.start + line.length) - line.start;
    int b = std::clamp(e, line.start, line.start + line.length) - line.start;
    if (showSel && b > a) {
      int xa = x0 + TextWidth(dc, std::string_view(shown).substr(0, static_cast<size_t>(a)));
      int xb = x0 + TextWidth(dc, std::string_view(shown).substr(0, static_cast<size_t>(b)));
      RECT sel{xa, y, xb, y + l.lineHeight};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      std::string piece = shown.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
      TextOut(dc, xa, y, piece.c_str(), static_cast<int>(piece.size()));
    }
  }
  // Drops the field's font, colours and clip, so PaintCaret gets the DC as it came.
  RestoreDC(dc, saved);
  PaintCaret(hwnd, dc);
}

LRESULT GetSel(const EditState& st, WPARAM wParam, LPARAM lParam) {
  DWORD s = static_cast<DWORD>(SelStart(st)), e = static_cast<DWORD>(SelEnd(st));
  if (wParam && InSpace(static_cast<Addr32>(wParam), 4)) std::memcpy(HostPtr(static_cast<Addr32>(wParam)), &s, 4);
  if (lParam && InSpace(static_cast<Addr32>(lParam), 4)) std::memcpy(HostPtr(static_cast<Addr32>(lParam)), &e, 4);
  // The packed answer has 16 bits for each end; beyond 65535 it is -1, and only the two DWORDs
  // written above give the positions.
  if (s > 0xFFFF || e > 0xFFFF) return -1;
  return static_cast<LRESULT>(MAKELONG(s, e));
}

void SetFocusState(HWND hwnd, EditState& st, bool focused) {
  st.focused = focused;
  if (focused) {
    MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
    FontHeights heights;
    GetFontHeights(m.get(), &heights);
    // The caret is as tall as the font, which is why WM_SETFONT calls this function again while
    // the field has the focus.
    CreateCaret(hwnd, 0, 1, heights.height);
    PlaceCaret(hwnd, st);
    ShowCaret(hwnd);
  } else {
    // Another window may have made its own caret meanwhile; that one must stay.
    if (CurrentCaret().owner == hwnd) DestroyCaret();
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT LineMessage(HWND hwnd, EditState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  MeasureDc m(FontOrDefault(st.font, SYSTEM_FONT));
  Layout l = MakeLayout(hwnd, st, m.get());
  int count = static_cast<int>(l.lines.size());
  int index = static_cast<int>(wParam);
  switch (msg) {
    case EM_GETLINECOUNT: return count;
    case EM_LINEINDEX: {
      // Here -1 means the line with the caret, in EM_LINEFROMCHAR the line where the selection
      // starts.
      int li = index == -1 ? LineOfChar(l, st.caret) : index;
      if (li < 0 || li >= count) return -1;
      return l.lines[static_cast<size_t>(li)].start;
    }
    case EM_LINEFROMCHAR: {
      int ch = index == -1 ? SelStart(st) : std::min(index, Len(hwnd));
      if (ch < 0) return 0;
      return LineOfChar(l, ch);
    }
    case EM_LINELENGTH: {
      if (index == -1) {
        // The characters of the selection's lines outside the selection.
        int a = LineOfChar(l, SelStart(st)), b = LineOfChar(l, SelEnd(st));
        const Line& la = l.lines[static_cast<size_t>(a)];
        const Line& lb = l.lines[static_cast<size_t>(b)];
        // In "hello\r\nworld" with 3 to 9 selected, 3 characters lie before the selection and 7 +
        // 5 - 9 = 3 after it, together 6.
        return (SelStart(st) - la.start) + (lb.start + lb.length - SelEnd(st));
      }
      if (index < 0 || index > Len(hwnd)) return 0;
      return l.lines[static_cast<size_t>(LineOfChar(l, index))].length;
    }
    case EM_GETLINE: {
      if (index < 0 || index >= count) return 0;
      Addr32 buf = static_cast<Addr32>(lParam);
      if (!InSpace(buf, 2)) return 0;
      WORD size;
      // The caller puts the buffer's size into its first word, which must be read before the text
      // overwrites it. No terminating zero is added; the answer is the count.
      std::memcpy(&size, HostPtr(buf), 2);
      const Line& line = l.lines[static_cast<size_t>(index)];
      int n = std::min<int>(line.length, size);
      if (n <= 0 || !InSpace(buf, static_cast<uint32_t>(n))) return 0;
      std::memcpy(HostPtr(buf), TextOf(hwnd).data() + line.start, static_cast<size_t>(n));
      return n;
    }
    case EM_POSFROMCHAR: {
      if (index < 0 || index > Len(hwnd)) return -1;
      POINT p = PosOfChar(l, m.get(), st, index);
      return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y)));
    }
    case EM_CHARFROMPOS: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int line = 0;
      int ch = CharFromPoint(l, m.get(), st, p, &line);
      return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(ch), static_cast<uint32_t>(line)));
    }
    case EM_GETFIRSTVISIBLELINE: {
      if (Multi(l.style)) return st.firstLine;
      // A single-line field answers its first visible character instead of a line. The point is
      // given in unscrolled pixels, so the copy's offset is 0.
      EditState origin = st;
      origin.xOffset = 0;
      return CharFromPoint(l, m.get(), origin, POINT{l.format.left + st.xOffset, l.format.top});
    }
    case EM_LINESCROLL: {
      if (!Multi(l.style)) return FALSE;
      int first = std::clamp(st.firstLine + static_cast<int>(lParam), 0, std::max(0, count - 1));
      // wParam counts average character widths, converted to pixels here.
      int off = std::max(0, st.xOffset + static_cast<int>(wParam) * FontCellSize(l.font).cx);
      if (first != st.firstLine || off != st.xOffset) {
        st.firstLine = first;
        st.xOffset = off;
        InvalidateRect(hwnd, nullptr, FALSE);
        PlaceCaret(hwnd, st);
        UpdateBars(hwnd, st, l);
      }
      return TRUE;
    }
    case EM_SCROLL: {
      if (!Multi(l.style)) return FALSE;
      int page = std::max(1, Height(l.format) / l.lineHeight);
      int delta = 0;
      switch (wParam) {
        case SB_LINEUP: delta = -1; break;
        case SB_LINEDOWN: delta = 1; break;
        case SB_PAGEUP: delta = -page; break;
        case SB_PAGEDOWN: delta = page; break;
        default: return FALSE;
      }
      int first = std::clamp(st.firstLine + delta, 0, std::max(0, count - 1));
      int moved = first - st.firstLine;
      st.firstLine = first;
      InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(hwnd, st);
      UpdateBars(hwnd, st, l);
      return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(moved), 1));
    }
    default: return 0;
  }
}

LRESULT DialogCode(DWORD style) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // In a dialog, Enter then goes to the field instead of the default button.
  if (Multi(style) && (style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto st = MakeState<EditState>(hwnd);
    auto w = wm::Get(hwnd);
    if (st && w) {
      if (w->style & ES_PASSWORD) st->passwordChar = '*';
      // A multi-line field scrolls sideways only with ES_AUTOHSCROLL; a
      // single-line field with ES_CENTER or ES_RIGHT keeps its alignment.
    }
    auto cs = FromLParam<CREATESTRUCTA>(lParam);
    if (w && cs && cs->lpszName) w->text = TextAt(cs->lpszName, 0x100000);
    return TRUE;
  }
  auto st = StateOf<EditState>(hwnd);
  // Messages before WM_NCCREATE find no record yet. `st` is a shared pointer and keeps the record
  // alive through this call even if a notification destroys the window.
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_GETDLGCODE: return DialogCode(style);
    // Reports the background as erased, since Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_SETTEXT: {
      auto w = wm::Get(hwnd);
      if (!w) return FALSE;
      w->text = TextParam(lParam);
      if (!Multi(style)) {
        size_t cut = w->text.find_first_of("\r\n");
        if (cut != std::string::npos) w->text.resize(cut);
      }
      // Old positions may lie beyond the new text and the saved undo text belongs to the old one,
      // so all are reset before anything is measured.
      st->anchor = st->caret = 0;
      st->xOffset = 0;
      st->firstLine = 0;
      st->canUndo = false;
      st->undoText.clear();
      st->typingRun = false;
      st->modified = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(hwnd, *st);
      ScrollToCaret(hwnd, *st);
      // As on the platform, a multi-line field sends no EN_CHANGE for WM_SETTEXT.
      if (!Multi(style)) {
        NotifyParent(hwnd, EN_UPDATE);
        if (wm::Get(hwnd)) NotifyParent(hwnd, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      if (st->focused) SetFocusState(hwnd, *st, true);
      ScrollToCaret(hwnd, *st);
      if (LOWORD(static_cast<uint32_t>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    case WM_SIZE:
      ScrollToCaret(hwnd, *st);
      InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(hwnd, *st);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETFOCUS:
      SetFocusState(hwnd, *st, true);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A drag ends with the focus; a capture that another window has taken is left to it.
      if (st->tracking && GetCapture() == hwnd) ReleaseCapture();
      st->tracking = false;
      SetFocusState(hwnd, *st, false);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // SetFocus leads to EN_SETFOCUS, and the parent may destroy the field in answer.
      if (!wm::Get(hwnd)) return 0;
      MeasureDc m(FontOrDefault(st->font, SYSTEM_FONT));
      Layout l = MakeLayout(hwnd, *st, m.get());
      int ch = CharFromPoint(l, m.get(), *st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      MoveCaret(hwnd, *st, ch, (wParam & MK_SHIFT) != 0);
      SetCapture(hwnd);
      st->tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking) {
        MeasureDc m(FontOrDefault(st->font, SYSTEM_FONT));
        Layout l = MakeLayout(hwnd, *st, m.get());
        MoveCaret(hwnd, *st, CharFromPoint(l, m.get(), *st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}),
                  true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        // Cleared first: ReleaseCapture leads to WM_CAPTURECHANGED, which then finds the drag
        // already over.
        st->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: st->tracking = false; return 0;
    case WM_LBUTTONDBLCLK: {
      const std::string& t = TextOf(hwnd);
      // The first click of the pair has placed the caret; the word grows from it both ways. In
      // "foo bar" a caret at 5 selects 4 to 7.
      int a = st->caret, b = st->caret;
      while (a > 0 && IsWordChar(t[static_cast<size_t>(a) - 1])) --a;
      while (b < static_cast<int>(t.size()) && IsWordChar(t[static_cast<size_t>(b)])) ++b;
      SetSelection(hwnd, *st, a, b);
      return 0;
    }
    case WM_KEYDOWN: KeyDown(hwnd, *st, wParam); return 0;
    case WM_CHAR: Char(hwnd, *st, static_cast<char>(wParam & 0xFF)); return 0;
    case WM_COPY: Copy(hwnd, *st); return 0;
    case WM_CUT:
      // The password test must come before the deletion: Copy puts nothing on the clipboard for
      // such a field, and the text would be lost.
      if (DenyChange(hwnd) || st->passwordChar || st->anchor == st->caret) return 0;
      Copy(hwnd, *st);
      ReplaceSelection(hwnd, *st, std::string(), true, false);
      return 0;
    case WM_CLEAR:
      if (DenyChange(hwnd) || st->anchor == st->caret) return 0;
      ReplaceSelection(hwnd, *st, std::string(), true, false);
      return 0;
    case WM_PASTE: Paste(hwnd, *st); return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!st->canUndo) return FALSE;
      Undo(hwnd, *st);
      return TRUE;
    case EM_CANUNDO: return st->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      st->canUndo = false;
      st->undoText.clear();
      st->typingRun = false;
      return 0;
    case EM_GETSEL: return GetSel(*st, wParam, lParam);
    case EM_SETSEL: {
      int s = static_cast<int>(wParam), e = static_cast<int>(lParam);
      int n = Len(hwnd);
      if (s == -1) {
        SetSelection(hwnd, *st, st->caret, st->caret);
        return 0;
      }
      if (s < -1) s = 0;
      // An end that is negative or too large means the end of the text, so 0 and -1 select all.
      // `e` may be less than `s`; the caret goes to `e`.
      if (e < 0 || e > n) e = n;
      SetSelection(hwnd, *st, std::min(s, n), e);
      return 0;
    }
    case EM_REPLACESEL: {
      std::string text = TextParam(lParam);
      // Not stopped by ES_READONLY, unlike typing and pasting.
      ReplaceSelection(hwnd, *st, text, wParam != 0, false);
      return 0;
    }
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, *st);
      PlaceCaret(hwnd, *st);
      return TRUE;
    case EM_LIMITTEXT: {
      int limit = static_cast<int>(wParam);
      // 0, or a value negative as int, means practically no limit. A text already longer is kept;
      // the limit counts at the next insertion.
      st->limit = (wParam == 0 || limit < 0) ? 0x7FFFFFFE : limit;
      return 0;
    }
    case EM_GETLIMITTEXT: return st->limit;
    case EM_GETMODIFY: return st->modified ? TRUE : FALSE;
    case EM_SETMODIFY: st->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      auto w = wm::Get(hwnd);
      if (!w) return FALSE;
      // The style bit is the only record of this state; DenyChange and Paint read it anew each
      // time.
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      auto w = wm::Get(hwnd);
      st->passwordChar = static_cast<char>(wParam & 0xFF);
      if (w) w->style = st->passwordChar ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
      Refresh(hwnd, *st);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(st->passwordChar);
    case EM_SETMARGINS: {
      // Margins are read as signed words, but EC_USEFONTINFO is compared with the unsigned word,
      // as 0xFFFF would read as -1 here.
      int left = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam)));
      int right = static_cast<int16_t>(HIWORD(static_cast<uint32_t>(lParam)));
      if (wParam & EC_LEFTMARGIN) st->leftMargin = LOWORD(static_cast<uint32_t>(lParam)) == EC_USEFONTINFO ? 3 : left;
      if (wParam & EC_RIGHTMARGIN)
        st->rightMargin = HIWORD(static_cast<uint32_t>(lParam)) == EC_USEFONTINFO ? 3 : right;
      Refresh(hwnd, *st);
      return 0;
    }
    case EM_GETMARGINS:
      return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(st->leftMargin), static_cast<uint32_t>(st->rightMargin)));
    case EM_GETRECT: {
      auto r = FromLParam<RECT>(lParam);
      if (r) *r = FormatRect(hwnd, *st);
      return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      auto r = FromLParam<RECT>(lParam);
      // A null rectangle returns the field to its client area less the margins.
      if (!r) {
        st->customRect = false;
      } else {
        st->customRect = true;
        st->formatRect = *r;
      }
      if (msg == EM_SETRECT) InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(hwnd, *st);
      return 0;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL:
    case EM_SCROLL: return LineMessage(hwnd, *st, msg, wParam, lParam);
    case WM_VSCROLL: {
      WORD code = LOWORD(wParam);
      // The codes up to SB_PAGEDOWN are the four that EM_SCROLL handles.
      if (code <= SB_PAGEDOWN) {
        LineMessage(hwnd, *st, EM_SCROLL, code, 0);
      } else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION || code == SB_TOP || code == SB_BOTTOM) {
        int target = code == SB_TOP ? 0 : code == SB_BOTTOM ? 0x7FFF : static_cast<int16_t>(HIWORD(wParam));
        // EM_LINESCROLL takes a distance, so the first line is subtracted; 0x7FFF for the bottom
        // is cut to the last line by the clamp there.
        LineMessage(hwnd, *st, EM_LINESCROLL, 0, target - st->firstLine);
      }
      return 0;
    }
    case WM_DESTROY:
      if (CurrentCaret().owner == hwnd) DestroyCaret();
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls
