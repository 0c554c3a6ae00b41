/*
 * Opens, runs and closes the program's editor windows. An open request picks the type's template
 * record, settles which sequence to show and which window flags to use, and passes these to
 * CreateEditorWindow. That makes the native window, installs the handler slots, copies the
 * template into a locked block and hangs a small form tree on it. The slot handlers then work on
 * the current window record, so the caller must have made the right window current. On disposal
 * the live state flows back into the template, which is how the next window of that type inherits
 * place and settings. One-shot requests and the position mode sit in one shared state object
 * between calls.
 */
#include "platform/editor_windows.h"

#include <algorithm>
#include <cstring>

#include "forms/editor_frame.h"
#include "forms/field_keys.h"
#include "forms/item_drawing.h"
#include "forms/scrolling.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/mem/bytes.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/arrange_window_record.h"
#include "platform/cursors.h"
#include "platform/deferred_calls.h"
#include "platform/dialog_window.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_services.h"
#include "platform/editor_window_hooks.h"
#include "platform/form_engine_services.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/local_menus.h"
#include "platform/main_loop.h"
#include "platform/port_switching.h"
#include "platform/song_pointers.h"
#include "platform/text_edit_fields.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_native_state.h"
#include "platform/window_placement.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint32_t kFrameNewWindowBit = 0x1;
constexpr uint32_t kFrameRememberSize = 0x2;
constexpr uint32_t kFrameHScroll = 0x4;
constexpr uint32_t kFrameVScroll = 0x8;
constexpr uint32_t kFrameLocalMenus = 0x10;
constexpr uint32_t kFrameScrollElement = 0x400;
// Without this bit SaveWindowToTemplate returns early, so closing the window leaves its template
// as it was.
constexpr uint32_t kFrameStateKept = 0x4000;
// The three kView1 masks apply to the byte reached as ViewByte(2), not ViewByte(1).
constexpr uint8_t kView1ClickedObject = 0x01;
constexpr uint8_t kView1FloatingList = 0x04;
constexpr uint8_t kView1FloatingRequest = 0x40;
constexpr int32_t kEditorMaxWidth = 488;
// The arrange window's side column on opening, before the toolbox column's
// extra.
constexpr int kArrangeSideColumn = 96;

// Requests made ahead of a window's creation. The two flags are used up by the opening code;
// positionMode stays until set again. Mode 0 cascades the window, a positive mode takes the
// template's box, and a negative mode leaves the caller's coordinates as passed.
struct EditorState {
  int positionMode = 0;
  bool clickedObjectRequest = false;
  bool floatingRequest = false;
};

// The function-local static is built on first use, so callers do not depend on the order in which
// source files initialize their globals.
EditorState& E() {
  static EditorState state;
  return state;
}

// A resized window's mark for the next update pass, a part of the window's
// native state.
struct ScrollRestoreMark {
  bool pending = false;
};

// SaveWindowToTemplate reads this at closing time: with Shift down the template is not updated.
bool ShiftHeld() { return (GetModifierKeys() & 0x04) != 0; }

// The sequence a Launch plays, when the event is one.
bool LaunchSequence(Ptr32 event, int32_t* sequence) {
  // The reference tests false for an event of another kind, and `*sequence` is then left
  // untouched.
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return false;
  *sequence = launch.Sequence();
  return true;
}

// The first Launch of the folder that passes: selected ones only when
// `selectedOnly`, and none that plays a folder when `noFolder`.
bool FirstLaunchOf(int32_t folder, bool selectedOnly, bool noFolder, int32_t* sequence) {
  Ptr32 first = SeqEvents(folder);
  if (!first) return false;
  CellSpan span = ListSpan(first);
  // The end test runs before an event is read, so a list holding nothing but its end falls through
  // to false.
  for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
    int32_t played = 0;
    if (!LaunchSequence(c, &played)) continue;
    if (selectedOnly && !EventCellRef(c).Selected()) continue;
    // With `noFolder` a Launch that plays a folder is passed over and the search goes on to the
    // next one; it does not end the search.
    if (noFolder && IsFolder(played)) continue;
    *sequence = played;
    return true;
  }
  return false;
}

int32_t RootFolder() {
  SongPtr song = CurrentSong();
  return song ? SongHeaderRef(song).RootFolder() : 0;
}

void InvalidateStrip(host::HWND window, int left, int top, int right, int bottom) {
  // An empty or inverted strip would have nothing to repaint, so it is dropped before the call.
  if (right <= left || bottom <= top) return;
  host::RECT strip{left, top, right, bottom};
  host::InvalidateRect(window, &strip, host::FALSE);
}

}  // namespace

// ---- lookups ------------------------------------------------------------------------

EditorWindowPtr SavedPortEditorWindow() { return FindEditorWindow(ChosenPortWindow()); }

