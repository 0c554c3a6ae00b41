// The font dialog.
#include <cstring>

#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/gdi_types.h"
#include "host/kernel/arith.h"
#include "host/user/common_dialog_run.h"
#include "host/user/common_dialogs.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "host/user/window_calls.h"

namespace host {
namespace {

// The result is positive on each path, falling back to 96 when no DC can be made or the device
// reports zero or less, so Handle can divide by it.
int ScreenPixelsPerInch() {
  HDC dc = CreateCompatibleDC(0);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

int CountFamily(const ENUMLOGFONT*, const NEWTEXTMETRIC*, DWORD, LPARAM) { return 0; }

// A failed DC also answers false, so under CF_FORCEFONTEXIST the dialog then rejects the typed
// name.
bool FontExists(const std::string& face) {
  HDC dc = CreateCompatibleDC(0);
  if (!dc) return false;
  // The callback answers 0 at the first style: EnumFontFamilies then
  // answers 0 when the family exists and 1 (nothing listed) otherwise.
  int r = EnumFontFamilies(dc, face.c_str(), &CountFamily, 0);
  DeleteDC(dc);
  return r == 0;
}

// Keeps the caller's pointer rather than a copy. The request is read while the dialog fills its
// fields and written after OK passes validation, so Cancel leaves the caller's font as it was.
class FontRun : public cdlg::Run {
 public:
  explicit FontRun(CHOOSEFONTA* request) : request_(request) {
    kind = CommonDialogKind::kFont;
    title = "Font";
  }

  LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM) override {
    int dpi = ScreenPixelsPerInch();
    if (msg == WM_INITDIALOG) {
      const LOGFONT& lf = *request_->lpLogFont;
      if (request_->Flags & CF_INITTOLOGFONTSTRUCT) {
        // One byte longer than the face field and zero-filled, so a name that uses all LF_FACESIZE
        // bytes still ends in a null.
        char face[LF_FACESIZE + 1] = {};
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
        cdlg::SetItemText(dialog, edt1, face);
        LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        // Converts pixels to points: a height of -16 at 96 dpi shows as 16 * 72 / 96 = 12. A
        // height of 0 leaves the field empty.
        if (h > 0) SetDlgItemInt(dialog, edt2, static_cast<UINT>(MulDiv(h, 72, dpi)), FALSE);
        // Any weight from 600 up shows as bold, but OK writes back just FW_BOLD or FW_NORMAL, so
        // in-between weights do not survive the dialog.
        CheckDlgButton(dialog, chx1, lf.lfWeight >= 600 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, chx2, lf.lfItalic ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
      // With FALSE from ChooseFontA, an extended error of 0 tells the caller that the user
      // cancelled and nothing failed.
      SetCommDlgExtendedError(0);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    std::string face = cdlg::ItemText(dialog, edt1);
    long points = 0;
    std::string problem;
    // The name must be shorter than LF_FACESIZE to leave room for the null after the copy below.
    // The tests form a chain, so one problem is reported at a time.
    if (face.empty() || face.size() >= LF_FACESIZE) {
      problem = "Choose a font name.";
    } else if ((request_->Flags & CF_FORCEFONTEXIST) && !FontExists(face)) {
      problem = "There is no font with that name.\nChoose a font from the list of fonts.";
    } else if (!cdlg::ItemNumber(dialog, edt2, &points) || !FontSizeAllowed(*request_, static_cast<int>(points)) ||
               points > 1638) {
      // With CF_LIMITSIZE the range is shown even when the field held no number at all.
      problem = (request_->Flags & CF_LIMITSIZE)
                    ? "Size must be between " + std::to_string(request_->nSizeMin) + " and " +
                          std::to_string(request_->nSizeMax) + " points."
                    : std::string("Size must be a number of points.");
    }
    if (!problem.empty()) {
      // Returning without EndDialog keeps the dialog open, so the user can correct the entry.
      MessageBoxA(dialog, problem.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    }
    bool bold = IsDlgButtonChecked(dialog, chx1) == BST_CHECKED;
    bool italic = IsDlgButtonChecked(dialog, chx2) == BST_CHECKED;
    LOGFONT& lf = *request_->lpLogFont;
    // Clearing the whole structure first resets the fields this dialog does not offer, such as
    // underline, and supplies the null that ends the face name copied below.
    lf = LOGFONT{};
    // Reverses the conversion made at initialization: 12 points at 96 dpi give -16. The negative
    // sign asks for character height rather than cell height.
    lf.lfHeight = -MulDiv(static_cast<int>(points), dpi, 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    std::memcpy(lf.lfFaceName, face.data(), face.size());
    // Held in tenths of a point, so 12 points become 120.
    request_->iPointSize = static_cast<int>(points) * 10;
    request_->nFontType = static_cast<WORD>((bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) | (italic ? ITALIC_FONTTYPE : 0) |
                                            SCREEN_FONTTYPE);
    SetCommDlgExtendedError(0);
    EndDialog(dialog, IDOK);
    return TRUE;
  }

 private:
  CHOOSEFONTA* request_;
};

// The control identifiers here must match those that FontRun::Handle reads and writes. The labels
// use -1 because no code addresses them.
std::vector<uint8_t> FontTemplate(const std::string& title) {
  cdlg::TemplateBuilder b(title, 200, 80);
  b.Static(-1, "&Font:", 6, 8, 30, 9);
  b.Edit(edt1, "", 40, 6, 100, 12);
  b.Static(-1, "&Size:", 6, 24, 30, 9);
  b.Edit(edt2, "", 40, 22, 30, 12);
  b.Check(chx1, "&Bold", 6, 42, 50, 10);
  b.Check(chx2, "&Italic", 60, 42, 50, 10);
  b.Button(IDOK, "OK", 144, 6, 50, 14, true);
  b.Button(IDCANCEL, "Cancel", 144, 24, 50, 14);
  return b.Bytes();
}

}  // namespace

// Checks the request before any window appears, each refusal with its own extended error. TRUE
// means the user pressed OK and the request has been filled in.
BOOL ChooseFontA(CHOOSEFONTA* request) {
  SetCommDlgExtendedError(0);
  if (!request || !request->lpLogFont) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (request->lStructSize != sizeof(CHOOSEFONTA) && request->lStructSize != 60) {
    SetCommDlgExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!FontSizeLimitsValid(*request)) {
    SetCommDlgExtendedError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  FontRun run(request);
  return cdlg::RunModal(run, request->hwndOwner, FontTemplate(run.title)) == IDOK ? TRUE : FALSE;
}

}  // namespace host
