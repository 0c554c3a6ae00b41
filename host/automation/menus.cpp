/*
 * Turns a menu path or command id into a chain of positions, then drives the real menu loop along
 * it with injected clicks or keys. One shared Plan carries the choice: Start fills it, installs
 * the hooks and gives the first input, and Step adds a move at each idle moment. The Choose
 * functions run until idle and judge the result themselves, while the Start variants leave that to
 * OnLoopEnd. Those variants also announce the popups of the bar before they refuse an item as
 * greyed, because programs may update items at that moment.
 */
#include "host/automation/menus.h"

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/user.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_tracking.h"
#include "host/user/nonclient.h"

namespace host::automation {
namespace {

// Where an item lies: its position in the bar (-1: the system menu), then
// in each popup down to the item.
struct Chain {
  // The fourth item of the first bar entry is {0, 3}; the seventh item of the system menu is {-1,
  // 6}. A chain of size 1 is a command lying directly in the bar.
  std::vector<int> positions;
  bool system = false;
  UINT id = 0;
  // Set when the item or a popup above it is disabled, as seen when the chain was resolved.
  bool grayed = false;
  std::string name;  // for the log
};

// The choice in progress, advanced at each idle moment of the menu loop.
struct Plan {
  // Step and OnLoopEnd do nothing while this is false, so it must be cleared when a choice ends or
  // is refused.
  bool active = false;
  HWND hwnd = 0;
  Chain chain;
  MenuInput how = MenuInput::Mouse;
  // Set once the input that should choose the item was given. If the loop is still open at the
  // next step, Step backs out.
  bool finalGiven = false;
  bool finalGrayed = false;  // the item was greyed in the open menu when it was chosen
  int steps = 0;
  int openTries = 0;  // keys given to open the bar entry
  // The number of the last menu loop before this choice. If it has not changed afterwards, no loop
  // has ended since.
  uint64_t loopBefore = 0;
  // True when OnLoopEnd finishes the plan, false when ChooseNow does.
  bool logOnEnd = false;
};

Plan& P() {
  static Plan plan;
  return plan;
}

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

MenuItemState StateOf(const MenuItemView& it) {
  MenuItemState s;
  MenuTextParts parts = SplitMenuText(it.text);
  s.label = parts.label;
  s.shortcut = parts.shortcut;
  s.id = it.id;
  s.separator = it.separator();
  s.popup = it.submenu != 0;
  s.grayed = it.disabled();
  s.checked = it.checked();
  return s;
}

// Walks the path one menu level per label and fills the chain; answers "" or the reason. Labels
// must match exactly, including case, and the first match wins. On failure the chain may be partly
// filled.
std::string ResolvePath(HWND hwnd, const std::string& path, Chain* out) {
  HMENU menu = GetMenu(hwnd);
  if (!IsMenu(menu)) return "the window has no menu bar";
  auto labels = SplitMenuPath(path);
  if (labels.empty()) return "an empty menu path";
  out->name = path;
  for (size_t level = 0; level < labels.size(); ++level) {
    auto items = MenuItems(menu);
    int found = -1;
    for (size_t i = 0; items && i < items->size(); ++i) {
      const MenuItemView& it = (*items)[i];
      if (!it.separator() && !(it.type & MFT_BITMAP) && SplitMenuText(it.text).label == labels[level]) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) return "no menu item " + Quoted(labels[level]) + " in " + Quoted(path);
    // items can be dereferenced here because found is only set from within a readable item list.
    const MenuItemView& it = (*items)[static_cast<size_t>(found)];
    out->positions.push_back(found);
    bool last = level + 1 == labels.size();
    // Only the last label may name a command, and each one before it must open a popup. "File"
    // alone is therefore refused when File is a popup.
    if (last && it.submenu) return Quoted(labels[level]) + " opens a menu; name an item in it";
    if (!last && !it.submenu) return Quoted(labels[level]) + " opens no menu";
    // A greyed popup anywhere on the way makes the command unreachable, so it counts as greyed
    // too.
    if (it.disabled()) out->grayed = true;
    if (last) out->id = it.id;
    menu = it.submenu;
  }
  return "";
}

// Tells the window that the popups a path goes through are about to show,
// with the messages the menu loop sends when it opens them (WM_INITMENUPOPUP
// with the popup and its position in the menu above), so that the states
// read next are those the open menu would show: a program sets them there.
// `positions` are the bar position, then the position in each popup; only
// popups are told (not the last item of a command path, not greyed ones,
// which do not open).
void AnnouncePopups(HWND hwnd, const std::vector<int>& positions) {
  HMENU menu = GetMenu(hwnd);
  for (int position : positions) {
    // Each level is read only after the popup above it was announced, so changes made by that
    // handler are seen here.
    auto items = MenuItems(menu);
    if (!items || position < 0 || static_cast<size_t>(position) >= items->size()) return;
    const MenuItemView& it = (*items)[static_cast<size_t>(position)];
    if (!it.submenu || !IsMenu(it.submenu) || it.disabled()) return;
    // The message is sent, not posted, so the handler has finished before the next level is read.
    // The zero high word says that this is not the window's system menu.
    SendMessageA(hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(it.submenu),
                 static_cast<LPARAM>(MAKELONG(static_cast<UINT>(position), 0)));
    if (!IsWindow(hwnd)) return;
    menu = it.submenu;
  }
}

// The bar positions of the items a path of labels names (as far as they are
// found).
std::vector<int> PathPositions(HWND hwnd, const std::vector<std::string>& labels) {
  // Uses the same matching as ResolvePath but stops quietly at the first unknown label. The popups
  // found so far can still be announced, which gives the program a chance to add the missing item.
  std::vector<int> out;
  HMENU menu = GetMenu(hwnd);
  for (const std::string& label : labels) {
    auto items = MenuItems(menu);
    int found = -1;
    for (size_t i = 0; items && i < items->size(); ++i) {
      const MenuItemView& it = (*items)[i];
      if (!it.separator() && !(it.type & MFT_BITMAP) && SplitMenuText(it.text).label == label) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) break;
    out.push_back(found);
    menu = (*items)[static_cast<size_t>(found)].submenu;
    if (!menu) break;
  }
  return out;
}

// Searches depth first, with positions and labels as a stack: an entry is pushed before descending
// and popped when its branch fails, so on success they hold the full way to the item. The position
// counts separators, as the menu itself does.
bool FindId(HMENU menu, UINT id, std::vector<int>* positions, std::vector<std::string>* labels, bool* grayed,
            int depth) {
  auto items = MenuItems(menu);
  // The depth limit ends the recursion for a menu that contains itself.
  if (!items || depth > 16) return false;
  for (size_t i = 0; i < items->size(); ++i) {
    const MenuItemView& it = (*items)[i];
    if (it.separator()) continue;
    positions->push_back(static_cast<int>(i));
    labels->push_back(SplitMenuText(it.text).label);
    // A popup is searched but its own id is not compared, so only commands can be found. While a
    // hit unwinds, each disabled popup on the way turns *grayed on.
    if (it.submenu) {
      if (FindId(it.submenu, id, positions, labels, grayed, depth + 1)) {
        if (it.disabled()) *grayed = true;
        return true;
      }
    } else if (it.id == id) {
      *grayed = it.disabled();
      return true;
    }
    positions->pop_back();
    labels->pop_back();
  }
  return false;
}

std::string ResolveId(HWND hwnd, UINT id, Chain* out) {
  std::vector<int> positions;
  std::vector<std::string> labels;
  bool grayed = false;
  HMENU bar = GetMenu(hwnd);
  if (IsMenu(bar) && FindId(bar, id, &positions, &labels, &grayed, 0)) {
    out->positions = positions;
  } else {
    HMENU sys = WindowSystemMenu(hwnd);
    positions.clear();
    labels.clear();
    // The system menu is considered only when the window has the WS_SYSMENU style, and only after
    // the bar gave no match.
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & static_cast<LONG>(WS_SYSMENU)) || !FindId(sys, id, &positions, &labels, &grayed, 0)) {
      return "no menu item with id " + std::to_string(id);
    }
    out->system = true;
    // The -1 stands in for the bar position, so that chain[j + 1] is the item in popup level j for
    // both kinds of menu.
    out->positions.push_back(-1);
    out->positions.insert(out->positions.end(), positions.begin(), positions.end());
    labels.insert(labels.begin(), "System");
  }
  out->id = id;
  out->grayed = grayed;
  for (size_t i = 0; i < labels.size(); ++i) out->name += (i ? "/" : "") + labels[i];
  return "";
}

