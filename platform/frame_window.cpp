/*
 * Runs the program's main frame. The window procedure builds the status bar, MDI client and DDE
 * server at WM_CREATE, stops the server and clears the window handles at WM_DESTROY, and in
 * between turns messages into calls on windows, menus and documents. A menu choice goes from
 * WM_COMMAND to DoMenuCommand, which routes it by id range; a DDE request is parsed and goes to
 * OpenFileByName. The status bar, its text, the help id shown and the DDE handles share one static
 * FrameState, while the frame and client handles live in platform/frame_handles.h.
 */
#include "platform/frame_window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "host/mem/address_space.h"
#include "host/object_table.h"
#include "host/user/activation.h"
#include "host/user/clipboard.h"
#include "host/user/control_constants.h"
#include "host/user/controls.h"
#include "host/user/dde.h"
#include "host/user/drop_files.h"
#include "host/user/mdi.h"
#include "host/user/menu_model.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/shell_records.h"
#include "host/user/structs.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/app_hooks.h"
#include "platform/child_windows.h"
#include "platform/cursors.h"
#include "platform/document_commands.h"
#include "platform/document_order.h"
#include "platform/document_types.h"
#include "platform/editor_windows.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/os_error_alerts.h"
#include "platform/popup_choice.h"
#include "platform/program_identity.h"
#include "platform/recent_files.h"
#include "platform/screen.h"
#include "platform/song_document_commands.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/documents.h"

