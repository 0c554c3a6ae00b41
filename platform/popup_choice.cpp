/*
 * Keeps the one pending choice of a popup value list: the handler to call, the context it was
 * registered in and the list window. A handler is registered first, FinishListChoice then delivers
 * the value to it once, and CancelPopupList ends a list without a choice. SavePopupContext and
 * RestorePopupContext let a cancelled handler run in its own context and put the present one back.
 */
#include "platform/popup_choice.h"

#include "forms/popup_lists.h"
#include "host/user/activation.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/window_records.h"
#include "song/open_songs.h"

namespace orvandel {

namespace {

struct ChoiceState {
  ListChoiceHandler handler = nullptr;
  // Set by SetListChoiceHandlerAt; CancelPopupList reports a cancel only to such a handler.
  bool withPosition = false;
  void* object = nullptr;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int width = 0;
  int height = 0;
  host::HWND list = 0;
  uint32_t openTime = 0;
  bool open = false;
  PopupContext opened;  // the context when the handler was registered
};

ChoiceState& Choice() {
  static ChoiceState state;
  return state;
}

}  // namespace

void SetListChoiceHandler(ListChoiceHandler handler) {
  ChoiceState& c = Choice();
  c.handler = handler;
  c.withPosition = false;
  c.object = nullptr;
  c.value1 = c.value2 = 0;
  SavePopupContext(&c.opened);
}

void SetListChoiceHandlerAt(ListChoiceHandler handler, void* object, int32_t value1, int32_t value2) {
  ChoiceState& c = Choice();
  c.handler = handler;
  c.withPosition = true;
  c.object = object;
  c.value1 = value1;
  c.value2 = value2;
  SavePopupContext(&c.opened);
}

int FinishListChoice(int32_t value, int32_t code) {
  ChoiceState& c = Choice();
  c.width = c.height = 0;
  ListChoiceHandler handler = c.handler;
  if (!handler) return 0;
  // Cleared before the call, so that a new choice registered by the handler is not wiped on return
  // and this one cannot be delivered twice.
  c.handler = nullptr;
  c.withPosition = false;
  handler(value, code, c.object, c.value1, c.value2);
  return 1;
}

bool ListChoicePending() { return Choice().handler != nullptr; }

void SavePopupContext(PopupContext* out) {
  if (!out) return;
  const DrawingPort& port = Port();
  out->window = CurrentWindowRecord();
  out->walk = SaveWalkState();
  out->reverse = port.reverse;
  out->formData = FormData();
  out->fontSizeIndex = port.fontSizeIndex;
  out->fontStyle = port.fontStyle;
  out->charWidth = port.charWidth;
  out->lineHeight = port.lineHeight;
  out->pressed = port.pressed;
  out->song = CurrentSong();
}

// False only when the saved song is no longer open; the walk and port values are restored even
// then.
bool RestorePopupContext(const PopupContext& context) {
  // A window closed since the save is not made current again.
  if (!context.window || IsLiveWindowRecord(context.window)) SetCurrentWindowRecord(context.window);
  RestoreWalkState(context.walk);
  DrawingPort& port = Port();
  port.reverse = context.reverse;
  FormData() = context.formData;
  port.fontSizeIndex = context.fontSizeIndex;
  port.fontStyle = context.fontStyle;
  port.charWidth = context.charWidth;
  port.lineHeight = context.lineHeight;
  port.pressed = context.pressed;
  // The song may have been closed while the list was open: only a song the
  // open-songs list still holds is made current again.
  if (context.song && IsOpenSong(context.song)) {
    SetCurrentSong(context.song);
    return true;
  }
  return context.song == 0;
}

void RequestPopupListSize(int width, int height) {
  Choice().width = width;
  Choice().height = height;
}
int RequestedPopupListWidth() { return Choice().width; }
int RequestedPopupListHeight() { return Choice().height; }

void SetPopupListWindow(host::HWND window, uint32_t openTime) {
  ChoiceState& c = Choice();
  c.list = window;
  c.openTime = openTime;
  // Window 0 marks the list closed but destroys nothing; ClosePopupListWindow does that.
  c.open = window != 0;
}
host::HWND PopupListWindow() { return Choice().list; }
bool PopupListOpen() { return Choice().open; }
uint32_t PopupListOpenTime() { return Choice().openTime; }

void CancelPopupList() {
  ChoiceState& c = Choice();
  if (c.handler && c.withPosition && c.list) {
    PopupContext present;
    SavePopupContext(&present);
    // Copied because a handler that registers a new choice overwrites c.opened.
    const PopupContext opened = c.opened;
    RestorePopupContext(opened);
    // A cancel reaches the handler as value 0 with code 1.
    FinishListChoice(0, 1);
    RestorePopupContext(present);
  }
  ClosePopupListWindow();
}

// Also works with no list open: capture and highlight mark are cleared all the same. A pending
// handler stays registered.
void ClosePopupListWindow() {
  ChoiceState& c = Choice();
  host::ReleaseCapture();
  if (c.list) host::DestroyWindow(c.list);
  c.list = 0;
  c.openTime = 0;
  c.open = false;
  ClearValueListHighlightMark();
}

void ResetPopupChoiceForTesting() { Choice() = ChoiceState{}; }

}  // namespace orvandel
