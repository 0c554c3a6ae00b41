/*
 * Runs the track mixer's value fields through the form engine by way of one static copy of the
 * pressed field. A press fills that copy, makes the matching item current over the field's box and
 * lets the form engine handle the click; its messages come back to one routine, which changes the
 * copy and, on the changed message, stores the value in the instrument or the song's controller
 * row and repaints. A later key press enters the same field again, so the copy outlives the press
 * until another press or a forget replaces it.
 */
#include "engine/windows/track_mixer_value_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/patch_names.h"
#include "engine/windows/mixer_controller_names.h"
#include "forms/field_click_handling.h"
#include "forms/field_keys.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/song_pointers.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/change_notices.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// Switch is the last kind, so its number, 9, counts the kinds that have an item. Items 0 to 8
// belong to those kinds and item 9 to the controller rows; a kind added after Switch would index
// past this scheme.
constexpr int kTrackFieldKinds = static_cast<int>(TrackFieldKind::Switch);
constexpr int kTrackStripFont = 2;
constexpr int kTrackEntryHeight = 16;

// The field a press made current: its window, strip and box, the row of a
// label, and the copy of its value the form engine changes.
struct PressedTrackField {
  WindowRecord* record = nullptr;
  uint32_t window = 0;  // the view's window id in the notices it posts
  bool label = false;
  TrackStrip strip;
  TrackStripField field;
  TrackMixerLabel row;
  // The form engine gets a pointer to this member, which stays good because the struct holding it
  // is static.
  int32_t value = 0;
};
PressedTrackField pressedTrack;
bool trackKeyFieldSet = false;

// Controller rows run from 0 to 162, all other fields from 0 to 127.
int32_t TrackMaximumOf(const PressedTrackField& p) { return p.label ? kTrackRowControllers - 1 : 127; }

// The value the field stands at now, read from the instrument or the song.
int32_t StoredTrackValue(const PressedTrackField& p) {
  if (p.label) {
    SongPtr song = CurrentSong();
    // The clamp keeps the index within the seven rows, even for the default row of -1; without a
    // song the value reads as 0.
    return IsSong(song) ? SongHeaderRef(song).MixerController(static_cast<uint32_t>(std::clamp(p.row.row, 0, kTrackMixerRows - 1))) : 0;
  }
  return TrackFieldValue(p.strip.object, p.field);
}

bool TrackFieldDragged(const PressedTrackField& p) { return !p.label; }
bool TrackFieldOffersList(const PressedTrackField& p) {
  if (p.label) return true;
  switch (p.field.kind) {
    case TrackFieldKind::Program:
    case TrackFieldKind::BankLsb:
    case TrackFieldKind::BankMsb:
      return true;
    default:
      return false;
  }
}
// The text fields that a press first steps by one.
bool TrackFieldStepsByHalf(const PressedTrackField& p) {
  if (p.label) return false;
  switch (p.field.kind) {
    case TrackFieldKind::EqGain:
    case TrackFieldKind::EqFrequency:
    case TrackFieldKind::SamplePan:
    case TrackFieldKind::SampleVolume:
      return true;
    default:
      return false;
  }
}

std::string TrackEntryText(const PressedTrackField& p, int32_t value) {
  if (p.label) return MixerControllerName(value);
  if (p.field.kind == TrackFieldKind::Program) {
    const ProgramName name = GetProgramNameOf(p.strip.object, value);
    // The name is taken at its fixed length, then its leading blanks go. For a name of blanks
    // alone the search answers npos and the erase empties the text, leaving just the number and a
    // space.
    std::string text(name.text, kPatchNameLength);
    text.erase(0, text.find_first_not_of(' '));
    return std::to_string(value) + " " + text;
  }
  // Gain is shown as an offset from the middle: 64 reads "+0", 70 reads "+6" and 0 reads "-64".
  if (p.field.kind == TrackFieldKind::EqGain) {
    char t[16];
    std::snprintf(t, sizeof t, "%+d", static_cast<int>(value) - 64);
    return t;
  }
  return std::to_string(value);
}

// With characters 8 wide a program or controller list asks for 18 * 8 + 8 = 152 and a bank list
// for 40, but never less than the field's own width plus 4.
int TrackListWidth(const PressedTrackField& p) {
  const int cell = std::max<int>(Port().charWidth, 6);
  const int chars = p.label || p.field.kind == TrackFieldKind::Program ? 18 : 4;
  return std::max(chars * cell + 8, Walk().w + 4);
}