namespace orvandel {
namespace {

constexpr char kDdeService[] = "Orvandel";
constexpr char kDdeTopic[] = "System";
// Compared with the upper-cased request, so an entry must be in capitals; it includes the '('
// because the argument is read from right after the name.
constexpr const char* kDdeCommands[] = {"OPEN("};
// A command holding the longest path a document can name (folder and
// name, every character a doubled '"') and its syntax, with room to spare.
constexpr size_t kDdeCommandLimit = 8 * kDocumentPathBytes;

struct FrameState {
  host::HWND status = 0;
  std::string statusText;
  int helpId = -1;  // the id whose help the status bar shows (-1: none)
  host::DWORD ddeInstance = 0;
  host::HSZ service = 0;
  host::HSZ topic = 0;
  std::vector<std::string> opened;
  bool menuCommand = false;  // a chosen menu item is being routed
  uint32_t savedCursor = 0;  // the shape shown when the program went to the background
};

FrameState& State() {
  static FrameState state;
  return state;
}

host::HDDEDATA DdeServerCallback(host::UINT type, host::UINT, host::HCONV, host::HSZ hsz1, host::HSZ hsz2,
                                 host::HDDEDATA data, host::DWORD, host::DWORD) {
  FrameState& s = State();
  if (type == host::XTYP_CONNECT) {
    // In a connect request hsz1 is the topic and hsz2 the service; a nonzero answer accepts the
    // conversation.
    return host::DdeCmpStringHandles(hsz1, s.topic) == 0 && host::DdeCmpStringHandles(hsz2, s.service) == 0;
  }
  if (type != host::XTYP_EXECUTE) return 0;
  // The whole command or none: a path is never cut to a prefix, which
  // would name another file.
  host::DWORD size = host::DdeGetData(data, nullptr, 0, 0);
  // With a null buffer DdeGetData copies nothing and answers the size, so the limit is checked
  // before memory is taken for the text.
  if (size == 0 || size > kDdeCommandLimit) return host::DDE_FNOTPROCESSED;
  std::string text(size, '\0');
  text.resize(host::DdeGetData(data, reinterpret_cast<host::BYTE*>(text.data()), size, 0));
  // The data may carry an ending zero, and the parser should see only the text before it.
  if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  int command = -1;
  std::string path;
  // An argument is always shorter than the text around it, so a limit of text.size() + 1 never
  // cuts the path.
  if (!ParseDdeCommand(text, &command, &path, text.size() + 1) || path.empty()) return host::DDE_FNOTPROCESSED;
  // Every request is a user's: nothing here sends a copy of the command
  // line, so none is dropped.
  OpenFileByName(path);
  return host::DDE_FACK;
}

}  // namespace

host::HWND CreateFrameWindow() {
  // The bar is built first because its handle goes into CreateWindowExA. That call sends WM_CREATE
  // before it returns, so FrameWindow() is not yet set during WM_CREATE and the handler works with
  // its hwnd.
  const host::HMENU bar = BuildMenuBar();
  RebuildRecentMenu();
  SetFrameWindow(host::CreateWindowExA(0, "MdiFrame", kProductTitle, host::WS_OVERLAPPEDWINDOW, host::CW_USEDEFAULT,
                                       host::CW_USEDEFAULT, host::CW_USEDEFAULT, host::CW_USEDEFAULT, 0, bar,
                                       ProgramInstance(), 0));
  return FrameWindow();
}

// Cases that deal with a message completely return their own value; the others end in
// DefFrameProcA, which an MDI frame needs in place of DefWindowProc for its child windows to work.
host::LRESULT FrameWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  FrameState& s = State();
  switch (message) {
    case host::WM_CREATE: {
      StartDdeServer();
      host::InitCommonControls();
      s.status = host::CreateWindowExA(0, host::STATUSCLASSNAME, "", host::WS_CHILD | host::WS_VISIBLE | 0x10, 0, 0, 0,
                                       0, hwnd, static_cast<host::HMENU>(kStatusBarId), ProgramInstance(), 0);
      if (s.status) {
        // The first part ends at 400 and -1 runs the second to the right border; WM_SIZE replaces
        // both edges.
        host::MessageBlock<std::array<int32_t, 2>> parts(std::array<int32_t, 2>{400, -1});
        host::SendMessageA(s.status, host::SB_SETPARTS, 2, parts.lparam());
        SetStatusText("");
      }
      // The Windows menu lists the open windows (ids from 1600).
      host::MessageBlock<host::CLIENTCREATESTRUCT> create(
          host::CLIENTCREATESTRUCT{WindowsMenuHandle(), kFirstMdiChildId});
      // Created with an empty box; the WM_SIZE case gives it its place.
      SetMdiClientWindow(host::CreateWindowExA(host::WS_EX_CLIENTEDGE, host::kMdiClientClass, "",
                                               host::WS_CHILD | host::WS_VISIBLE | host::WS_CLIPCHILDREN, 0, 0, 0, 0,
                                               hwnd, static_cast<host::HMENU>(kMdiClientId), ProgramInstance(),
                                               create.addr()));
      AcceptDroppedFiles(hwnd);
      return 0;
    }
    case host::WM_SIZE: {
      // The status bar keeps its height at the bottom; the MDI client takes the rest.
      int barHeight = 0;
      if (s.status) {
        // The bar resizes itself on WM_SIZE, so its height is measured only after this call.
        host::SendMessageA(s.status, host::WM_SIZE, wParam, lParam);
        host::RECT bar{};
        host::GetWindowRect(s.status, &bar);
        barHeight = bar.bottom - bar.top;
      }
      const int width = host::LOWORD(static_cast<host::DWORD>(lParam));
      const int height = host::HIWORD(static_cast<host::DWORD>(lParam));
      if (s.status) {
        // These are right edges: at a width of 800 the parts end at 740 and 780.
        host::MessageBlock<std::array<int32_t, 2>> parts(std::array<int32_t, 2>{width - 60, width - 20});
        host::SendMessageA(s.status, host::SB_SETPARTS, 2, parts.lparam());
      }
      if (MdiClientWindow()) host::MoveWindow(MdiClientWindow(), 0, 0, width, std::max(0, height - barHeight), host::TRUE);
      return 0;
    }
    case host::WM_MENUSELECT:
      MenuHelp(static_cast<host::HMENU>(lParam), host::LOWORD(static_cast<host::DWORD>(wParam)),
               host::HIWORD(static_cast<host::DWORD>(wParam)));
      return 0;
    case host::WM_INITMENUPOPUP: {
      // Only a popup of the bar itself, at or after the first form-tree menu
      // (a maximised child's system menu comes first): lParam's low word is
      // its bar position.  A submenu's position counts in its own parent
      // (its items are refreshed with its bar entry's), and the system
      // menus are not ours.
      const int position = host::LOWORD(static_cast<host::DWORD>(lParam));
      const host::HMENU popup = static_cast<host::HMENU>(wParam);
      if (!host::HIWORD(static_cast<host::DWORD>(lParam)) && position >= MdiMenuOffset() && popup &&
          host::GetSubMenu(host::GetMenu(hwnd), position) == popup) {
        MenuCommand(ActiveWindowRecord(), position);
      }
      return 0;
    }
    case host::WM_COMMAND:
      DoMenuCommand(ActiveWindowRecord(), host::LOWORD(static_cast<host::DWORD>(wParam)));
      // The MDI client handles its own window entries.
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    case host::WM_USER: {
      // A function posted to the frame: it runs in the frame's context.
      auto posted = host::Objects().Remove<PostedWindowFunction>(static_cast<uint32_t>(lParam));
      if (posted && posted->function) posted->function(posted->b, posted->c);
      return 0;
    }
    case host::WM_CLOSE:
      // Returning without DefFrameProcA matters: the default handling would destroy the frame even
      // when a document stayed open.
      QuitCmd(0);
      return 0;
    case host::WM_QUERYENDSESSION:
      // The session may end only when every document agreed to close.
      QuitCmd(0);
      return OpenDocuments().empty() ? 1 : 0;
    case host::WM_ACTIVATE:
      if (host::LOWORD(static_cast<host::DWORD>(wParam)) != host::WA_INACTIVE) {
        // WM_ACTIVATE goes to top-level windows, so the active child has to be told from here.
        if (WindowRecord* child = ActiveChildRecord()) ActivateWindow(child, 1);
      }
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    case host::WM_ACTIVATEAPP: {
      const bool background = wParam == 0;
      SetFrameInBackground(background);
      if (Hooks().activationHook) Hooks().activationHook(background ? 1 : 0);
      if (background) {
        // Saved before ArrowCursor changes the shape. A saved 0 means there is nothing to put
        // back, as when the program is activated for the first time.
        s.savedCursor = CurrentCursorShape();
        ArrowCursor();
      } else if (s.savedCursor) {
        SetCursorShape(s.savedCursor);
      }
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    }
    case host::WM_MOUSEACTIVATE:
      // This answer leaves the active window as it is and discards the mouse click.
      if (KeepsDocumentOnActivate(WindowRecordFromHwnd(host::GetActiveWindow()))) return host::MA_NOACTIVATEANDEAT;
      // An open popup list closes (only then: closing releases the capture,
      // which a running menu loop holds).
      if (PopupListOpen()) ClosePopupListWindow();
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    case host::WM_WINDOWPOSCHANGED:
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, 0, lParam);
    case host::WM_WININICHANGE:
      ReloadScreenData();
      RegisterWheelMessages();
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    case host::WM_DISPLAYCHANGE:
      ReloadScreenData();
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
    case host::WM_QUERYNEWPALETTE:
      SendToAllChildren(message, wParam, lParam);
      return 1;
    case host::WM_PALETTECHANGED:
      SendToAllChildren(message, wParam, lParam);
      return 0;
    case host::WM_DROPFILES:
      // Dropped on the frame: every song file opens.
      HandleDroppedFiles(0, false, static_cast<host::HDROP>(wParam));
      return 0;
    case host::WM_DESTROY:
      RefuseDroppedFiles(hwnd);
      host::WinHelpA(hwnd, nullptr, host::HELP_QUIT, 0);
      host::KillTimer(hwnd, 1234);
      StopDdeServer();
      // From here PostToFrame answers false and, once the client is cleared too, SendToAllChildren
      // returns at once, instead of using handles of windows that are going away.
      SetFrameWindow(0);
      SetMdiClientWindow(0);
      host::PostQuitMessage(0);
      return 0;
    default:
      // The number is known only at run time, so it cannot be a case label. The test for 0 keeps
      // WM_NULL from matching while there is no number.
      if (message != 0 && message == WheelRollMessage()) return ForwardWheelRoll(wParam, lParam);
      return host::DefFrameProcA(hwnd, MdiClientWindow(), message, wParam, lParam);
  }
}