SpecItem* WindowSpecOf(WindowRecord* record) {
  if (!record) return nullptr;
  SpecItem* form = record->form;
  // While a dialog form is up, it takes precedence over the form stored in the dialog window's own
  // record.
  if (record == DialogWindow() && DialogForm()) form = DialogForm();
  // Editor windows keep a switchable panel as their root form; callers want the item inside it.
  // One level is unwrapped, and the result may be null if the panel has no child.
  if (form && IsContainer(form->flags) && ContainerKind(form->flags) == kKindSwitchablePanel) {
    form = As<OverlayItem>(form)->child;
  }
  return form;
}

SpecItem* FrontWindowSpec() { return WindowSpecOf(FrontWindow()); }

WindowRecord* RecordOfEditorWindow(EditorWindowPtr window) {
  if (!window) return nullptr;
  // The editor record has no link back to its window, so the list is walked and each window's
  // editor compared. The cost grows with the number of open windows.
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    if (FindEditorWindow(r) == window) return r;
  }
  return nullptr;
}

// ---- requests and modes ------------------------------------------------------------------

void RequestClickedObjectWindow() { E().clickedObjectRequest = true; }
void RequestFloatingWindow() { E().floatingRequest = true; }
bool FloatingWindowRequested() { return E().floatingRequest; }
void SetWindowPositionMode(int mode) { E().positionMode = mode; }
int WindowPositionMode() { return E().positionMode; }

// ---- opening -----------------------------------------------------------------------------------

namespace {

// The event list as a one-line floating display: the template changed for
// the creation and put back afterwards.
WindowRecord* OpenFloatingEventList(EditorWindowPtr templateWindow, int32_t sequence) {
  // A byte copy of the whole template. Besides the changes below, it also undoes what
  // CreateEditorWindow writes into the template: the sequence number and the scroll position.
  uint8_t saved[kEditorWindowSize];
  std::memcpy(saved, host::HostPtr(templateWindow), kEditorWindowSize);
  EditorWindowRef t(templateWindow);
  DrawingPort& port = Port();
  const int16_t savedFont = port.fontSizeIndex;
  // The font is switched first so that the port matches the size whose metrics fix the window's
  // dimensions.
  SetFontSize(1);
  // A metric of zero is raised to 1, so the width and height worked out below stay positive.
  const int charWidth = std::max<int>(1, FontMetricsOf(1).charWidth);
  const int lineHeight = std::max<int>(1, FontMetricsOf(1).lineHeight);
  t.SetZoomV(2);
  t.SetPaneSize76(0);
  t.SetPaneSize78(0);
  t.SetToolbarHeight(0);
  // The line is 47 characters wide. With a 6-pixel character the cached width is 47 * 6 + 8 = 290
  // and the window width 47 * 6 + 18 = 300.
  t.SetCachedWidth(static_cast<uint32_t>(47 * charWidth + 8));
  t.SetWidth(static_cast<int16_t>(47 * charWidth + 18));
  t.SetHeight(static_cast<int16_t>(lineHeight));
  t.SetLeftHeaderWidth(10);
  // Mask 0x47F strips the new-window, size, scroll and local-menu bits among others, but leaves
  // kFrameStateKept (0x4000) alone. SaveWindowToTemplate tests that bit, so a floating list can
  // still record where it closed.
  t.SetFrameFlags(t.FrameFlags() & ~0x47Fu);
  t.SetViewByte(3, static_cast<uint8_t>(t.ViewByte(3) & ~0x40));
  t.SetViewByte(2, static_cast<uint8_t>(t.ViewByte(2) | kView1FloatingList));
  t.SetViewByte(4, 0x13);
  t.SetToolByte2(1);
  t.SetViewWord(0);
  t.SetLeftButtonTool(0);
  t.SetRightButtonTool(0);
  t.SetTool(0);
  // All template changes must be in place by now, since the creation copies the template into the
  // live window. The null title makes CreateEditorWindow work one out from the sequence.
  WindowRecord* record =
      CreateEditorWindow(templateWindow, nullptr, 1, t.BoxX(), t.BoxY(), 0x1F0800, sequence);
  // The template keeps its own values, apart from the place where a
  // floating list closed.
  std::memcpy(host::HostPtr(templateWindow), saved, kEditorWindowSize);
  // A negative saved index means there was no chosen size to go back to.
  if (savedFont >= 0) ForceFontSize(savedFont);
  if (record) {
    Ptr32 first = SeqEvents(sequence);
    Ptr32 selected = 0;
    if (first) {
      CellSpan span = ListSpan(first);
      for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
        if (EventCellRef(c).Selected()) {
          selected = c;
          break;
        }
      }
    }
    // The notice goes out even when no event is selected, with 0 as the event, so the new window
    // hears of an empty selection too.
    PostNoticeWithEvent(CN_SELECTION, FindEditorWindow(record), sequence, selected);
  }
  return record;
}

}  // namespace

