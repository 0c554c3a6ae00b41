// Keyboard and mouse input: the state calls, the fixed US keyboard table,
// and the injection of input (used by the automation and presenters).
//
// Injected input changes the asynchronous state (GetAsyncKeyState,
// GetCursorPos) at once and enters the queue; the window that gets it is
// chosen when the queue reaches it (the capture window, else the window
// under the point and its WM_NCHITTEST answer; keys go to the focus, else
// the active window).  GetKeyState follows the key and button messages as
// they are taken from the queue.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/structs.h"

namespace host {

inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
inline constexpr UINT VK_LWIN = 0x5B;
inline constexpr UINT VK_RWIN = 0x5C;
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_NUMPAD9 = 0x69;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_F12 = 0x7B;
inline constexpr UINT VK_F24 = 0x87;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_LSHIFT = 0xA0;
inline constexpr UINT VK_RSHIFT = 0xA1;
inline constexpr UINT VK_LCONTROL = 0xA2;
inline constexpr UINT VK_RCONTROL = 0xA3;
inline constexpr UINT VK_LMENU = 0xA4;
inline constexpr UINT VK_RMENU = 0xA5;
inline constexpr UINT VK_OEM_1 = 0xBA;
inline constexpr UINT VK_OEM_PLUS = 0xBB;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF;
inline constexpr UINT VK_OEM_3 = 0xC0;
inline constexpr UINT VK_OEM_4 = 0xDB;
inline constexpr UINT VK_OEM_5 = 0xDC;
inline constexpr UINT VK_OEM_6 = 0xDD;
inline constexpr UINT VK_OEM_7 = 0xDE;

inline constexpr UINT MAPVK_VK_TO_VSC = 0;
inline constexpr UINT MAPVK_VSC_TO_VK = 1;
inline constexpr UINT MAPVK_VK_TO_CHAR = 2;
inline constexpr UINT MAPVK_VSC_TO_VK_EX = 3;

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;

SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);
BOOL GetKeyboardState(BYTE* state);  // 256 bytes
BOOL SetKeyboardState(const BYTE* state);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
UINT MapVirtualKeyA(UINT code, UINT mapType);
int GetKeyNameTextA(LONG lParam, char* buffer, int size);
// The character a key gives on the US keyboard with or without Shift (0: none).
char CharacterForKey(UINT vk, bool shift);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);

BOOL MessageBeep(UINT type);
std::vector<UINT> RecordedBeeps();
void ClearRecordedBeeps();

// Injection: buttons 0 left, 1 right, 2 middle.
void InjectMouseMove(POINT screen);
void InjectMouseButton(int button, bool down, POINT screen);
void InjectMouseWheel(int delta, POINT screen);
// The scan code comes from the US table; `extended` marks the keys of the
// extended block (arrows, Insert, Delete... and right Ctrl or Alt).
void InjectKey(UINT vk, bool down, bool extended = false);

// Keyboard menu mode as DefWindowProc enters it (Alt alone, Alt+letter,
// F10, a click on the system-menu box): the menu machinery installs the
// handler; until then the requests are recorded.
struct MenuModeRequest {
  HWND window = 0;  // the top-level window (or MDI child for Alt+'-')
  UINT key = 0;     // the character, 0 for Alt alone or F10
  bool mouse = false;
  POINT point{0, 0};  // mouse: where the button went down (screen)
  LRESULT hitTest = 0;  // mouse: HTMENU or HTSYSMENU
};
using MenuModeHandler = void (*)(const MenuModeRequest&);
void SetMenuModeHandler(MenuModeHandler handler);
std::vector<MenuModeRequest> RecordedMenuModeRequests();
void ClearInputStateForTesting();

}  // namespace host
