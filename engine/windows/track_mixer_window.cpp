#include "engine/windows/track_mixer_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/mixer_tables.h"
#include "engine/windows/track_flag.h"
#include "engine/windows/track_mixer_master.h"
#include "engine/windows/track_mixer_value_items.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint8_t kTrackMixerLastSize = 3;
constexpr uint16_t kViewNoSelectWhileRecording = 0x0200;

// What a track-mixer window keeps, a part of its native state (made when
// the window is given the mixer's routines).
struct MixerWindow {
  TrackMixerView view;
  TrackMixerMasterState master;  // what its master section shows
};

MixerWindow* Find(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return nullptr;
  return record->native.Find<MixerWindow>();
}

// Repaints one strip of the current window at once.
void RepaintStrip(const TrackMixerView& view, const TrackStrip& strip) {
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->window) return;
  host::RECT r{strip.x, view.y, strip.x + strip.width, view.y + view.height};
  host::InvalidateRect(record->window, &r, host::FALSE);
  host::UpdateWindow(record->window);
}

// Repaints the master section of the current window at once.
void RepaintMaster() {
  WindowRecord* record = CurrentWindowRecord();
  TrackMixerView* view = TrackMixerViewOf(record);
  if (!view || !record->window) return;
  std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(*view);
  if (!place) return;
  const MixerBox area = TrackMixerMasterArea(*place);
  host::RECT r{area.x, area.y, area.x + area.w, area.y + area.h};
  host::InvalidateRect(record->window, &r, host::FALSE);
  host::UpdateWindow(record->window);
}

// A strip's value changed in this window: the other track-mixer windows
// redraw their strips when their update pass sees the notice.
void PostStripChange(const TrackMixerView& view, const TrackStrip& strip) {
  PostNoticeToWindow(CN_OBJECT_NAME, view.window, strip.object);
}

// A press on the window's content (TrackMixerPress).
bool TrackMixerPressAt(TrackMixerView& view, int x, int y, uint8_t modifiers, int clickCount, bool windowAllowsWhileRecording) {
  for (const TrackMixerLabel& l : TrackMixerLabelColumn(view)) {
    if (l.row < 0 || !l.Contains(x, y)) continue;
    // A row's controller list opens over its label.
    return PressTrackRowLabel(CurrentWindowRecord(), l);
  }
  // The master section in the label column.
  if (TrackMixerMasterPress(view, x, y, (modifiers & kModRightButton) != 0, RepaintMaster)) return true;
  std::optional<TrackStrip> strip = TrackStripAt(view, x, y);
  if (!strip) return false;
  if (clickCount >= 2) {
    TrackStripDoubleClick(view, *strip);
    return true;
  }
  std::optional<TrackMixerHit> hit = TrackMixerHitAt(view, x, y);
  const uint32_t word = hit ? hit->field.fieldWord : 0;
  TrackStripClick(view, strip->track, strip->object, word, modifiers, windowAllowsWhileRecording);
  if (!hit) return true;
  if (hit->field.kind == TrackFieldKind::Switch) {
    // The track's switch: this track's flag, or with the right button every
    // track's (of the folder; with Ctrl of every folder, by instrument).
    ToggleTrackFlag(modifiers, view.folder, strip->track, view.window);
    WindowRecord* record = CurrentWindowRecord();
    if ((modifiers & kModRightButton) && record && record->window)
      host::InvalidateRect(record->window, nullptr, host::FALSE);
    else
      RepaintStrip(view, hit->strip);
    return true;
  }
  constexpr uint8_t kModifierMask = 0x3C;
  if ((modifiers & kModifierMask) == kModCtrl) {
    // A controller's default was set by the click.
    if ((word & 0xF0) == 0xB0) PostStripChange(view, hit->strip);
    RepaintStrip(view, hit->strip);
    return true;
  }
  // A value field takes the press through the form engine.
  PressTrackStripField(CurrentWindowRecord(), view, *hit);
  return true;
}

