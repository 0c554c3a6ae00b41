#include "host/automation/script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/kernel/text_case.h"
#include "host/user.h"

namespace host::automation {
namespace {

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// Splits a line into words; "quoted text" is one word (\" inside quotes).
bool Words(const std::string& line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w += line[i++];
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out->push_back(w);
  }
  return true;
}

bool ToInt(const std::string& s, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != 0 || v < -1'000'000'000L || v > 1'000'000'000L) return false;
  *out = v;
  return true;
}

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
};

// A key name: a letter or digit, f1..f24, num0..num9 or a name above.
bool ParseKey(const std::string& word, UINT* vk, bool* extended) {
  std::string w = Lower(word);
  *extended = false;
  if (w.size() == 1 && ((w[0] >= 'a' && w[0] <= 'z') || (w[0] >= '0' && w[0] <= '9'))) {
    *vk = static_cast<UINT>(w[0] >= 'a' ? w[0] - 32 : w[0]);
    return true;
  }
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
  if (index >= args.size()) return true;
  std::string w = Lower(args[index]);
  if (w == "left") *b = Button::Left;
  else if (w == "right") *b = Button::Right;
  else if (w == "middle") *b = Button::Middle;
  else return false;
  return true;
}

struct Shape {
  const char* command;
  size_t minArgs;
  size_t maxArgs;
  bool takesWindow;
};
constexpr Shape kShapes[] = {
    {"wait", 1, 1, false},          {"idle", 0, 0, false},          {"move", 2, 2, true},
    {"click", 2, 3, true},          {"dblclick", 2, 3, true},       {"down", 2, 3, true},
    {"up", 2, 3, true},             {"drag", 4, 5, true},           {"wheel", 1, 3, false},
    {"key", 1, 1, false},           {"keydown", 1, 1, false},       {"keyup", 1, 1, false},
    {"type", 0, 1000, false},       {"drop", 1, 1000, true},        {"background", 0, 0, false},
    {"foreground", 0, 0, false},    {"expect-window", 1, 1, false}, {"expect-active", 1, 1, false},
    {"expect-visible", 1, 1, false}, {"expect-hidden", 1, 1, false}, {"expect-gone", 1, 1, false},
    {"log", 0, 1000, false},        {"list", 0, 0, false},          {"stop", 0, 1, false},
    {"close", 1, 1, false},         {"screenshot", 1, 1, true},
};

bool IsBuiltin(const std::string& command) {
  for (auto& s : kShapes) {
    if (command == s.command) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Script> Script::Parse(const std::string& text, std::string* error) {
  auto script = std::unique_ptr<Script>(new Script());
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::vector<std::string> words;
    std::string why;
    if (!Words(line, &words, &why)) return fail(why);
    ScriptStep step;
    step.line = number;
    size_t at = 0;
    if (Lower(words[0]) == "in") {
      if (words.size() < 3) return fail("'in' needs a window title and a command");
      step.window = words[1];
      at = 2;
    }
    step.command = Lower(words[at]);
    step.args.assign(words.begin() + static_cast<long>(at) + 1, words.end());
    size_t pos = line.find(words[at], start);
    size_t after = pos == std::string::npos ? line.size() : pos + words[at].size();
    step.rest = after < line.size() ? line.substr(line.find_first_not_of(" \t", after) == std::string::npos
                                                      ? line.size()
                                                      : line.find_first_not_of(" \t", after))
                                    : std::string();
    const Shape* shape = nullptr;
    for (auto& s : kShapes) {
      if (step.command == s.command) shape = &s;
    }
    if (!shape) {
      const ScriptCommand* command = FindScriptCommand(step.command);
      if (!command) return fail("unknown command '" + step.command + "'");
      if (!step.window.empty() && !command->takesWindow) return fail("'" + step.command + "' takes no window");
      if (step.args.size() < command->minArgs || step.args.size() > command->maxArgs) {
        return fail("wrong number of arguments for '" + step.command + "'");
      }
      if (command->check) {
        std::string why = command->check(step);
        if (!why.empty()) return fail(why);
      }
      script->steps_.push_back(step);
      continue;
    }
    if (!step.window.empty() && !shape->takesWindow) return fail("'" + step.command + "' takes no window");
    if (step.args.size() < shape->minArgs || step.args.size() > shape->maxArgs) {
      return fail("wrong number of arguments for '" + step.command + "'");
    }
    // Check numbers and keys now so a script fails before it starts.
    long n = 0;
    auto numbers = [&](size_t from, size_t count) {
      for (size_t i = from; i < from + count && i < step.args.size(); ++i) {
        if (!ToInt(step.args[i], &n)) return false;
      }
      return true;
    };
    Button b;
    UINT vk;
    bool ext;
    std::vector<UINT> mods;
    const std::string& c = step.command;
    if (c == "wait" && (!numbers(0, 1) || n < 0)) return fail("wait needs milliseconds");
    if ((c == "move" || c == "click" || c == "dblclick" || c == "down" || c == "up") &&
        (!numbers(0, 2) || !ParseButton(step.args, 2, &b))) {
      return fail("'" + c + "' needs X Y [left|right|middle]");
    }
    if (c == "drag" && (!numbers(0, 4) || !ParseButton(step.args, 4, &b))) return fail("drag needs X1 Y1 X2 Y2");
    if (c == "wheel" && (!numbers(0, step.args.size()) || step.args.size() == 2)) return fail("wheel needs DELTA [X Y]");
    if ((c == "key" || c == "keydown" || c == "keyup") && !ParseChord(step.args[0], &mods, &vk, &ext)) {
      return fail("unknown key '" + step.args[0] + "'");
    }
    if (c == "stop" && !step.args.empty() && !numbers(0, 1)) return fail("stop takes an exit code");
    script->steps_.push_back(step);
  }
  return script;
}

std::unique_ptr<Script> Script::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  // A script is small; refuse anything absurdly large.
  std::string text = ss.str();
  if (text.size() > (1u << 20)) {
    if (error) *error = path + " is too large for a script";
    return nullptr;
  }
  return Parse(text, error);
}