WindowRecord* OpenWindowOfType(uint16_t type, int32_t sequence) {
  EditorState& e = E();
  if (type == WT_MIXER_OPEN || type == WT_MIXER_OPEN_2) {
    // Both modifier bits of 0x0C must be down; either one alone opens the ordinary mixer.
    if ((GetModifierKeys() & 0x0C) == 0x0C) {
      OpenEngineMidiMixer();
      return nullptr;
    }
    FindWindowOfType(WT_MIXER, sequence, kFindToFront | kFindOpen);
    // The call above returns null when it had to open the window, because it reports what it found
    // and not what it opened. A second plain lookup fetches the record in both cases.
    return FindWindowOfType(WT_MIXER, sequence, 0);
  }
  const int index = type & kWindowTypeIndexMask;
  EditorWindowPtr templateWindow = WindowTypeTemplate(type);
  if (!templateWindow) {
    // The request is dropped here so that it does not turn some later window into a floating one.
    e.floatingRequest = false;
    Alert(1, kWindowNotAvailableAlert);
    return nullptr;
  }
  EditorWindowRef t(templateWindow);
  bool folder = false;
  if (type & kWindowTypeOneSequence) {
    if (!CurrentSong()) return nullptr;
    // A negative number stands for the song's root folder. The song is checked first because
    // RootFolder gives 0 without one.
    if (sequence < 0) sequence = RootFolder();
    // A damaged sequence is offered for repair as it is checked.
    Ptr32 header = GetSeq(sequence);
    if (!header) return nullptr;
    CheckSequence(header);
    folder = IsFolder(sequence) != 0;
  }
  uint32_t flags = 0x20080008;
  const char* title = nullptr;
  // Owns the characters `title` points to. It is declared out here so the pointer stays valid
  // until CreateEditorWindow has copied the text.
  std::string titleText;
  if (t.Title()) {
    titleText = reinterpret_cast<const char*>(host::HostPtr(t.Title()));
    title = titleText.c_str();
  }
  switch (index) {
    case 1:
      if (folder) {
        int32_t found = 0;
        // An event list cannot show a folder, so the first selected Launch in the root folder
        // supplies the sequence. The search is in the root folder, not in the folder passed in.
        if (!FirstLaunchOf(RootFolder(), true, false, &found)) {
          Alert(1, kNoEventListSequenceAlert);
          return nullptr;
        }
        sequence = found;
      }
      if (t.ViewByte(2) & kView1FloatingList) {
        e.floatingRequest = false;
        return OpenFloatingEventList(templateWindow, sequence);
      }
      flags = 0x20880008;
      break;
    case 2:
      if (folder) {
        int32_t found = 0;
        // A matrix needs a plain sequence: the first selected Launch in this folder that does not
        // play a folder. While a screenset is restored there may be no selection to go by, so an
        // unselected Launch will do as well.
        if (FirstLaunchOf(sequence, true, true, &found) ||
            (ScreensetRestoring() && FirstLaunchOf(sequence, false, true, &found))) {
          sequence = found;
          folder = false;
        }
      }
      if (folder) {
        Alert(1, kNoMatrixSequenceAlert);
        return nullptr;
      }
      // The template must be ready before CreateEditorWindow takes its size and contents.
      PrepareMatrixTemplate(templateWindow, sequence);
      t.SetViewWord(WT_MATRIX);
      flags = 0x20080008;
      break;
    case 4:
      sequence = 4;
      flags = 0x20070000;
      break;
    case 9:
      // With no flags the lookup ignores the sequence number, so an arrange window of the active
      // document is brought forward whichever folder it shows.
      if (WindowRecord* open = FindWindowOfType(WT_ARRANGE, sequence, 0)) {
        BringWindowToFront(open);
        e.floatingRequest = false;
        return open;
      }
      if (t.LeftHeaderWidth() >= 12) SetSideColumnWidth(templateWindow, kArrangeSideColumn);
      // The arrange shows folders: a plain sequence's window shows the root.
      if (!folder) sequence = RootFolder();
      flags = 0x20080008;
      break;
    case 10:
      // Unlike the arrange lookup this one spans documents, so a transport opened under another
      // document is reused.
      if (WindowRecord* open = FindWindowOfType(WT_TRANSPORT, sequence, kFindAnyDocument)) {
        BringWindowToFront(open);
        e.floatingRequest = false;
        return open;
      }
      // Creation reads width and height from the template, so the measuring has to come first.
      MeasureTransportTemplate(templateWindow);
      sequence = 4;
      flags = 0x805F0808;
      break;
    case 11:
      flags = 0x20880008;
      break;
    case 30: {
      Ptr32 object = CurrentSong() ? GetEnvObject(sequence) : 0;
      // Only a sample player object (type 21) has this window.
      if (!object || EnvObjectRef(object).Type() != 21) return nullptr;
      // The title is the object's name: the characters after its flag
      // character, up to the zero within the 32-byte field.
      const char* name = reinterpret_cast<const char*>(EnvObjectRef(object).NameField());
      titleText.assign(name + 1, strnlen(name + 1, kObjectNameBytes - 1));
      title = titleText.c_str();
      flags = 0x20080008;
      break;
    }
    case 31:
      flags = 0x20170800;
      break;
    case 35:
      flags = 0x200F0000;
      break;
    default:
      flags = 0x20080008;
      break;
  }
  // "Video Player as Float...": the video window opens as a floating tool
  // window, its frame as its template's scroll and size flags ask.
  if (e.floatingRequest) {
    // Cleared for each type that gets this far, though only the video window acts on it.
    e.floatingRequest = false;
    if (index == (WT_VIDEO & kWindowTypeIndexMask)) {
      uint32_t frame = t.FrameFlags();
      flags = 0x180800;
      // Each frame bit that is missing from the template adds a window flag. With all three
      // missing the result is 0x1F0800; with just kFrameRememberSize set it is 0x1B0800.
      if (!(frame & kFrameRememberSize)) flags |= 0x40000;
      if (!(frame & kFrameHScroll)) flags |= 0x10000;
      if (!(frame & kFrameVScroll)) flags |= 0x20000;
    }
  }
  return CreateEditorWindow(templateWindow, title, index, t.BoxX(), t.BoxY(), flags, sequence);
}