// The strips draw their texts through the form walker's clip, which
// otherwise still holds whatever the last form drawn (of any window) left
// there: while a routine of the window runs (SavedWalkClip, from the port)
// the clip is the window's port, and the walker's clip is put back
// afterwards.
int32_t DrawSlot(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  TrackMixerView* view = TrackMixerViewOf(record);
  SavedWalkClip clip(SavedWalkClip::Start::Port);
  if (!view) return 0;
  if (EditorWindowPtr editor = FindEditorWindow(record)) {
    // Each full draw re-applies the fixed view and keeps the two size
    // indexes inside the mixer's four steps.
    EditorWindowRef e(editor);
    e.SetViewFlags(kTrackMixerViewFlags);
    e.SetZoomH(std::min<uint8_t>(e.ZoomH(), kTrackMixerLastSize));
    e.SetZoomV(std::min<uint8_t>(e.ZoomV(), kTrackMixerLastSize));
  }
  EraseBox(view->x, view->y, view->visibleWidth + kLabelColumnWidth, view->height);
  TrackMixerContent(*view);
  if (MixerWindow* w = Find(record)) w->master = CurrentTrackMixerMasterState();
  // The content's width for the scroll bar.
  std::vector<TrackStrip> strips = TrackStrips(*view);
  int width = kLabelColumnWidth;
  for (const TrackStrip& s : strips) width += s.width;
  if (EditorWindowPtr editor = FindEditorWindow(record)) EditorWindowRef(editor).SetCachedWidth(static_cast<uint32_t>(width));
  return 0;
}

int32_t MouseSlot(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  TrackMixerView* view = TrackMixerViewOf(record);
  SavedWalkClip clip(SavedWalkClip::Start::Port);
  if (!view) return 0;
  const InputState& in = Input();
  const int32_t folder = view->folder;
  TrackMixerPress(*view, in.mouseX, in.mouseY, static_cast<uint8_t>(in.modifiers), std::max<int>(1, in.clickCount),
                  !(view->viewFlags & kViewNoSelectWhileRecording));
  if (view->folder != folder) {
    // A double click showed another folder.
    if (EditorWindowPtr editor = FindEditorWindow(record)) {
      EditorWindowRef(editor).SetSequence(static_cast<int16_t>(view->folder));
      EditorWindowRef(editor).SetScrollX(0);
    }
    if (record->window) host::InvalidateRect(record->window, nullptr, host::FALSE);
  }
  return 0;
}

// Keys go to the value field pressed last ('+' and '-' step it); 1: the
// key was not used.
int32_t KeySlot(int32_t, int32_t, int32_t) {
  return TrackMixerValueFieldKey(CurrentWindowRecord()) == -2 ? 1 : 0;
}

int32_t UpdateSlot(int32_t, int32_t, int32_t) {
  WindowRecord* record = CurrentWindowRecord();
  TrackMixerView* view = TrackMixerViewOf(record);
  SavedWalkClip clip(SavedWalkClip::Start::Port);
  if (!view || !record->window) return 0;
  const int32_t folder = view->folder;
  if (Input().eventKind == kEventBlink) UpdateTrackMixerFlags();
  const EditorWindowPtr editor = FindEditorWindow(record);
  const bool linked = editor && (EditorWindowRef(editor).ViewByte(4) & 0x06) != 0;
  TrackMixerUpdate u = TrackMixerNotices(*view, editor, DispatchBuffer(), linked);
  if (view->folder != folder && editor) EditorWindowRef(editor).SetSequence(static_cast<int16_t>(view->folder));
  if (u.redrawStrips || u.scrolledToRecordTrack) {
    if (u.scrolledToRecordTrack && editor) EditorWindowRef(editor).SetScrollX(view->scrollX);
    host::InvalidateRect(record->window, nullptr, host::FALSE);
  } else {
    for (int32_t track : u.tracks) {
      for (const TrackStrip& s : TrackStrips(*view)) {
        if (s.track == track) RepaintStrip(*view, s);
      }
    }
  }
  if (TakeTrackMixerRedrawMark()) host::InvalidateRect(record->window, nullptr, host::FALSE);
  // The master section follows changes made elsewhere (the port mixer, a
  // popup list's choice).
  MixerWindow* w = Find(record);
  if (w && w->master != CurrentTrackMixerMasterState()) {
    if (std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(*view)) {
      const MixerBox area = TrackMixerMasterArea(*place);
      host::RECT r{area.x, area.y, area.x + area.w, area.y + area.h};
      host::InvalidateRect(record->window, &r, host::FALSE);
    }
  }
  return 0;
}

}  // namespace

