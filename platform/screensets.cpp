#include "platform/screensets.h"

#include <cstring>
#include <vector>

#include "host/user/activation.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/alerts.h"
#include "platform/cursors.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/editor_window_hooks.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/local_menus.h"
#include "platform/port_switching.h"
#include "platform/song_pointers.h"
#include "platform/window_layouts.h"
#include "platform/window_manager.h"
#include "platform/window_placement.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/documents.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// Types that are never reopened from a screenset.
constexpr uint16_t kNotReopenedTypes[] = {4182, 4117};

struct ScreensetState {
  int number = 1;
  bool locked = false;
  int order = 0;
  // The document whose windows a save keeps (windows without document are
  // kept too).
  Document* savingDocument = nullptr;
  SongPtr savingSong = 0;
  // The items a save made so far, and whether it ran out of memory.
  std::vector<int32_t> newItems;
  bool saveFailed = false;
  int restoreRequests = 0;
};

ScreensetState& ScreensetsState() {
  static ScreensetState state;
  return state;
}

// The document whose song is `song`; null when no open document holds it.
Document* DocumentShowingSong(SongPtr song) {
  for (Document* d : OpenDocuments()) {
    if (DocSong(d) == song) return d;
  }
  return nullptr;
}

// The numbers of every item of screenset `number` of the current song.
std::vector<int32_t> ItemsOfScreenset(int number) {
  std::vector<int32_t> out;
  SongPtr song = CurrentSong();
  for (int32_t n = 0; SongListSlot(song, kWindowLayoutList, n); n += 4) {
    WindowLayoutRef item(WindowLayoutItem(song, n));
    if (item && item.Screenset() == number) out.push_back(n);
  }
  return out;
}

void DeleteLayoutItems(const std::vector<int32_t>& items) {
  for (int32_t n : items) {
    if (WindowLayoutItem(CurrentSong(), n)) seqdelete(kWindowLayoutList, n);
  }
}

// A show command read from a song is used only when it names a visible
// state.
bool SoundShowCommand(int command) { return command >= host::SW_SHOWNORMAL && command <= host::SW_SHOWDEFAULT; }

WindowPlacementFields LayoutPlacement(WindowLayoutRef item) {
  WindowPlacementFields p;
  p.x = item.X();
  p.y = item.Y();
  p.width = item.Width();
  p.height = item.Height();
  p.minPosition = host::POINT{item.MinX(), item.MinY()};
  p.maxPosition = host::POINT{item.MaxX(), item.MaxY()};
  p.showState = static_cast<uint32_t>(item.ShowCommand());
  return p;
}

// The client rectangle of a window in MDI client coordinates (screen
// coordinates for a top-level window).
host::RECT ClientRectInParent(WindowRecord* record) {
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  host::POINT origin{0, 0};
  host::ClientToScreen(record->window, &origin);
  if (IsMdiChildWindow(record)) {
    if (host::HWND mdi = MdiClientWindow()) host::ScreenToClient(mdi, &origin);
  }
  return host::RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void RestoreScreensetCall(uintptr_t number) { RestoreScreenset(static_cast<int>(static_cast<int16_t>(number))); }

// Puts the item into the template of its type for one window's creation:
// the stored fields, then the stored box.  A box dimension that is not
// positive keeps the template's own.
bool PrepareTemplate(WindowLayoutRef item, EditorWindowPtr templateWindow) {
  if (!RestoreWindowFromRecord(item.Address(), templateWindow)) return false;
  EditorWindowRef t(templateWindow);
  t.SetBoxX(item.X());
  t.SetBoxY(item.Y());
  if (item.Width() > 0) t.SetWidth(item.Width());
  if (item.Height() > 0) t.SetHeight(item.Height());
  return true;
}

}  // namespace

int CurrentScreensetNumber() { return ScreensetsState().number; }
void SetCurrentScreensetNumber(int number) { ScreensetsState().number = number; }
bool ScreensetLocked() { return ScreensetsState().locked; }
void SetScreensetLocked(bool locked) { ScreensetsState().locked = locked; }
void ResetScreensetStateFlag() { ScreensetsState().locked = false; }

bool ReadScreensetLock(int screenset) {
  WindowLayoutRef first(FindStoredWindowLayout(-1, screenset, kWindowLayoutKind, 0));
  const bool locked = first && (first.LockByte() & kScreensetLockedBit);
  const bool changed = locked != ScreensetsState().locked;
  ScreensetsState().locked = locked;
  return changed;
}

// ---- saving -------------------------------------------------------------------------------------