EditorWindowPtr OpenWindowOfTypeKeepPort(uint16_t type, int32_t sequence) {
  // Opening a window changes the current record, the form walk and the current editor. A caller in
  // the middle of handling a click needs them back, so they are saved first.
  WindowRecord* current = CurrentWindowRecord();
  WalkContext walk;
  SaveWalkContext(&walk);
  EditorWindowPtr editor = CurrentEditorWindow();
  WindowRecord* opened = OpenWindowOfType(type, sequence);
  EditorWindowPtr result = FindEditorWindow(opened);
  // The opening may have closed the window that was current, so its record is checked before it is
  // made current again.
  SetCurrentWindowRecord(IsLiveWindowRecord(current) ? current : nullptr);
  RestoreWalkContext(walk);
  SetCurrentEditorWindow(editor);
  return result;
}

namespace {
// Before a window of the type opens from a click: a rectangle zooms from the
// clicked field (the walk's current field) to where the type's template
// places the window (its box, MDI client coordinates, taken into the
// port's), one delay unit between frames.
void AnimateToTemplateBox(uint16_t type) {
  const WalkContext& w = Walk();
  // There is no rectangle to start from outside a walk, and none to end at without a template.
  if (!w.currentItem || !WindowTypeTemplate(type)) return;
  ZoomRectAnimation(host::RECT{w.x, w.y, w.x + w.w, w.y + w.h}, TemplateBoxInPort(type), 1);
}
}  // namespace

host::RECT TemplateBoxInPort(uint16_t type) {
  const EditorWindowPtr templateWindow = WindowTypeTemplate(type);
  if (!templateWindow) return host::RECT{};
  EditorWindowRef t(templateWindow);
  host::POINT corner{t.BoxX(), t.BoxY()};
  // Only the corner is mapped; the size is added afterwards because it does not change between the
  // two windows. Without a client window or a port window the corner stays in MDI client
  // coordinates.
  if (host::HWND client = MdiClientWindow(); client && Port().window) {
    host::MapWindowPoints(client, Port().window, &corner, 1);
  }
  return host::RECT{corner.x, corner.y, corner.x + t.Width(), corner.y + t.Height()};
}

WindowRecord* FindWindowOfType(uint16_t type, int32_t sequence, uint32_t flags) {
  // Bringing a window forward or opening one can switch the port, so the caller's port is put back
  // on the way out.
  PortState saved;
  SavePortState(&saved);
  WindowRecord* found = nullptr;
  Document* document = ActiveDocument();
  // The first match in window-list order wins. The return value is that match, and it stays null
  // when the search fails and a new window is opened instead.
  for (WindowRecord* r = FirstWindow(); r && !found; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (!w) continue;
    EditorWindowRef ew(w);
    if (ew.Type() != type) continue;
    if (!(flags & kFindAnyDocument) && r->document != document) continue;
    const bool sameSequence = ew.Sequence() == sequence;
    // A different sequence rules a window out only when toggle and same-sequence are both asked
    // for. In the other cases the number merely helps to waive the link and catch tests below.
    if ((flags & (kFindToggle | kFindSameSequence)) == (kFindToggle | kFindSameSequence) && !sameSequence) continue;
    // Toggling, or a requested match by sequence or object number, excuses the window from the
    // link and catch tests. The floating-list test further down is not waived.
    const bool waived = (flags & kFindToggle) || ((flags & kFindSameSequence) && sameSequence) ||
                        ((flags & kFindObjectNumber) && ew.ObjectNumber() == sequence);
    if (!waived) {
      if ((flags & kFindLinked) && !(ew.ViewByte(4) & 0x06)) continue;
      if ((flags & kFindCatch) && !(ew.ViewByte(4) & 0x01)) continue;
    }
    const bool floatingList = (ew.ViewByte(2) & kView1FloatingList) != 0;
    // The two kinds must agree exactly: a floating list is found only with kFindFloatingList, and
    // that flag hides ordinary windows.
    if (floatingList != ((flags & kFindFloatingList) != 0)) continue;
    found = r;
  }
  if (found) {
    if (flags & kFindToFront) BringWindowToFront(found);
    if (flags & kFindToggle) PostCloseOfWindow(found);
  } else if (flags & kFindOpen) {
    if (flags & kFindAnimate) AnimateToTemplateBox(type);
    // With kFindObjectNumber the argument is an object's number and not a sequence, so -1 goes in
    // its place and the opening code picks the root folder where the type needs a sequence.
    OpenWindowOfTypeKeepPort(type, (flags & kFindObjectNumber) ? -1 : sequence);
  }
  RestorePortState(saved);
  return found;
}