// The strip's window repaints it at once (or the label column, or all of
// the window after a row changed to or from an equaliser band).
void RepaintPressedTrack(const PressedTrackField& p, TrackRowRedraw rowRedraw = TrackRowRedraw::None) {
  // The record was stored at the press and may have been closed since, so it is checked before it
  // is used.
  if (!IsLiveWindowRecord(p.record) || !p.record->window) return;
  host::RECT r{};
  if (p.label) {
    if (rowRedraw == TrackRowRedraw::None) return;
    const TrackMixerView* view = TrackMixerViewOf(p.record);
    if (!view) return;
    if (rowRedraw == TrackRowRedraw::Window) {
      host::InvalidateRect(p.record->window, nullptr, host::FALSE);
      return;
    }
    r = host::RECT{view->x, view->y, view->x + kLabelColumnWidth, view->y + view->height};
    host::InvalidateRect(p.record->window, &r, host::FALSE);
    return;
  } else {
    const TrackMixerView* view = TrackMixerViewOf(p.record);
    if (!view) return;
    r = host::RECT{p.strip.x, view->y, p.strip.x + p.strip.width, view->y + view->height};
  }
  host::InvalidateRect(p.record->window, &r, host::FALSE);
  // Only a strip is painted immediately, so it keeps up with a drag; the label paths above return
  // after invalidating and leave the painting to the next paint message.
  host::UpdateWindow(p.record->window);
}

// The copy's new value reaches the instrument (stored, sent, the other
// windows told) or the song's controller row.
void ApplyTrackValue(PressedTrackField& p, int32_t value) {
  if (p.label) {
    RepaintPressedTrack(p, SetTrackMixerRowController(p.row.row, value));
  } else {
    SetTrackMixerValue(p.strip.object, p.field.fieldWord, value);
    PostNoticeToWindow(CN_OBJECT_NAME, p.window, p.strip.object);
    RepaintPressedTrack(p);
  }
  // The copy is read back from where the value is stored, so it shows what was really kept, for
  // instance when the row refused the number.
  p.value = StoredTrackValue(p);
}

int32_t TrackFieldProc(int message, int32_t value1, int32_t value2, SpecItem*, DataPtr data) {
  // The items stand for the pressed field alone (their data is its copy).
  PressedTrackField& p = pressedTrack;
  switch (message) {
    case kMsgDraw:
      // In the window the change repaints the strip with its own drawing; a
      // popup list's entry shows its text.
      if (DrawingPopupEntry())
        DrawTextFitted(value1 + 2, value2, TrackEntryText(p, p.value).c_str(), std::max(Walk().w - 4, 1), -2);
      return 0;
    case kMsgGetValue: return p.value;
    case kMsgPutValue:
      // Only the copy changes here, held to the field's range (130 becomes 127 in a knob); nothing
      // is stored or sent until the changed message.
      p.value = std::clamp(value1, 0, TrackMaximumOf(p));
      return 0;
    case kMsgChange: return SetFieldValueDirect(static_cast<uint16_t>(value1), value2);
    case kMsgMinimum: return 0;
    case kMsgMaximum: return TrackMaximumOf(p);
    // The value to store comes with the message, in value1, and is not taken from the copy.
    case kMsgChanged:
      ApplyTrackValue(p, value1);
      return 0;
    case kMsgStartsDrag: return TrackFieldDragged(p) ? 1 : 0;
    case kMsgOffersPopup: return TrackFieldOffersList(p) ? 1 : 0;
    case kMsgPopupWidth: return TrackListWidth(p);
    case kMsgPopupOpening: {
      const WalkContext& w = Walk();
      // The list routine and the entry limit are reset and the size requested before the list
      // opens, so settings made for another list don't carry over.
      SetListRoutine(nullptr);
      ListEntryLimit() = 0;
      RequestPopupListSize(TrackListWidth(p), kTrackEntryHeight);
      PopupListForObject(w.currentItem, w.x, w.y, data);
      return 1;
    }
    case kMsgClick: {
      const uint16_t buttons = Input().buttons & (kButtonLeft | kButtonRight);
      if (p.label && buttons == kButtonRight) {
        // Stepping wraps round: after controller 162 comes 0. Answering 1 ends the click here,
        // while the 0 below leaves it to the form engine.
        SetFieldValue(kSetAbsolute, p.value >= TrackMaximumOf(p) ? 0 : p.value + 1);
        return 1;
      }
      // A text field steps by one first, then follows the mouse.
      if (TrackFieldStepsByHalf(p) && buttons == kButtonLeft && Input().clickCount < 2)
        SetFieldValue(kSetAbsolute, p.value + (Input().mouseX < Walk().x + Walk().w / 2 ? -1 : 1));
      return 0;
    }
    default: return 0;
  }
}

