// Request records, flags and error codes of the common dialogs (open and
// save, colour, font, print, page setup), with the pieces of their logic
// that need no window: the Open dialog's filter list, pattern matching, the
// default extension and how a chosen name is handed back.
//
// The print and page-setup requests are stored byte for byte inside songs
// (66 and 84 bytes, the platform's 32-bit layouts); LoadPrintDlg /
// StorePrintDlg and their page-setup twins copy between those images and the
// typed records.  Their hook and template-name fields are kept as the 32-bit
// values of the image; the host's dialogs use neither.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/types.h"

namespace host {

struct LOGFONT;  // host/gdi/gdi_types.h

// ---- Extended errors (CommDlgExtendedError).

inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD CDERR_GENERALCODES = 0x0000;
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
inline constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
inline constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
inline constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
inline constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
inline constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
inline constexpr DWORD CDERR_NOHOOK = 0x000B;
inline constexpr DWORD CDERR_REGISTERMSGFAIL = 0x000C;
inline constexpr DWORD PDERR_PRINTERCODES = 0x1000;
inline constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
inline constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
inline constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
inline constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
inline constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
inline constexpr DWORD PDERR_INITFAILURE = 0x1006;
inline constexpr DWORD PDERR_NODEVICES = 0x1007;
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
inline constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
inline constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
inline constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
inline constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;
inline constexpr DWORD CFERR_CHOOSEFONTCODES = 0x2000;
inline constexpr DWORD CFERR_NOFONTS = 0x2001;
inline constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;
inline constexpr DWORD FNERR_FILENAMECODES = 0x3000;
inline constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
inline constexpr DWORD CCERR_CHOOSECOLORCODES = 0x5000;

// The calling thread's code of the last common dialog: 0 after a success or
// a plain cancel.  The dialogs set it with SetCommDlgExtendedError.
DWORD CommDlgExtendedError();
void SetCommDlgExtendedError(DWORD code);

// ---- Open and Save.

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_SHAREAWARE = 0x00004000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
inline constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

// The platform's 32-bit structure size (without the Windows 2000 tail).
inline constexpr DWORD kOpenFileNameSize32 = 76;

struct OPENFILENAMEA {
  DWORD lStructSize = sizeof(OPENFILENAMEA);
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  const char* lpstrFilter = nullptr;   // pairs of zero-ended texts, ended by an empty one
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;              // 1-based; 0 = the custom filter
  char* lpstrFile = nullptr;           // in: initial name, out: the chosen path
  DWORD nMaxFile = 0;
  char* lpstrFileTitle = nullptr;      // out: the name without its folder
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;                // out: where the name starts in lpstrFile
  WORD nFileExtension = 0;             // out: where the extension starts
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

struct FileFilter {
  std::string description;            // "All suitable files"
  std::string pattern;                // as given: "*.ZSG;*.MID"
  std::vector<std::string> patterns;  // split at ';', blanks trimmed, empties dropped
};

// Longest filter text read through a bare pointer, so that a list missing
// its final empty text cannot run through memory.
inline constexpr size_t kMaxFilterTextBytes = 32768;

// Reads description/pattern pairs up to the first empty text.  A
// description without a pattern is dropped.
std::vector<FileFilter> ParseFileFilter(const char* filter);
// The same over bytes that may hold zeros; a last text without its zero
// ends at the end of the bytes.
std::vector<FileFilter> ParseFileFilterBytes(std::string_view bytes);
// Builds the double-zero-ended form (for tests and for the program's own
// lists): "desc\0pattern\0...\0".
std::string BuildFileFilter(const std::vector<FileFilter>& filters);

// The 1-based index of the filter in use: nFilterIndex when it names one,
// else 1 (0 when there is no filter at all).
size_t EffectiveFilterIndex(DWORD nFilterIndex, size_t filterCount);

// Matches a file name (no folder) against one pattern with '*' and '?',
// without regard to case; "*.*" matches every name, "*." names without an
// extension.
bool FileNameMatchesPattern(std::string_view name, std::string_view pattern);
bool FileNameMatchesFilter(std::string_view name, const FileFilter& filter);

// Where the name and the extension start in a path (folders end at the
// last '/'): the extension offset is that of the terminating zero when the
// name has none, and 0 when the name ends in '.'.
struct FileNameOffsets {
  size_t nameOffset = 0;
  size_t extensionOffset = 0;
};
FileNameOffsets ComputeFileNameOffsets(std::string_view path);

// The extension to add when the user typed none: the first three
// characters of `defaultExtension` (a leading '.' ignored); none without a
// default.  When the chosen filter's first pattern is a plain "*.ext", that
// extension is used instead, as the Explorer-style dialog does.
std::string DefaultExtensionToAdd(const char* defaultExtension, const FileFilter* chosenFilter);
// Appends "." + extension when the path's name has no extension (a name
// ending in '.' counts as having one); an empty extension changes nothing.
std::string ApplyDefaultExtension(std::string_view path, std::string_view extension);

// Hands a chosen path back through the request: lpstrFile (at most
// nMaxFile - 1 characters and a zero), nFileOffset, nFileExtension,
// lpstrFileTitle (truncated to its buffer), and OFN_EXTENSIONDIFFERENT when
// the extension differs from lpstrDefExt.  Answers 0, or
// FNERR_BUFFERTOOSMALL when the path does not fit: then only the first two
// bytes of lpstrFile change, holding the size needed (little-endian), as
// the platform reports it.
DWORD StoreFileDialogResult(OPENFILENAMEA* request, std::string_view path);

// ---- What the Open and Save dialogs do with a typed name.

// Collapses repeated '/', "." and ".." (never above the root) and drops a
// trailing '/' (except for the root itself).
std::string NormalizeDialogPath(std::string_view path);
// `typed` when it is absolute, else `folder` + '/' + `typed`, normalised.
std::string JoinDialogPath(std::string_view folder, std::string_view typed);
// The folder part of a normalised path ("/" for a name at the root).
std::string DialogPathFolder(std::string_view path);

// A folder's subfolders and the files matching the filter (every file
// without one), each sorted by name without regard to case; "." and ".."
// and hidden names (starting with '.') left out.
struct FolderListing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
FolderListing ListFolderForDialog(const std::string& folder, const FileFilter* filter);

enum class FileDialogAction : uint8_t {
  kNothing,       // empty text
  kList,          // list `folder`, filtered by `pattern` when not empty
  kAccept,        // `path` is the answer
  kAskOverwrite,  // Save: `path` exists; accept it when the user agrees
  kRefuse,        // show `message` and stay
};

struct FileDialogDecision {
  FileDialogAction action = FileDialogAction::kNothing;
  std::string folder;
  std::string pattern;
  std::string path;
  std::string message;
};

// Decides what OK does with the text of the name field, for the dialog
// listing `folder`.  `chosenFilter` is the filter in use (may be null).
FileDialogDecision DecideFileDialogInput(bool save, DWORD flags, const char* defaultExtension,
                                         const FileFilter* chosenFilter, std::string_view folder,
                                         std::string_view typed);

// ---- Colour.

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_SHOWHELP = 0x00000008;
inline constexpr DWORD CC_ENABLEHOOK = 0x00000010;
inline constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
inline constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

using LPCCHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

// The number of custom colours lpCustColors points at.
inline constexpr size_t kCustomColorCount = 16;

struct CHOOSECOLORA {
  DWORD lStructSize = sizeof(CHOOSECOLORA);
  HWND hwndOwner = 0;
  HWND hInstance = 0;
  COLORREF rgbResult = 0;            // in with CC_RGBINIT, out on OK
  COLORREF* lpCustColors = nullptr;  // 16 colours, read and written
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  LPCCHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

// ---- Font.

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
inline constexpr DWORD CF_SHOWHELP = 0x00000004;
inline constexpr DWORD CF_ENABLEHOOK = 0x00000008;
inline constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
inline constexpr DWORD CF_ENABLETEMPLATEHANDLE = 0x00000020;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_USESTYLE = 0x00000080;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_APPLY = 0x00000200;
inline constexpr DWORD CF_ANSIONLY = 0x00000400;
inline constexpr DWORD CF_SCRIPTSONLY = CF_ANSIONLY;
inline constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
inline constexpr DWORD CF_NOOEMFONTS = CF_NOVECTORFONTS;
inline constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
inline constexpr DWORD CF_LIMITSIZE = 0x00002000;
inline constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
inline constexpr DWORD CF_WYSIWYG = 0x00008000;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
inline constexpr DWORD CF_SCALABLEONLY = 0x00020000;
inline constexpr DWORD CF_TTONLY = 0x00040000;
inline constexpr DWORD CF_NOFACESEL = 0x00080000;
inline constexpr DWORD CF_NOSTYLESEL = 0x00100000;
inline constexpr DWORD CF_NOSIZESEL = 0x00200000;
inline constexpr DWORD CF_SELECTSCRIPT = 0x00400000;
inline constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;
inline constexpr DWORD CF_NOVERTFONTS = 0x01000000;

// nFontType bits.
inline constexpr WORD BOLD_FONTTYPE = 0x0100;
inline constexpr WORD ITALIC_FONTTYPE = 0x0200;
inline constexpr WORD REGULAR_FONTTYPE = 0x0400;
inline constexpr WORD SCREEN_FONTTYPE = 0x2000;
inline constexpr WORD PRINTER_FONTTYPE = 0x4000;
inline constexpr WORD SIMULATED_FONTTYPE = 0x8000;

using LPCFHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONTA {
  DWORD lStructSize = sizeof(CHOOSEFONTA);
  HWND hwndOwner = 0;
  HDC hDC = 0;                  // the printer's, with CF_PRINTERFONTS
  LOGFONT* lpLogFont = nullptr; // in with CF_INITTOLOGFONTSTRUCT, out on OK
  int iPointSize = 0;           // out: tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;       // with CF_EFFECTS
  LPARAM lCustData = 0;
  LPCFHOOKPROC lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
  HINSTANCE hInstance = 0;
  char* lpszStyle = nullptr;    // with CF_USESTYLE
  WORD nFontType = 0;
  WORD reserved = 0;            // alignment in the platform's layout
  int nSizeMin = 0;             // with CF_LIMITSIZE, points
  int nSizeMax = 0;
};

// Whether CF_LIMITSIZE bounds are usable (CFERR_MAXLESSTHANMIN otherwise),
// and whether a point size lies within them.
bool FontSizeLimitsValid(const CHOOSEFONTA& request);
bool FontSizeAllowed(const CHOOSEFONTA& request, int points);

// ---- Print.

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
inline constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
inline constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
inline constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
inline constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
inline constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
inline constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

inline constexpr size_t kPrintDlgSize = 66;

struct PRINTDLGA {
  DWORD lStructSize = kPrintDlgSize;  // +0
  HWND hwndOwner = 0;                 // +4
  HGLOBAL hDevMode = 0;               // +8
  HGLOBAL hDevNames = 0;              // +12
  HDC hDC = 0;                        // +16
  DWORD Flags = 0;                    // +20
  WORD nFromPage = 0;                 // +24
  WORD nToPage = 0;                   // +26
  WORD nMinPage = 0;                  // +28
  WORD nMaxPage = 0;                  // +30
  WORD nCopies = 0;                   // +32
  HINSTANCE hInstance = 0;            // +34
  LPARAM lCustData = 0;               // +38
  DWORD lpfnPrintHook = 0;            // +42
  DWORD lpfnSetupHook = 0;            // +46
  DWORD lpPrintTemplateName = 0;      // +50
  DWORD lpSetupTemplateName = 0;      // +54
  HGLOBAL hPrintTemplate = 0;         // +58
  HGLOBAL hSetupTemplate = 0;         // +62
  friend bool operator==(const PRINTDLGA&, const PRINTDLGA&) = default;
};

// False when the image is shorter than kPrintDlgSize.
bool LoadPrintDlg(std::span<const uint8_t> image, PRINTDLGA* out);
bool StorePrintDlg(const PRINTDLGA& request, std::span<uint8_t> image);

// ---- Page setup.

inline constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
inline constexpr DWORD PSD_INWININIINTLMEASURE = 0x00000000;
inline constexpr DWORD PSD_MINMARGINS = 0x00000001;
inline constexpr DWORD PSD_MARGINS = 0x00000002;
inline constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
inline constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
inline constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
inline constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
inline constexpr DWORD PSD_NOWARNING = 0x00000080;
inline constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
inline constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
inline constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PSD_SHOWHELP = 0x00000800;
inline constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
inline constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
inline constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 0x00020000;
inline constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;
inline constexpr DWORD PSD_DISABLEPAGEPAINTING = 0x00080000;
inline constexpr DWORD PSD_NONETWORKBUTTON = 0x00200000;

inline constexpr size_t kPageSetupDlgSize = 84;

struct PAGESETUPDLGA {
  DWORD lStructSize = kPageSetupDlgSize;  // +0
  HWND hwndOwner = 0;                     // +4
  HGLOBAL hDevMode = 0;                   // +8
  HGLOBAL hDevNames = 0;                  // +12
  DWORD Flags = 0;                        // +16
  POINT ptPaperSize;                      // +20 (x), +24 (y)
  RECT rtMinMargin;                       // +28 .. +40
  RECT rtMargin;                          // +44 .. +56
  HINSTANCE hInstance = 0;                // +60
  LPARAM lCustData = 0;                   // +64
  DWORD lpfnPageSetupHook = 0;            // +68
  DWORD lpfnPagePaintHook = 0;            // +72
  DWORD lpPageSetupTemplateName = 0;      // +76
  HGLOBAL hPageSetupTemplate = 0;         // +80
  friend bool operator==(const PAGESETUPDLGA&, const PAGESETUPDLGA&) = default;
};

bool LoadPageSetupDlg(std::span<const uint8_t> image, PAGESETUPDLGA* out);
bool StorePageSetupDlg(const PAGESETUPDLGA& request, std::span<uint8_t> image);

// ---- Device names (the hDevNames block).

inline constexpr WORD DN_DEFAULTPRN = 0x0001;

struct DevNames {
  std::string driver;
  std::string device;
  std::string output;
  bool isDefault = false;
  friend bool operator==(const DevNames&, const DevNames&) = default;
};

// The block: four 16-bit words (driver, device and output offsets in bytes
// from the block start, then the DN_ flags) and the zero-ended names.  A
// block read from a song is outside input: an offset into the header or
// past the end, or a name without its zero, is refused.
std::optional<DevNames> ParseDevNames(std::span<const uint8_t> block);
std::vector<uint8_t> BuildDevNames(const DevNames& names);

}  // namespace host
