// Script commands for menus; each row carries its usage and help, which
// the reference lists.
#include <cstdlib>

#include "host/automation.h"
#include "host/automation/menus.h"
#include "host/automation/script_commands.h"
#include "host/kernel/text_case.h"
#include "host/user.h"

namespace host::automation {
namespace {

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// Reads the optional input word at args[index], ignoring case. A missing word counts as mouse, and
// *how is set before anything is tested, so a caller that ignores the result still gets a defined
// value.
bool ParseInput(const ScriptStep& s, size_t index, MenuInput* how) {
  *how = MenuInput::Mouse;
  if (index >= s.args.size()) return true;
  std::string w = Lower(s.args[index]);
  if (w == "mouse") return true;
  if (w == "keys") {
    *how = MenuInput::Keyboard;
    return true;
  }
  return false;
}

bool ParseId(const std::string& text, UINT* id) {
  if (text.empty()) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // The whole text must be a number, so "12x" is refused, and so is anything above 0xFFFF. Base 0
  // accepts decimal, 0x hex and octal: "0x10" gives 16 and "010" gives 8. *id is written only on
  // success.
  if (*end != 0 || v > 0xFFFF) return false;
  *id = static_cast<UINT>(v);
  return true;
}

// A command's run on the window titled args[0]: fails naming the title
// when there is no such window, otherwise runs `body` with it.
template <class Body>
auto OnTitledWindow(Body body) {
  // The body is captured by value because the returned function outlives this call. The title is
  // looked up when the step runs, so the window need not exist before then, and the HWND passed in
  // is ignored.
  return [body](const ScriptStep& s, HWND) -> std::string {
    HWND h = FindByTitle(s.args[0]);
    if (!h) return "no window titled \"" + s.args[0] + "\"";
    return body(s, h);
  };
}

// A command "Open..." with shortcut "Ctrl+O" and id 100 that is greyed gives "Open... [Ctrl+O] id
// 100 greyed". A popup shows " >" in place of its id.
std::string Describe(const MenuItemState& s) {
  if (s.separator) return "-";
  std::string line = s.label;
  if (!s.shortcut.empty()) line += " [" + s.shortcut + "]";
  if (s.popup) line += " >";
  else line += " id " + std::to_string(s.id);
  if (s.grayed) line += " greyed";
  if (s.checked) line += " checked";
  return line;
}

}  // namespace

void RegisterMenuScriptCommands() {
  constexpr const char* kSection = "Menus";
  ScriptCommand menu;
  menu.name = "menu";
  menu.minArgs = 2;
  menu.maxArgs = 3;
  menu.check = [](const ScriptStep& s) -> std::string {
    MenuInput how;
    // args[2] can be quoted here because ParseInput fails only when that word is present.
    if (!ParseInput(s, 2, &how)) return "menu takes mouse or keys, not '" + s.args[2] + "'";
    if (SplitMenuPath(s.args[1]).empty()) return "menu needs a path like \"File/Open...\"";
    return "";
  };
  menu.run = OnTitledWindow([](const ScriptStep& s, HWND h) -> std::string {
    MenuInput how;
    ParseInput(s, 2, &how);
    // An empty answer means only that the choice has started. Whether the item was really chosen
    // is logged later, when the menu loop ends.
    return StartMenuChoice(h, s.args[1], how);
  });
  menu.usage = "menu \"TITLE\" \"File/Save As...\" [mouse|keys]";
  menu.help =
      "chooses an item of the window's menu bar by path, driving the menu as a user would (clicks by default, `keys` "
      "for Alt and arrow keys), so the program gets the whole message order; labels are written without '&' and "
      "without the shortcut, `\\/` is a '/' inside a label; fails when the window, path or item is unknown or the "
      "item is greyed as the open menu shows it; logs `menu \"TITLE\": chose \"PATH\" (id N)`";
  menu.section = kSection;
  RegisterScriptCommand(menu);

  ScriptCommand byId;
  byId.name = "menu-id";
  byId.minArgs = 2;
  byId.maxArgs = 3;
  byId.check = [](const ScriptStep& s) -> std::string {
    UINT id;
    MenuInput how;
    // The id is parsed here only to be judged; the run parses it again, since nothing but the step
    // itself passes from check to run.
    if (!ParseId(s.args[1], &id)) return "menu-id needs a command id";
    if (!ParseInput(s, 2, &how)) return "menu-id takes mouse or keys, not '" + s.args[2] + "'";
    return "";
  };
  byId.run = OnTitledWindow([](const ScriptStep& s, HWND h) -> std::string {
    UINT id = 0;
    ParseId(s.args[1], &id);
    MenuInput how;
    ParseInput(s, 2, &how);
    return StartMenuChoiceById(h, id, how);
  });
  byId.usage = "menu-id \"TITLE\" ID [mouse|keys]";
  byId.help =
      "the same by command id (decimal or 0x...), searched in the bar first, then in the window's system menu";
  byId.section = kSection;
  RegisterScriptCommand(byId);

  ScriptCommand expect;
  expect.name = "expect-menu";
  expect.minArgs = 3;
  expect.maxArgs = 3;
  expect.check = [](const ScriptStep& s) -> std::string {
    std::string w = Lower(s.args[2]);
    if (w != "enabled" && w != "greyed" && w != "checked" && w != "unchecked") {
      return "expect-menu takes enabled, greyed, checked or unchecked";
    }
    return "";
  };
  expect.run = OnTitledWindow([](const ScriptStep& s, HWND h) -> std::string {
    // Programs often set greyed and checked states while handling WM_INITMENUPOPUP, so the
    // announcement has to come before the state is read. The handler may also destroy the window,
    // hence the test that follows.
    AnnounceMenuPath(h, s.args[1]);
    if (!IsWindow(h)) return "the window closed";
    auto item = FindMenuItemState(h, s.args[1]);
    if (!item) return "no menu item \"" + s.args[1] + "\"";
    std::string w = Lower(s.args[2]);
    // Greyed and checked are judged independently: an item that is both passes "greyed" as well as
    // "checked".
    bool ok = (w == "enabled" && !item->grayed) || (w == "greyed" && item->grayed) ||
              (w == "checked" && item->checked) || (w == "unchecked" && !item->checked);
    if (ok) return "";
    // Reports the actual state within the pair that was asked about. Asking "checked" of an
    // unchecked, greyed item answers "unchecked" and does not mention the greying.
    return "\"" + s.args[1] + "\" is " +
           ((w == "enabled" || w == "greyed") ? (item->grayed ? "greyed" : "enabled")
                                              : (item->checked ? "checked" : "unchecked"));
  });
  expect.usage = "expect-menu \"TITLE\" \"PATH\" enabled|greyed|checked|unchecked";
  expect.help =
      "fails when the item is not in that state as the open menu would show it (the window is first told that the "
      "popups on the path open, as the menu loop tells it)";
  expect.section = kSection;
  RegisterScriptCommand(expect);

  ScriptCommand list;
  list.name = "list-menu";
  list.minArgs = 1;
  list.maxArgs = 2;
  list.run = OnTitledWindow([](const ScriptStep& s, HWND h) -> std::string {
    HMENU menu = GetMenu(h);
    if (s.args.size() == 2) {
      AnnounceMenuPath(h, s.args[1]);
      if (!IsWindow(h)) return "the window closed";
      // The handlers that were just told may have replaced the window's menu, so the bar is
      // fetched again instead of using the earlier handle.
      menu = GetMenu(h);
      auto ref = FindMenuItemByPath(menu, SplitMenuPath(s.args[1]));
      // An unknown path gives no ref, and a plain command has no submenu, so both end in the same
      // "is no menu" answer.
      menu = ref ? GetSubMenu(ref->menu, ref->position) : 0;
      if (!menu) return "\"" + s.args[1] + "\" is no menu";
    }
    if (!IsMenu(menu)) return "the window has no menu bar";
    for (const MenuItemState& item : MenuItemStates(menu)) Log("  " + Describe(item));
    return "";
  });
  list.usage = "list-menu \"TITLE\" [\"PATH\"]";
  list.help =
      "logs the items of the bar, or of the menu PATH opens (as it would show them open, like expect-menu): `  Label "
      "[Shortcut] id N greyed checked`, `  Label >` for a submenu, `  -` for a separator";
  list.section = kSection;
  RegisterScriptCommand(list);
}

}  // namespace host::automation