// ---- creation ------------------------------------------------------------------------------------

WindowRecord* CreateEditorWindow(EditorWindowPtr templateWindow, const char* title, int classIndex, int x, int y,
                                 uint32_t flags, int32_t sequence, SpecItem* dialogForm, int width, int height) {
  EditorState& e = E();
  // An open text entry is finished before the new window takes over.
  EndTextEdit();
  // Decides between two uses: an editor built from a template, or a dialog that relies on the
  // `dialogForm`, `width` and `height` arguments.
  const bool editor = IsEditorWindow(templateWindow);
  if (editor && sequence < 0 && CurrentSong()) sequence = RootFolder();
  std::string text = title ? title : "";
  if (text.empty() && editor) text = WindowTitleOf(templateWindow, sequence);
  if (!text.empty()) text = MakeUniqueTitle(text.c_str());
  if (editor) {
    width = EditorWindowRef(templateWindow).Width();
    height = EditorWindowRef(templateWindow).Height();
  }
  if (e.positionMode > 0 && editor) {
    x = EditorWindowRef(templateWindow).BoxX();
    y = EditorWindowRef(templateWindow).BoxY();
  } else if (e.positionMode == 0) {
    CountMdiWindows();
    // Each MDI window already counted shifts the new one 8 pixels right and down: with three open,
    // 24 each way. SaveWindowToTemplate subtracts the matching offset, so the two formulas must
    // change together.
    x += 8 * MdiWindowCount();
    y += 8 * MdiWindowCount();
  }
  host::RECT rect{x, y, x + width, y + height};
  if (flags & (kWindowFloating | kWindowPlainPopup)) KeepRectOnScreen(&rect);
  WindowRecord* record = NewWindow(flags, rect, text.c_str(), classIndex, width, height);
  if (!record) return nullptr;
  // kSlotResized is left out of this group on purpose of order: its handler writes into the live
  // editor record, which does not exist yet.
  record->slots[kSlotDraw] = EditorDraw;
  record->slots[kSlotMouseDown] = EditorMouseDown;
  record->slots[kSlotKey] = EditorKeyHandler;
  record->slots[kSlotCloseQuery] = EditorCloseQuery;
  record->slots[kSlotDispose] = EditorDispose;
  record->slots[kSlotDocumentSaved] = EditorDocumentSaved;
  record->slots[kSlotActivate] = EditorActivate;
  record->slots[kSlotZoom] = EditorZoom;
  record->slots[kSlotWheel] = EditorWheel;
  if (editor) {
    EditorWindowRef t(templateWindow);
    const uint16_t type = t.Type();
    // Scroll positions belong to the sequence last shown, so another sequence starts at the
    // origin. Type 0 and the matrix keep what the template holds.
    if (sequence != t.Sequence() && type != 0 && type != WT_MATRIX) {
      t.SetScrollX(0);
      t.SetScrollY(0);
    }
    t.SetSequence(static_cast<int16_t>(sequence));
    // The block is locked because the form tree and the walk keep using addresses inside it. The
    // record takes ownership below, and EditorDispose frees it.
    Handle block = NewLockedHandleClear(kEditorBlockSize);
    if (!block) {
      // No block: the window cannot show its editor.
      host::DestroyWindow(record->window);
      return nullptr;
    }
    EditorBlockRef editorBlock(HandleData(block));
    editorBlock.SetUpContainer();
    EditorWindowPtr live = editorBlock.Record();
    std::memcpy(host::HostPtr(live), host::HostPtr(templateWindow), kEditorWindowSize);
    EditorWindowRef w(live);
    w.SetKind(kEditorWindowKindLive);
    // In a template the box holds the opening position within the MDI client. The live copy lies
    // at the origin of its own window, so its box starts at zero.
    w.SetBoxX(0);
    w.SetBoxY(0);
    w.SetPositionLineShown(0);
    w.SetFrameFlags(w.FrameFlags() & ~kFrameNewWindowBit);
    if (type == WT_ARRANGE && !IsFolder(sequence)) SwapViewGeometry(live);
    record->editorBlock = block;
    // The container's child points at the object inside this same tree, so the tree must keep its
    // address. It is held by pointer and not moved as a value.
    record->editorTree = std::make_unique<EditorFormTree>();
    record->editorTree->object.window = live;
    record->editorTree->container.child = &record->editorTree->object.item;
    // The container is a switchable panel: option bit 0 set keeps its
    // window object enabled (clear, every walk would grey it and pass over
    // it in hit tests, so no click would reach the window).
    record->editorTree->container.options = 1;
    record->form = &record->editorTree->container.item;
    record->maxHeight = kNoSizeLimit;
    record->maxWidth = (flags & kWindowLimitWidth) ? kEditorMaxWidth : kNoSizeLimit;
    // Only an editor window uses up this request; a dialog created in between leaves it waiting.
    if (e.clickedObjectRequest) {
      w.SetViewByte(2, static_cast<uint8_t>(w.ViewByte(2) | kView1ClickedObject));
      e.clickedObjectRequest = false;
    }
    // The live copy loses the bit as the menus are placed. Floating and popup windows get them in
    // their system menu, the others in the menu bar.
    if (w.FrameFlags() & kFrameLocalMenus) {
      w.SetFrameFlags(w.FrameFlags() & ~kFrameLocalMenus);
      if (flags & (kWindowFloating | kWindowPlainPopup)) {
        PutLocalMenusInSystemMenu(record);
      } else {
        MergeLocalMenus(record);
      }
    }
  } else {
    record->form = dialogForm;
  }
  if (editor) {
    InstallEditorContent(record, EditorWindowRef(templateWindow).Type());
    // The window came to the front before its content was installed, and
    // the content brings the window's local menus: the bar takes them now.
    if (IsLiveWindowRecord(record) && record->localMenuBar && FrontWindow() == record &&
        MergedMenuWindow() != record && !(flags & (kWindowFloating | kWindowPlainPopup))) {
      MergeLocalMenus(record);
    }
  }
  Walk().formRoot = record->form;
  // Set last, once the tree and the content exist. The call below then gives the editor its first
  // real client size; a `how` of 0 skips the strip repainting.
  record->slots[kSlotResized] = EditorResized;
  CallWindowHandler(record, kSlotResized, 0);
  // The handler just called may have closed the window, so the caller gets null and not a dead
  // record.
  return IsLiveWindowRecord(record) ? record : nullptr;
}

