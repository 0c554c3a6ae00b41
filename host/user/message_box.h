// MessageBoxA: a modal dialog of the host with a text, an optional icon
// and one of the standard button sets, laid out from the size of its text
// in the dialog font ("MS Sans Serif", 8 points).
//
// Keys: Enter presses the default button (MB_DEFBUTTONn, the first by
// default); Escape and the close box answer IDCANCEL when the box has a
// Cancel button, IDOK for an MB_OK box, and do nothing otherwise.
// The Help button (MB_HELP) sends WM_HELP to the owner and leaves the box
// open.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/input.h"  // MB_OK and the MB_ICON values

namespace host {

inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;

inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_NOFOCUS = 0x00008000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_RIGHT = 0x00080000;

// Control ids of the box besides the buttons (whose ids are their answers).
inline constexpr int kMessageBoxTextId = 0xFFFF;
inline constexpr int kMessageBoxIconId = 0x0014;

// Shows the box modally (owner disabled meanwhile) and answers the id of
// the button pressed (IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES,
// IDNO); 0 when the box could not be shown or its loop ended by WM_QUIT.
// A null caption shows "Error".
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
inline int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

// The buttons of a type: their ids in order, with their labels.
struct MessageBoxButton {
  int id = 0;
  std::string label;
};
std::vector<MessageBoxButton> MessageBoxButtons(UINT type);

}  // namespace host