void SendToAllChildren(host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  const host::HWND client = MdiClientWindow();
  if (!client) return;
  // The list first: a child may close or open windows while it handles the message.
  std::vector<host::HWND> children;
  for (host::HWND child = host::GetWindow(client, host::GW_CHILD); child; child = host::GetWindow(child, host::GW_HWNDNEXT)) {
    children.push_back(child);
  }
  for (host::HWND child : children) {
    // An earlier child's handling may have destroyed this one, which is still in the list.
    if (host::IsWindow(child)) host::SendMessageA(child, message, wParam, lParam);
  }
}

WindowRecord* ActiveChildRecord() {
  const host::HWND client = MdiClientWindow();
  if (!client) return nullptr;
  const auto active = static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDIGETACTIVE, 0, 0));
  return active ? WindowRecordFromHwnd(active) : nullptr;
}

// Runs the function through CallWindowFunction for the window's record. The answer is also 1 when
// nothing could be run: no window, no record for it, or no function.
int32_t RunInWindow(host::HWND window, int32_t (*function)(int32_t, int32_t)) {
  WindowRecord* record = window ? WindowRecordFromHwnd(window) : nullptr;
  if (!record || !function) return 1;
  return CallWindowFunction(record, function);
}

bool TextEditInFront() {
  if (!TextEditOpen()) return false;
  // Without captures the lambda converts to the plain function pointer CallWindowFunction takes.
  // It asks about the current window, so it is run for each candidate in turn: the front window,
  // then the active window if that is a floating one.
  auto inside = [](int32_t, int32_t) -> int32_t { return TextEditOpenInCurrentWindow() ? 1 : 0; };
  if (WindowRecord* front = FrontWindow(); front && CallWindowFunction(front, inside) == 1) return true;
  WindowRecord* active = WindowRecordFromHwnd(host::GetActiveWindow());
  return active && IsFloatingWindow(active) && CallWindowFunction(active, inside) == 1;
}

