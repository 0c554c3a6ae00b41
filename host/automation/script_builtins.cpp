// The script's own commands: input, waits, expectations on windows, the log
// and the end of the script.  They are rows of the command registry like
// every other command; the reference (docs/automation-script.md, section
// "Format") lists them from these rows.
#include <cstdlib>

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/kernel/text_case.h"
#include "host/user.h"

namespace host::automation {
namespace {

constexpr const char* kSection = "Format";

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// Accepts a whole word as a decimal number from -1,000,000,000 to 1,000,000,000; `12x` and an
// empty word fail and leave *out alone. On overflow strtol answers the largest or smallest long,
// which lies outside that range even where long has 32 bits, so overflowing input is refused too.
// The range also keeps the later casts to LONG and int lossless.
bool ToInt(const std::string& s, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != 0 || v < -1'000'000'000L || v > 1'000'000'000L) return false;
  *out = v;
  return true;
}

// Whether args[from] .. args[from + count - 1] (as far as there are) are
// whole numbers; the last one read goes to *last.
bool Numbers(const ScriptStep& s, size_t from, size_t count, long* last = nullptr) {
  // Missing arguments are not an error here; the row's minArgs and maxArgs settle how many there
  // must be. With no argument read, *last becomes 0.
  long n = 0;
  for (size_t i = from; i < from + count && i < s.args.size(); ++i) {
    if (!ToInt(s.args[i], &n)) return false;
  }
  if (last) *last = n;
  return true;
}

// Reports no error and does not test i against args, so use it just for arguments that the row's
// check has passed through Numbers and that are known to be present.
LONG Num(const ScriptStep& s, size_t i) { return static_cast<LONG>(std::strtol(s.args[i].c_str(), nullptr, 10)); }

// args[i], args[i + 1] as a point: client coordinates of `window` when one
// was given, else screen coordinates.
POINT PointAt(const ScriptStep& s, size_t i, HWND window) {
  POINT p{Num(s, i), Num(s, i + 1)};
  return window ? ClientToScreenPoint(window, p) : p;
}

// A key that scripts can name by word. ParseKey compares with the lowered word, so a name in
// capitals would never match. `extended` is handed to KeyDown and KeyUp; it sets keys such as the
// arrows and Home apart from their twins on the numeric pad, which share the virtual-key code.
struct KeyName {
  const char* name;
  UINT vk;
  bool extended;
};
constexpr KeyName kKeyNames[] = {
    {"enter", VK_RETURN, false}, {"return", VK_RETURN, false}, {"esc", VK_ESCAPE, false},
    {"escape", VK_ESCAPE, false}, {"tab", VK_TAB, false},      {"space", VK_SPACE, false},
    {"backspace", VK_BACK, false}, {"delete", VK_DELETE, true}, {"insert", VK_INSERT, true},
    {"home", VK_HOME, true},      {"end", VK_END, true},        {"pageup", VK_PRIOR, true},
    {"pagedown", VK_NEXT, true},  {"left", VK_LEFT, true},      {"right", VK_RIGHT, true},
    {"up", VK_UP, true},          {"down", VK_DOWN, true},      {"shift", VK_SHIFT, false},
    {"ctrl", VK_CONTROL, false},  {"alt", VK_MENU, false},      {"minus", VK_OEM_MINUS, false},
    {"plus", VK_OEM_PLUS, false}, {"comma", VK_OEM_COMMA, false}, {"period", VK_OEM_PERIOD, false},
    {"add", VK_ADD, false},       {"subtract", VK_SUBTRACT, false},
};

// A key name: a letter or digit, f1..f24, num0..num9 or a name above.
bool ParseKey(const std::string& word, UINT* vk, bool* extended) {
  std::string w = Lower(word);
  *extended = false;
  // Virtual-key codes of letters and digits equal the ASCII capitals and digits: a is 97, less 32
  // gives 65, the code of A. A lone f ends here and is not taken for a function key.
  if (w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= '0' && w[0] <= '9'))) {
    *vk = static_cast<UINT>(w[0] >= 'a' ? w[0] - 32 : w[0]);
    return true;
  }
  // The codes from VK_F1 on are consecutive, so f5 gives VK_F1 + 4. A word starting with f that
  // has no number from 1 to 24 after it falls through to the tests below.
  if (w.size() >= 2 && w[0] == 'f') {
    long n;
    if (ToInt(w.substr(1), &n) && n >= 1 && n <= 24) {
      *vk = VK_F1 + static_cast<UINT>(n - 1);
      return true;
    }
  }
  if (w.size() == 4 && w.rfind("num", 0) == 0 && w[3] >= '0' && w[3] <= '9') {
    *vk = VK_NUMPAD0 + static_cast<UINT>(w[3] - '0');
    return true;
  }
  for (auto& k : kKeyNames) {
    if (w == k.name) {
      *vk = k.vk;
      *extended = k.extended;
      return true;
    }
  }
  return false;
}