std::string MakeUniqueTitle(const char* text) {
  std::string base = text ? text : "";
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base.size() > kWindowTitleMax) base.resize(kWindowTitleMax);
  std::string candidate = base;
  // Tries numbers until a title is free: with "Drums" and "Drums:1" taken, the result is
  // "Drums:2". The loop stops after 9999 and then returns the last candidate as it is.
  for (int n = 1; IsTitleInWindowMenu(candidate.c_str()) && n < 10000; ++n) {
    std::string suffix = ":";
    suffix += std::to_string(n);
    // The stem gives way to the suffix, so the whole title stays within kWindowTitleMax. A base at
    // full length loses two characters to ":1" and three to ":10".
    std::string stem = base.substr(0, std::min(base.size(), kWindowTitleMax - suffix.size()));
    candidate = stem + suffix;
  }
  return candidate;
}

int SetUniqueWindowTitle(const char* text) {
  WindowRecord* current = CurrentWindowRecord();
  if (!current || !text) return 0;
  // Asking for the title the window already has changes nothing. Without this test the window's
  // own entry could count as taken and earn it a needless suffix.
  if (GetWindowTitle(current) == text) return 0;
  SetWindowTitle(current, MakeUniqueTitle(text).c_str());
  return 1;
}

void ResizeCurrentWindow(int width, int height) {
  WindowRecord* current = CurrentWindowRecord();
  if (!IsLiveWindowRecord(current)) return;
  ResizeWindow(current, width, height, false);
  // Resizing can run handlers, so the native window is checked again before it is repainted.
  if (current->window) {
    host::InvalidateRect(current->window, nullptr, host::FALSE);
    // Paints at once instead of waiting for the next paint message.
    host::UpdateWindow(current->window);
  }
}

// ---- the editor slots -------------------------------------------------------------------------------

int32_t EditorResized(int32_t how, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->window) return 0;
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  EditorWindowPtr w = FindEditorWindow(record);
  if (!w) return client.bottom;
  EditorWindowRef ew(w);
  // The old size is read before it is overwritten, because the strips below depend on both sizes.
  const int oldW = ew.Width(), oldH = ew.Height();
  ew.SetWidth(static_cast<int16_t>(client.right));
  ew.SetHeight(static_cast<int16_t>(client.bottom));
  ew.SetResizeWord24(0);
  ew.SetResizeWord34(0);
  // The bar ranges kept for this window were computed for the old size.
  if (ScrollRangeWindow() == w) ForgetScrollRangeWindow();
  // Read through ScrollRestorePending and removed by ClearScrollRestoreMarks.
  record->native.Part<ScrollRestoreMark>().pending = true;
  if (how == 2) {
    const int scrollW = host::GetSystemMetrics(host::SM_CXVSCROLL);
    const int scrollH = host::GetSystemMetrics(host::SM_CYHSCROLL);
    // Covers the place of the right-hand bar at the smaller of the two widths, up to the new edge.
    // Going from 400 to 500 with a 17-pixel bar repaints 383 to 500, the old bar included; going
    // from 500 to 400 repaints 383 to 400. The bottom strip works the same way.
    InvalidateStrip(record->window, std::min(oldW, static_cast<int>(client.right)) - scrollW, 0, client.right,
                    client.bottom);
    InvalidateStrip(record->window, 0, std::min(oldH, static_cast<int>(client.bottom)) - scrollH, client.right,
                    client.bottom);
  }
  return client.bottom;
}