void SaveScreenset() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  ScreensetState& s = ScreensetsState();
  s.number = SongHeaderRef(song).Screenset();
  s.savingDocument = DocumentShowingSong(song);
  s.savingSong = song;
  if (WindowLayoutRef first{FindStoredWindowLayout(-1, s.number, kWindowLayoutKind, 0)}) {
    first.SetLockByte(static_cast<uint8_t>((first.LockByte() & ~kScreensetLockedBit) |
                                           (s.locked ? kScreensetLockedBit : 0)));
  }
  if (s.locked) return;
  const std::vector<int32_t> oldItems = ItemsOfScreenset(s.number);
  PortState port;
  SavePortState(&port);
  s.order = 0;
  s.newItems.clear();
  s.saveFailed = false;
  // Every window front to back; those of other documents are passed over
  // here already, so that no other document is activated for them.
  std::vector<WindowRecord*> windows;
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) windows.push_back(r);
  for (WindowRecord* r : windows) {
    if (s.saveFailed) break;
    if (!IsLiveWindowRecord(r) || (r->document && r->document != s.savingDocument)) continue;
    CallWindowFunction(r, SaveWindowLayout);
  }
  if (!s.saveFailed) {
    SetCurrentWindowRecord(nullptr);
    SaveWindowLayout(0, 0);
  }
  RestorePortState(port);
  SetCurrentSong(song);
  // The old items go only once the new ones all exist.
  DeleteLayoutItems(s.saveFailed ? s.newItems : oldItems);
  s.newItems.clear();
  s.savingDocument = nullptr;
  s.savingSong = 0;
}