// Answers an index into v.bar, which is not the same as a menu position: the system entry has a
// place in that list too. The answer is -1 when the entry is absent.
int BarEntryIndex(const MenuLoopView& v, const Chain& c) {
  for (size_t i = 0; i < v.bar.size(); ++i) {
    if (c.system ? v.bar[i].system : (!v.bar[i].system && v.bar[i].position == c.positions[0])) return static_cast<int>(i);
  }
  return -1;
}

void PressNow(UINT vk) {
  // Real keyboards mark the separate arrow keys as extended, which tells them from the number
  // pad's.
  bool extended = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
  InjectKey(vk, true, extended);
  InjectKey(vk, false, extended);
}

void ClickNow(POINT p) {
  InjectMouseMove(p);
  InjectMouseButton(0, true, p);
  InjectMouseButton(0, false, p);
}

// The choice is given: notes whether the open menu shows the item greyed.
void GiveFinal(Plan& plan, HMENU menu, int position) {
  // Reads the item after the popup has opened and the program had its chance to update it, so this
  // state outweighs the one noted when the chain was resolved. An unreadable menu or a position
  // out of range counts as not greyed.
  plan.finalGiven = true;
  auto items = MenuItems(menu);
  plan.finalGrayed = items && position >= 0 && static_cast<size_t>(position) < items->size() &&
                     (*items)[static_cast<size_t>(position)].disabled();
}