// "ctrl+shift+s": modifiers and the key.
bool ParseChord(const std::string& word, std::vector<UINT>* mods, UINT* vk, bool* extended) {
  // A + ends a part only when that part has text, so `ctrl++` splits into ctrl and +, and fails
  // because the plus key is written `plus`. Everything before the last part must be a modifier;
  // the last goes to ParseKey, so `ctrl` alone is a key by itself. On failure mods may already
  // hold some entries.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : word) {
    if (c == '+' && !cur.empty()) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.empty()) return false;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = Lower(parts[i]);
    if (m == "ctrl") mods->push_back(VK_CONTROL);
    else if (m == "shift") mods->push_back(VK_SHIFT);
    else if (m == "alt") mods->push_back(VK_MENU);
    else return false;
  }
  return ParseKey(parts.back(), vk, extended);
}

bool ParseButton(const std::vector<std::string>& args, size_t index, Button* b) {
  *b = Button::Left;
  // A missing button is valid and means left, so callers can pass the index of an optional
  // argument without testing the count.
  if (index >= args.size()) return true;
  std::string w = Lower(args[index]);
  if (w == "left") *b = Button::Left;
  else if (w == "right") *b = Button::Right;
  else if (w == "middle") *b = Button::Middle;
  else return false;
  return true;
}

// Fills the fields that the commands here share and leaves check, run and steer to the caller.
// Parse skips an unset check, and Execute prefers steer, which gets the ScriptControl, over run,
// which gets just the step and the window.
ScriptCommand Row(const char* name, size_t minArgs, size_t maxArgs, bool takesWindow, const char* usage,
                  const char* help) {
  ScriptCommand c;
  c.name = name;
  c.minArgs = minArgs;
  c.maxArgs = maxArgs;
  c.takesWindow = takesWindow;
  c.usage = usage;
  c.help = help;
  c.section = kSection;
  return c;
}

// The mouse commands at X Y [button]: what each does there.
enum class MouseAction { kMove, kClick, kDoubleClick, kDown, kUp };

// Builds the row for one mouse command. Its check refuses bad arguments while the script is
// parsed, so run can ignore the answer of ParseButton when it reads them again. A maxArgs of 2 is
// what keeps `move` from taking a button.
ScriptCommand MouseRow(const char* name, size_t maxArgs, const char* usage, const char* help, MouseAction action) {
  ScriptCommand c = Row(name, 2, maxArgs, true, usage, help);
  std::string command = name;
  c.check = [command](const ScriptStep& s) -> std::string {
    Button b;
    if (!Numbers(s, 0, 2) || !ParseButton(s.args, 2, &b)) return "'" + command + "' needs X Y [left|right|middle]";
    return "";
  };
  c.run = [action](const ScriptStep& s, HWND window) -> std::string {
    Button b = Button::Left;
    ParseButton(s.args, 2, &b);
    POINT p = PointAt(s, 0, window);
    switch (action) {
      case MouseAction::kMove: MouseMove(p); break;
      case MouseAction::kClick: Click(p, b); break;
      case MouseAction::kDoubleClick:
        Click(p, b);
        Click(p, b);
        break;
      case MouseAction::kDown:
        MouseMove(p);
        MouseDown(b, p);
        break;
      case MouseAction::kUp:
        MouseMove(p);
        MouseUp(b, p);
        break;
    }
    return "";
  };
  return c;
}

