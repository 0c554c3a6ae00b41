/*
 * Opens one form for a score window and carries its typed page number to the song position.
 * Opening stores the window and writes the kept number into the bytes the form edits. OK parses
 * those bytes, stores the result in GoToPageNumber and calls GoToPageOK; both buttons end in
 * CloseGoToPageDialog, which forgets the window. The form is built once and serves every opening.
 */
#include "score/window/go_to_page_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "platform/form_dialogs.h"
#include "platform/text.h"
#include "platform/window_types.h"
#include "score/window/page_position_line.h"

namespace orvandel {

namespace {

EditorWindowPtr g_goToPageWindow = 0;

// The bytes the form edits: the page number's text, zero-ended.
struct GoToPageBytes {
  // Five characters hold the largest page, 32000; the sixth byte is for the zero.
  char text[kGoToPageDigits + 1] = "1";
};
GoToPageBytes g_goToPageBytes;

// The typed number: digits only (blanks around allowed), at most 32000;
// anything else is 0, which goes nowhere.
int ParseGoToPage(const char* text) {
  long value = 0;
  bool digits = false;
  const char* p = text;
  while (*p == ' ') ++p;
  while (*p >= '0' && *p <= '9') {
    // Capping at every digit keeps the value from overflowing: 99999 runs through 9, 99, 999 and
    // 9999 and ends as 32000.
    value = std::min<long>(value * 10 + (*p - '0'), kGoToPageMost);
    digits = true;
    ++p;
  }
  while (*p == ' ') ++p;
  // An empty text, or one with something behind the number such as "12a", gives 0; " 12 " gives
  // 12.
  return digits && *p == 0 ? static_cast<int>(value) : 0;
}

PlacementItem PlaceGoToPageItem(int16_t x, int16_t y, int16_t w, int16_t h, SpecItem* child) {
  PlacementItem p;
  p.head.item.flags = kKindPlacement;
  p.head.data = 0;
  p.head.x = x;
  p.head.y = y;
  p.head.w = w;
  p.head.h = h;
  p.child = child;
  return p;
}

int PressGoToPageOK(SpecItem*, int, int, DataPtr) {
  GoToPageDialogOK();
  return 0;
}
int PressGoToPageCancel(SpecItem*, int, int, DataPtr) {
  CloseGoToPageDialog();
  return 0;
}

FrameItem GoToPageButton(const char* text, ItemRoutine click) {
  FrameItem b;
  b.item.flags = kKindFrame;
  b.click = click;
  b.style = 0xFFFF;
  b.text = Text(text);
  return b;
}

// "Page:" and its number field, OK and Cancel.
struct GoToPageForm {
  TextItem label;
  TextFieldItem page;
  FrameItem ok = GoToPageButton("OK", PressGoToPageOK);
  FrameItem cancel = GoToPageButton("Cancel", PressGoToPageCancel);
  PlacementItem pageAt, okAt, cancelAt;
  SpecItem* items[4] = {};
  ListItem root;
  GoToPageForm() {
    label.item.flags = kKindText;
    label.text = Text("Page:");
    label.box = {10, 10, 40, 14};
    page.routine.item.flags = kKindRoutineObject;
    page.routine.draw = &TextFieldRoutine;
    page.maxLength = kGoToPageDigits;
    // The placements keep the addresses of their children inside this same object, so the form
    // must not be copied or moved once built.
    pageAt = PlaceGoToPageItem(55, 8, 60, 16, page.spec());
    okAt = PlaceGoToPageItem(130, 8, 50, 18, ok.spec());
    cancelAt = PlaceGoToPageItem(130, 32, 50, 18, cancel.spec());
    items[0] = label.spec();
    items[1] = pageAt.spec();
    items[2] = okAt.spec();
    items[3] = cancelAt.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 4;
  }
};

// Never destroyed: an open dialog's record may name the form at exit.
GoToPageForm& Form() {
  static auto* form = new GoToPageForm();
  return *form;
}

bool GoToPageIsScoreWindow(EditorWindowPtr window) {
  // The window is looked up before its type is read, because the stored one may have closed
  // meanwhile.
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

}  // namespace

char* GoToPageText() { return g_goToPageBytes.text; }

EditorWindowPtr GoToPageDialogWindow() { return g_goToPageWindow; }

bool OpenGoToPageDialog(EditorWindowPtr window) {
  if (!GoToPageIsScoreWindow(window)) return false;
  g_goToPageWindow = window;
  // After text that was no number the kept page is 0, so the field then opens with 1. The text is
  // written before the form that edits it opens.
  std::snprintf(g_goToPageBytes.text, sizeof g_goToPageBytes.text, "%d", std::clamp(GoToPageNumber(), 1, kGoToPageMost));
  OpenFormDialog(Text(kGoToPageTitle), Form().root.spec(), &g_goToPageBytes, Input().screenX - 60, Input().screenY - 10, 190, 62,
                 kFormFront);
  return true;
}

int GoToPageDialogOK() {
  // Copied first, since CloseGoToPageDialog clears the stored window.
  const EditorWindowPtr window = g_goToPageWindow;
  // Ends the text at its last byte, so that parsing stops inside the buffer whatever the field
  // left there.
  g_goToPageBytes.text[kGoToPageDigits] = 0;
  GoToPageNumber() = ParseGoToPage(g_goToPageBytes.text);
  // The window may have closed while the dialog was open.
  const int moved = GoToPageIsScoreWindow(window) ? GoToPageOK(window) : 0;
  CloseGoToPageDialog();
  return moved;
}

void CloseGoToPageDialog() {
  g_goToPageWindow = 0;
  // The close is posted, not sent, so a button's click routine returns before the dialog window
  // goes. Without an open dialog nothing is posted.
  if (host::HWND dialog = OpenFormWindow(Form().root.spec())) host::PostMessageA(dialog, host::WM_CLOSE, 0, 0);
}

}  // namespace orvandel
