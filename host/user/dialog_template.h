// In-memory dialog templates: the platform's DLGTEMPLATE and DLGTEMPLATEEX
// byte layouts read into a typed description, written item by item, and
// the conversion of dialog units to pixels.
//
// Layout (all fields little-endian, strings UTF-16 and zero-ended):
//   header   style, extended style (u32 each), item count (u16),
//            x, y, cx, cy (i16 each)
//            [DLGTEMPLATEEX: version 1 (u16), 0xFFFF (u16), help id (u32),
//             extended style, style, then count, x, y, cx, cy]
//   menu     0x0000 | 0xFFFF ordinal | string
//   class    0x0000 | 0xFFFF ordinal | string
//   title    string
//   font     when DS_SETFONT: point size (u16) [EX: weight u16, italic u8,
//            charset u8], face name string
//   items    each starting at a multiple of 4 bytes from the template start:
//            style, extended style (u32), x, y, cx, cy (i16), id (u16)
//            [EX: help id, extended style, style (u32), x, y, cx, cy, id (u32)]
//            class 0xFFFF atom | string; title 0xFFFF ordinal | string;
//            creation data size (u16) and the data.  In DLGTEMPLATE a
//            non-zero size counts the size word itself; in DLGTEMPLATEEX it
//            counts only the bytes that follow.
//
// Template bytes are outside input: every read is bounded by the buffer and
// a template that does not fit is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/types.h"

namespace host {

// Dialog styles that change the template's layout or meaning.
namespace dialog_styles {
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
}  // namespace dialog_styles

// The predefined control classes of the ordinal class form.
inline constexpr WORD kDialogAtomButton = 0x0080;
inline constexpr WORD kDialogAtomEdit = 0x0081;
inline constexpr WORD kDialogAtomStatic = 0x0082;
inline constexpr WORD kDialogAtomListBox = 0x0083;
inline constexpr WORD kDialogAtomScrollBar = 0x0084;
inline constexpr WORD kDialogAtomComboBox = 0x0085;

// A menu, class or title field: nothing, an ordinal or a name (1252).
struct NameOrOrdinal {
  enum class Kind : uint8_t { kNone, kOrdinal, kName };
  Kind kind = Kind::kNone;
  WORD ordinal = 0;
  std::string name;

  static NameOrOrdinal None() { return {}; }
  static NameOrOrdinal Ordinal(WORD value) { return {Kind::kOrdinal, value, {}}; }
  static NameOrOrdinal Name(std::string text) { return {Kind::kName, 0, std::move(text)}; }
  bool isNone() const { return kind == Kind::kNone; }
  bool isOrdinal() const { return kind == Kind::kOrdinal; }
  bool isName() const { return kind == Kind::kName; }
  friend bool operator==(const NameOrOrdinal&, const NameOrOrdinal&) = default;
};

struct DialogItemTemplate {
  DWORD helpId = 0;   // DLGTEMPLATEEX only
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0;
  SHORT y = 0;
  SHORT cx = 0;
  SHORT cy = 0;
  DWORD id = 0;       // 16 bits in DLGTEMPLATE, 32 in DLGTEMPLATEEX
  NameOrOrdinal windowClass;  // an atom 0x80-0x85 or a class name
  NameOrOrdinal title;        // a text, or an ordinal (a resource id, e.g. an icon)
  std::vector<uint8_t> creationData;  // the bytes after the size word

  // The class name the control is created with: "Button", "Edit",
  // "Static", "ListBox", "ScrollBar", "ComboBox" for the atoms, else the
  // template's name ("" for an unknown atom).
  std::string ClassName() const;
  friend bool operator==(const DialogItemTemplate&, const DialogItemTemplate&) = default;
};

struct DialogTemplate {
  bool extended = false;  // read from (or to be written as) DLGTEMPLATEEX
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0;
  SHORT y = 0;
  SHORT cx = 0;
  SHORT cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::string title;
  // Present when the style has DS_SETFONT.
  WORD pointSize = 0;
  WORD weight = 0;     // DLGTEMPLATEEX only
  BYTE italic = 0;     // DLGTEMPLATEEX only
  BYTE charset = 0;    // DLGTEMPLATEEX only
  std::string faceName;
  std::vector<DialogItemTemplate> items;