void Script::Fail(const ScriptStep& step, const std::string& why) {
  AddLog("line " + std::to_string(step.line) + ": FAILED: " + why);
  failed_ = true;
  stopped_ = true;
  exitCode_ = 1;
}

void Script::AddLog(const std::string& line) {
  log_.push_back(line);
  Log(line);
}

bool Script::Waiting() const { return waitUntil_ > ClockMicros(); }

bool Script::Execute(const ScriptStep& s) {
  const std::string& c = s.command;
  HWND win = 0;
  if (!s.window.empty()) {
    win = FindByTitle(s.window);
    if (!win) {
      Fail(s, "no window titled \"" + s.window + "\"");
      return false;
    }
  }
  auto num = [&](size_t i) { return static_cast<LONG>(std::strtol(s.args[i].c_str(), nullptr, 10)); };
  auto point = [&](size_t i) {
    POINT p{num(i), num(i + 1)};
    return win ? ClientToScreenPoint(win, p) : p;
  };
  Button b = Button::Left;
  const ScriptCommand* command = IsBuiltin(c) ? nullptr : FindScriptCommand(c);
  if (command && command->run) {
    std::string why = command->run(s, win);
    if (!why.empty()) Fail(s, why);
    return !stopped_;
  }
  if (c == "wait") {
    waitUntil_ = ClockMicros() + static_cast<int64_t>(num(0)) * 1000;
  } else if (c == "idle") {
  } else if (c == "move") {
    MouseMove(point(0));
  } else if (c == "click") {
    ParseButton(s.args, 2, &b);
    Click(point(0), b);
  } else if (c == "dblclick") {
    ParseButton(s.args, 2, &b);
    Click(point(0), b);
    Click(point(0), b);
  } else if (c == "down") {
    ParseButton(s.args, 2, &b);
    MouseMove(point(0));
    MouseDown(b, point(0));
  } else if (c == "up") {
    ParseButton(s.args, 2, &b);
    MouseMove(point(0));
    MouseUp(b, point(0));
  } else if (c == "drag") {
    ParseButton(s.args, 4, &b);
    Drag(point(0), point(2), 4, b);
  } else if (c == "wheel") {
    POINT p{0, 0};
    if (s.args.size() == 3) {
      p = POINT{num(1), num(2)};
    } else {
      GetCursorPos(&p);
    }
    Wheel(static_cast<int>(num(0)), p);
  } else if (c == "key" || c == "keydown" || c == "keyup") {
    std::vector<UINT> mods;
    UINT vk;
    bool ext;
    ParseChord(s.args[0], &mods, &vk, &ext);
    if (c != "keyup") {
      for (UINT m : mods) KeyDown(m);
      KeyDown(vk, ext);
    }
    if (c != "keydown") {
      KeyUp(vk, ext);
      for (auto it = mods.rbegin(); it != mods.rend(); ++it) KeyUp(*it);
    }
  } else if (c == "type") {
    TypeText(s.rest);
  } else if (c == "drop") {
    HWND target = win ? win : GetActiveWindow();
    if (!target) {
      Fail(s, "no window to drop on");
      return false;
    }
    if (!InjectFileDrop(target, POINT{0, 0}, s.args)) {
      Fail(s, "the window does not accept files");
      return false;
    }
  } else if (c == "background") {
    SendToBackground();
  } else if (c == "foreground") {
    BringToForeground();
  } else if (c == "expect-window" || c == "expect-visible" || c == "expect-hidden" || c == "expect-gone") {
    HWND h = FindByTitle(s.args[0]);
    if (c == "expect-gone") {
      if (h) Fail(s, "window \"" + s.args[0] + "\" still exists");
    } else if (!h) {
      Fail(s, "no window titled \"" + s.args[0] + "\"");
    } else if (c == "expect-visible" && !IsWindowVisible(h)) {
      Fail(s, "window \"" + s.args[0] + "\" is hidden");
    } else if (c == "expect-hidden" && IsWindowVisible(h)) {
      Fail(s, "window \"" + s.args[0] + "\" is visible");
    }
  } else if (c == "expect-active") {
    HWND a = GetActiveWindow();
    if (WindowText(a) != s.args[0]) Fail(s, "the active window is \"" + WindowText(a) + "\"");
  } else if (c == "log") {
    AddLog(s.rest);
  } else if (c == "list") {
    for (auto& w : ListWindows()) {
      std::string line(static_cast<size_t>(w.depth) * 2, ' ');
      line += "\"" + w.title + "\" " + w.className + " " + std::to_string(w.rect.left) + "," +
              std::to_string(w.rect.top) + " " + std::to_string(w.rect.right - w.rect.left) + "x" +
              std::to_string(w.rect.bottom - w.rect.top) + (w.visible ? "" : " hidden") +
              (w.hwnd == GetActiveWindow() ? " active" : "");
      AddLog(line);
    }
  } else if (c == "close") {
    HWND h = FindByTitle(s.args[0]);
    if (!h) {
      Fail(s, "no window titled \"" + s.args[0] + "\"");
      return false;
    }
    PostMessageA(h, WM_CLOSE, 0, 0);
  } else if (c == "screenshot") {
    bool ok = win ? SaveWindowImage(win, s.args[0]) : SaveScreenshot(s.args[0]);
    if (!ok) Fail(s, "cannot write " + s.args[0]);
  } else if (c == "stop") {
    exitCode_ = s.args.empty() ? 0 : static_cast<int>(num(0));
    stopped_ = true;
    PostQuitMessage(exitCode_);
  }
  return !stopped_;
}

bool Script::Step() {
  if (Finished()) return false;
  const ScriptStep& s = steps_[next_++];
  Execute(s);
  return !Finished();
}

void Script::RunToEnd() {
  while (!Finished()) {
    Step();
    if (Waiting()) {
      RunFor(waitUntil_ - ClockMicros());
    } else {
      RunUntilIdle();
    }
    if (QuitSeen()) break;
  }
  RunUntilIdle();
}

bool Script::IdleHandler() {
  // A wait in progress: let time run to its end, stopping for every message.
  if (Waiting()) {
    WaitUntilClock(waitUntil_, [] { return HasPendingMessages(); });
    return true;
  }
  if (stopped_) return false;
  if (next_ >= steps_.size()) return false;  // the end of the script ends the loop
  Step();
  return !failed_;
}

void Script::InstallAsIdleHandler() {
  Attach();
  SetIdleWaitHandler([this] { return IdleHandler(); });
}

std::unique_ptr<Script> StartScriptFile(const std::string& path) {
  std::string error;
  auto script = Script::Load(path, &error);
  if (!script) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return nullptr;
  }
  UseVirtualClock();
  script->InstallAsIdleHandler();
  return script;
}

}  // namespace host::automation