bool CloseAllForNew() {
  if (!DocumentActive()) return true;
  CloseAllDocuments();
  // Success is judged by whether a document is still active, not by what CloseAllDocuments
  // answers.
  return !DocumentActive();
}

int32_t OpenFileSpec(const DocumentFileSpec* spec) {
  // A document kept open stops the command before the new file is touched.
  if (!CloseAllForNew()) return kDocCancelled;
  return OpenFileSpecCommand(spec);
}

void EnableMenuItemCmd(int id, bool enabled) {
  if (const host::HMENU bar = MenuBar()) {
    host::EnableMenuItem(bar, static_cast<host::UINT>(id), host::MF_BYCOMMAND | (enabled ? host::MF_ENABLED : host::MF_GRAYED));
  }
}

void CheckMenuItemCmd(int id, bool on) {
  if (const host::HMENU bar = MenuBar()) {
    host::CheckMenuItem(bar, static_cast<host::UINT>(id), host::MF_BYCOMMAND | (on ? host::MF_CHECKED : host::MF_UNCHECKED));
  }
}

void SetStatusText(const char* text) {
  FrameState& s = State();
  // Kept even while there is no status bar, so StatusText gives the last text set; null counts as
  // empty.
  s.statusText = text ? text : "";
  if (!s.status) return;
  // The message carries an address, so the block must live until SendMessageA has returned.
  host::SpaceString block(s.statusText);
  host::SendMessageA(s.status, host::SB_SETTEXT, 0, block.lparam());
}

const std::string& StatusText() { return State().statusText; }

host::HWND StatusBarWindow() { return State().status; }

// Ids 1400 to 1999 share three resource strings, one for each block of 200: 1450 reads string
// 1400, 1650 reads 1600 and 1900 reads 1800. Other ids take their help from the item's label,
// after its second '|': "Open|Ctrl+O|Opens a song" gives "Opens a song", and a label with fewer
// bars gives an empty text.
std::string MenuHelpText(int id) {
  if (id >= 1400 && id < 2000) {
    const int string = id < 1600 ? 1400 : id < 1800 ? 1600 : 1800;
    std::string text = LoadResString(string);
    if (text.empty()) text = "Unable to load menu string #" + std::to_string(string);
    return text;
  }
  // Ids from 61440 (0xF000) up are the system menu's commands.
  if (id < 2000 || id >= 61440) return {};
  // Ids below kLocalMenuFirstId are looked up without a window; those from there on belong to the
  // active window's menus.
  SpecItem* item = FindMenuItemById(id < kLocalMenuFirstId ? nullptr : ActiveWindowRecord(), id);
  if (!item) return {};
  const char* text = As<MenuCommandItem>(item)->label.Get();
  if (!text) return {};
  const char* first = std::strchr(text, '|');
  const char* second = first ? std::strchr(first + 1, '|') : nullptr;
  return second ? std::string(second + 1) : std::string();
}