  bool hasFont() const { return (style & dialog_styles::DS_SETFONT) != 0; }
  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

enum class DialogTemplateError : uint8_t {
  kNone,
  kTruncated,        // a field runs past the end of the bytes
  kUnterminated,     // a string has no terminator inside the bytes
  kBadVersion,       // DLGTEMPLATEEX with a version other than 1
  kBadCreationData,  // a DLGTEMPLATE creation size of 1 (below its own word)
};

struct DialogTemplateParse {
  DialogTemplateError error = DialogTemplateError::kNone;
  size_t errorOffset = 0;  // where the failing field starts
  int itemIndex = -1;      // the item being read, -1 for the header
  std::vector<size_t> itemOffsets;  // where each item read starts
  bool ok() const { return error == DialogTemplateError::kNone; }
};

// Reads a template whose first byte is at the start of `bytes` (which the
// caller places at a 4-byte boundary, as the platform requires).  Texts
// arrive converted to Windows-1252 ('?' for characters it lacks).
DialogTemplateParse ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate* out);

// Builds a template's bytes: the header first, then one item at a time.
// The item count in the header follows the items added.
class DialogTemplateWriter {
 public:
  // Writes the header of `header` (its items are ignored; add them with
  // AddItem).  The font is written when the style has DS_SETFONT.
  explicit DialogTemplateWriter(const DialogTemplate& header);

  // False (nothing written) once the 65535 items a template can count exist.
  bool AddItem(const DialogItemTemplate& item);
  // Rewrites fields of the header already written.
  void SetPosition(SHORT x, SHORT y);
  void SetSize(SHORT cx, SHORT cy);
  void SetStyle(DWORD style);  // keeps DS_SETFONT as the header was written

  size_t ItemCount() const { return count_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void Put16(uint32_t v);
  void Put32(uint32_t v);
  void PutText(std::string_view text);
  void PutNameOrOrdinal(const NameOrOrdinal& v);
  void Align4();
  void Patch16(size_t at, uint32_t v);
  void Patch32(size_t at, uint32_t v);

  bool extended_;
  bool hasFont_;
  size_t count_ = 0;
  std::vector<uint8_t> bytes_;
};

// The whole template in one call (DialogTemplateWriter over every item).
std::vector<uint8_t> WriteDialogTemplate(const DialogTemplate& dialog);

// ---- Dialog units.

// The font's base units: the average character width and the character
// height in pixels.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The text whose extent gives the average width of a dialog font.
inline constexpr std::string_view kDialogBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// From the extent of kDialogBaseUnitSample and the font's height (tmHeight):
// x = (extent / 26 + 1) / 2, y = height, as the platform measures a
// dialog's font.
DialogBaseUnits BaseUnitsFromSampleExtent(int sampleExtent, int fontHeight);
// From a font's average character width (tmAveCharWidth) and height.
DialogBaseUnits BaseUnitsFromAverageWidth(int averageWidth, int fontHeight);
// GetDialogBaseUnits' answer for these units: MAKELONG(x, y).
LONG DialogBaseUnitsValue(const DialogBaseUnits& units);

// The pixel height of a dialog font of `pointSize` points on a screen of
// `pixelsPerInch` (the LOGFONT height is its negative).
int DialogFontPixelHeight(int pointSize, int pixelsPerInch);

// MapDialogRect: x * baseX / 4 and y * baseY / 8, each edge with MulDiv's
// rounding.
RECT MapDialogRectWithUnits(const RECT& dialogUnits, const DialogBaseUnits& units);
// Single coordinates.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
// The pixel rectangle of a control: position and size converted on their
// own (so the right edge is x' + cx', as controls are created).
RECT DialogItemPixelRect(const DialogItemTemplate& item, const DialogBaseUnits& units);
// The dialog's client size in pixels.
SIZE DialogClientPixelSize(const DialogTemplate& dialog, const DialogBaseUnits& units);

}  // namespace host