// One step towards the item; the loop takes the input next.
void Step() {
  Plan& plan = P();
  if (!plan.active) return;
  MenuLoopView v = CurrentMenuLoop();
  if (!v.active) return;
  const std::vector<int>& chain = plan.chain.positions;
  // The choice was given and the menu is still open (a greyed item), or the
  // way is lost: close the menu.
  if (plan.finalGiven || ++plan.steps > 200) {
    // One key per step: leaving nested menus can take several idle moments, each of which comes
    // back here.
    PressNow(VK_ESCAPE);
    return;
  }
  int entry = BarEntryIndex(v, plan.chain);
  // Popup level k shows the items that chain[k + 1] picks from. With chain {0, 3, 1}, two popups
  // open and item 3 selected in the first, j below becomes 1 and the next target is chain[2] = 1.
  size_t n = v.popups.size();
  if (entry < 0 && !v.popupOnly) {
    PressNow(VK_ESCAPE);
    return;
  }
  // The deepest open level that is still on the way.
  size_t j = 0;
  while (j + 1 < n && v.popups[j].selected == chain[j + 1]) ++j;
  bool barRight = v.barSelected == entry;
  // The right entry is highlighted but its menu did not open (greyed).
  bool mouse = plan.how == MenuInput::Mouse;
  // With the mouse the click has already been given, so a highlighted entry without a popup ends
  // the attempt at once. With keys the bar is first highlighted without a popup, so one Down is
  // tried before giving up.
  if (barRight && n == 0 && chain.size() > 1 && plan.openTries >= (mouse ? 0 : 1)) {
    PressNow(VK_ESCAPE);
    return;
  }
  if (mouse) {
    // After the test above, n == 0 means that another entry is highlighted or that the item lies
    // in the bar itself.
    if (n == 0 || !barRight) {
      ClickNow(Center(v.bar[static_cast<size_t>(entry)].rect));
      if (chain.size() == 1) plan.finalGiven = true;
      return;
    }
    const MenuLevelView& lv = v.popups[j];
    // The open popup may hold fewer items than when the chain was made, so the index is checked
    // before its rectangle is used.
    if (j + 1 >= chain.size() || static_cast<size_t>(chain[j + 1]) >= lv.items.size()) {
      PressNow(VK_ESCAPE);
      return;
    }
    ClickNow(Center(lv.items[static_cast<size_t>(chain[j + 1])]));
    // With chain {0, 3} and j = 0 this click chose the item. With {0, 3, 1} the same click only
    // opened the submenu, and the next step goes on from there.
    if (j + 2 == chain.size()) GiveFinal(plan, lv.menu, chain[j + 1]);
    return;
  }
  if (!barRight) {
    if (n > 0) {
      PressNow(VK_ESCAPE);  // back to the bar, then along it
    } else {
      // Only Right is pressed, whichever side the entry lies on; the step limit ends a search that
      // never reaches it.
      PressNow(VK_RIGHT);
    }
    return;
  }
  if (n == 0) {
    if (chain.size() == 1) {
      PressNow(VK_RETURN);
      plan.finalGiven = true;
    } else {
      PressNow(VK_DOWN);
      // Counted so that, if no popup is open at the next step, the check above treats the entry as
      // one that does not open.
      ++plan.openTries;
    }
    return;
  }
  if (j + 1 < n) {
    PressNow(VK_ESCAPE);  // a popup off the way is open
    return;
  }
  if (j + 1 >= chain.size()) {
    PressNow(VK_ESCAPE);
    return;
  }
  // The selection is read anew at each step instead of counting presses, so it does not matter how
  // many entries one Down passes over.
  if (v.popups[j].selected != chain[j + 1]) {
    PressNow(VK_DOWN);
  } else if (j + 2 == chain.size()) {
    PressNow(VK_RETURN);
    GiveFinal(plan, v.popups[j].menu, chain[j + 1]);
  } else {
    PressNow(VK_RIGHT);
  }
}