void MenuHelp(host::HMENU menu, int id, int flags) {
  FrameState& s = State();
  // The menu closed, or a submenu title: no item help.
  const bool closed = menu == 0 && flags == 0xFFFF;
  const int helpId = closed || (flags & host::MF_POPUP) || (flags & host::MF_SEPARATOR) ? 0 : id;
  // An unchanged id leaves the status text alone. The stored id starts at -1, which no menu id
  // equals, so the first call writes the text even when it is empty.
  if (helpId == s.helpId) return;
  s.helpId = helpId;
  SetStatusText(helpId ? MenuHelpText(helpId).c_str() : "");
}

void DoMenuCommand(WindowRecord* record, int id) {
  FrameState& s = State();
  // Nothing is chosen while the program is in the background.
  if (FrameInBackground()) return;
  // The earlier value is put back rather than false, so a command routed from inside another
  // leaves the flag set until the outer one ends.
  const bool saved = s.menuCommand;
  s.menuCommand = true;
  // The command starts with no editor window current; the modifiers held
  // now are the ones the command reads.
  SetCurrentEditorWindow(0);
  GetModifierKeys();
  if (id >= kFirstDocumentEntryId && id < kBaseMenuFirstId) {
    Document* chosen = nullptr;
    for (Document* document : OpenDocuments()) {
      if (document->menuId == id) chosen = document;
    }
    // Reached only when no open document carries the id; if several did, the last in the list was
    // taken, since the loop does not stop at a match.
    if (!chosen) chosen = FindDocumentByMenuId(static_cast<uint16_t>(id));
    if (chosen) BringDocumentToFront(chosen);
  } else if (id >= kFirstRecentFileId && id < kFirstRecentFileId + kRecentFileCount) {
    OpenRecentFile(id);
  } else if (id >= kBaseMenuFirstId && id < kLocalMenuFirstId) {
    RunMenuCommand(nullptr, id);
  } else if (id >= kLocalMenuFirstId && IsLiveWindowRecord(record)) {
    // A local item needs its window, so the command is dropped when the record is no longer live.
    RunMenuCommand(record, id);
  }
  s.menuCommand = saved;
}

bool MenuCommandInProgress() { return State().menuCommand; }

// The position is a bar index, -1, or an index with bit 0x8000 set, which asks for the Windows
// menu to be rebuilt as well: 0x8003 rebuilds it and then updates position 3. As -1 has that bit
// set too, it is tested for separately in both places. The window's own menu slot gets the
// position unmasked, before the states are updated.
void MenuCommand(WindowRecord* record, int position) {
  if (record && IsLiveWindowRecord(record)) {
    // The document entries of the Windows menu follow the open documents.
    if (IsMdiChildWindow(record) && (position == MenuBarBase() || (position != -1 && (position & 0x8000)))) {
      RefreshWindowMenu();
    }
    if (WindowSlot refresh = record->slots[kSlotMenu]) refresh(position, 0, 0);
  }
  UpdateMenuStates(record, position == -1 ? -1 : (position & 0x7FFF));
}

// Queues a function to run from the frame's WM_USER case. The object table holds the record while
// the message waits, and only its handle travels in lParam. False means that nothing was queued.
bool PostToFrame(int32_t (*function)(int32_t, int32_t), int32_t b, int32_t c) {
  const host::HWND frame = FrameWindow();
  if (!frame || !function) return false;
  auto posted = std::make_shared<PostedWindowFunction>();
  posted->function = function;
  posted->b = b;
  posted->c = c;
  const uint32_t handle = host::Objects().Add(posted);
  if (!handle) return false;
  if (!host::PostMessageA(frame, host::WM_USER, 0, static_cast<host::LPARAM>(handle))) {
    // No message will arrive to collect the record, so it is taken out here.
    host::Objects().Remove<PostedWindowFunction>(handle);
    return false;
  }
  return true;
}

// Answers 0 only when closing was cancelled. With bit 0x100 set it answers 1 and neither closes
// documents nor requests the quit.
int QuitCmd(int flags) {
  if (flags & 0x100) return 1;
  // Every document is asked to close first; one kept open (its save
  // question cancelled) keeps the program running.
  if (CloseAllDocuments() == kDocCancelled) return 0;
  RequestQuit();
  return 1;
}

