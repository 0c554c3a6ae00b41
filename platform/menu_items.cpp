/*
 * Turns menu trees into host menus and leads a chosen id back to its handler. One walker goes
 * through a tree in order, and building, state refresh, relabelling, lookup and running are steps
 * plugged into it that count items alike, so an id given at build time finds the same item later.
 * The first id of a walk tells the base bar, a window's local menus and popups apart, rising in
 * that order. The bar's bookkeeping and the running walk share one static state, so nested uses
 * save and restore its walk fields. The bar has to be built before a window's menus can be merged
 * into it.
 */
#include "platform/menu_items.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "forms/walk_context.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_mdi.h"
#include "host/user/menu_model.h"
#include "host/user/menu_tracking.h"
#include "host/user/window_calls.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/key_commands.h"
#include "platform/menu_bar_tree.h"
#include "platform/preferences.h"
#include "platform/program_identity.h"
#include "platform/song_pointers.h"
#include "platform/text_menu_hook.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/documents.h"
#include "song/undo.h"

namespace orvandel {

namespace {

// Bounds the logical bar positions, that is the base entries a window may join plus the titles it
// adds.
constexpr int kMaxBarPositions = 32;
// A key assignment of the preferences: six bytes per command from 438.

struct PendingPopup {
  // True from the opening of a popup until its command has run or the menu has ended without a
  // choice.
  bool active = false;
  SpecItem* tree = nullptr;
  int x = 0, y = 0;
  DataPtr data = nullptr;
  // The walk state from before the popup was built; the chosen item is searched and run under it,
  // though its command arrives later.
  SavedWalkState walk;
  WindowRecord* window = nullptr;
};

// A single instance holds the bar, the running walk and the results of the last search. The
// target, insertAt, idCounter and walkEntry fields belong to whichever walk is running, so code
// that starts a walk inside another has to put them back.
struct MenuState {
  host::HMENU bar = 0;
  bool baseBuild = false;
  bool merging = false;
  // The base entries in bar order with their labels and menus.
  std::vector<SpecItem*> baseEntries;
  std::vector<std::string> baseLabels;
  std::vector<host::HMENU> baseMenus;
  // How many items each joinable base menu has of its own; whatever lies beyond that count came
  // from a window and is cut off at the next merge.
  std::vector<int> baseCounts;  // taken at the first merge
  bool baseCountsTaken = false;
  host::HMENU fileMenu = 0, editMenu = 0, windowsMenu = 0, helpMenu = 0;
  // Bar index of the Edit entry, the one base menu whose items a matching local entry replaces
  // instead of extending; -1 matches no entry.
  int replaceIndex = -1;
  // Becomes the index of the Windows entry during the base build. Base entries below it can be
  // joined by label, and a window's new titles go in right before it.
  int mergeable = 3;
  // The window's entry at each logical position: below mergeable the one that joined that base
  // menu, from mergeable on the added titles in order.
  std::array<SpecItem*, kMaxBarPositions> merged{};
  int localAdded = 0;
  // The popups a merge inserted into the bar, in bar order: they are taken
  // out by handle, wherever the bar holds them then (a maximised child's
  // system menu may have come or gone in front of them meanwhile).
  std::vector<host::HMENU> added;
  // Keeps the base Edit items while a window's own items take their place; 0 when nothing is held.
  host::HMENU holding = 0;
  WindowRecord* mergedWindow = nullptr;
  // The running walk.
  host::HMENU target = 0;
  // The position for the next insertion into target; a negative value means append.
  int insertAt = -1;
  // The id of the next item. A step that uses ids advances it once per item, separators and
  // unwanted items included, since one skipped item would shift every id behind it.
  int idCounter = kBaseMenuFirstId;
  SpecItem* walkEntry = nullptr;
  host::HMENU popupMenu = 0;
  int quitId = 0;
  // Search walks.
  int wantedId = 0;
  const char* wantedText = nullptr;
  SpecItem* found = nullptr;
  SpecItem* foundEntry = nullptr;
  // The chosen item and the walk context it was found in.
  SpecItem* chosen = nullptr;
  // WalkMenuTree restores the walk state when it returns, so the context of a hit has to be kept
  // here until the item runs.
  std::optional<SavedWalkState> chosenWalk;
  bool fromMenu = false;
  PendingPopup popup;
  // Check marks written over the tree's texts (texts are shared strings).
  const char* undoText = nullptr;
};

MenuState& Menus() {
  static MenuState state;
  return state;
}

// An item without text counts as a separator just like "-", so it gets no label and is not run.
bool IsSeparatorText(const char* text) { return !text || !*text || std::strcmp(text, "-") == 0; }

// Bounded appending into a label buffer.
struct LabelBuffer {
  char* out;
  size_t size;
  size_t length = 0;
  void Put(char c) {
    // One byte stays reserved for the terminator: a buffer of size 4 takes three characters and
    // drops the rest, and it is a valid string after each call.
    if (size && length + 1 < size) out[length++] = c;
    if (size) out[length] = '\0';
  }
  void Put(const char* text) {
    while (text && *text) Put(*text++);
  }
};

// Null both for a number outside 1 to 999, which covers the 0 of an item without a command, and
// for a command whose key byte is zero. The result points into one static array that the next call
// overwrites, so it has to be used before another key is asked for.
const uint8_t* AssignmentOf(int keyCommand) {
  if (keyCommand < 1 || keyCommand > 999) return nullptr;
  static std::array<uint8_t, kKeyAssignmentSize> bytes;
  const KeyAssignment a = KeyAssignmentRef(keyCommand).Get();
  bytes = {a.key, a.modifiers, a.midi[0], a.midi[1], a.midi[2], a.flags};
  return bytes[0] ? bytes.data() : nullptr;
}

void InsertOrAppend(host::UINT flags, uintptr_t idOrMenu, const char* text) {
  MenuState& s = Menus();
  if (s.insertAt >= 0) {
    host::InsertMenuA(s.target, static_cast<host::UINT>(s.insertAt), flags | host::MF_BYPOSITION,
                      static_cast<host::UINT>(idOrMenu), text);
    // Moving on after each insertion keeps the items in tree order; with a fixed position they
    // would come out reversed.
    ++s.insertAt;
  } else {
    host::AppendMenuA(s.target, flags, static_cast<host::UINT>(idOrMenu), text);
  }
}

host::UINT MenuFlagsOf(const host::MenuItemView& view) {
  host::UINT flags = view.state & (host::MF_GRAYED | host::MF_DISABLED | host::MF_CHECKED);
  if (view.separator()) flags |= host::MF_SEPARATOR;
  if (view.submenu) flags |= host::MF_POPUP;
  return flags;
}

// Moves every item of `from` to the end of `to` (submenus move with them).
void MoveMenuItems(host::HMENU from, host::HMENU to) {
  auto items = host::MenuItems(from);
  if (!items) return;
  for (const host::MenuItemView& view : *items) {
    host::AppendMenuA(to, MenuFlagsOf(view), view.submenu ? static_cast<host::UINT>(view.submenu) : view.id,
                      view.separator() ? nullptr : view.text.c_str());
  }
  // RemoveMenu detaches a submenu without destroying it, so the popups that now hang in the new
  // menu live on. Position 0 is right each time because the remaining items move up.
  for (size_t i = 0; i < items->size(); ++i) host::RemoveMenu(from, 0, host::MF_BYPOSITION);
}

// The bar position of the entry that opens `popup`; -1 when it is not there.
int BarPositionOf(host::HMENU popup) {
  const MenuState& s = Menus();
  if (!s.bar || !popup) return -1;
  const int count = host::GetMenuItemCount(s.bar);
  for (int i = 0; i < count; ++i) {
    if (host::GetSubMenu(s.bar, i) == popup) return i;
  }
  return -1;
}

void RedrawBar() {
  if (FrameWindow()) host::DrawMenuBar(FrameWindow());
}

// ---- search steps --------------------------------------------------------------------------

int SearchEntryStep(SpecItem* item, int, int, DataPtr) {
  if (!IsMenuEntry(item) && !IsMenuBarContainer(item)) return 0;
  // Passing on the children's result lets a hit end the walk at every level, since a nonzero value
  // stops the loop of each caller.
  return WalkMenuChildren(item);
}

int FindByIdStep(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  const int id = s.idCounter++;
  if (id != s.wantedId) return 0;
  s.found = item;
  s.foundEntry = s.walkEntry;
  return 1;
}

int FindByTextStep(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  ++s.idCounter;
  const char* text = MenuNodeRawText(item);
  if (!text || !s.wantedText) return 0;
  // The wanted text may be given as the menu shows it, shortcut included, or exactly as it is
  // written in the tree.
  if (MenuItemText(item) != s.wantedText && std::strcmp(text, s.wantedText) != 0) return 0;
  s.found = item;
  s.foundEntry = s.walkEntry;
  return 1;
}

// A label as a name: up to the shortcut's tab, '&' marks left out.
std::string PlainName(const char* text) {
  // Makes labels comparable whatever their mnemonic or assigned key: "&Undo\tCtrl+Z" becomes
  // "Undo".
  std::string out;
  for (const char* p = text; p && *p && *p != '\t'; ++p) {
    if (*p != '&') out += *p;
  }
  return out;
}

std::string wantedName;
int foundNameId = 0;
bool foundNameEnabled = false;

// Takes the first item whose plain name equals wantedName. The id is taken before the separator
// test, so separators count here as they do in a build.
int FindByNameStep(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  const int id = s.idCounter++;
  if (IsSeparatorText(MenuNodeRawText(item)) || PlainName(MenuItemText(item).c_str()) != wantedName) return 0;
  s.found = item;
  foundNameId = id;
  // Asked here, inside the walk's window.
  UpdateMenuEntryState(item);
  foundNameEnabled = ItemEnabled(item);
  return 1;
}

// Finds by id and also keeps the walk state of that moment, which RunChosenMenuItem puts back
// around the handler.
int ChooseStep(SpecItem* item, int x, int y, DataPtr data) {
  if (!FindByIdStep(item, x, y, data)) return 0;
  MenuState& s = Menus();
  s.chosen = item;
  s.chosenWalk = SaveWalkState();
  return 1;
}

// ---- state steps ----------------------------------------------------------------------------

SpecItem* stateEntry = nullptr;  // the entry whose items are refreshed (null: all)
// Tells StateItemStep that the walk is at or below the entry to refresh.
bool insideStateEntry = false;

int StateEntryStep(SpecItem* item, int, int, DataPtr) {
  if (!IsMenuEntry(item) && !IsMenuBarContainer(item)) return 0;
  // The flag holds for nested entries below the wanted one and is put back on the way out, so
  // entries that follow are not refreshed. Other entries are still walked, because their items
  // have to be counted.
  const bool saved = insideStateEntry;
  if (item == stateEntry) insideStateEntry = true;
  int result = WalkMenuChildren(item);
  insideStateEntry = saved;
  return result;
}

int StateItemStep(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  const int id = s.idCounter++;
  if (!(insideStateEntry || !stateEntry) || IsSeparatorText(MenuNodeRawText(item))) return 0;
  UpdateMenuEntryState(item);
  // Without a bar the tree's states are up to date by now; there is just no host menu to show them
  // in.
  if (!s.bar) return 0;
  host::EnableMenuItem(s.bar, static_cast<host::UINT>(id),
                       host::MF_BYCOMMAND | (ItemEnabled(item) ? host::MF_ENABLED : host::MF_GRAYED));
  host::CheckMenuItem(s.bar, static_cast<host::UINT>(id),
                      host::MF_BYCOMMAND | (ItemCheckMark(item) ? host::MF_CHECKED : host::MF_UNCHECKED));
  return 0;
}

// A null entry refreshes the whole tree. firstId has to be the one the menus were built with, as
// the host items are addressed by the ids counted here.
void RefreshStates(SpecItem* tree, int firstId, SpecItem* entry) {
  SpecItem* savedEntry = stateEntry;
  stateEntry = entry;
  insideStateEntry = false;
  WalkMenuTree(tree, firstId, StateEntryStep, StateItemStep);
  stateEntry = savedEntry;
}

// A window's local menus ask their handlers inside that window, as they
// are built and run there: a handler that looks for "its" window (the
// current one) finds it.
WindowRecord* localStateRecord = nullptr;
SpecItem* localStateEntry = nullptr;

// A window function takes only two integers, so the record and the entry reach it through the two
// variables above.
int32_t RefreshLocalInWindow(int32_t, int32_t) {
  RefreshStates(localStateRecord->localMenuBar, kLocalMenuFirstId, localStateEntry);
  return 0;
}

void RefreshLocalStates(WindowRecord* record, SpecItem* entry) {
  if (!record || !record->localMenuBar) return;
  WindowRecord* savedRecord = localStateRecord;
  SpecItem* savedEntry = localStateEntry;
  localStateRecord = record;
  localStateEntry = entry;
  // A record without an object handle has no window to enter, so the function is called directly;
  // the other window calls in this code make the same choice.
  if (record->objectHandle) {
    CallWindowFunction(record, RefreshLocalInWindow);
  } else {
    RefreshLocalInWindow(0, 0);
  }
  localStateRecord = savedRecord;
  localStateEntry = savedEntry;
}

// ---- item state setting -------------------------------------------------------------------

MenuHandler itemsHandler = nullptr;
int itemsValue = 0;
int itemsMode = 0;

// Mode 2 makes a choice among the handler's items: with value 3 the item of value 3 is checked and
// its siblings are unchecked. Modes 1 and 0 check and uncheck the items of that value, or, when
// the value has bit 0x8000, every item of the handler. A null handler lets the items of all
// handlers through.
int ItemsStateStep(SpecItem* item, int, int, DataPtr) {
  auto* command = As<MenuCommandItem>(item);
  if (itemsHandler && command->command != itemsHandler) return 0;
  const bool anyValue = (itemsValue & 0x8000) != 0;
  const bool sameValue = (command->value & kMenuValueMask) == (itemsValue & kMenuValueMask);
  if (itemsMode == 2) {
    SetItemCheckMark(item, sameValue);
  } else if (anyValue || sameValue) {
    SetItemCheckMark(item, itemsMode == 1);
  }
  return 0;
}

// ---- relabelling ------------------------------------------------------------------------------

int relabelKey = 0;

int RelabelStep(SpecItem* item, int, int, DataPtr) {
  const int id = Menus().idCounter++;
  if (IsSeparatorText(MenuNodeRawText(item))) return 0;
  auto* command = As<MenuCommandItem>(item);
  // A relabelKey of 0 relabels every item; otherwise only the items that show that command's key
  // are touched.
  if (relabelKey && KeyCommandOfMenuItem(command->command, command->value) != relabelKey) return 0;
  SetMenuItemTextById(id, MenuItemText(item).c_str());
  return 0;
}

// ---- running inside a window -------------------------------------------------------------------

WindowRecord* runRecord = nullptr;
int runId = 0;

// Searches and runs in the same window call, so the walk state kept with the hit is one taken
// inside that window. Clearing chosen first means an id that is not in the tree runs nothing.
int32_t RunLocalInWindow(int32_t, int32_t) {
  Menus().chosen = nullptr;
  Menus().wantedId = runId;
  WalkMenuTree(runRecord->localMenuBar, kLocalMenuFirstId, SearchEntryStep, ChooseStep);
  RunChosenMenuItem();
  return 0;
}

int32_t RunBaseInWindow(int32_t, int32_t) {
  RunChosenMenuItem();
  return 0;
}

int32_t RunPopupInWindow(int32_t, int32_t) {
  MenuState& s = Menus();
  // Copied out and cleared before the handler runs, so a popup opened by the handler is not wiped
  // out when this one ends.
  PendingPopup popup = s.popup;
  s.popup = PendingPopup{};
  SavedWalkState here = SaveWalkState();
  RestoreWalkState(popup.walk);
  s.chosen = nullptr;
  s.wantedId = runId;
  WalkMenuTree(popup.tree, kPopupMenuFirstId, SearchEntryStep, ChooseStep);
  // Has to be read before the run, which clears chosen. The answer tells WindowMenuCommand whether
  // the id belonged to this popup.
  const bool ran = s.chosen != nullptr;
  RunChosenMenuItem();
  RestoreWalkState(here);
  return ran ? 1 : 0;
}

int32_t BuildSystemMenuInWindow(int32_t, int32_t) {
  WalkMenuTree(runRecord->localMenuBar, kLocalMenuFirstId, BuildMenuNode, AddMenuItem);
  return 0;
}

// The same walk as for the system menu. What differs is the state set by the caller: here target
// is 0 and merging is set, there target is the system menu itself.
int32_t MergeInWindow(int32_t, int32_t) {
  WalkMenuTree(runRecord->localMenuBar, kLocalMenuFirstId, BuildMenuNode, AddMenuItem);
  return 0;
}

// A text selects the search by text, otherwise the id decides. The entry that holds the hit is
// left in foundEntry for callers that need it.
SpecItem* FindIn(WindowRecord* record, int id, const char* text) {
  MenuState& s = Menus();
  s.found = s.foundEntry = nullptr;
  s.wantedId = id;
  s.wantedText = text;
  WalkMenus(record, SearchEntryStep, text ? FindByTextStep : FindByIdStep);
  // The text belongs to the caller, so the pointer is dropped once the walk is over.
  s.wantedText = nullptr;
  return s.found;
}

void ForgetMenus();

// The bar's document entries greyed or enabled as the active document
// asks: a rebuilt bar or newly merged titles would otherwise show enabled
// entries while no document is active.
void FollowActiveDocument() { EnableDocumentMenuEntries(ActiveDocument() != nullptr); }

}  // namespace

// ---- building -------------------------------------------------------------------------------

host::HMENU BuildMenuBar() {
  // A bar that still exists is returned as it is, so repeated calls build nothing and leave merged
  // menus in place.
  MenuState& s = Menus();
  if (s.bar && host::IsMenu(s.bar)) return s.bar;
  // A bar destroyed with its window is built afresh.
  ForgetMenus();
  s.baseBuild = true;
  s.bar = host::CreateMenu();
  s.target = 0;
  s.insertAt = -1;
  WalkMenuTree(BaseMenuBarTree(), kBaseMenuFirstId, BuildMenuNode, AddMenuItem);
  s.baseBuild = false;
  FollowActiveDocument();
  return s.bar;
}

host::HMENU MenuBar() { return Menus().bar; }

// Chooses the host menu for an entry, then walks the children with that menu as target. The order
// of the tests matters: a nonzero target means a submenu, or an entry going into a system menu;
// next the id range marks a popup's top entry; only then do baseBuild and merging decide. With
// none of these the entry and its items are passed over.
int BuildMenuNode(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  if (IsMenuBarContainer(item)) return WalkMenuChildren(item);
  // Other containers belong to the form engine's walk; a menu tree holds none.
  if (!IsMenuEntry(item)) return 0;
  char label[kMenuLabelSize];
  MenuItemText(item, label, sizeof label);

  const host::HMENU savedTarget = s.target;
  int savedInsert = s.insertAt;
  host::HMENU childTarget = 0;
  if (s.target) {
    childTarget = host::CreatePopupMenu();
    InsertOrAppend(host::MF_POPUP | host::MF_STRING, static_cast<uintptr_t>(childTarget), label);
    // InsertOrAppend has moved the position past this submenu. Taking it again here keeps the next
    // sibling behind the submenu instead of in front of it.
    savedInsert = s.insertAt;
  } else if (s.idCounter >= kPopupMenuFirstId) {
    // Only the top entry of a popup tree comes here, since entries below it already have a target.
    // The caller picks the menu up from popupMenu, shows it and destroys it.
    childTarget = host::CreatePopupMenu();
    s.popupMenu = childTarget;
  } else if (s.baseBuild) {
    childTarget = host::CreatePopupMenu();
    // The index before the push, equal to the entry's place among the base entries; replaceIndex
    // and mergeable are such indexes, not raw bar positions.
    const int position = static_cast<int>(s.baseEntries.size());
    s.baseEntries.push_back(item);
    s.baseLabels.emplace_back(label);
    s.baseMenus.push_back(childTarget);
    if (item == BaseMenuEntry(BaseMenu::kFile)) s.fileMenu = childTarget;
    if (item == BaseMenuEntry(BaseMenu::kEdit)) {
      s.editMenu = childTarget;
      s.replaceIndex = position;
    }
    if (item == BaseMenuEntry(BaseMenu::kWindows)) s.mergeable = position;
    if (item == BaseMenuEntry(BaseMenu::kHelp)) s.helpMenu = childTarget;
    host::AppendMenuA(s.bar, host::MF_POPUP | host::MF_STRING, static_cast<host::UINT>(childTarget), label);
  } else if (s.merging) {
    int match = -1;
    // Only base entries in front of Windows can be joined. A local entry titled like Windows or
    // Help therefore becomes a title of its own.
    for (int i = 0; i < s.mergeable && i < static_cast<int>(s.baseLabels.size()); ++i) {
      if (s.baseLabels[static_cast<size_t>(i)] == label) {
        match = i;
        break;
      }
    }
    if (match >= 0) {
      s.merged[static_cast<size_t>(match)] = item;
      childTarget = s.baseMenus[static_cast<size_t>(match)];
      if (match == s.replaceIndex) {
        // The base items are set aside once per merge. A second local entry with the same title
        // finds holding set and adds to the window's items instead of moving those away too.
        if (!s.holding) {
          s.holding = host::CreatePopupMenu();
          MoveMenuItems(childTarget, s.holding);
        }
      } else {
        // The other menus keep their items and get the window's behind a separator. As everything
        // is added at the end, the next merge can undo it by count alone.
        host::AppendMenuA(childTarget, host::MF_SEPARATOR, 0, nullptr);
      }
    } else {
      const host::HMENU popup = host::CreatePopupMenu();
      const int at = MenuBarBase();
      // With File, Edit and Options in front of Windows, mergeable is 3: the first added title
      // gets logical position 3, the second 4. UpdateMenuStates uses the same numbering.
      const int logical = s.mergeable + s.localAdded;
      if (logical >= kMaxBarPositions ||
          !host::InsertMenuA(s.bar, static_cast<host::UINT>(at), host::MF_BYPOSITION | host::MF_POPUP | host::MF_STRING,
                             static_cast<host::UINT>(popup), label)) {
        host::DestroyMenu(popup);
        return 0;
      }
      s.merged[static_cast<size_t>(logical)] = item;
      ++s.localAdded;
      s.added.push_back(popup);
      childTarget = popup;
    }
  } else {
    return 0;
  }

  s.target = childTarget;
  // The new target is filled from its end, even when the entry itself went in at a given position.
  s.insertAt = -1;
  SpecItem* savedEntry = s.walkEntry;
  s.walkEntry = item;
  const int result = WalkMenuChildren(item);
  s.walkEntry = savedEntry;
  s.target = savedTarget;
  s.insertAt = savedInsert;
  return result;
}

// Updates the item's state from its handler, then adds it to the current target with its label,
// grey state and check mark. The id is counted before any return, so numbering does not depend on
// what is actually added.
int AddMenuItem(SpecItem* item, int, int, DataPtr) {
  MenuState& s = Menus();
  const int id = s.idCounter++;
  if (!IsMenuItem(item)) return 0;
  auto* command = As<MenuCommandItem>(item);
  UpdateMenuEntryState(item);
  if (!s.target) return 0;
  const char* text = MenuNodeRawText(item);
  if (IsSeparatorText(text)) {
    // A separator carries its id as well, so a popup that begins with one can still be traced to
    // its entry by FindMenuEntryOfPopup.
    InsertOrAppend(host::MF_SEPARATOR, static_cast<uintptr_t>(id), nullptr);
    return 0;
  }
  char label[kMenuLabelSize];
  MenuItemText(item, label, sizeof label);
  host::UINT flags = host::MF_STRING;
  if (!ItemEnabled(item)) flags |= host::MF_GRAYED;
  if (ItemCheckMark(item)) flags |= host::MF_CHECKED;
  InsertOrAppend(flags, static_cast<uintptr_t>(id), label);
  // Only the base build records these. A window's local item with the same handler must not
  // replace the quit id, the Windows menu or the id of a window class.
  if (s.baseBuild) {
    if (command->command == QuitCmd) s.quitId = id;
    if (command->command == NextWindowCmd) s.windowsMenu = s.target;
    if (command->command == OpenWindowMenuCmd) {
      std::string name(label);
      // The label may end in a tab and the shortcut; the window class gets the title without them.
      if (size_t tab = name.find('\t'); tab != std::string::npos) name.resize(tab);
      SetWindowClassFromMenuItem(command->value, static_cast<uint16_t>(id), name.c_str());
    }
  }
  return 0;
}

// Makes the label as shown from the text as written: leading blanks, 0xA0 and the 0xFB check mark
// are skipped, the text ends at '|' or a tab, trailing spaces go, and an item gets its assigned
// shortcut after a tab. A null item or text gives "-". The result is cut to the buffer and its
// length returned.
size_t MenuItemText(SpecItem* item, char* out, size_t size) {
  LabelBuffer label{out, size};
  if (size) out[0] = '\0';
  const char* text = item ? MenuNodeRawText(item) : nullptr;
  if (!text) {
    label.Put('-');
    return label.length;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == 0x20 || *p == 0xA0 || *p == 0xFB) ++p;
  for (; *p && *p != '|' && *p != '\t'; ++p) {
    // Takes out a mnemonic written in brackets: "Open(&O)..." becomes "Open...". The step of 3
    // lands on the closing bracket and the loop moves past it.
    if (p[0] == '(' && p[1] == '&' && p[2] && p[3] == ')') {
      p += 3;
      continue;
    }
    // "^0" stands for the product title; the extra step skips the digit.
    if (p[0] == '^' && p[1] == '0') {
      label.Put(kProductTitle);
      ++p;
      continue;
    }
    label.Put(static_cast<char>(*p));
  }
  while (label.length && out[label.length - 1] == ' ') out[--label.length] = '\0';
  if (IsMenuItem(item)) {
    const auto* command = As<MenuCommandItem>(item);
    if (const uint8_t* key = AssignmentOf(KeyCommandOfMenuItem(command->command, command->value))) {
      label.Put('\t');
      // The callee appends through a LabelBuffer of its own, so this one has to take over the new
      // length before the spaces are trimmed.
      label.length = AppendShortcutText(out, size, key);
      while (label.length && out[label.length - 1] == ' ') out[--label.length] = '\0';
    }
  }
  return label.length;
}

std::string MenuItemText(SpecItem* item) {
  char label[kMenuLabelSize];
  size_t length = MenuItemText(item, label, sizeof label);
  return std::string(label, length);
}

// Appends to the string already in the buffer, so the buffer must hold one on entry. A null
// assignment leaves the text as it is.
size_t AppendShortcutText(char* buffer, size_t size, const uint8_t* assignment) {
  if (!buffer || !size) return 0;
  LabelBuffer out{buffer, size, ::strnlen(buffer, size - 1)};
  buffer[out.length] = '\0';
  if (!assignment) return out.length;
  // The prefixes come in the fixed order 0x08, 0x10, 0x04, each followed by '+'. Modifiers of 0x0C
  // thus give the text mP, '+', the text mR, '+' and then the key's name.
  const uint8_t modifiers = assignment[1];
  if (modifiers & 0x08) {
    out.Put(ResolveTextID(MakeTextID('G', "mP")));
    out.Put('+');
  }
  if (modifiers & 0x10) {
    out.Put(ResolveTextID(MakeTextID('G', "mQ")));
    out.Put('+');
  }
  if (modifiers & 0x04) {
    out.Put(ResolveTextID(MakeTextID('G', "mR")));
    out.Put('+');
  }
  // The key's name as the key commands show it.
  KeyAssignment named;
  named.key = assignment[0];
  named.modifiers = assignment[1];
  named.flags = assignment[5];
  const std::string name = KeyName(named);
  // A key without a name shows as "?", so the label does not end in a bare '+' or tab.
  out.Put(name.empty() ? "?" : name.c_str());
  return out.length;
}

// Takes the previous window's menus out completely before the new ones go in, so merges do not
// pile up. A null record, or one without local menus, leaves just the base bar. While a screenset
// is being restored, or before there is a bar, nothing is changed.
void MergeWindowMenus(WindowRecord* record) {
  MenuState& s = Menus();
  if (ScreensetRestoring() || !s.bar) return;
  // The counts have to be taken before the first window adds anything, as they define what belongs
  // to the base menus from then on.
  if (!s.baseCountsTaken) {
    s.baseCounts.clear();
    for (int i = 0; i < s.mergeable && i < static_cast<int>(s.baseMenus.size()); ++i) {
      s.baseCounts.push_back(host::GetMenuItemCount(s.baseMenus[static_cast<size_t>(i)]));
    }
    s.baseCountsTaken = true;
  }
  // The previous window's menus out: inserted popups, the held Edit items
  // back in their places, every base menu cut back to its own items.
  for (host::HMENU popup : s.added) {
    const int at = BarPositionOf(popup);
    if (at >= 0) {
      // DeleteMenu destroys the popup together with its entry. One that is no longer in the bar
      // has no entry to delete and is destroyed by its handle.
      host::DeleteMenu(s.bar, static_cast<host::UINT>(at), host::MF_BYPOSITION);
    } else {
      host::DestroyMenu(popup);
    }
  }
  s.added.clear();
  s.localAdded = 0;
  if (s.holding && s.editMenu) {
    auto held = host::MenuItems(s.holding);
    if (held) {
      // The held items go in at 0, 1, 2 and so on, in front of the window's items. If Edit has 8
      // of its own and the window put in 5, the menu now has 13, and the loop on the counts below
      // cuts the last 5.
      for (size_t i = 0; i < held->size(); ++i) {
        const host::MenuItemView& view = (*held)[i];
        host::InsertMenuA(s.editMenu, static_cast<host::UINT>(i), MenuFlagsOf(view) | host::MF_BYPOSITION,
                          view.submenu ? static_cast<host::UINT>(view.submenu) : view.id,
                          view.separator() ? nullptr : view.text.c_str());
      }
      // Emptied before it is destroyed, because DestroyMenu would take along the submenus that are
      // back in the Edit menu.
      for (size_t i = 0; i < held->size(); ++i) host::RemoveMenu(s.holding, 0, host::MF_BYPOSITION);
    }
    host::DestroyMenu(s.holding);
    s.holding = 0;
  }
  for (size_t i = 0; i < s.baseCounts.size(); ++i) {
    const host::HMENU menu = s.baseMenus[i];
    // Deleting from the end leaves the positions of the remaining items unchanged.
    for (int count = host::GetMenuItemCount(menu); count > s.baseCounts[i]; --count) {
      host::DeleteMenu(menu, static_cast<host::UINT>(count - 1), host::MF_BYPOSITION);
    }
  }
  s.merged.fill(nullptr);
  s.mergedWindow = nullptr;

  if (record && record->localMenuBar) {
    s.mergedWindow = record;
    const host::HMENU savedTarget = s.target;
    const int savedInsert = s.insertAt;
    // A zero target sends the window's top entries to the merging branch of BuildMenuNode instead
    // of making them submenus.
    s.target = 0;
    s.insertAt = -1;
    s.merging = true;
    runRecord = record;
    if (record->objectHandle) {
      CallWindowFunction(record, MergeInWindow);
    } else {
      MergeInWindow(0, 0);
    }
    s.merging = false;
    s.target = savedTarget;
    s.insertAt = savedInsert;
  }
  // Inserted titles come enabled; without a document they go grey as the
  // others did when the last document went.
  FollowActiveDocument();
  RedrawBar();
}

int MdiMenuOffset() {
  // Read from the bar itself: the entries in front of the first base menu
  // (a maximised child's system menu).
  const MenuState& s = Menus();
  if (!s.baseMenus.empty()) {
    const int first = BarPositionOf(s.baseMenus.front());
    if (first >= 0) return first;
  }
  // Used when the first base menu is not found in the bar: a maximised child is then taken to put
  // one entry in front.
  const host::HWND frame = FrameWindow();
  return frame && host::MaximizedMdiChild(frame) ? 1 : 0;
}

// The current bar position of the Windows entry, where the next local title is inserted. Each
// insertion pushes Windows on by one, so titles stand in the order they were added.
int MenuBarBase() {
  const MenuState& s = Menus();
  if (s.mergeable >= 0 && s.mergeable < static_cast<int>(s.baseMenus.size())) {
    const int at = BarPositionOf(s.baseMenus[static_cast<size_t>(s.mergeable)]);
    if (at >= 0) return at;
  }
  // Reckoned when Windows is not found in the bar: with an offset of 1, two added titles and
  // mergeable 3 the answer is 6.
  return MdiMenuOffset() + s.localAdded + s.mergeable;
}

void EnableDocumentMenuEntries(bool enable) {
  MenuState& s = Menus();
  if (!s.bar) return;
  const host::UINT flags = host::MF_BYPOSITION | (enable ? host::MF_ENABLED : host::MF_GRAYED);
  // Runs from the entry after the first base one up to the one before Windows. With File, Edit,
  // Options, one added title and Windows these are positions 1 to 3, so File, Windows and Help
  // keep their state.
  for (int position = MdiMenuOffset() + 1; position < MenuBarBase(); ++position) {
    host::EnableMenuItem(s.bar, static_cast<host::UINT>(position), flags);
  }
  RedrawBar();
}

void AddWindowMenusToSystemMenu(WindowRecord* record) {
  if (!record || !record->localMenuBar || !record->window) return;
  const host::HMENU system = host::GetSystemMenu(record->window, host::FALSE);
  if (!system) return;
  MenuState& s = Menus();
  // The separator goes in first. The entries are then inserted from position 0 on and push it
  // down, so it ends up between them and the system menu's own items.
  host::InsertMenuA(system, 0, host::MF_BYPOSITION | host::MF_SEPARATOR, 0, nullptr);
  const host::HMENU savedTarget = s.target;
  const int savedInsert = s.insertAt;
  s.target = system;
  s.insertAt = 0;
  runRecord = record;
  if (record->objectHandle) {
    CallWindowFunction(record, BuildSystemMenuInWindow);
  } else {
    BuildSystemMenuInWindow(0, 0);
  }
  s.target = savedTarget;
  s.insertAt = savedInsert;
}

WindowRecord* MergedMenusWindow() { return Menus().mergedWindow; }
int LocalMenusAdded() { return Menus().localAdded; }
host::HMENU FileMenuHandle() { return Menus().fileMenu; }
host::HMENU WindowsMenuHandle() { return Menus().windowsMenu; }
host::HMENU HelpMenuHandle() { return Menus().helpMenu; }
host::HMENU EditMenuHandle() { return Menus().editMenu; }
int QuitMenuItemId() { return Menus().quitId; }

// ---- states ---------------------------------------------------------------------------------

void UpdateMenuStates(WindowRecord* record, int position) {
  MenuState& s = Menus();
  // -1 stands for the whole bar: all base items, then all items of the merged window, whatever
  // record was passed.
  if (position == -1) {
    RefreshStates(BaseMenuBarTree(), kBaseMenuFirstId, nullptr);
    if (s.mergedWindow && s.mergedWindow->localMenuBar) RefreshLocalStates(s.mergedWindow, nullptr);
    return;
  }
  // Off the bar position comes the maximised child's entry, which gives the logical position that
  // indexes merged.
  position -= MdiMenuOffset();
  if (position < 0 || position >= kMaxBarPositions) return;
  // The base entry at that position, and the window's entry merged there.
  SpecItem* base = nullptr;
  if (position < s.mergeable) {
    base = position < static_cast<int>(s.baseEntries.size()) ? s.baseEntries[static_cast<size_t>(position)] : nullptr;
  } else if (position >= s.mergeable + s.localAdded) {
    // Behind the added titles the base index is lower by their number. With mergeable 3 and one
    // added title, position 3 is that title and has no base entry, while position 4 is base entry
    // 3, Windows.
    const size_t index = static_cast<size_t>(position - s.localAdded);
    base = index < s.baseEntries.size() ? s.baseEntries[index] : nullptr;
  }
  if (base) RefreshStates(BaseMenuBarTree(), kBaseMenuFirstId, base);
  // A joined menu has both a base entry and a local one, so both parts are refreshed. Without a
  // record only the base part is.
  SpecItem* local = record ? s.merged[static_cast<size_t>(position)] : nullptr;
  if (local && record->localMenuBar) {
    // An editor window's text menus are brought up to its selected texts
    // before their states are asked.
    if (FindEditorWindow(record)) TextMenuHook(local, 0, 0, nullptr);
    RefreshLocalStates(record, local);
  }
}

// A null tree means the local menus of the current window, and without one nothing happens. Only
// the stored check marks change here; a host menu shows them when it is next built or its states
// are refreshed.
void SetMenuItemsState(SpecItem* tree, MenuHandler handler, int value, int mode) {
  if (!tree) {
    WindowRecord* current = CurrentWindowRecord();
    tree = current ? current->localMenuBar : nullptr;
  }
  if (!tree) return;
  itemsHandler = handler;
  itemsValue = value;
  itemsMode = mode;
  WalkMenuTree(tree, kLocalMenuFirstId, SearchEntryStep, ItemsStateStep);
  itemsHandler = nullptr;
}

void RefreshMenuTexts(int keyCommand) {
  MenuState& s = Menus();
  if (!s.bar) return;
  relabelKey = keyCommand;
  // Starts from the same first ids as the build, so each id counted by RelabelStep addresses the
  // item it was given to in the bar.
  WalkMenuTree(BaseMenuBarTree(), kBaseMenuFirstId, SearchEntryStep, RelabelStep);
  if (s.mergedWindow && s.mergedWindow->localMenuBar) {
    WalkMenuTree(s.mergedWindow->localMenuBar, kLocalMenuFirstId, SearchEntryStep, RelabelStep);
  }
  relabelKey = 0;
  RedrawBar();
}

void SetMenuItemTextById(int id, const char* text) {
  MenuState& s = Menus();
  if (!s.bar || !text) return;
  char buffer[kMenuLabelSize];
  // The item info takes a writable buffer, hence the copy. strncpy writes no terminator when the
  // text fills its range, so the last byte is set by hand.
  std::strncpy(buffer, text, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  host::MENUITEMINFOA info;
  info.fMask = host::MIIM_STRING;
  info.dwTypeData = buffer;
  // FALSE makes the number an id rather than a position, which also reaches items inside the bar's
  // submenus.
  host::SetMenuItemInfoA(s.bar, static_cast<host::UINT>(id), host::FALSE, &info);
}

void SetUndoMenuText(const char* text) {
  MenuState& s = Menus();
  // Only the pointer is kept, so the text has to stay valid as long as UndoMenuText may hand it
  // out. A null text clears it and leaves the menu item unchanged.
  s.undoText = text;
  if (!s.editMenu || !text) return;
  char buffer[kMenuLabelSize];
  LabelBuffer label{buffer, sizeof buffer};
  buffer[0] = '\0';
  // The undo text may already carry its key after a tab; the key shown is
  // the one assigned now, appended once.
  for (const char* p = text; *p && *p != '|' && *p != '\t'; ++p) label.Put(*p);
  if (const uint8_t* key = AssignmentOf(KeyCommandOfMenuItem(EditMenuCmd, 0))) {
    label.Put('\t');
    AppendShortcutText(buffer, sizeof buffer, key);
  }
  host::MENUITEMINFOA info;
  info.fMask = host::MIIM_STRING;
  info.dwTypeData = buffer;
  // TRUE addresses the item by position: the first one in the Edit menu, whatever its id is.
  host::SetMenuItemInfoA(s.editMenu, 0, host::TRUE, &info);
}

const char* UndoMenuText() { return Menus().undoText; }

// ---- running --------------------------------------------------------------------------------

void RunMenuCommand(WindowRecord* record, int id) {
  MenuState& s = Menus();
  s.chosen = nullptr;
  // Local ids mean something only together with their window's tree, so without a record that has
  // local menus the command is dropped.
  if (id >= kLocalMenuFirstId) {
    if (!record || !record->localMenuBar) return;
    runRecord = record;
    runId = id;
    if (record->objectHandle) {
      CallWindowFunction(record, RunLocalInWindow);
    } else {
      RunLocalInWindow(0, 0);
    }
    return;
  }
  if (id < kBaseMenuFirstId) return;
  s.wantedId = id;
  WalkMenuTree(BaseMenuBarTree(), kBaseMenuFirstId, SearchEntryStep, ChooseStep);
  if (!s.chosen) return;
  SpecItem* entry = s.foundEntry;
  // File and Help commands run without a current window even when the active document has one in
  // front.
  const bool withoutWindow =
      entry == BaseMenuEntry(BaseMenu::kFile) || entry == BaseMenuEntry(BaseMenu::kHelp);
  WindowRecord* front = FrontWindow();
  if (!withoutWindow && front && front->document == ActiveDocument()) {
    CallWindowFunction(front, RunBaseInWindow);
    return;
  }
  // File and Help commands, or no front window of the active document: no
  // current window, the top song current.
  WindowRecord* savedWindow = CurrentWindowRecord();
  const SongPtr savedSong = CurrentSong();
  const SongPtr top = ActiveSong();
  SetCurrentWindowRecord(nullptr);
  SetCurrentSong(top);
  RunChosenMenuItem();
  // The earlier song comes back only if the handler left the top song current; one that the
  // handler made current stays so.
  if (CurrentSong() == top) SetCurrentSong(savedSong);
  // The handler may have closed the window that was current before, so its record is checked
  // before it is made current again.
  if (IsLiveWindowRecord(savedWindow)) SetCurrentWindowRecord(savedWindow);
}

void RunChosenMenuItem() {
  MenuState& s = Menus();
  SpecItem* item = s.chosen;
  if (!item) return;
  // The choice is taken out of the shared state before anything runs, so a handler can itself run
  // another menu command.
  s.chosen = nullptr;
  std::optional<SavedWalkState> walk = std::move(s.chosenWalk);
  // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
  s.chosenWalk.reset();
  auto* command = As<MenuCommandItem>(item);
  MenuHandler handler = command->command;
  if (!handler || IsSeparatorText(MenuNodeRawText(item))) return;
  // While a text field is edited, an Edit item (the base Edit menu's, or a
  // window's item named as one) goes to the field; any other item ends the
  // text entry first.
  if (TextEditOpen()) {
    const int edit = EditItemIndex(item);
    if (edit >= 0) {
      EditCommand(edit);
      return;
    }
    EndTextEdit();
  }
  SetUndoName(MenuNodeRawText(item));
  const SavedWalkState here = SaveWalkState();
  if (walk) RestoreWalkState(*walk);
  const bool savedSource = s.fromMenu;
  s.fromMenu = true;
  Walk().currentItem = item;
  // The bare value asks for the work itself; with 0x100 or 0x200 added the handler would only
  // answer a question about its state.
  handler(command->value & kMenuValueMask);
  // The earlier value is put back rather than false, so a command run from inside another handler
  // does not end the outer one's menu origin.
  s.fromMenu = savedSource;
  RestoreWalkState(here);
}

bool CommandFromMenu() { return Menus().fromMenu; }

// An item of the base handler gives its value directly. Any other item is compared by plain name
// with the six edit texts, so a window's own item counts as an edit command whatever its mnemonic
// or shortcut is; -1 means it matches none.
int EditItemIndex(SpecItem* item) {
  if (!item || !IsMenuItem(item)) return -1;
  const auto* command = As<MenuCommandItem>(item);
  if (command->command == EditMenuCmd) return command->value & kMenuValueMask;
  const std::string name = PlainName(MenuItemText(item).c_str());
  for (int code = 0; code <= 5; ++code) {
    const std::string text = EditItemText(code);
    if (!text.empty() && PlainName(text.c_str()) == name) return code;
  }
  return -1;
}

void PopupMenuAt(SpecItem* tree, int x, int y, DataPtr data) {
  MenuState& s = Menus();
  if (!tree) return;
  // The score's text menus show the selected texts' values.
  TextMenuHook(tree, x, y, data);
  const SavedWalkState saved = SaveWalkState();
  s.popup = PendingPopup{true, tree, x, y, data, saved, CurrentWindowRecord()};
  const host::HMENU savedTarget = s.target;
  const int savedInsert = s.insertAt;
  // With no target and ids from kPopupMenuFirstId on, BuildMenuNode makes a free popup and leaves
  // it in popupMenu.
  s.target = 0;
  s.insertAt = -1;
  s.popupMenu = 0;
  FormData() = data;
  WalkMenuTree(tree, kPopupMenuFirstId, BuildMenuNode, AddMenuItem);
  s.target = savedTarget;
  s.insertAt = savedInsert;
  const host::HMENU menu = s.popupMenu;
  s.popupMenu = 0;
  // A chosen item comes back later as the window's WM_COMMAND, which runs it
  // and ends the popup; a menu cancelled (Escape, a click outside) or never
  // shown posts nothing, so it ends here.
  bool chosen = false;
  if (menu) {
    WindowRecord* owner = s.popup.window;
    host::HWND hwnd = owner ? owner->window : 0;
    host::POINT point{x, y};
    // x and y are relative to the owner window, while the tracking call takes screen coordinates.
    if (hwnd) host::ClientToScreen(hwnd, &point);
    if (hwnd) chosen = host::TrackPopupMenu(menu, host::TPM_LEFTBUTTON, point.x, point.y, 0, hwnd, nullptr) != 0;
    // The host menu is not needed for the command that follows, because RunPopupInWindow finds the
    // item by walking the tree again.
    host::DestroyMenu(menu);
  }
  if (!chosen) s.popup = PendingPopup{};
  RestoreWalkState(saved);
}

// False means that no popup is pending, the id lies below the popup range, or the popup's tree has
// no such item. For an id in the range the pending popup is used up whether or not the item is
// found.
bool WindowMenuCommand(WindowRecord* record, int id) {
  MenuState& s = Menus();
  if (!s.popup.active || id < kPopupMenuFirstId) return false;
  runId = id;
  if (record && record->objectHandle) return CallWindowFunction(record, RunPopupInWindow) != 0;
  return RunPopupInWindow(0, 0) != 0;
}

bool PopupMenuPending() { return Menus().popup.active; }

// ---- lookups and the walker ---------------------------------------------------------------------

SpecItem* FindMenuItemById(WindowRecord* record, int id) { return FindIn(record, id, nullptr); }

SpecItem* FindMenuItemByText(WindowRecord* record, const char* text) {
  if (!text) return nullptr;
  return FindIn(record, -1, text);
}

// Gives 0 when no item has that name. The comparison ignores mnemonics and shortcuts, and the
// enabled answer comes from the item's handler during the walk, not from an earlier refresh.
int FindMenuItemIdByName(WindowRecord* record, const char* name, bool* enabled) {
  if (enabled) *enabled = false;
  if (!name) return 0;
  MenuState& s = Menus();
  const std::string savedName = wantedName;
  wantedName = PlainName(name);
  foundNameId = 0;
  s.found = nullptr;
  WalkMenus(record, SearchEntryStep, FindByNameStep);
  wantedName = savedName;
  SpecItem* item = s.found;
  if (item && enabled) *enabled = foundNameEnabled;
  return item ? foundNameId : 0;
}

bool RunMenuItemNamed(WindowRecord* record, const char* name) {
  bool enabled = false;
  const int id = FindMenuItemIdByName(record, name, &enabled);
  // A disabled item is not run by name, just as a grey one cannot be picked in the menu.
  if (!id || !enabled) return false;
  RunMenuCommand(record, id);
  return true;
}

SpecItem* FindMenuEntryOfPopup(WindowRecord* record, host::HMENU popup) {
  auto items = host::MenuItems(popup);
  if (!items) return nullptr;
  for (const host::MenuItemView& view : *items) {
    // An item that opens a submenu was given the popup's handle in place of an id, so it cannot be
    // looked up. The first other item decides: if its id is not in this record's tree, the popup
    // is taken not to be one of its entries.
    if (view.submenu) continue;
    if (!FindIn(record, static_cast<int>(view.id), nullptr)) return nullptr;
    return Menus().foundEntry;
  }
  return nullptr;
}

int WalkMenus(WindowRecord* record, ContainerCallback containerStep, EndItemCallback itemStep) {
  if (!record) return WalkMenuTree(BaseMenuBarTree(), kBaseMenuFirstId, containerStep, itemStep);
  if (!record->localMenuBar) return 0;
  // Inside the window, as its current window.
  static ContainerCallback walkContainer;
  static EndItemCallback walkItem;
  static WindowRecord* walkRecord;
  // The lambda may capture nothing, as it has to convert to a plain function pointer, so its
  // arguments travel in statics. They are read before the first step runs, so a step that starts
  // another walk may overwrite them.
  walkContainer = containerStep;
  walkItem = itemStep;
  walkRecord = record;
  auto run = [](int32_t, int32_t) -> int32_t {
    return WalkMenuTree(walkRecord->localMenuBar, kLocalMenuFirstId, walkContainer, walkItem);
  };
  if (record->objectHandle) return CallWindowFunction(record, run);
  return run(0, 0);
}

// Numbers and visits one tree from firstId and gives back the first nonzero result of a step, or 0
// after a full walk. Counter, entry and walk state are restored at the end, so a step may start a
// walk of its own.
int WalkMenuTree(SpecItem* tree, int firstId, ContainerCallback containerStep, EndItemCallback itemStep) {
  if (!tree) return 0;
  MenuState& s = Menus();
  const SavedWalkState saved = SaveWalkState();
  const int savedCounter = s.idCounter;
  SpecItem* savedEntry = s.walkEntry;
  s.idCounter = firstId;
  s.walkEntry = nullptr;
  // The steps go into the walk context because WalkMenuChildren, called from inside a container
  // step, takes them from there.
  WalkContainerCallback() = containerStep;
  WalkEndItemCallback() = itemStep;
  int result = 0;
  if (IsMenuItem(tree)) {
    result = itemStep ? itemStep(tree, 0, 0, FormData()) : 0;
  } else if (containerStep) {
    result = containerStep(tree, 0, 0, FormData());
  }
  s.idCounter = savedCounter;
  s.walkEntry = savedEntry;
  RestoreWalkState(saved);
  return result;
}

// Visits one level. Going deeper is up to the container step, which has to call this again for a
// nested entry; a step that does not leaves that entry's items unvisited and uncounted.
int WalkMenuChildren(SpecItem* entry) {
  if (!entry) return 0;
  ItemRun run;
  int count = 0;
  if (IsMenuEntry(entry)) {
    run = As<ButtonItem>(entry)->menu;
    // The mask drops bit 0x20 and the rest is the number of children: 0x25 gives 5. A count of 0
    // sets no limit, and the run then ends at its size or at the end mark.
    count = As<ButtonItem>(entry)->buttonFlags & 0xDF;
  } else if (IsMenuBarContainer(entry)) {
    run = As<MenuContainerItem>(entry)->children;
    count = As<MenuContainerItem>(entry)->value & 0xDF;
  } else {
    return 0;
  }
  MenuState& s = Menus();
  SpecItem* savedEntry = s.walkEntry;
  // A bar container does not become the walk entry, so items are credited to the entry directly
  // above them.
  if (IsMenuEntry(entry)) s.walkEntry = entry;
  int result = 0;
  for (size_t i = 0; i < run.size() && result == 0; ++i) {
    if (count > 0 && static_cast<int>(i) >= count) break;
    SpecItem* child = run[i];
    if (!child || child->flags == 0) break;  // the end mark
    // Nodes that are neither items, entries nor containers get no step and therefore use up no id.
    if (IsMenuItem(child)) {
      EndItemCallback step = WalkEndItemCallback();
      result = step ? step(child, 0, 0, FormData()) : 0;
    } else if (IsMenuEntry(child) || IsContainer(child->flags)) {
      ContainerCallback step = WalkContainerCallback();
      result = step ? step(child, 0, 0, FormData()) : 0;
    }
  }
  s.walkEntry = savedEntry;
  return result;
}

// Before a step has advanced the counter this is the id of the item at hand; afterwards it is that
// of the next one.
int MenuWalkId() { return Menus().idCounter; }
SpecItem* MenuWalkEntry() { return Menus().walkEntry; }

namespace {
// Destroys the bar (unless a window still holds it) and forgets every menu.
void ForgetMenus() {
  MenuState& s = Menus();
  // The held Edit items hang in no bar, so destroying the bar would not free them.
  if (s.holding && host::IsMenu(s.holding)) host::DestroyMenu(s.holding);
  if (s.bar && host::IsMenu(s.bar) && !(FrameWindow() && host::GetMenu(FrameWindow()) == s.bar)) {
    host::DestroyMenu(s.bar);
  }
  // Everything starts over, including the counts of the first merge, a pending popup and a chosen
  // item, since all of them refer to the old bar or its trees.
  s = MenuState{};
  ForgetItemCheckMarks();
  stateEntry = nullptr;
  runRecord = nullptr;
}
}  // namespace

void ResetMenusForTesting() {
  ForgetMenus();
  ResetMenuBarTreeForTesting();
}

namespace {

// Every text of the walk that was made from a TextID takes it back.
void RearmText(SpecItem* item) {
  if (IsMenuItem(item)) {
    Text& label = As<MenuCommandItem>(item)->label;
    // A fresh Text made from the id replaces the resolved one, so the label is looked up again at
    // its next use. A label without an id has nothing to go back to and stays.
    if (label.Id()) label = Text(label.Id());
  } else if (IsMenuEntry(item)) {
    Text& label = As<ButtonItem>(item)->label;
    if (label.Id()) label = Text(label.Id());
  }
}
// Renews the entry's own title before going on to its children; a zero result keeps the walk going
// through the whole tree.
int RearmEntryStep(SpecItem* item, int, int, DataPtr) {
  if (!IsMenuEntry(item) && !IsMenuBarContainer(item)) return 0;
  RearmText(item);
  return WalkMenuChildren(item);
}
int RearmItemStep(SpecItem* item, int, int, DataPtr) {
  ++Menus().idCounter;
  RearmText(item);
  return 0;
}

}  // namespace

void ResetMenuTreeTextsForTesting(SpecItem* tree) {
  if (tree) WalkMenuTree(tree, kLocalMenuFirstId, RearmEntryStep, RearmItemStep);
}

}  // namespace orvandel
