// The common dialogs: Open and Save, colour, font, print and page setup.
// Each is a modal dialog of the host, made with the dialog manager from a
// template built here, so that the automation answers it like any dialog
// (and through the direct commands of host/automation/common_dialogs.h).
// Every common dialog writes one line to the automation log when it opens:
//   common-dialog KIND "TITLE" filter "DESC|PATTERN|..." folder "FOLDER"
// (filter and folder for Open and Save only).
//
// The request records and their pure logic are in common_dialog_types.h.
//
// Open and Save.  The dialog lists the folders and the files of one folder
// that match the chosen filter; the name field takes a name, a path
// (relative to the listed folder or absolute), a folder (which is then
// listed) or a pattern with '*' or '?' (which then filters the list).  OK
// checks the name: its folder must exist; with OFN_FILEMUSTEXIST the file
// too; Save with OFN_OVERWRITEPROMPT asks before an existing file is
// replaced; a name without an extension gets the default one
// (DefaultExtensionToAdd; the Open dialog first takes an existing file of
// the name as typed).  Paths of MAX_PATH characters or more are refused.
// A path longer than the request's buffer ends the dialog with FALSE and
// FNERR_BUFFERTOOSMALL.  On OK the current folder becomes the chosen file's
// folder unless OFN_NOCHANGEDIR is given; the dialog never changes it while
// it browses, so Cancel leaves it as it was.  nFilterIndex is set to the
// filter in use, OFN_READONLY to the read-only box (shown without
// OFN_HIDEREADONLY).  Multiple selection is not offered.
//
// Colour: red, green and blue fields (shown at once with CC_FULLOPEN, else
// after "Define Custom Colors >>", which CC_PREVENTFULLOPEN disables),
// starting from rgbResult with CC_RGBINIT (else black); "Add to Custom
// Colors" puts the colour into the next of the 16 custom colours, which go
// back to lpCustColors on OK.
//
// Font: face, size (points) and bold and italic boxes, starting from the
// LOGFONT with CF_INITTOLOGFONTSTRUCT; OK fills the LOGFONT (height in
// pixels of the screen, negative), iPointSize (tenths), nFontType, and with
// CF_EFFECTS rgbColors.  CF_LIMITSIZE bounds the size; a face the host has
// no font for is refused with CF_FORCEFONTEXIST.
//
// Print and page setup use the installed printers (host/gdi/printer.h),
// listed in a "Name" combo box (cmb4); the print dialog also chooses the
// orientation (rad4 portrait, rad5 landscape), written into the device
// mode.  The device-names and device-mode blocks are moveable global
// blocks (DEVNAMES and DEVMODEA layouts); another printer chosen gets new
// blocks; PD_RETURNDC and PD_RETURNIC give a context of the
// printer; PD_RETURNDEFAULT and PSD_RETURNDEFAULT answer the default
// printer without a dialog (the handles must be 0 then, else
// PDERR_RETDEFFAILURE).  Blocks naming a printer that does not exist fail
// with PDERR_PRINTERNOTFOUND.
//
// Every dialog answers TRUE on OK; FALSE on Cancel with CommDlgExtendedError
// 0, or FALSE with the error code.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/common_dialog_types.h"