int32_t EditorKeyHandler(int32_t keyUp, int32_t, int32_t) {
  // The score's in-place text edit takes its keys first (its key step runs
  // with 1 for a key-down, 0 after a key-up).
  if (IsScoreTextEntry()) return EditorWindowHooksTable().scoreTextEditKey(keyUp ? 0 : 1);
  // An open text entry elsewhere claims the key: 1 is returned and the form does not see it.
  if (TextEditOpen()) return 1;
  WindowRecord* record = CurrentWindowRecord();
  if (record) Walk().formRoot = record->form;
  int result = FieldKeyDown();
  // The key may have closed this window or brought up another, so the record is compared with the
  // one from before. After such a change the idle hook runs in place of the periodic step.
  if (CurrentWindowRecord() != record) {
    IdleHook();
  } else {
    uperiodic();
  }
  return result == -2 ? 1 : 0;
}

int32_t EditorCloseQuery(int32_t, int32_t, int32_t) {
  VideoWindowClosed(CurEditorWindow());
  return 1;
}

int32_t EditorDispose(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  if (!record) return 0;
  Walk().formRoot = record->form;
  // The window's own entry goes with it, its text not taken over.
  DropTextEdit(record);
  // Each call removes one posted close, and the loop runs until none is left. A leftover one would
  // run later with the handle of a window that is gone.
  while (CancelPostedCall(CloseWindowByHandle, record->objectHandle)) {
  }
  if (record == DialogWindow()) DialogWindowDisposed(record);
  // Must precede the freeing below, because it reads the live record to save its state into the
  // template.
  if (EditorWindowPtr w = FindEditorWindow(record)) ForgetEditorWindow(w);
  if (record->editorBlock) {
    // The form points into the tree, and the walk may too. Both references are dropped before the
    // tree goes, and the tree goes before the block that its window field points to.
    record->form = nullptr;
    if (record->editorTree) ForgetWalkInto(record->editorTree.get(), sizeof(EditorFormTree));
    record->editorTree.reset();
    DisposeHandle(record->editorBlock);
    record->editorBlock = 0;
  }
  ArrowCursor();
  return 0;
}

int32_t EditorDocumentSaved(int32_t, int32_t, int32_t) {
  EditorWindowPtr w = CurEditorWindow();
  if (!w) return 0;
  const uint16_t type = EditorWindowRef(w).Type();
  // Every window whose title carries the song's name follows a new name:
  // the sequence windows, both transports, the style overview, the
  // environment and the text styles.
  if ((type & kWindowTypeOneSequence) || type == WT_SMALL || type == WT_TRANSPORT || type == 4111 ||
      type == 4112 || type == 4114 || type == 4117) {
    UpdateWindowTitle(w);
  }
  return 0;
}

int32_t EditorActivate(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  // The document moves up only if this window is still in front when the handler runs.
  if (record && FrontWindow() == record && record->document) TopDocument(record->document);
  if (DialogWindow() && IsArrangeClosingPanel(DialogForm())) PostCloseIfDialog();
  return 0;
}

// Turns a wheel movement into a scroll distance, where 120 is one notch and a line is 16 pixels. A
// delta of -120 with 3 lines and 400 visible pixels gives 48; the opposite turn gives -48.
int32_t WheelScrollPixels(int32_t delta, int32_t lines, int32_t visible) {
  if (visible <= 0) return 0;
  // A line count of -1 is the system's setting for a page per notch, so one notch moves the full
  // visible extent. The product is formed in 64 bits so that it cannot overflow.
  if (lines == -1) return static_cast<int32_t>(-static_cast<int64_t>(delta) * visible / 120);
  int32_t maxLines = visible / 16;
  // Keeps at least a line of the old view on screen: 40 visible pixels hold 2 lines, so a setting
  // of 3 becomes 1. The lower limit must follow, since an extent under 32 pixels would otherwise
  // give 0 or less.
  if (lines >= maxLines) lines = maxLines - 1;
  if (lines < 1) lines = 1;
  return static_cast<int32_t>(-static_cast<int64_t>(delta) * lines * 16 / 120);
}

int32_t EditorWheel(int32_t delta, int32_t lines, int32_t) {
  EditorWindowPtr w = CurEditorWindow();
  if (!w) return 0;
  // Any one of the three scroll bits is enough to let the wheel through.
  if (!(EditorWindowRef(w).FrameFlags() & (kFrameHScroll | kFrameVScroll | kFrameScrollElement))) return 0;
  int32_t contentW = 0, contentH = 0, visibleW = 0, visibleH = 0;
  EditorContentSize(w, &contentW, &contentH);
  EditorVisibleSize(w, &visibleW, &visibleH);
  // A zero visible extent has no overflow to compare or to scroll by.
  if (visibleW <= 0 || visibleH <= 0) return 0;
  // The ratios are in thousandths, so a partial overflow still counts. Content 2000 high in a
  // 500-pixel view gives 4000, against 1500 for content 1500 wide in 1000, and the wheel scrolls
  // vertically. A tie goes to vertical as well.
  const int64_t vertical = static_cast<int64_t>(contentH) * 1000 / visibleH;
  const int64_t horizontal = static_cast<int64_t>(contentW) * 1000 / visibleW;
  const int axis = vertical >= horizontal ? 1 : 0;
  SwitchCatchOff(w, axis);
  ScrollEditorBy(w, axis, WheelScrollPixels(delta, lines, axis ? visibleH : visibleW));
  return 0;
}

