// The choice of a popup list: the handler the opener registers, the
// context of the moment it opened, and the closing of the list window.
//
// A popup list runs outside the drawing context of the window that opened
// it, so the opener registers a choice handler and the context is saved;
// when the user picks a value, or a click elsewhere cancels the list, the
// handler runs inside the saved context.  One choice is pending at a time.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/walk_context.h"
#include "host/types.h"
#include "platform/song_pointers.h"

namespace orvandel {

struct WindowRecord;

// (value, code, object, value 1, value 2): code 0 a value was picked, 1 the
// list was cancelled.
using ListChoiceHandler = void (*)(int32_t value, int32_t code, void* object, int32_t value1, int32_t value2);

// Everything a handler needs of the moment the list opened.
struct PopupContext {
  WindowRecord* window = nullptr;
  SavedWalkState walk;  // the walk context with its routines and the port's font and text mode
  uint16_t reverse = 0;  // the inverse-drawing flag
  DataPtr formData = nullptr;
  int16_t fontSizeIndex = -1;
  uint16_t fontStyle = 0;
  int16_t charWidth = 0;
  int16_t lineHeight = 0;
  uint8_t pressed = 0;  // the drawing flag byte
  SongPtr song = 0;
};

void SetListChoiceHandler(ListChoiceHandler handler);
void SetListChoiceHandlerAt(ListChoiceHandler handler, void* object, int32_t value1, int32_t value2);
// 1 when a handler was pending (it is cleared, then called), else 0.
int FinishListChoice(int32_t value, int32_t code);
bool ListChoicePending();

void SavePopupContext(PopupContext* out);
// Puts every field back; answers whether the saved song is still open
// (when it is not, the current song of the moment stays current).
bool RestorePopupContext(const PopupContext& context);

// The size the next popup list asks for (0: its own); reset by every choice.
void RequestPopupListSize(int width, int height);
int RequestedPopupListWidth();
int RequestedPopupListHeight();

// The list window: its handle, open time and open flag.
void SetPopupListWindow(host::HWND window, uint32_t openTime);
host::HWND PopupListWindow();
bool PopupListOpen();
uint32_t PopupListOpenTime();

// A click anywhere else: a handler with position data runs with code 1 in
// the context saved when the list opened; then the list closes.
void CancelPopupList();
// Releases the capture, destroys the list window, clears its time and flag.
void ClosePopupListWindow();

// Tests: no handler, no list.
void ResetPopupChoiceForTesting();

}  // namespace orvandel
