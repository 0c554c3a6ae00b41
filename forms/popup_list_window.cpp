#include "forms/popup_list_window.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "forms/kept_field_address.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_placement.h"
#include "forms/popup_lists.h"
#include "forms/value_lists.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/cursor.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/controls.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/frame_handles.h"
#include "platform/monitor_functions.h"
#include "platform/popup_choice.h"
#include "platform/port_switching.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"

namespace orvandel {
namespace {

constexpr const char* kPopupListClass = "List";

struct PopupListState {
  host::HWND window = 0;
  host::HWND list = 0;
  host::LONG listProc = 0;  // the list box's own window procedure
  bool classRegistered = false;
  // The moment of opening: the popup context, the walk context with the
  // field current, the field's data kept across the loop, the list routine.
  PopupContext context;
  SavedWalkState walk;
  KeptWalkAddresses addresses;
  ListValueRoutine routine = nullptr;
  SpecItem* item = nullptr;
  int entryHeight = 0, entryWidth = 0;
  // The creation parameters of the list box.
  int32_t count = 0, index = -1;
  host::DWORD listStyle = 0;
  int listWidth = 0, listHeight = 0;
  // Since the opening.
  uint32_t createdTick = 0;
  int moves = 0;
  int mouseChanges = 0;
  bool keyboard = false;  // the last list-box notification came from the keyboard
};

PopupListState& Popup() {
  static PopupListState state;
  return state;
}

// The saved field made current again: the popup context, the walk
// context and the field's data found again.  False when the field's
// window went, or the song its data lay in.  (The current song of the
// opening matters only for data inside it.)
bool RestoreOpeningContext() {
  PopupListState& p = Popup();
  if (p.context.window && !IsLiveWindowRecord(p.context.window)) return false;
  RestorePopupContext(p.context);
  SavedWalkState walk = p.walk;
  if (!ResolveWalkAddresses(p.addresses, &walk.context)) return false;
  RestoreWalkState(walk);
  SetListRoutine(p.routine);
  return true;
}

// Runs the routine in the context of the window the list opened over (the
// routine alone when it opened over none; nothing when that window went).
void InOpeningWindow(void (*routine)()) {
  WindowRecord* record = Popup().context.window;
  if (!record)
    routine();
  else if (IsLiveWindowRecord(record))
    WindowHooksTable().callInWindow(record, routine);
}

int32_t g_popupChosenIndex = -1;

void ApplyChosenValue() {
  PopupListState& p = Popup();
  PopupContext caller;
  SavePopupContext(&caller);
  const SavedWalkState callerWalk = SaveWalkState();
  const ListValueRoutine callerRoutine = CurrentListRoutine();
  bool applied = false;
  if (RestoreOpeningContext()) {
    Input().eventKind = 0;
    const int32_t value = ListValueAt(p.item, g_popupChosenIndex);
    if (value != LIST_END) {
      applied = true;
      if (ListChoicePending())
        FinishListChoice(value, 0);
      else
        SetFieldValue(kSetAbsolute, value);
    }
  }
  // A choice that could not be applied cancels a pending handler, which
  // would otherwise take the next list's choice.
  if (!applied && ListChoicePending()) FinishListChoice(0, 1);
  RestoreWalkState(callerWalk);
  RestorePopupContext(caller);
  SetListRoutine(callerRoutine);
}

// The deferred choice: the selected entry read, the list closed, the
// entry's value applied in the opening context.
void ApplyPopupChoice(uintptr_t) {
  PopupListState& p = Popup();
  if (!p.window || !p.list) return;  // closed meanwhile (or chosen already)
  const host::LRESULT selected = host::SendMessageA(p.list, host::LB_GETCURSEL, 0, 0);
  ClosePopupListWindow();
  WindowRecord* opened = p.context.window;
  if (selected < 0 || (opened && !IsLiveWindowRecord(opened))) {
    // Nothing selected, or the window the list opened over went: a
    // pending handler is cancelled.
    if (ListChoicePending()) FinishListChoice(0, 1);
    return;
  }
  g_popupChosenIndex = static_cast<int32_t>(selected);
  InOpeningWindow(&ApplyChosenValue);
}

void QueuePopupChoice() {
  if (!IsCallPosted(&ApplyPopupChoice, 0)) PostCall(&ApplyPopupChoice, 0);
}

// The bytes a field keeps its value in when it reads nothing else: plain
// value items, switches and custom types of the generic routines (0 for
// any other field, whose routines may read more of its data).
size_t PlainFieldBytes(SpecItem* item, DataPtr data) {
  if (!item || !data || IsContainer(item->flags)) return 0;
  const uint8_t kind = EndKind(item->flags);
  if (kind == kKindSwitch) return 1;
  const ValueHead* head = nullptr;
  if (kind >= kKindNumber && kind <= kKindHScrollBar) {
    head = As<ValueHead>(item);
  } else if (kind == kKindCustom) {
    const CustomValueType* t = As<CustomValueType>(item);
    if (!t->draw && !t->get && !t->set) head = &t->inner.head;
  }
  if (!head) return 0;
  switch (FieldStorageOf(*head, data)) {
    case FieldStorage::WholeByte:
    case FieldStorage::Byte: return 1;
    case FieldStorage::Word:
    case FieldStorage::WordHighFirst: return 2;
    default: return 4;
  }
}

// One entry drawn by the field's item with the entry's value.
void DrawPopupEntry(const host::DRAWITEMSTRUCT& dis) {
  PopupListState& p = Popup();
  const host::RECT r = dis.rcItem;
  const bool selected = (dis.itemState & host::ODS_SELECTED) != 0;
  PortState caller;
  SavePortState(&caller);
  PopupContext callerContext;
  SavePopupContext(&callerContext);
  const ListValueRoutine callerRoutine = CurrentListRoutine();
  const host::HRGN callerRegion = Port().windowRegion;
  const int savedDC = host::SaveDC(dis.hDC);
  if (RestoreOpeningContext()) {
    WalkContext& w = Walk();
    SpecItem* item = w.currentItem;
    DataPtr data = w.fieldData;
    DrawingPort& port = Port();
    port.dc = dis.hDC;
    port.window = dis.hwndItem;
    port.windowRegion = 0;
    w.textMode = 0;
    w.w = static_cast<int16_t>(r.right - r.left);
    w.h = static_cast<int16_t>(r.bottom - r.top);
    w.clipLeft = r.left;
    w.clipTop = r.top;
    w.clipRight = r.right;
    w.clipBottom = r.bottom;
    ApplyClip();
    port.fontSizeIndex = -1;  // the list box's DC holds no font of the metrics yet
    SetFontSize(w.fontIndex);
    const int colour = selected ? host::COLOR_HIGHLIGHT : host::COLOR_WINDOW;
    host::FillRect(dis.hDC, &r, host::GetSysColorBrush(colour));
    SetTextColorRgb(host::GetSysColor(selected ? host::COLOR_HIGHLIGHTTEXT : host::COLOR_WINDOWTEXT));
    SetBackColorRgb(host::GetSysColor(colour));
    const int32_t candidate = ListValueAt(p.item, static_cast<int32_t>(dis.itemID));
    ++PopupDrawDepth();
    const bool entryFlag = DrawingPopupEntry();
    DrawingPopupEntry() = true;
    if (candidate != LIST_END) {
      if (const size_t bytes = PlainFieldBytes(item, data)) {
        // Drawn from a copy of the field's bytes (at the same parity, which
        // decides how a 16-bit field is stored): the field's own data never
        // holds a candidate.
        alignas(8) uint8_t copy[8] = {};
        DataPtr drawn = copy + (reinterpret_cast<uintptr_t>(data) & 1);
        std::memcpy(drawn, data, bytes);
        PutFieldValue(item, drawn, candidate);
        DrawSpecEnd(item, r.left, r.top, drawn);
      } else {
        // A field that reads more than its value bytes: the candidate is
        // written into its data for the draw, with the engine kept out of
        // the song meanwhile when the data lies in it.
        const bool locked = CandidateDataInSong(data);
        if (locked) dirty();
        const int32_t real = GetFieldValue(item, data);
        PutFieldValue(item, data, candidate);
        DrawSpecEnd(item, r.left, r.top, data);
        PutFieldValue(item, data, real);
        if (locked) EndSongEditQuiet();
      }
    }
    DrawingPopupEntry() = entryFlag;
    --PopupDrawDepth();
  }
  host::RestoreDC(dis.hDC, savedDC);
  Port().windowRegion = callerRegion;
  RestorePopupContext(callerContext);
  RestorePortState(caller);
  SetListRoutine(callerRoutine);
  if (dis.itemState & host::ODS_FOCUS) host::DrawFocusRect(dis.hDC, &r);
}

// The entry under a screen point, -1 for none.
int EntryUnderMouse(host::HWND list, host::LPARAM lParam) {
  host::POINT p{host::GET_X_LPARAM(lParam), host::GET_Y_LPARAM(lParam)};
  host::ClientToScreen(list, &p);
  return host::LBItemFromPt(list, p, 0);
}

host::LRESULT PopupListBoxProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  PopupListState& p = Popup();
  const host::LONG own = p.listProc;
  switch (message) {
    case host::WM_MOUSEMOVE:
      // From the third move on the selection follows the mouse.
      if (++p.moves >= 3) {
        const int under = EntryUnderMouse(hwnd, lParam);
        if (under >= 0 && under != host::SendMessageA(hwnd, host::LB_GETCURSEL, 0, 0)) {
          host::SendMessageA(hwnd, host::LB_SETCURSEL, static_cast<host::WPARAM>(under), 0);
          ++p.mouseChanges;
        }
      }
      return 0;
    case host::WM_LBUTTONDOWN:
    case host::WM_LBUTTONDBLCLK:
    case host::WM_RBUTTONDOWN: {
      // A press outside the list is kept from the list box (whose tracking
      // would choose the entry nearest the mouse); its release cancels.
      host::RECT client{};
      host::GetClientRect(hwnd, &client);
      const host::POINT at{host::GET_X_LPARAM(lParam), host::GET_Y_LPARAM(lParam)};
      if (message == host::WM_RBUTTONDOWN || !host::PtInRect(&client, at)) return 0;
      break;
    }
    case host::WM_LBUTTONUP:
    case host::WM_RBUTTONUP: {
      // The release of the opening press.
      if (p.mouseChanges == 0 && host::GetTickCount() - p.createdTick < host::GetDoubleClickTime()) return 0;
      const host::LRESULT selected = host::SendMessageA(hwnd, host::LB_GETCURSEL, 0, 0);
      if (selected >= 0 && selected == EntryUnderMouse(hwnd, lParam))
        QueuePopupChoice();
      else
        CancelPopupList();
      return 0;
    }
    default:
      break;
  }
  return host::CallWindowProcA(own, hwnd, message, wParam, lParam);
}

bool CreatePopupListBox(host::HWND popup) {
  PopupListState& p = Popup();
  host::RECT client{};
  host::GetClientRect(popup, &client);
  host::HWND list = host::CreateWindowExA(0, "listbox", "", host::WS_CHILD | host::WS_VISIBLE | p.listStyle, 0, 0,
                                          client.right, client.bottom, popup,
                                          static_cast<host::HMENU>(kPopupListBoxId), 0, 0);
  if (!list) return false;
  p.list = list;
  p.listProc = host::SetWindowLongA(list, host::GWL_WNDPROC, host::WndProcValue(&PopupListBoxProc));
  if (p.listStyle & host::LBS_MULTICOLUMN)
    host::SendMessageA(list, host::LB_SETCOLUMNWIDTH, static_cast<host::WPARAM>(p.entryWidth), 0);
  host::SetFocus(list);
  host::SendMessageA(list, host::LB_SETCOUNT, static_cast<host::WPARAM>(p.count), 0);
  if (host::HDC dc = Port().dc) {
    if (host::HGDIOBJ font = host::GetCurrentObject(dc, host::OBJ_FONT))
      host::SendMessageA(list, host::WM_SETFONT, static_cast<host::WPARAM>(font), 0);
  }
  host::SendMessageA(list, host::LB_SETCURSEL, static_cast<host::WPARAM>(p.index), 0);
  host::SetCapture(list);
  return true;
}

host::LRESULT PopupListWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  PopupListState& p = Popup();
  switch (message) {
    case host::WM_CREATE:
      ++PopupListCount();
      p.window = hwnd;
      p.createdTick = host::GetTickCount();
      p.moves = p.mouseChanges = 0;
      p.keyboard = false;
      return CreatePopupListBox(hwnd) ? 0 : -1;
    case host::WM_DESTROY:
      if (p.window == hwnd) {
        p.window = 0;
        p.list = 0;
        --PopupListCount();
      }
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
    case host::WM_MEASUREITEM: {
      auto* mis = host::FromLParam<host::MEASUREITEMSTRUCT>(lParam);
      if (!mis) return 0;
      mis->itemHeight = static_cast<host::UINT>(std::max(p.entryHeight, 1));
      mis->itemWidth = static_cast<host::UINT>(std::max(p.entryWidth, 1));
      return 1;
    }
    case host::WM_DRAWITEM: {
      auto* dis = host::FromLParam<host::DRAWITEMSTRUCT>(lParam);
      if (!dis || dis->CtlType != host::ODT_LISTBOX || static_cast<int>(dis->itemID) < 0) return 1;
      if (dis->itemAction & (host::ODA_DRAWENTIRE | host::ODA_SELECT)) DrawPopupEntry(*dis);
      return 1;
    }
    case host::WM_VKEYTOITEM:
      p.keyboard = true;
      if (host::LOWORD(static_cast<uint32_t>(wParam)) == host::VK_ESCAPE) {
        CancelPopupList();
        return -2;
      }
      return -1;
    case host::WM_CHARTOITEM:
      if (host::LOWORD(static_cast<uint32_t>(wParam)) == '\r') {
        QueuePopupChoice();
        return -2;
      }
      return -1;
    case host::WM_COMMAND:
      if (host::LOWORD(static_cast<uint32_t>(wParam)) == kPopupListBoxId) {
        if (host::HIWORD(static_cast<uint32_t>(wParam)) == host::LBN_SELCHANGE && !p.keyboard) QueuePopupChoice();
        p.keyboard = false;
      }
      return 0;
    default:
      return host::DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void RegisterPopupListClass() {
  PopupListState& p = Popup();
  if (p.classRegistered) return;
  host::WNDCLASSEXA wc{};
  wc.lpfnWndProc = PopupListWindowProc;
  wc.hCursor = host::LoadCursor(0, host::IDC_ARROW);
  wc.lpszClassName = kPopupListClass;
  host::RegisterClassExA(&wc);
  p.classRegistered = true;
}

// The list's width: the override, else a 'W' item's answer to message 140,
// else the field's width + 4; at least the minimum.
int PopupListWidth(SpecItem* item, DataPtr data, int requested) {
  int width = requested;
  if (width <= 0 && !IsContainer(item->flags) && EndKind(item->flags) == kKindMessage) {
    if (MessageRoutine routine = As<MessageItem>(item)->routine)
      width = static_cast<int>(std::clamp<int32_t>(routine(kMsgPopupWidth, 0, 0, item, data), 0, 4096));
  }
  if (width <= 0) width = Walk().w + 4;
  return std::max(width, kPopupListMinimumWidth);
}

}  // namespace

int32_t OpenPopupList(SpecItem* item, int x, int y, DataPtr data) {
  PopupListState& p = Popup();
  if (!item || IsContainer(item->flags)) return 0;
  const int32_t value = GetClampedFieldValue(item, data);
  if (p.window) return value;

  const uint16_t itemFlags = item->flags;
  DrawingPort& port = Port();
  const int16_t previousFont = port.fontSizeIndex;
  SetFontSize(Walk().fontIndex);
  host::SetCursor(host::LoadCursor(0, host::IDC_ARROW));

  const int width = PopupListWidth(item, data, RequestedPopupListWidth());
  const int requestedHeight = RequestedPopupListHeight();
  const int entryHeight = std::clamp(requestedHeight > 0 ? requestedHeight : int{Walk().h}, 1, 255);
  RequestPopupListSize(0, 0);  // the overrides serve one opening
  const int32_t count = ListEntryCount(item);

  RegisterPopupListClass();
  // The field made current for the context kept with the list.
  WalkContext& w = Walk();
  w.currentItem = item;
  w.fieldData = data;
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  SavePopupContext(&p.context);
  p.walk = SaveWalkState();
  p.addresses = KeepWalkAddresses(p.walk.context);
  p.routine = CurrentListRoutine();
  p.item = item;
  p.entryHeight = entryHeight;
  p.entryWidth = width;
  p.count = count;
  p.index = ListIndexOfValue(item, value);

  host::HWND owner = port.window ? port.window : FrameWindow();
  host::POINT anchor{x - 2, y - 2};
  if (port.window) host::ClientToScreen(port.window, &anchor);
  const host::RECT work = MonitorWorkAreaForRect(host::RECT{anchor.x, anchor.y, anchor.x + 1, anchor.y + 1});
  PopupListRequest request;
  request.x = anchor.x;
  request.y = anchor.y;
  request.area = PopupArea{work.left + kPopupListMargin, work.top + kPopupListMargin, work.right - kPopupListMargin,
                           work.bottom - kPopupListMargin};
  request.count = count;
  request.index = p.index;
  request.entryHeight = entryHeight;
  request.columnWidth = width;
  const PopupListPlace place = PlacePopupList(request);

  p.listStyle = host::LBS_OWNERDRAWFIXED | host::LBS_NODATA | host::LBS_WANTKEYBOARDINPUT | host::LBS_NOTIFY |
                host::LBS_NOINTEGRALHEIGHT | host::WS_VSCROLL | host::WS_BORDER;
  if (place.multiColumn) p.listStyle |= host::LBS_MULTICOLUMN;
  if (place.horizontalScroll) p.listStyle |= host::WS_HSCROLL;
  p.listWidth = place.width;
  p.listHeight = place.height;

  host::HWND popup = host::CreateWindowExA(0, kPopupListClass, "", host::WS_POPUP | host::WS_VISIBLE | host::WS_BORDER,
                                           place.left, place.top, place.width + 4, place.height + 4, owner, 0, 0, 0);
  if (popup) {
    SetPopupListWindow(popup, p.createdTick);
  } else {
    // The list box could not be made: the popup is cancelled.
    p.window = 0;
    p.list = 0;
    CancelPopupList();
  }

  item->flags = itemFlags;
  SetFontSize(previousFont);
  if (ListChoicePending()) return value;
  return ValueListEntryHighlighted() ? HighlightedListValue() : value;
}

int PopupListForObject(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  const SavedWalkState saved = SaveWalkState();
  WalkContext& w = Walk();
  w.currentItem = item;
  w.fieldData = data;
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  // A value-list entry highlighted is a value chosen at once.
  const bool chosenAtOnce = ValueListEntryHighlighted() && !ListChoicePending();
  const int32_t value = OpenPopupList(item, x, y, data);
  int result = 0;
  if (chosenAtOnce) {
    ClearValueListHighlightMark();
    result = SetFieldValue(kSetAbsolute, value);
  }
  RestoreWalkState(saved);
  return result;
}

bool IsPopupListOpen() { return Popup().window != 0; }
host::HWND PopupListBox() { return Popup().list; }

void ResetPopupListWindowForTesting() {
  PopupListState& p = Popup();
  if (p.window && host::IsWindow(p.window)) host::DestroyWindow(p.window);
  const bool registered = p.classRegistered;
  p = PopupListState{};
  p.classRegistered = registered;
  PopupListCount() = 0;
  g_popupChosenIndex = -1;
}

}  // namespace orvandel