namespace host {

BOOL GetOpenFileNameA(OPENFILENAMEA* request);
BOOL GetSaveFileNameA(OPENFILENAMEA* request);
BOOL ChooseColorA(CHOOSECOLORA* request);
BOOL ChooseFontA(CHOOSEFONTA* request);
BOOL PrintDlgA(PRINTDLGA* request);
BOOL PageSetupDlgA(PAGESETUPDLGA* request);

inline BOOL GetOpenFileName(OPENFILENAMEA* r) { return GetOpenFileNameA(r); }
inline BOOL GetSaveFileName(OPENFILENAMEA* r) { return GetSaveFileNameA(r); }
inline BOOL ChooseColor(CHOOSECOLORA* r) { return ChooseColorA(r); }
inline BOOL ChooseFont(CHOOSEFONTA* r) { return ChooseFontA(r); }
inline BOOL PrintDlg(PRINTDLGA* r) { return PrintDlgA(r); }
inline BOOL PageSetupDlg(PAGESETUPDLGA* r) { return PageSetupDlgA(r); }

// ---- Control ids of the host's dialogs (the platform's names).
inline constexpr int chx1 = 0x0410;  // read-only (file), bold (font), collate (print)
inline constexpr int chx2 = 0x0411;  // italic (font)
inline constexpr int rad1 = 0x0420;  // all pages (print), portrait (page setup)
inline constexpr int rad2 = 0x0421;  // selection (print), landscape (page setup)
inline constexpr int rad3 = 0x0422;  // page range (print)
inline constexpr int rad4 = 0x0423;  // portrait (print)
inline constexpr int rad5 = 0x0424;  // landscape (print)
inline constexpr int stc1 = 0x0440;  // the listed folder (file), the printer name (print, page setup)
inline constexpr int lst1 = 0x0460;  // files
inline constexpr int lst2 = 0x0461;  // folders
inline constexpr int cmb1 = 0x0470;  // file types
inline constexpr int cmb4 = 0x0473;  // the printer (print, page setup)
inline constexpr int edt1 = 0x0480;  // file name, font face, from page, left margin
inline constexpr int edt2 = 0x0481;  // font size, to page, top margin
inline constexpr int edt3 = 0x0482;  // copies, right margin
inline constexpr int edt4 = 0x0483;  // bottom margin
inline constexpr int kColorRedField = 0x02C2;    // 706
inline constexpr int kColorGreenField = 0x02C3;  // 707
inline constexpr int kColorBlueField = 0x02C4;   // 708
inline constexpr int kColorAddCustom = 0x02C8;   // 712
inline constexpr int kColorMix = 0x02CF;         // 719: "Define Custom Colors >>"

// ---- The DEVMODEA layout of the device-mode block.
inline constexpr size_t kDevModeSize = 156;
inline constexpr size_t kDevModeFields = 40;       // u32 dmFields
inline constexpr size_t kDevModeOrientation = 44;  // i16
inline constexpr size_t kDevModePaperSize = 46;    // i16
inline constexpr size_t kDevModePaperLength = 48;  // i16, tenths of a millimetre
inline constexpr size_t kDevModePaperWidth = 50;   // i16
inline constexpr size_t kDevModeCopies = 54;       // i16
inline constexpr size_t kDevModePrintQuality = 58; // i16, dpi
inline constexpr size_t kDevModeCollate = 68;      // i16
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLLATE = 0x00008000;

// The fields of a device-mode block the program reads, from a copy of its
// bytes: a block too short for a field reads 0 there.
class DevModeView {
 public:
  explicit DevModeView(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  DWORD Fields() const { return static_cast<DWORD>(Read(kDevModeFields, 4)); }
  short Orientation() const { return static_cast<short>(Read(kDevModeOrientation, 2)); }
  short PaperLength() const { return static_cast<short>(Read(kDevModePaperLength, 2)); }
  short PaperWidth() const { return static_cast<short>(Read(kDevModePaperWidth, 2)); }

 private:
  uint32_t Read(size_t offset, size_t size) const {
    if (bytes_.size() < offset + size) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes_[offset + i]) << (8 * i);
    return value;
  }
  const std::vector<uint8_t>& bytes_;
};
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr short DMPAPER_USER = 256;

// The two blocks of the default printer as it is configured now, in new
// moveable global blocks (0 when memory is short), and those of a named
// printer (0 when it is not installed).
HGLOBAL NewDefaultDevMode();
HGLOBAL NewDefaultDevNames();
HGLOBAL NewDevModeFor(const std::string& printer);
HGLOBAL NewDevNamesFor(const std::string& printer);
// The printer the blocks name (the device name of DEVNAMES); "" when they
// are missing or broken.
std::string PrinterNameOf(HGLOBAL devNames);

// ---- The open common dialogs, for the automation.

enum class CommonDialogKind { kOpen, kSave, kColor, kFont, kPrint, kPageSetup };
// "open", "save", "color", "font", "print", "page-setup".
const char* CommonDialogKindName(CommonDialogKind kind);

struct CommonDialogInfo {
  HWND hwnd = 0;
  CommonDialogKind kind = CommonDialogKind::kOpen;
  std::string title;
  std::string filter;  // "DESC|PATTERN|..." (Open and Save)
  std::string folder;  // the listed folder (Open and Save)
};
// Outermost first.
std::vector<CommonDialogInfo> OpenCommonDialogs();

}  // namespace host