// Builds key, keydown and keyup from the two flags. keydown leaves the key and its modifiers down,
// so `keydown ctrl+a` needs a later `keyup ctrl+a`. The chord is parsed in check to report an
// unknown key before the script starts, and again in run, where the answer can be ignored.
ScriptCommand KeyRow(const char* name, const char* usage, const char* help, bool press, bool release) {
  ScriptCommand c = Row(name, 1, 1, false, usage, help);
  c.check = [](const ScriptStep& s) -> std::string {
    std::vector<UINT> mods;
    UINT vk;
    bool ext;
    if (!ParseChord(s.args[0], &mods, &vk, &ext)) return "unknown key '" + s.args[0] + "'";
    return "";
  };
  c.run = [press, release](const ScriptStep& s, HWND) -> std::string {
    std::vector<UINT> mods;
    UINT vk;
    bool ext;
    ParseChord(s.args[0], &mods, &vk, &ext);
    if (press) {
      for (UINT m : mods) KeyDown(m);
      KeyDown(vk, ext);
    }
    if (release) {
      KeyUp(vk, ext);
      // Released in reverse: ctrl+shift+s goes down as ctrl, shift, s and comes up as s, shift,
      // ctrl.
      for (auto it = mods.rbegin(); it != mods.rend(); ++it) KeyUp(*it);
    }
    return "";
  };
  return c;
}

// The expectations on a window named by its title.
enum class Expect { kExists, kGone, kVisible, kHidden };

// Builds an expectation that takes its window as an argument, not through `in`: Execute fails a
// step whose `in` window is missing, which would make expect-gone impossible. The state is tested
// once, when the step runs, without a retry. A non-empty answer becomes the failure that ends the
// script.
ScriptCommand ExpectRow(const char* name, const char* usage, const char* help, Expect expect) {
  ScriptCommand c = Row(name, 1, 1, false, usage, help);
  c.run = [expect](const ScriptStep& s, HWND) -> std::string {
    const std::string& title = s.args[0];
    HWND h = FindByTitle(title);
    if (expect == Expect::kGone) return h ? "window \"" + title + "\" still exists" : "";
    if (!h) return "no window titled \"" + title + "\"";
    if (expect == Expect::kVisible && !IsWindowVisible(h)) return "window \"" + title + "\" is hidden";
    if (expect == Expect::kHidden && IsWindowVisible(h)) return "window \"" + title + "\" is visible";
    return "";
  };
  return c;
}

std::string ListLine(const WindowInfo& w) {
  // Two spaces per level show the nesting. A rect with left 10, top 20, right 110 and bottom 70 is
  // written as `10,20 100x50`.
  std::string line(static_cast<size_t>(w.depth) * 2, ' ');
  line += "\"" + w.title + "\" " + w.className + " " + std::to_string(w.rect.left) + "," +
          std::to_string(w.rect.top) + " " + std::to_string(w.rect.right - w.rect.left) + "x" +
          std::to_string(w.rect.bottom - w.rect.top) + (w.visible ? "" : " hidden") +
          (w.hwnd == GetActiveWindow() ? " active" : "");
  return line;
}

}  // namespace

