/*
 * Turns alert texts into dialog content and shows it as a modal dialog or a notice window.
 * FormatAlertSource fills placeholders and marks bytes taken from string arguments as literal;
 * ReadAlert expands '^' pairs into cells carrying that mark and splits them at brackets and bars;
 * Shown picks the special buttons, and the window hooks do the drawing. Parameters, the open flag
 * and the last content share one state, so SetAlertParams has to run before the alert that uses
 * them. An installed observer gets the text before it is parsed.
 */
#include "platform/alerts.h"
#include "platform/notices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/interface_hooks.h"
#include "platform/program_identity.h"
#include "platform/song_pointers.h"
#include "platform/ui_lock.h"
#include "platform/window_hooks.h"

namespace orvandel {
namespace {

std::atomic<AlertObserver> observer{nullptr};
// Limits the text after placeholders; kBuiltLimit does the same after '^' expansion. A text cut
// before its third part opens no longer parses and is replaced by kMalformedAlert.
constexpr size_t kFormatLimit = 1000;
constexpr size_t kBuiltLimit = 2000;
// ShowAlert and Notice don't check the parsed result of this text again, so it has to stay well
// formed with at least one button.
constexpr char kMalformedAlert[] = "[3][Error in alert message parameter.][OK]";

struct AlertState {
  std::array<AlertParam, 4> params;
  bool open = false;
  // A count rather than a flag, so that nested ModalDialogScopes keep ModalDialogOpen true until
  // the outermost one ends.
  int modalDepth = 0;
  AlertShown last;
  host::HWND notice = 0;  // the notice on screen
};

AlertState& State() {
  static AlertState state;
  return state;
}

// One character of the expanded alert: `syntax` when it may be part of the
// bracket syntax.
struct Cell {
  char c;
  bool syntax;
};

void AppendLiteral(std::vector<Cell>& out, const std::string& text) {
  for (char c : text) {
    if (out.size() >= kBuiltLimit) return;
    // Control characters of outside texts become blanks: they cannot make
    // lines either.
    out.push_back(Cell{static_cast<unsigned char>(c) < 0x20 ? ' ' : c, false});
  }
}

// ^P, ^0-^3 and other '^' pairs replaced; parameters that are strings are
// literal, those that are TextIDs are program texts and keep their syntax.
std::vector<Cell> Expand(const AlertSource& source) {
  std::vector<Cell> out;
  const std::string& t = source.text;
  for (size_t i = 0; i < t.size() && out.size() < kBuiltLimit; ++i) {
    // Bytes past the end of the marks count as program text.
    bool literal = i < source.literal.size() && source.literal[i];
    // Tested before '^', so a file name containing "^1" is copied as it is and pulls in no
    // parameter.
    if (literal) {
      AppendLiteral(out, std::string(1, t[i]));
      continue;
    }
    if (t[i] != '^') {
      out.push_back(Cell{t[i], true});
      continue;
    }
    if (i + 1 >= t.size()) break;
    char code = t[++i];
    if (code == 'P') {
      AppendLiteral(out, kProductTitle);
    } else if (code >= '0' && code <= '3') {
      const AlertParam& param = State().params[static_cast<size_t>(code - '0')];
      if (param.isText) {
        // With the string "a|b" for ^0 the alert shows one line "a|b"; a TextID resolving to the
        // same characters gives two lines, because its cells keep the syntax mark.
        AppendLiteral(out, param.text);
      } else if (IsTextID(param.id)) {
        // The characters go straight to the output, so a '^' inside the program text is not
        // expanded again.
        for (const char* p = ResolveTextID(param.id); *p && out.size() < kBuiltLimit; ++p) out.push_back(Cell{*p, true});
      }
    }
  }
  return out;
}

// N bars give N + 1 pieces, and empty ones are kept: an empty button label is what splits the
// button groups.
std::vector<std::string> SplitAtBars(const std::vector<Cell>& part) {
  std::vector<std::string> pieces(1);
  for (const Cell& cell : part) {
    if (cell.syntax && cell.c == '|') pieces.emplace_back();
    else pieces.back() += cell.c;
  }
  return pieces;
}

std::string WithoutMnemonics(const std::string& label) {
  std::string out;
  for (char c : label)
    if (c != '&') out += c;
  return out;
}

}  // namespace

AlertContent ErrorAlertContent() { return ReadAlertText(kMalformedAlert); }

AlertContent ReadAlert(const AlertSource& source) {
  std::vector<Cell> cells = Expand(source);
  // Starts out not valid, so each early return below reports a malformed text.
  AlertContent content;
  if (cells.empty() || !cells[0].syntax || cells[0].c != '[') return content;
  // Three parts: each opens with '[' and ends at a ']' followed by '[' or
  // by the end.
  std::vector<std::vector<Cell>> parts(1);
  for (size_t i = 1; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    // Any other ']' is ordinary text: "[1][a]b][OK]" has the single line "a]b", since the first
    // ']' after 'a' is followed by 'b'.
    bool closes = cell.syntax && cell.c == ']' &&
                  (i + 1 == cells.size() || (cells[i + 1].syntax && cells[i + 1].c == '['));
    if (!closes) {
      parts.back().push_back(cell);
      continue;
    }
    if (i + 1 == cells.size()) break;
    parts.emplace_back();
    ++i;  // the '[' of the next part
  }
  // Further parts are ignored. A third part without its closing bracket still counts, so a text
  // cut inside the buttons can remain valid.
  if (parts.size() < 3) return content;
  std::vector<std::string> icon = SplitAtBars(parts[0]);
  content.icon = icon[0].empty() ? '3' : icon[0][0];
  if (icon.size() > 1) {
    // Everything after the first '|' is the title.
    size_t bar = 0;
    while (bar < parts[0].size() && !(parts[0][bar].syntax && parts[0][bar].c == '|')) ++bar;
    // Copied from the cells, not from the split pieces, which have lost their bars: "1|A|B" gives
    // icon '1' and title "A|B".
    for (size_t i = bar + 1; i < parts[0].size(); ++i) content.title += parts[0][i].c;
  }
  content.lines = SplitAtBars(parts[1]);
  content.buttons = SplitAtBars(parts[2]);
  size_t labels = static_cast<size_t>(std::count_if(content.buttons.begin(), content.buttons.end(),
                                                    [](const std::string& b) { return !b.empty(); }));
  if (labels == 0) return content;  // no button would close it
  content.valid = true;
  return content;
}

AlertContent ReadAlertText(const std::string& text) {
  return ReadAlert(AlertSource{text, std::vector<bool>(text.size(), false)});
}

void SetAlertParams(AlertParam p0, AlertParam p1, AlertParam p2, AlertParam p3) {
  // Replaces all four, so parameters left out by the caller's values don't survive from before.
  // Showing an alert doesn't clear them.
  State().params = {std::move(p0), std::move(p1), std::move(p2), std::move(p3)};
}

bool AlertOpen() { return State().open; }
bool ModalDialogOpen() { return State().modalDepth > 0; }
ModalDialogScope::ModalDialogScope() { ++State().modalDepth; }
ModalDialogScope::~ModalDialogScope() { --State().modalDepth; }
const AlertShown& LastAlertShown() { return State().last; }

// Answers the previous observer, so that a caller can put it back.
AlertObserver SetAlertObserver(AlertObserver next) { return observer.exchange(next); }

namespace {

// What the dialog shows for the content, with the buttons Escape, the
// abort command and F1 press.
AlertShown Shown(const AlertContent& content) {
  AlertShown shown;
  shown.content = content;
  // Resolved for each alert, so that the comparison follows a change of language.
  const std::string cancel = WithoutMnemonics(ResolveTextID(MakeTextID('G', "H5")));
  const std::string abort = WithoutMnemonics(ResolveTextID(MakeTextID('H', "p2")));
  const std::string help = WithoutMnemonics(ResolveTextID(MakeTextID('G', "to")));
  int index = 0;
  for (const std::string& label : content.buttons) {
    // Skipped without counting, to match the indexes of layout.buttons: "OK", "", "Cancel" gives
    // Cancel index 1, not 2.
    if (label.empty()) continue;
    if (index >= kAlertMaxButtons) break;
    std::string plain = WithoutMnemonics(label);
    // The first of several equal labels wins.
    if (plain == cancel && shown.cancelButton < 0) shown.cancelButton = index;
    if (plain == abort && shown.abortButton < 0) shown.abortButton = index;
    if (plain == help && shown.helpButton < 0) shown.helpButton = index;
    ++index;
  }
  return shown;
}

int ShowAlert(int defaultButton, const AlertSource& source) {
  AlertState& s = State();
  // Comes before anything is saved or written: a nested call must not overwrite s.last, which the
  // open dialog is working with.
  if (s.open) return defaultButton;
  if (AlertObserver o = observer.load()) return o(defaultButton, source.text);
  AlertContent content = ReadAlert(source);
  if (!content.valid) content = ErrorAlertContent();

  // The walk state, the current song and the cursor shape are put back
  // when the alert closes.
  uint32_t shape = CurrentCursorShape();
  InterfaceHooks& hooks = InterfaceHooksTable();
  hooks.saveWalkState();
  SongPtr song = CurrentSong();
  ArrowCursor();
  s.open = true;
  int answer = 0;
  {
    // Declared before the lock, so the lock is released first and the modal depth drops after it.
    ModalDialogScope modal;
    UiLockScope lock;
    AlertShown& shown = s.last;
    shown = Shown(content);
    answer = WindowHooksTable().runAlertDialog(defaultButton, shown);
  }
  // Cleared before the restoring calls, so an alert raised by one of them is shown instead of
  // getting its default answer.
  s.open = false;
  hooks.restoreWalkState();
  SetCurrentSong(song);
  SetCursorShape(shape);
  return answer;
}

}  // namespace

int Alert(int defaultButton, const char* alertText) {
  // A null pointer becomes an empty text, which is malformed and so brings up the error alert.
  std::string text = alertText ? alertText : "";
  return ShowAlert(defaultButton, AlertSource{text, std::vector<bool>(text.size(), false)});
}

int Alert(int defaultButton, const Text& alertText) { return Alert(defaultButton, alertText.Get()); }

// Unlike ShowAlert, this neither tests nor sets the open flag, saves no walk state, song or
// cursor, and leaves LastAlertShown alone.
void Notice(const char* alertText) {
  const std::string text = alertText ? alertText : "";
  const AlertSource source{text, std::vector<bool>(text.size(), false)};
  if (AlertObserver o = observer.load()) {
    (void)o(1, source.text);
    return;
  }
  AlertContent content = ReadAlert(source);
  if (!content.valid) content = ErrorAlertContent();
  AlertState& s = State();
  // A newer notice takes the place of one still shown.
  if (s.notice && host::IsWindow(s.notice)) host::DestroyWindow(s.notice);
  s.notice = WindowHooksTable().showAlertNotice(1, Shown(content));
}

void Notice(const Text& alertText) { Notice(alertText.Get()); }

host::HWND NoticeWindow() {
  AlertState& s = State();
  // Drops the handle of a window closed in the meantime, so callers get 0 instead of a stale
  // handle.
  if (s.notice && !host::IsWindow(s.notice)) s.notice = 0;
  return s.notice;
}

AlertSource FormatAlertSource(const char* format, std::initializer_list<AlertArg> args) {
  AlertSource out;
  auto next = args.begin();
  // Missing arguments read as the number 0 with a null string: '%' then prints 0 and '&' adds
  // nothing. The same happens when an argument's kind doesn't fit its placeholder.
  auto take = [&]() -> AlertArg { return next != args.end() ? *next++ : AlertArg(0); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Text and marks grow together here; Expand looks marks up by byte position.
  auto add = [&](char c, bool literal) {
    out.text += c;
    out.literal.push_back(literal);
  };
  for (const char* p = format ? format : ""; *p && out.text.size() < kFormatLimit; ++p) {
    char c = *p;
    if (c == '%') {
      int width = isDigit(p[1]) ? *++p - '0' : 0;
      char digits[16];
      int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(take().value));
      // "%5" with 42: length is 2 and the loop runs for i = 2 and 3, giving two blanks and "42",
      // four characters in all. Longer numbers are not cut.
      for (int i = length; i < width - 1; ++i) add(' ', false);
      for (int i = 0; i < length; ++i) add(digits[i], false);
    } else if (c == '$') {
      int count = isDigit(p[1]) ? *++p - '0' : 8;
      uint32_t v = static_cast<uint32_t>(take().value);
      add('$', false);
      // "$4" with 0x1A2B3 gives "$A2B3". For a count of 9 the ninth digit is a plain 0, because
      // shifting a 32-bit value by 32 is undefined.
      for (int i = count - 1; i >= 0; --i) add("0123456789ABCDEF"[i < 8 ? (v >> (4 * i)) & 0xF : 0], false);
    } else if (c == '&' || c == '@' || c == '~') {
      const char* text = take().text;
      // The end is found on the stored bytes, before '~' inverts them.
      for (const char* t = text ? text : ""; *t && out.text.size() < kFormatLimit; ++t) {
        char ch = *t;
        if (c == '@' && ch == '[') ch = '(';
        if (c == '@' && ch == ']') ch = ')';
        if (c == '~') ch = static_cast<char>(~static_cast<unsigned char>(ch));
        add(ch, true);
      }
    } else {
      // '^' pairs pass through untouched; Expand replaces them later.
      add(c, false);
    }
  }
  // The limit is tested between placeholders, so a number can run past it. Both members are cut to
  // keep their lengths equal.
  if (out.text.size() > kFormatLimit) {
    out.text.resize(kFormatLimit);
    out.literal.resize(kFormatLimit);
  }
  return out;
}

int FormatAlertList(int defaultButton, const char* format, std::initializer_list<AlertArg> args) {
  // Calls ShowAlert directly, since Alert would mark the filled-in strings as program text.
  return ShowAlert(defaultButton, FormatAlertSource(format, args));
}

int FormatAlertList(int defaultButton, const Text& format, std::initializer_list<AlertArg> args) {
  return FormatAlertList(defaultButton, format.Get(), args);
}

}  // namespace orvandel
