// The colour dialog.
#include <cstring>

#include "host/user/activation.h"
#include "host/user/common_dialog_run.h"
#include "host/user/common_dialogs.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "host/user/window_calls.h"

namespace host {
namespace {

constexpr int kColorRedLabel = 0x02D2;
constexpr int kColorGreenLabel = 0x02D3;
constexpr int kColorBlueLabel = 0x02D4;

// One run of the dialog. It edits its own copy of the custom colours, and the caller's structure
// is written only when OK is accepted, so Cancel leaves it as it was.
class ColorRun : public cdlg::Run {
 public:
  explicit ColorRun(CHOOSECOLORA* request) : request_(request) {
    kind = CommonDialogKind::kColor;
    title = "Color";
    if (request->lpCustColors) std::memcpy(custom_, request->lpCustColors, sizeof custom_);
  }

  LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM) override {
    if (msg == WM_INITDIALOG) {
      // Without CC_RGBINIT the fields start at 0, 0, 0 and rgbResult is not read.
      COLORREF c = (request_->Flags & CC_RGBINIT) ? request_->rgbResult : 0;
      SetDlgItemInt(dialog, kColorRedField, GetRValue(c), FALSE);
      SetDlgItemInt(dialog, kColorGreenField, GetGValue(c), FALSE);
      SetDlgItemInt(dialog, kColorBlueField, GetBValue(c), FALSE);
      if (request_->Flags & CC_FULLOPEN) ShowFields(dialog);
      if (request_->Flags & CC_PREVENTFULLOPEN) EnableWindow(GetDlgItem(dialog, kColorMix), FALSE);
      // Enter answers OK: the focus starts in the red field, or on OK.
      SetFocus(GetDlgItem(dialog, (request_->Flags & CC_FULLOPEN) ? kColorRedField : IDOK));
      // FALSE tells the dialog manager to keep the focus set here; TRUE would let it choose the
      // control itself.
      return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
      case IDOK: {
        COLORREF c;
        // A bad value returns without EndDialog, so the dialog stays open for correction.
        if (!Current(dialog, &c)) {
          MessageBoxA(dialog, "Enter red, green and blue values from 0 to 255.", title.c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
          return TRUE;
        }
        request_->rgbResult = c;
        if (request_->lpCustColors) std::memcpy(request_->lpCustColors, custom_, sizeof custom_);
        SetCommDlgExtendedError(0);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      case IDCANCEL:
        // A FALSE result with error 0 is how the caller tells Cancel from a failure.
        SetCommDlgExtendedError(0);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      case kColorMix:
        ShowFields(dialog);
        return TRUE;
      case kColorAddCustom: {
        COLORREF c;
        if (Current(dialog, &c)) {
          custom_[nextCustom_] = c;
          // Slots are filled in turn from 0, over whatever the caller supplied there, and after
          // the last one the next colour goes into slot 0 again.
          nextCustom_ = (nextCustom_ + 1) % kCustomColorCount;
        }
        return TRUE;
      }
      default:
        return FALSE;
    }
  }

 private:
  // Changes visibility only. The fields are filled at WM_INITDIALOG even when hidden, and OK reads
  // them either way, so a user who never opens them gets the initial colour back.
  void ShowFields(HWND dialog) {
    for (int id : {kColorRedField, kColorGreenField, kColorBlueField, kColorAddCustom}) {
      ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
    }
    for (int id : {kColorRedLabel, kColorGreenLabel, kColorBlueLabel}) {
      ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
    }
  }

  // Writes *out only when all three fields hold numbers from 0 to 255; one empty field or a 256
  // makes it answer false.
  bool Current(HWND dialog, COLORREF* out) {
    long v[3];
    int ids[3] = {kColorRedField, kColorGreenField, kColorBlueField};
    for (int i = 0; i < 3; ++i) {
      if (!cdlg::ItemNumber(dialog, ids[i], &v[i]) || v[i] < 0 || v[i] > 255) return false;
    }
    *out = RGB(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
    return true;
  }

  CHOOSECOLORA* request_;
  // The zero fill matters when the caller passes no custom colours, since nothing is copied in
  // then.
  COLORREF custom_[kCustomColorCount] = {};
  size_t nextCustom_ = 0;
};

// HideLast acts on the item just added, so each call must stay directly after its item. The labels
// and fields start hidden until ShowFields, while the Define button, OK and Cancel are visible
// from the start.
std::vector<uint8_t> ColorTemplate(const std::string& title) {
  cdlg::TemplateBuilder b(title, 220, 96);
  b.Button(kColorMix, "&Define Custom Colors >>", 6, 6, 120, 14);
  b.Static(kColorRedLabel, "&Red:", 6, 28, 40, 9);
  b.HideLast();
  b.Edit(kColorRedField, "", 50, 26, 30, 12);
  b.HideLast();
  b.Static(kColorGreenLabel, "&Green:", 6, 44, 40, 9);
  b.HideLast();
  b.Edit(kColorGreenField, "", 50, 42, 30, 12);
  b.HideLast();
  b.Static(kColorBlueLabel, "&Blue:", 6, 60, 40, 9);
  b.HideLast();
  b.Edit(kColorBlueField, "", 50, 58, 30, 12);
  b.HideLast();
  b.Button(kColorAddCustom, "&Add to Custom Colors", 6, 76, 120, 14);
  b.HideLast();
  b.Button(IDOK, "OK", 164, 6, 50, 14, true);
  b.Button(IDCANCEL, "Cancel", 164, 24, 50, 14);
  return b.Bytes();
}

}  // namespace

BOOL ChooseColorA(CHOOSECOLORA* request) {
  SetCommDlgExtendedError(0);
  if (!request) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (request->lStructSize != sizeof(CHOOSECOLORA) && request->lStructSize != 36) {
    SetCommDlgExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  ColorRun run(request);
  // The run lives on this stack frame, which is enough because RunModal returns only after the
  // dialog ends. A dialog that could not be made answers 0 and so also gives FALSE, with the
  // extended error set.
  return cdlg::RunModal(run, request->hwndOwner, ColorTemplate(run.title)) == IDOK ? TRUE : FALSE;
}

}  // namespace host