// The order matters: first whether a loop ran at all, then whether it chose the wanted id, and
// only then why not. Once the final input was given, the greyed state seen in the open menu
// counts, otherwise the one from resolving.
std::string Outcome(const Plan& plan, const MenuLoopResult& r) {
  if (r.loop == plan.loopBefore) return "the menu did not open";
  if (r.chosen && r.id == plan.chain.id) return "";
  if (plan.finalGiven ? plan.finalGrayed : plan.chain.grayed) return Quoted(plan.chain.name) + " is greyed";
  return "the menu closed without choosing " + Quoted(plan.chain.name);
}

void LogOutcome(const Plan& plan, const std::string& why) {
  std::string title = WindowText(plan.hwnd);
  if (why.empty()) {
    Log("menu " + Quoted(title) + ": chose " + Quoted(plan.chain.name) + " (id " + std::to_string(plan.chain.id) + ")");
  } else {
    Log("menu " + Quoted(title) + ": FAILED: " + why);
  }
}

void OnLoopEnd(const MenuLoopResult& r) {
  Plan& plan = P();
  // The end hook stays installed after a choice, so this test is what lets menu loops started by
  // other means pass unnoticed. ChooseNow's plans are skipped as well, since it logs them itself.
  if (!plan.active || !plan.logOnEnd) return;
  plan.active = false;
  SetMenuIdleHook(nullptr);
  LogOutcome(plan, Outcome(plan, r));
}

std::string Start(HWND hwnd, Chain chain, MenuInput how, bool logOnEnd) {
  if (!IsWindow(hwnd)) return "no such window";
  if (CurrentMenuLoop().active) return "a menu is open already";
  Attach();
  Plan& plan = P();
  // Clears the counters and flags of the previous choice. The plan and both hooks must be in place
  // before the first input, because the menu loop may start as soon as that is handled.
  plan = Plan{};
  plan.hwnd = hwnd;
  plan.chain = std::move(chain);
  plan.how = how;
  plan.loopBefore = LastMenuLoopResult().loop;
  plan.logOnEnd = logOnEnd;
  plan.active = true;
  SetMenuIdleHook(&Step);
  SetMenuLoopEndHook(&OnLoopEnd);
  const Chain& c = plan.chain;
  if (how == MenuInput::Keyboard) {
    if (c.system) {
      // Alt+Space opens the system menu, while Alt alone only highlights the bar and leaves
      // opening a popup to Step.
      KeyDown(VK_MENU);
      KeyPress(VK_SPACE);
      KeyUp(VK_MENU);
    } else {
      KeyPress(VK_MENU);
    }
    return "";
  }
  RECT r{};
  if (c.system) {
    NonClientLayout l = ComputeNonClientLayout(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    r = l.sysBox;
    // The layout's box is relative to the window, and the click needs screen coordinates.
    OffsetRect(&r, wr.left, wr.top);
  } else {
    GetMenuItemRect(hwnd, GetMenu(hwnd), static_cast<UINT>(c.positions[0]), &r);
  }
  if (IsRectEmpty(&r)) {
    // Withdraws the plan, or a menu opened later by other means would be driven along this chain.
    plan.active = false;
    SetMenuIdleHook(nullptr);
    return "the menu cannot be reached with the mouse";
  }
  Click(Center(r));
  // For a command in the bar itself this click is already the choosing input.
  if (c.positions.size() == 1) plan.finalGiven = true;
  return "";
}

std::string ChooseNow(HWND hwnd, const std::string& resolveError, Chain chain, MenuInput how) {
  if (!resolveError.empty()) return resolveError;
  std::string why = Start(hwnd, std::move(chain), how, false);
  if (why.empty()) {
    RunUntilIdle();
    Plan& plan = P();
    // The plan is ended here whether or not the menu loop finished, so Step cannot act on a later
    // menu.
    plan.active = false;
    SetMenuIdleHook(nullptr);
    why = Outcome(plan, LastMenuLoopResult());
    LogOutcome(plan, why);
  }
  return why;
}

}  // namespace