int32_t SaveWindowLayout(int32_t, int32_t) {
  ScreensetState& s = ScreensetsState();
  if (s.saveFailed) return 1;
  if (!IsSong(s.savingSong)) return 0;
  // Running a window's function activates that window's document and with
  // it its song, and the frame's item is made after the active document
  // came back: the item work is done in the song being saved.
  CurrentSongScope current(s.savingSong);
  WindowRecord* record = CurrentWindowRecord();
  EditorWindowPtr window = 0;
  if (record) {
    if (!record->window) return 0;
    if (record->document && record->document != s.savingDocument) return 0;
    window = FindEditorWindow(record);
    if (!window || !(EditorWindowRef(window).FrameFlags() & kFrameStateKeptFlag)) return 0;
  } else if (!FrameWindow()) {
    return 0;
  }
  Ptr32 slot = NewWindowLayoutItem();
  const int32_t number = slot ? static_cast<int32_t>(slot - ListStart(CurrentSong(), kWindowLayoutList)) : -1;
  WindowLayoutRef item(number >= 0 ? WindowLayoutItem(CurrentSong(), number) : 0);
  if (!item) {
    Alert(1, kNoMemoryForLayoutAlert);
    s.saveFailed = true;
    return 1;
  }
  s.newItems.push_back(number);
  item.SetScreenset(static_cast<int16_t>(s.number));
  item.SetKind(kWindowLayoutKind);
  item.SetFormat(kWindowLayoutFormat);
  if (window) {
    EditorWindowRef w(window);
    item.SetType(w.Type());
    w.SetLayoutSlot(static_cast<uint16_t>(number));
    StoreWindowToRecord(window, s.order++);
    host::RECT r = ClientRectInParent(record);
    item.SetBox(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else {
    item.SetType(kFrameLayoutType);
    item.SetOrder(s.order++);
    host::RECT r{};
    host::GetWindowRect(FrameWindow(), &r);
    item.SetBox(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  WindowPlacementFields placement;
  SaveWindowPlacement(record, &placement);
  item.SetMaxPosition(placement.maxPosition.x, placement.maxPosition.y);
  item.SetMinPosition(placement.minPosition.x, placement.minPosition.y);
  item.SetShowCommand(static_cast<int>(placement.showState));
  if (!record && placement.width > 0) item.SetBox(placement.x, placement.y, placement.width, placement.height);
  return 0;
}

// ---- restoring ----------------------------------------------------------------------------------

int RestoreLayoutWindow(int order) {
  SongPtr song = CurrentSong();
  WindowLayoutRef item(FindStoredWindowLayout(-1, ScreensetsState().number, kWindowLayoutKind, order));
  if (!item) return 0;
  // The frame's own item is no window, whatever its format byte says.
  if (item.IsFrame()) return 0;
  const int32_t number = WindowLayoutNumber(item.Address());
  EditorWindowPtr templateWindow = WindowTypeTemplate(item.EffectiveType());
  if (!templateWindow || number < 0) return 0;
  uint16_t type = EditorWindowRef(templateWindow).Type();
  for (uint16_t never : kNotReopenedTypes) {
    if (type == never) return 0;
  }
  std::vector<uint8_t> saved(kEditorWindowSize);
  std::memcpy(saved.data(), host::HostPtr(templateWindow), kEditorWindowSize);
  if (!PrepareTemplate(item, templateWindow)) return 0;
  // A window that follows the arrange selection may become another type (an
  // arrange whose in-place view is a matrix or hyper view): that type's
  // template takes the item, keeping the linked sequence.
  if (EditorWindowHooksTable().linkToArrangeSelection(templateWindow)) {
    EditorWindowRef linked(templateWindow);
    const uint16_t linkedType = linked.Type();
    const int16_t linkedSequence = linked.Sequence();
    EditorWindowPtr other = WindowTypeTemplate(linkedType);
    if (linkedType != type && other) {
      std::memcpy(host::HostPtr(templateWindow), saved.data(), kEditorWindowSize);
      templateWindow = other;
      type = EditorWindowRef(other).Type();
      saved.assign(kEditorWindowSize, 0);
      std::memcpy(saved.data(), host::HostPtr(templateWindow), kEditorWindowSize);
      if (!PrepareTemplate(WindowLayoutRef(WindowLayoutItem(song, number)), templateWindow)) {
        std::memcpy(host::HostPtr(templateWindow), saved.data(), kEditorWindowSize);
        return 0;
      }
      EditorWindowRef(templateWindow).SetSequence(linkedSequence);
    }
  }
  EditorWindowHooksTable().fallBackToRootSeq(templateWindow, false);
  SetWindowPositionMode(1);
  WindowRecord* record = OpenWindowOfType(type, EditorWindowRef(templateWindow).Sequence());
  SetWindowPositionMode(0);
  std::memcpy(host::HostPtr(templateWindow), saved.data(), kEditorWindowSize);
  if (!record) return 0;
  // Opening may have moved song memory: the item is found again.
  WindowLayoutRef again(WindowLayoutItem(CurrentSong(), number));
  if (again && again.HasPlacement() && SoundShowCommand(again.ShowCommand()) && IsLiveWindowRecord(record))
    RestoreWindowPlacement(record, LayoutPlacement(again));
  return 1;
}

int RestoreScreenset(int number) {
  if (!CurrentSong()) return 0;
  ScreensetState& s = ScreensetsState();
  s.number = number;
  SetScreensetRestoring(true);
  CancelSongNotices(FillBuffer());
  SetCursorShape(kCursorBusy);
  Document* document = ActiveDocument();
  SendCloseToDocumentWindows(document);
  if (document) SendCloseToDocumentWindows(nullptr);
  ActivateDocument(document);
  ReadScreensetLock(number);
  if (WindowLayoutRef frame{FindStoredWindowLayout(kFrameLayoutType, number, kWindowLayoutKind, -1)}) {
    if (frame.Width() > 0 && frame.Height() > 0 && SoundShowCommand(frame.ShowCommand()))
      RestoreWindowPlacement(nullptr, LayoutPlacement(frame));
  }
  int opened = 0;
  for (int order = kHighestLayoutOrder; order >= 0; --order) opened += RestoreLayoutWindow(order);
  SetCursorShape(kCursorArrow);
  // The restoring flag also keeps documents from the top: it is lifted for
  // the remembered document.
  SetScreensetRestoring(false);
  TopDocument(document);
  SetScreensetRestoring(true);
  if (opened == 0) {
    if (number <= 3 && OpenWindowOfType(WT_TRANSPORT, -1)) opened += 3;
    uint16_t type = 0;
    switch (number) {
      case 1: type = WT_ARRANGE; break;
      case 2: type = WT_EVENT_LIST; break;
      case 3: type = WT_SCORE; break;
      case 5: type = WT_HYPER; break;
      case 6: type = WT_MATRIX; break;
      case 8: type = WT_MIXER; break;
      default: break;
    }
    if (type && OpenWindowOfType(type, -1)) ++opened;
  }
  PostSongNotice(CN_POSITION);
  SetScreensetRestoring(false);
  if (host::HWND frameWindow = FrameWindow()) host::SetActiveWindow(frameWindow);
  MergeLocalMenus(FrontWindow());
  return opened;
}

void PostRestoreScreenset(int number) {
  ++ScreensetsState().restoreRequests;
  PostCall(RestoreScreensetCall, static_cast<uintptr_t>(static_cast<uint16_t>(number)));
}

void PostRestoreScreenset() { PostRestoreScreenset(CurrentScreensetNumber()); }
int RestoreScreensetRequestCount() { return ScreensetsState().restoreRequests; }

void ResetScreensetsForTesting() { ScreensetsState() = ScreensetState{}; }

}  // namespace orvandel