bool StartDdeServer() {
  FrameState& s = State();
  // A nonzero id means the server already runs. DdeInitializeA would also take such an id as an
  // instance to change, so it must be 0 when passed.
  if (s.ddeInstance) return true;
  if (host::DdeInitializeA(&s.ddeInstance, DdeServerCallback, host::APPCMD_FILTERINITS, 0) != host::DMLERR_NO_ERROR) {
    s.ddeInstance = 0;
    return false;
  }
  s.service = host::DdeCreateStringHandleA(s.ddeInstance, kDdeService, host::CP_WINANSI);
  s.topic = host::DdeCreateStringHandleA(s.ddeInstance, kDdeTopic, host::CP_WINANSI);
  if (!host::DdeNameService(s.ddeInstance, s.service, 0, host::DNS_REGISTER)) {
    // Also frees the two string handles made above and clears the instance, so a later start
    // begins afresh.
    StopDdeServer();
    return false;
  }
  return true;
}

// The name and the strings go before DdeUninitialize because those calls need a valid instance id.
// The zeroed id makes a repeated call do nothing, so a failed start, WM_DESTROY and the test reset
// can each call it.
void StopDdeServer() {
  FrameState& s = State();
  if (!s.ddeInstance) return;
  host::DdeNameService(s.ddeInstance, s.service, 0, host::DNS_UNREGISTER);
  host::DdeFreeStringHandle(s.ddeInstance, s.service);
  host::DdeFreeStringHandle(s.ddeInstance, s.topic);
  host::DdeUninitialize(s.ddeInstance);
  s.ddeInstance = 0;
  s.service = s.topic = 0;
}

// Accepts [OPEN(path)] or [OPEN("path")], the name in either letter case: [open(a.x)] gives
// command 0 and argument a.x. Blanks are not skipped, and text after the closing ']' is ignored.
// The outputs are written only on success, and either pointer may be null.
bool ParseDdeCommand(const std::string& text, int* command, std::string* argument, size_t argumentSize) {
  if (text.empty() || text[0] != '[') return false;
  for (size_t i = 0; i < std::size(kDdeCommands); ++i) {
    std::string_view name = kDdeCommands[i];
    if (text.size() < 1 + name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) {
      // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
      same = std::toupper(static_cast<unsigned char>(text[1 + k])) == name[k];
    }
    if (!same) continue;
    size_t start = 1 + name.size();
    std::string value;
    size_t close;
    if (start < text.size() && text[start] == '"') {
      // Quoted: runs to the lone '"'; "" stands for one '"'.
      size_t at = start + 1;
      for (;;) {
        // The text ended before the closing '"', so the whole command is refused.
        if (at >= text.size()) return false;
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            value += '"';
            at += 2;
            continue;
          }
          break;
        }
        value += text[at++];
      }
      close = at + 1;
      if (close >= text.size() || text[close] != ')') return false;
    } else {
      // Unquoted, the argument ends at the first ')', so a path that holds one must be quoted:
      // [OPEN(a(1).x)] stops after a(1 and fails, because '.' follows where ']' is needed.
      close = text.find(')', start);
      if (close == std::string::npos) return false;
      value = text.substr(start, close - start);
    }
    if (close + 1 >= text.size() || text[close + 1] != ']') return false;
    if (command) *command = static_cast<int>(i);
    // The size counts room for an ending zero, as for a character buffer: 5 keeps at most 4
    // characters, and 0 gives an empty string.
    if (argument) *argument = value.substr(0, argumentSize ? argumentSize - 1 : 0);
    return true;
  }
  return false;
}

// The path is recorded and announced before its type is looked up, so PathsOpenedByName also lists
// files that no row opens. The answer is 1 for any path that is not empty; the result of opening
// goes to ReportFileError instead.
int OpenFileByName(const std::string& path) {
  if (path.empty()) return 0;
  State().opened.push_back(path);
  host::NotifyUi(host::UiEvent{host::UiEventKind::kFileOpened, 0, nullptr, path});
  uint32_t type = FileTypeOfName(path);
  const DocumentTypeTable& table = DocumentTypes();
  for (int i = 0; i < table.count; ++i) {
    // The first row with this type and an open routine is used; a row without a routine is passed
    // over.
    if (table.rows[i].fileType == type && table.rows[i].open) {
      ReportFileError(table.rows[i].open(path, 1, 0));
      break;
    }
  }
  return 1;
}

const std::vector<std::string>& PathsOpenedByName() { return State().opened; }

void ResetFrameWindowForTesting() {
  // Must come before the state is overwritten, which would lose the DDE handles it has to release.
  StopDdeServer();
  ResetMenusForTesting();
  State() = FrameState{};
  ResetFrameHandlesForTesting();
}

}  // namespace orvandel