// "File/Send\/Receive" gives "File" and "Send/Receive". A backslash that is not followed by '/'
// stays in the label.
std::vector<std::string> SplitMenuPath(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '/') {
      cur += '/';
      ++i;
    } else if (path[i] == '/') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += path[i];
    }
  }
  // A trailing '/' yields an empty last label, whereas an empty path yields no labels at all,
  // which callers test for.
  if (!path.empty()) out.push_back(cur);
  return out;
}

void AnnounceMenuPath(HWND hwnd, const std::string& path) {
  if (IsWindow(hwnd)) AnnouncePopups(hwnd, PathPositions(hwnd, SplitMenuPath(path)));
}

// A menu that cannot be read gives the same empty list as a menu without items.
std::vector<MenuItemState> MenuItemStates(HMENU menu) {
  std::vector<MenuItemState> out;
  auto items = MenuItems(menu);
  if (!items) return out;
  for (const MenuItemView& it : *items) out.push_back(StateOf(it));
  return out;
}

std::optional<MenuItemState> FindMenuItemState(HWND hwnd, const std::string& path) {
  HMENU menu = GetMenu(hwnd);
  auto labels = SplitMenuPath(path);
  auto ref = FindMenuItemByPath(menu, labels);
  if (!ref) return std::nullopt;
  auto items = MenuItems(ref->menu);
  if (!items || ref->position < 0 || static_cast<size_t>(ref->position) >= items->size()) return std::nullopt;
  return StateOf((*items)[static_cast<size_t>(ref->position)]);
}

std::string ChooseMenuItem(HWND hwnd, const std::string& path, MenuInput how) {
  Chain c;
  // Nothing is announced or refused as greyed here: the menu is really opened, and Outcome tells
  // whether the item was greyed in it.
  std::string why = IsWindow(hwnd) ? ResolvePath(hwnd, path, &c) : "no such window";
  return ChooseNow(hwnd, why, std::move(c), how);
}

std::string ChooseMenuItemById(HWND hwnd, UINT id, MenuInput how) {
  Chain c;
  std::string why = IsWindow(hwnd) ? ResolveId(hwnd, id, &c) : "no such window";
  return ChooseNow(hwnd, why, std::move(c), how);
}

std::string StartMenuChoice(HWND hwnd, const std::string& path, MenuInput how) {
  Chain c;
  AnnounceMenuPath(hwnd, path);
  // The window is tested after the announcement because a handler may have closed it.
  std::string why = IsWindow(hwnd) ? ResolvePath(hwnd, path, &c) : "no such window";
  if (why.empty() && c.grayed) why = Quoted(path) + " is greyed";
  return why.empty() ? Start(hwnd, std::move(c), how, true) : why;
}

std::string StartMenuChoiceById(HWND hwnd, UINT id, MenuInput how) {
  Chain c;
  std::string why = IsWindow(hwnd) ? ResolveId(hwnd, id, &c) : "no such window";
  // Only bar chains are announced, since AnnouncePopups walks from the window's bar and the
  // leading -1 of a system chain has no place there.
  if (why.empty() && !c.system) {
    // The states as the open menus will show them, then the item again.
    AnnouncePopups(hwnd, c.positions);
    // ResolveId appends to the name, so reusing the old chain would double it, as in
    // "File/SaveFile/Save".
    c = Chain{};
    why = IsWindow(hwnd) ? ResolveId(hwnd, id, &c) : "no such window";
  }
  if (why.empty() && c.grayed) why = Quoted(c.name) + " is greyed";
  return why.empty() ? Start(hwnd, std::move(c), how, true) : why;
}

std::vector<MenuItemState> OpenMenuItemStates() {
  MenuLoopView v = CurrentMenuLoop();
  if (v.popups.empty()) return {};
  return MenuItemStates(v.popups.back().menu);
}

}  // namespace host::automation