std::array<MessageItem, kTrackFieldKinds + 1>& TrackFieldItems() {
  // The items are built once and keep their addresses, as callers hold pointers into them. All
  // share one routine, which tells the fields apart by the pressed copy and not by the item.
  static std::array<MessageItem, kTrackFieldKinds + 1> items = [] {
    std::array<MessageItem, kTrackFieldKinds + 1> made{};
    for (MessageItem& m : made) m.routine = &TrackFieldProc;
    return made;
  }();
  return items;
}

// Makes the pressed field's item current over its box (the walk state
// saved before, restored by the caller).
void EnterPressedTrackField(SpecItem* item, int x, int y, int w, int h) {
  // No form is walked: nothing of an earlier walk stays in the context.
  ClearWalkForLoneField(IsLiveWindowRecord(pressedTrack.record) ? FindEditorWindow(pressedTrack.record) : 0);
  // The value must be fresh before the context is entered, since the form engine works from the
  // copy.
  pressedTrack.value = StoredTrackValue(pressedTrack);
  EnterFieldContext(item, reinterpret_cast<DataPtr>(&pressedTrack.value), x, y, w, h, nullptr);
  Walk().fontIndex = kTrackStripFont;
  SetFontSize(kTrackStripFont);
  PrepareCurrentField(item);
}

SpecItem* ItemOfPressedTrack() {
  return pressedTrack.label ? TrackRowControllerItem() : TrackFieldItem(pressedTrack.field.kind);
}

void HandleTrackPress() {
  SpecItem* item = ItemOfPressedTrack();
  const SavedWalkState saved = SaveWalkState();
  if (pressedTrack.label)
    EnterPressedTrackField(item, pressedTrack.row.x, pressedTrack.row.y, pressedTrack.row.w, pressedTrack.row.h);
  else
    EnterPressedTrackField(item, pressedTrack.field.x, pressedTrack.field.y, pressedTrack.field.w, pressedTrack.field.h);
  // Set before the click is handled, so the field already counts as the key field while the form
  // engine deals with the press.
  trackKeyFieldSet = true;
  HandleFieldClick();
  RestoreWalkState(saved);
}

}  // namespace

SpecItem* TrackFieldItem(TrackFieldKind kind) {
  if (kind == TrackFieldKind::Switch) return nullptr;
  return TrackFieldItems()[static_cast<size_t>(kind)].spec();
}

SpecItem* TrackRowControllerItem() { return TrackFieldItems()[kTrackFieldKinds].spec(); }

bool PressTrackStripField(WindowRecord* record, const TrackMixerView& view, const TrackMixerHit& hit) {
  // Refused before the copy is touched, so a press on the switch leaves the earlier key field in
  // place.
  if (hit.field.kind == TrackFieldKind::Switch) return false;
  pressedTrack = PressedTrackField{};
  pressedTrack.record = record;
  pressedTrack.window = view.window;
  pressedTrack.strip = hit.strip;
  pressedTrack.field = hit.field;
  HandleTrackPress();
  return true;
}

bool PressTrackRowLabel(WindowRecord* record, const TrackMixerLabel& label) {
  // Rows 0 and 1, volume and pan, keep their controllers, so only rows 2 to 6 open a list.
  if (label.row < 2 || label.row >= kTrackMixerRows) return false;
  pressedTrack = PressedTrackField{};
  pressedTrack.record = record;
  pressedTrack.label = true;
  pressedTrack.row = label;
  HandleTrackPress();
  return true;
}

int TrackMixerValueFieldKey(WindowRecord* record) {
  // Keys go only to the window whose field was pressed last; for another window, or before a first
  // press, the key counts as unused.
  if (TextEditOpen() || !trackKeyFieldSet || record != pressedTrack.record) return -2;
  if (record && !IsLiveWindowRecord(record)) return -2;
  const SavedWalkState saved = SaveWalkState();
  if (pressedTrack.label)
    EnterPressedTrackField(ItemOfPressedTrack(), pressedTrack.row.x, pressedTrack.row.y, pressedTrack.row.w, pressedTrack.row.h);
  else
    EnterPressedTrackField(ItemOfPressedTrack(), pressedTrack.field.x, pressedTrack.field.y, pressedTrack.field.w, pressedTrack.field.h);
  const int answer = FieldKeyDown();
  RestoreWalkState(saved);
  return answer;
}

void ForgetTrackMixerKeyField() {
  trackKeyFieldSet = false;
  // Clearing the copy also drops the record pointer, so no later call compares against a window
  // that has gone.
  pressedTrack = PressedTrackField{};
}

}  // namespace orvandel