// Adds the rows to the registry that Parse and Execute search by name. Names must be in lower case
// because Parse lowers the command word before the search. Each row gets its functions before it
// is passed to RegisterScriptCommand.
void RegisterScriptBuiltinCommands() {
  ScriptCommand wait = Row("wait", 1, 1, false, "wait MS",
                           "lets the program run for MS milliseconds; timers and everything due in that time run at "
                           "their own time");
  wait.check = [](const ScriptStep& s) -> std::string {
    long n = 0;
    if (!Numbers(s, 0, 1, &n) || n < 0) return "wait needs milliseconds";
    return "";
  };
  wait.steer = [](const ScriptStep& s, HWND, ScriptControl& script) -> std::string {
    // The deadline is absolute, counted from the clock at this step. The cast comes before the
    // multiplication because the longest wait, 1,000,000,000 ms, is 1,000,000,000,000 microseconds
    // and would overflow a 32-bit LONG.
    script.WaitUntil(ClockMicros() + static_cast<int64_t>(Num(s, 0)) * 1000);
    return "";
  };
  RegisterScriptCommand(wait);

  ScriptCommand idle = Row("idle", 0, 0, false, "idle",
                           "nothing: the next line runs once everything queued is handled (every line waits for that)");
  idle.run = [](const ScriptStep&, HWND) -> std::string { return ""; };
  RegisterScriptCommand(idle);

  RegisterScriptCommand(MouseRow("move", 2, "move X Y", "moves the mouse", MouseAction::kMove));
  RegisterScriptCommand(MouseRow("click", 3, "click X Y [left|right|middle]",
                                 "moves there, presses and releases a button (left when not given)",
                                 MouseAction::kClick));
  RegisterScriptCommand(MouseRow("dblclick", 3, "dblclick X Y [button]",
                                 "two clicks (a double click for windows that take them)", MouseAction::kDoubleClick));
  RegisterScriptCommand(
      MouseRow("down", 3, "down X Y [button]", "moves there and presses a button", MouseAction::kDown));
  RegisterScriptCommand(MouseRow("up", 3, "up X Y [button]", "moves there and releases a button", MouseAction::kUp));

  ScriptCommand drag = Row("drag", 4, 5, true, "drag X1 Y1 X2 Y2 [button]",
                           "presses at the first point, moves in four steps, releases at the second");
  drag.check = [](const ScriptStep& s) -> std::string {
    Button b;
    if (!Numbers(s, 0, 4) || !ParseButton(s.args, 4, &b)) return "drag needs X1 Y1 X2 Y2";
    return "";
  };
  drag.run = [](const ScriptStep& s, HWND window) -> std::string {
    Button b = Button::Left;
    ParseButton(s.args, 4, &b);
    Drag(PointAt(s, 0, window), PointAt(s, 2, window), 4, b);
    return "";
  };
  RegisterScriptCommand(drag);

  ScriptCommand wheel = Row("wheel", 1, 3, false, "wheel DELTA [X Y]",
                            "turns the wheel (120 is one notch away from the user), at the mouse position unless X Y "
                            "given");
  wheel.check = [](const ScriptStep& s) -> std::string {
    // The row allows one to three arguments, so an X without its Y has to be refused here. Passing
    // args.size() checks all that were given.
    if (!Numbers(s, 0, s.args.size()) || s.args.size() == 2) return "wheel needs DELTA [X Y]";
    return "";
  };
  wheel.run = [](const ScriptStep& s, HWND) -> std::string {
    POINT p{0, 0};
    if (s.args.size() == 3) {
      p = POINT{Num(s, 1), Num(s, 2)};
    } else {
      GetCursorPos(&p);
    }
    Wheel(static_cast<int>(Num(s, 0)), p);
    return "";
  };
  RegisterScriptCommand(wheel);

  RegisterScriptCommand(KeyRow("key", "key KEY", "presses and releases a key", true, true));
  RegisterScriptCommand(KeyRow("keydown", "keydown KEY", "presses a key", true, false));
  RegisterScriptCommand(KeyRow("keyup", "keyup KEY", "releases a key", false, true));

  ScriptCommand type = Row("type", 0, 1000, false, "type TEXT", "types the rest of the line on the US keyboard");
  type.run = [](const ScriptStep& s, HWND) -> std::string {
    // rest keeps the quotes and repeated spaces that splitting into args would lose.
    TypeText(s.rest);
    return "";
  };
  RegisterScriptCommand(type);

  ScriptCommand drop = Row("drop", 1, 1000, true, "drop PATH...",
                           "drops files on the active window (`in \"TITLE\" drop PATH...` on that window)");
  drop.run = [](const ScriptStep& s, HWND window) -> std::string {
    // Without `in` the window is 0 and the active one is used, which may be missing too.
    HWND target = window ? window : GetActiveWindow();
    if (!target) return "no window to drop on";
    if (!InjectFileDrop(target, POINT{0, 0}, s.args)) return "the window does not accept files";
    return "";
  };
  RegisterScriptCommand(drop);

  ScriptCommand background =
      Row("background", 0, 0, false, "background", "sends the program to the background (it loses activation)");
  background.run = [](const ScriptStep&, HWND) -> std::string {
    SendToBackground();
    return "";
  };
  RegisterScriptCommand(background);

  ScriptCommand foreground = Row("foreground", 0, 0, false, "foreground", "brings the program back to the front");
  foreground.run = [](const ScriptStep&, HWND) -> std::string {
    BringToForeground();
    return "";
  };
  RegisterScriptCommand(foreground);

  ScriptCommand close = Row("close", 1, 1, false, "close \"TITLE\"", "asks the window to close (WM_CLOSE)");
  close.run = [](const ScriptStep& s, HWND) -> std::string {
    HWND h = FindByTitle(s.args[0]);
    if (!h) return "no window titled \"" + s.args[0] + "\"";
    // Posted, not sent, so the step ends before the window reacts. The loop gets to handle the
    // message before the next line runs, which lets `expect-gone` follow directly.
    PostMessageA(h, WM_CLOSE, 0, 0);
    return "";
  };
  RegisterScriptCommand(close);

  RegisterScriptCommand(ExpectRow("expect-window", "expect-window \"TITLE\"",
                                  "fails unless a window with that title exists", Expect::kExists));
  RegisterScriptCommand(ExpectRow("expect-gone", "expect-gone \"TITLE\"", "fails while a window with that title exists",
                                  Expect::kGone));
  RegisterScriptCommand(ExpectRow("expect-visible", "expect-visible \"TITLE\"", "fails unless the window is shown",
                                  Expect::kVisible));
  RegisterScriptCommand(ExpectRow("expect-hidden", "expect-hidden \"TITLE\"", "fails unless the window is hidden",
                                  Expect::kHidden));

  ScriptCommand active = Row("expect-active", 1, 1, false, "expect-active \"TITLE\"",
                             "fails unless the active window has that title");
  active.run = [](const ScriptStep& s, HWND) -> std::string {
    HWND a = GetActiveWindow();
    // The title is compared whole and with case; the message names the one found, so the log shows
    // what was active instead.
    if (WindowText(a) != s.args[0]) return "the active window is \"" + WindowText(a) + "\"";
    return "";
  };
  RegisterScriptCommand(active);

  ScriptCommand screenshot = Row("screenshot", 1, 1, true, "screenshot PATH",
                                 "writes the screen as a PNG file (`in \"TITLE\" screenshot PATH`: that window)");
  screenshot.run = [](const ScriptStep& s, HWND window) -> std::string {
    bool ok = window ? SaveWindowImage(window, s.args[0]) : SaveScreenshot(s.args[0]);
    return ok ? "" : "cannot write " + s.args[0];
  };
  RegisterScriptCommand(screenshot);

  ScriptCommand log = Row("log", 0, 1000, false, "log TEXT", "writes the rest of the line to the log");
  log.steer = [](const ScriptStep& s, HWND, ScriptControl& script) -> std::string {
    script.AddLog(s.rest);
    return "";
  };
  RegisterScriptCommand(log);

  ScriptCommand list = Row("list", 0, 0, false, "list",
                           "writes every window to the log: title, class, position, size, hidden, active");
  list.steer = [](const ScriptStep&, HWND, ScriptControl& script) -> std::string {
    for (const WindowInfo& w : ListWindows()) script.AddLog(ListLine(w));
    return "";
  };
  RegisterScriptCommand(list);

  ScriptCommand stop = Row("stop", 0, 1, false, "stop [CODE]", "ends the program with exit code CODE (default 0)");
  stop.check = [](const ScriptStep& s) -> std::string {
    if (!s.args.empty() && !Numbers(s, 0, 1)) return "stop takes an exit code";
    return "";
  };
  stop.steer = [](const ScriptStep& s, HWND, ScriptControl& script) -> std::string {
    // Stop also posts the quit message, so the program's loop ends along with the script.
    script.Stop(s.args.empty() ? 0 : static_cast<int>(Num(s, 0)));
    return "";
  };
  RegisterScriptCommand(stop);
}

}  // namespace host::automation
