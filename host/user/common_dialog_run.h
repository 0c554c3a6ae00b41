// What the host's common dialogs share: a builder for their templates (in
// dialog units of "MS Sans Serif" 8), the modal run that keeps the list of
// open common dialogs (in the object table), and small helpers for their
// controls.
//
// User-interface thread only: engine threads never call anything here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/common_dialogs.h"
#include "host/user/dialog_template.h"

namespace host::cdlg {

class TemplateBuilder {
 public:
  TemplateBuilder(const std::string& title, int cx, int cy);
  void Static(int id, const std::string& text, int x, int y, int cx, int cy);
  void Edit(int id, const std::string& text, int x, int y, int cx, int cy);
  void Button(int id, const std::string& text, int x, int y, int cx, int cy, bool isDefault = false);
  void Check(int id, const std::string& text, int x, int y, int cx, int cy);
  void Radio(int id, const std::string& text, int x, int y, int cx, int cy, bool firstOfGroup);
  void List(int id, int x, int y, int cx, int cy);
  void Combo(int id, int x, int y, int cx, int cy);
  // Hides the item added last.
  void HideLast();
  std::vector<uint8_t> Bytes() const { return WriteDialogTemplate(t_); }

 private:
  void Add(int id, WORD atom, const std::string& text, DWORD style, int x, int y, int cx, int cy);
  DialogTemplate t_;
};

// One running common dialog; the kinds derive from it.
class Run {
 public:
  virtual ~Run() = default;
  // Messages of the dialog; WM_INITDIALOG arrives with the window known.
  virtual LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) = 0;

  CommonDialogKind kind = CommonDialogKind::kOpen;
  HWND hwnd = 0;
  std::string title;
  std::string filter;
  std::string folder;
};

// Logs the dialog, runs it modally over `owner` and answers the result of
// EndDialog (0 when the dialog could not be made: CDERR_DIALOGFAILURE is
// set then).
LRESULT RunModal(Run& run, HWND owner, const std::vector<uint8_t>& templ);

std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
// A whole number in a field; false when the field holds none.
bool ItemNumber(HWND dialog, int id, long* out);

}  // namespace host::cdlg
