// Shared pieces of the dialog tests: templates in the 32-bit space, a
// recording dialog procedure, a minimal edit field class and a fixture with
// an owner window in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/automation/dialogs.h"
#include "host/automation/script_commands.h"
#include "host/gdi.h"
#include "host/mem/address_space.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "tests/host/window_test_support.h"

namespace host::testing_support {

// Template bytes copied into a block of the 32-bit space.
class SpaceBytes {
 public:
  explicit SpaceBytes(const std::vector<uint8_t>& bytes)
      : addr_(SpaceAlloc(static_cast<uint32_t>(bytes.size()), true)) {
    if (addr_) std::memcpy(HostPtr(addr_), bytes.data(), bytes.size());
  }
  ~SpaceBytes() {
    if (addr_) SpaceFree(addr_);
  }
  SpaceBytes(const SpaceBytes&) = delete;
  SpaceBytes& operator=(const SpaceBytes&) = delete;
  const void* ptr() const { return HostPtr(addr_); }

 private:
  Addr32 addr_;
};

inline DialogItemTemplate DlgItem(WORD atom, DWORD id, const std::string& text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                  DWORD style) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = id;
  item.windowClass = NameOrOrdinal::Ordinal(atom);
  item.title = NameOrOrdinal::Name(text);
  return item;
}

inline DialogItemTemplate DlgItemOfClass(const std::string& cls, DWORD id, const std::string& text, SHORT x, SHORT y,
                                         SHORT cx, SHORT cy, DWORD style) {
  DialogItemTemplate item = DlgItem(0, id, text, x, y, cx, cy, style);
  item.windowClass = NameOrOrdinal::Name(cls);
  return item;
}

inline DialogTemplate DlgHeader(const std::string& title, SHORT cx, SHORT cy, bool font = true) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | dialog_styles::DS_MODALFRAME | WS_VISIBLE;
  if (font) {
    t.style |= dialog_styles::DS_SETFONT;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
  }
  t.x = 10;
  t.y = 10;
  t.cx = cx;
  t.cy = cy;
  t.title = title;
  return t;
}

// What the recording dialog procedure saw, and an optional answer hook.
struct DialogSeen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
inline std::vector<DialogSeen>& DialogLog() {
  static std::vector<DialogSeen> log;
  return log;
}
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& DialogHook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
  return hook;
}
// Answers TRUE to WM_INITDIALOG, ends the dialog with the id of any
// WM_COMMAND with BN_CLICKED unless the hook answers first.
inline LRESULT RecordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogLog().push_back(DialogSeen{hwnd, msg, wParam, lParam});
  LRESULT r = 0;
  if (DialogHook() && DialogHook()(hwnd, msg, wParam, lParam, &r)) return r;
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(hwnd, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
// The WM_COMMAND ids (low word) the procedure got, in order.
inline std::vector<int> CommandsSeen() {
  std::vector<int> ids;
  for (auto& s : DialogLog()) {
    if (s.msg == WM_COMMAND) ids.push_back(LOWORD(s.wParam));
  }
  return ids;
}

// A minimal single-line edit field: typed characters replace the selection
// (EM_SETSEL 0, -1 selects everything), Backspace and Delete remove it.
inline LRESULT TestEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  static std::vector<std::pair<HWND, bool>> selectedAll;
  auto selected = [&]() -> bool& {
    for (auto& p : selectedAll) {
      if (p.first == hwnd) return p.second;
    }
    selectedAll.emplace_back(hwnd, false);
    return selectedAll.back().second;
  };
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL: selected() = wParam == 0 && lParam == -1; return 0;
    case WM_CHAR: {
      std::string text = selected() ? std::string() : WindowText(hwnd);
      selected() = false;
      if (wParam == 8) {
        if (!text.empty()) text.pop_back();
      } else if (wParam >= 0x20) {
        text += static_cast<char>(wParam);
      }
      SetWindowTextA(hwnd, text.c_str());
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && selected()) {
        selected() = false;
        SetWindowTextA(hwnd, "");
      }
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    DialogLog().clear();
    DialogHook() = nullptr;
    automation::ClearLog();
    RegisterTestClass("DlgOwner");
    RegisterTestClass("TestEdit", 0, 0, &TestEditProc);
    owner = MakeTopLevel("DlgOwner", "Owner", RECT{100, 100, 700, 600});
    automation::RunUntilIdle();
  }
  void TearDown() override {
    DialogHook() = nullptr;
    WindowTest::TearDown();
  }

  // A modeless dialog from a template (bytes placed in the 32-bit space).
  HWND Modeless(const DialogTemplate& t, DLGPROC proc = &RecordingDialogProc, LPARAM param = 0) {
    SpaceBytes bytes(WriteDialogTemplate(t));
    return CreateDialogIndirectParamA(0, bytes.ptr(), owner, proc, param);
  }
  LRESULT Modal(const DialogTemplate& t, DLGPROC proc = &RecordingDialogProc, LPARAM param = 0) {
    SpaceBytes bytes(WriteDialogTemplate(t));
    return DialogBoxIndirectParamA(0, bytes.ptr(), owner, proc, param);
  }
  // A key press as the program's loop would see it: queued, then handed to
  // IsDialogMessage before translation.
  void PressKey(HWND dialog, UINT vk, bool shift = false, bool alt = false) {
    if (shift) automation::KeyDown(VK_SHIFT);
    if (alt) automation::KeyDown(VK_MENU);
    automation::KeyPress(vk);
    if (alt) automation::KeyUp(VK_MENU);
    if (shift) automation::KeyUp(VK_SHIFT);
    PumpThroughDialog(dialog);
  }
  void PumpThroughDialog(HWND dialog) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      if (!IsWindow(dialog) || !IsDialogMessageA(dialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }

  HWND owner = 0;
};

}  // namespace host::testing_support