int32_t EditorZoom(int32_t steps, int32_t axes, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  if (record) Walk().formRoot = record->form;
  EditorWindowHooksTable().zoomStep(CurEditorWindow(), steps, axes);
  return 0;
}

int32_t EditorDraw(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->window) return 0;
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  // The erase comes before the editor lookup, so a window without an editor still gets a cleared
  // client area.
  EraseBox(0, 0, client.right, client.bottom);
  EditorWindowPtr editor = FindEditorWindow(record);
  if (!editor) return 0;
  // A paint redraws every part of the frame and its content over the
  // erased client.
  Walk().formRoot = record->form;
  ClipToPort();
  // RedrawParts returns a reference to a shared mask. The earlier value is put back after the
  // paint, so redraws others have asked for are not lost.
  const uint16_t saved = RedrawParts();
  RedrawParts() = kFullFrameRedraw;
  RedrawWindowFrame(editor);
  RedrawParts() = saved;
  return 0;
}

int32_t EditorMouseDown(int32_t, int32_t, int32_t) {
  RunFormClick();
  return 0;
}

bool ScrollRestorePending(const WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return false;
  // A window that was not resized since the last clearing has no mark at all, which counts as not
  // pending.
  const ScrollRestoreMark* mark = record->native.Find<ScrollRestoreMark>();
  return mark && mark->pending;
}

void ClearScrollRestoreMarks() {
  for (WindowRecord* r : LiveWindowRecords()) r->native.Drop<ScrollRestoreMark>();
}

// ---- templates -------------------------------------------------------------------------------------------

void ForgetEditorWindow(EditorWindowPtr window) {
  VideoWindowClosed(window);
  EditorWindowHooksTable().closeScoreWindowData(window);
  // The window's record must still be readable here, so callers run this before they free its
  // block.
  SaveWindowToTemplate(window);
  if (CurrentEditorWindow() == window) SetCurrentEditorWindow(0);
}

void CopyWindowState(EditorWindowPtr templateWindow, EditorWindowPtr window) {
  if (!templateWindow || !window) return;
  EditorWindowRef(templateWindow).CopyWindowStateFrom(EditorWindowRef(window));
}

void SaveWindowToTemplate(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  EditorWindowRef w(window);
  const uint16_t type = w.Type();
  if (!(w.FrameFlags() & kFrameStateKept)) return;
  EditorWindowPtr arrange = WindowTypeTemplate(WT_ARRANGE);
  EditorWindowPtr templateWindow = WindowTypeTemplate(type);
  // Nothing is copied when there is no template, Shift is down, an arrange has a nonzero view
  // word, or a screenset is being restored.
  const bool excluded = !templateWindow || ShiftHeld() || (type == WT_ARRANGE && w.ViewWord() != 0) ||
                        ScreensetRestoring();
  if (!excluded) {
    EditorWindowRef t(templateWindow);
    // A floating list passes on its position alone; its one-line layout would otherwise spoil the
    // template for ordinary event lists.
    const bool floatingList = type == WT_EVENT_LIST && (w.ViewByte(2) & kView1FloatingList);
    if (!floatingList) {
      // CopyWindowState may overwrite the template's size, so it is kept for types that do not
      // remember theirs.
      const int16_t oldW = t.Width(), oldH = t.Height();
      CopyWindowState(templateWindow, window);
      t.SetViewByte(2, static_cast<uint8_t>(t.ViewByte(2) & ~kView1FloatingRequest));
      if (type == WT_TRANSPORT) t.ClearTransportTemplateModes();
      if (!(w.FrameFlags() & kFrameRememberSize) || (type & kWindowTypeIndexMask) == 13) {
        t.SetWidth(oldW);
        t.SetHeight(oldH);
      }
    }
    // The next window opens where this one was: its origin less the
    // cascade offset the next creation adds.
    host::POINT origin = WindowOrigin();
    CountMdiWindows();
    // The closing window is still in the count, hence the 1 taken off. With three windows open, an
    // origin of 100 is stored as 84; the next creation finds two windows, adds 16 and opens at 100
    // again.
    const int offset = 8 * std::max(0, MdiWindowCount() - 1);
    t.SetBoxX(static_cast<int16_t>(origin.x - offset));
    t.SetBoxY(static_cast<int16_t>(origin.y - offset));
  }
  // Runs for excluded windows too, whatever the type being closed, so the arrange template goes
  // back to view word 0.
  if (arrange) EditorWindowRef(arrange).SetViewWord(0);
}

void ResetEditorWindowsForTesting() {
  // Resets the pending requests and the position mode to their defaults; the templates and open
  // windows are not touched.
  E() = EditorState{};
  SetCurrentEditorWindow(0);
}

}  // namespace orvandel