std::optional<TrackStrip> TrackStripAt(const TrackMixerView& view, int x, int y) {
  if (y < view.y || y >= view.y + view.height) return std::nullopt;
  // The label column lies over strips scrolled under it.
  if (!(view.filter & kFilterNoLabels) && x < view.x + kLabelColumnWidth) return std::nullopt;
  for (const TrackStrip& s : TrackStrips(view)) {
    if (x >= s.x && x < s.x + s.width) return s;
  }
  return std::nullopt;
}

std::optional<TrackMixerHit> TrackMixerHitAt(const TrackMixerView& view, int x, int y) {
  std::optional<TrackStrip> strip = TrackStripAt(view, x, y);
  if (!strip) return std::nullopt;
  for (const TrackStripField& f : TrackStripFields(view, *strip)) {
    if (f.Contains(x, y)) return TrackMixerHit{*strip, f};
  }
  std::optional<TrackStripField> button = TrackSwitchField(view, *strip);
  if (button && button->Contains(x, y)) return TrackMixerHit{*strip, *button};
  return std::nullopt;
}

bool TrackMixerPress(TrackMixerView& view, int x, int y, uint8_t modifiers, int clickCount,
                     bool windowAllowsWhileRecording) {
  // The press as the form engine reads it: the mouse where it pressed, the
  // button that pressed.
  InputState& in = Input();
  const uint16_t buttons = in.buttons;
  in.mouseX = static_cast<int16_t>(x);
  in.mouseY = static_cast<int16_t>(y);
  const uint16_t button = (modifiers & kModRightButton) ? kButtonRight : kButtonLeft;
  if (!(in.buttons & button)) in.buttons = button;
  const bool hit = TrackMixerPressAt(view, x, y, modifiers, clickCount, windowAllowsWhileRecording);
  in.buttons = buttons;
  return hit;
}

void InstallTrackMixerWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record) || Find(record)) return;
  record->native.Part<MixerWindow>();
  record->slots[kSlotDraw] = DrawSlot;
  record->slots[kSlotMouseDown] = MouseSlot;
  record->slots[kSlotUpdate] = UpdateSlot;
  record->slots[kSlotKey] = KeySlot;
  // The view goes with the record.
  record->slots[kSlotDispose] = EditorDispose;
  TrackMixerViewOf(record);
  EnsureMixerAreas(Find(record)->view.folder);
}

TrackMixerView* TrackMixerViewOf(WindowRecord* record) {
  MixerWindow* w = Find(record);
  if (!w || !IsLiveWindowRecord(record)) return nullptr;
  TrackMixerView& view = w->view;
  const EditorWindowPtr editor = FindEditorWindow(record);
  view.folder = TrackMixerFolder(editor);
  view.window = editor;
  view.scrollX = editor ? std::max<int32_t>(0, EditorWindowRef(editor).ScrollX()) : 0;
  if (record->window) {
    host::RECT client{};
    host::GetClientRect(record->window, &client);
    view.visibleWidth = std::max(0, static_cast<int>(client.right) - kLabelColumnWidth);
    view.height = std::max(100, static_cast<int>(client.bottom));
  }
  return &view;
}

int32_t TrackMixerFolder(EditorWindowPtr editor) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  const int32_t sequence = editor ? EditorWindowRef(editor).Sequence() : -1;
  return sequence > 0 && IsFolder(sequence) ? sequence : SongHeaderRef(song).RootFolder();
}

void ResetTrackMixerWindowsForTesting() {
  for (WindowRecord* r : LiveWindowRecords()) r->native.Drop<MixerWindow>();
}

}  // namespace orvandel
