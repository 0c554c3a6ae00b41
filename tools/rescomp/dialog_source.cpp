/*
 * Compiles the text form of a dialog in two stages. The first reads the source line by line:
 * Tokenize splits a line, and Number, Coordinate, Style and Utf16 decode its words into local
 * variables and a list of Control. The second runs only when the whole source has been accepted
 * and lays the values out through Writer in template order. The helpers give a bare reason in
 * `why` and the caller puts the line number before it. `out` is assigned at the very end, so a
 * failed compile leaves it as it was.
 */
#include "tools/rescomp/dialog_source.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rescomp {
namespace {

// Matching is exact and ignores the control's class, so a name from another class is accepted for
// its bits: SS_NOPREFIX, ES_AUTOHSCROLL and DS_MODALFRAME are all 0x80. Names worth 0, such as
// SS_LEFT, add no bits but let a source say what it means.
constexpr std::pair<std::string_view, uint32_t> kStyleNames[] = {
    {"WS_POPUP", 0x80000000u},     {"WS_CHILD", 0x40000000u},       {"WS_VISIBLE", 0x10000000u},
    {"WS_DISABLED", 0x08000000u},  {"WS_CAPTION", 0x00C00000u},     {"WS_BORDER", 0x00800000u},
    {"WS_DLGFRAME", 0x00400000u},  {"WS_VSCROLL", 0x00200000u},     {"WS_HSCROLL", 0x00100000u},
    {"WS_SYSMENU", 0x00080000u},   {"WS_GROUP", 0x00020000u},       {"WS_TABSTOP", 0x00010000u},
    {"DS_3DLOOK", 0x0004u},        {"DS_SETFONT", 0x0040u},         {"DS_MODALFRAME", 0x0080u},
    {"DS_CENTER", 0x0800u},        {"BS_PUSHBUTTON", 0x0000u},      {"BS_DEFPUSHBUTTON", 0x0001u},
    {"BS_CHECKBOX", 0x0002u},      {"BS_AUTOCHECKBOX", 0x0003u},    {"BS_RADIOBUTTON", 0x0004u},
    {"BS_GROUPBOX", 0x0007u},      {"BS_AUTORADIOBUTTON", 0x0009u}, {"SS_LEFT", 0x0000u},
    {"SS_CENTER", 0x0001u},        {"SS_RIGHT", 0x0002u},           {"SS_ICON", 0x0003u},
    {"SS_NOPREFIX", 0x0080u},      {"ES_LEFT", 0x0000u},            {"ES_MULTILINE", 0x0004u},
    {"ES_AUTOHSCROLL", 0x0080u},
};

// No atom is 0, which lets Control use 0 for a class given by name.
constexpr std::pair<std::string_view, uint16_t> kClassAtoms[] = {
    {"button", 0x80}, {"edit", 0x81}, {"static", 0x82}, {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85},
};

struct Token {
  std::string text;
  // Kept apart from the text so that the parser can insist on quotes and can tell an empty quoted
  // text from a missing one.
  bool quoted = false;
};

std::string Where(int line) { return "line " + std::to_string(line) + ": "; }

// Splits at blanks and appends to `tokens`. A quote opens a quoted token only at the token's
// start, so `a"b` is one plain word, while `"a"b` gives two tokens.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token token;
    if (line[i] == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // The backslash is special only before a quote; anywhere else it stays in the text, so
        // `\n` is kept as two characters.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
          token.text += '"';
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          closed = true;
          break;
        } else {
          token.text += line[i++];
        }
      }
      if (!closed) return why = "a text without its closing quote", false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// Reads decimal or 0x numbers with an optional minus. Parsing goes through uint32_t so that a full
// 32-bit style fits: 0x80000000 comes back as a negative int32_t with the same bits, and Style
// casts it back.
std::optional<int32_t> Number(std::string_view text) {
  int base = 10;
  bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it can't use, so the end position is checked
  // too; without that, `12a` would read as 12.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
}

// The range is checked before the cast, since template positions and sizes are signed 16-bit
// fields and a larger value would wrap.
std::optional<int16_t> Coordinate(std::string_view text) {
  std::optional<int32_t> v = Number(text);
  if (!v || *v < -32768 || *v > 32767) return std::nullopt;
  return static_cast<int16_t>(*v);
}

// ORs together the parts between bars, each a listed name or else a number. `WS_CHILD|0x80` gives
// 0x40000080. An empty part, as in `WS_CHILD||0x80`, is an error because Number refuses empty
// text.
bool Style(std::string_view text, uint32_t& style, std::string& why) {
  style = 0;
  size_t at = 0;
  // `<=` lets a trailing bar produce one last empty part, which is then refused. After the real
  // last part `at` is size + 1 and the loop ends.
  while (at <= text.size()) {
    size_t bar = text.find('|', at);
    if (bar == std::string_view::npos) bar = text.size();
    std::string_view part = text.substr(at, bar - at);
    bool found = false;
    for (auto [name, value] : kStyleNames) {
      if (part == name) style |= value, found = true;
    }
    if (!found) {
      std::optional<int32_t> v = Number(part);
      if (!v) return why = "unknown style \"" + std::string(part) + "\"", false;
      style |= static_cast<uint32_t>(*v);
    }
    at = bar + 1;
  }
  return true;
}

// UTF-8 to UTF-16 code units (the Basic Multilingual Plane).
bool Utf16(std::string_view text, std::vector<uint16_t>& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    size_t length;
    // The lead byte gives the sequence length and the first payload bits. Stray continuation bytes
    // and the leads of four-byte sequences both end in the last branch. For example C3 A9 starts
    // with 3 and becomes 3 << 6 | 0x29 = 0xE9.
    if (b < 0x80) cp = b, length = 1;
    else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, length = 2;
    else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, length = 3;
    else return why = "only characters of the Basic Multilingual Plane", false;
    if (i + length > text.size()) return why = "malformed UTF-8", false;
    for (size_t k = 1; k < length; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return why = "malformed UTF-8", false;
      cp = cp << 6 | (c & 0x3F);
    }
    // Overlong forms and surrogates are refused: C0 80 would decode to 0 in two bytes, although 0
    // takes one.
    if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return why = "malformed UTF-8", false;
    }
    out.push_back(static_cast<uint16_t>(cp));
    i += length;
  }
  return true;
}

// Grows the template in little-endian order, whatever the byte order of the machine running the
// build.
class Writer {
 public:
  void U16(uint32_t v) {
    bytes_ += static_cast<char>(v & 0xFF);
    bytes_ += static_cast<char>((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Ends the text with a zero unit, so an empty vector becomes a single zero word, which is how a
  // missing title or control text is stored.
  void Text(const std::vector<uint16_t>& units) {
    for (uint16_t u : units) U16(u);
    U16(0);
  }
  // Alignment counts from the start of the buffer, which is also the start of the template.
  void Align4() {
    while (bytes_.size() % 4) bytes_ += '\0';
  }
  void Patch16(size_t at, uint32_t v) {
    bytes_[at] = static_cast<char>(v & 0xFF);
    bytes_[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  size_t size() const { return bytes_.size(); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// One parsed control line. Controls are collected before anything is written because the header
// holds their count ahead of them.
struct Control {
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint16_t atom = 0;  // 0: named class
  std::vector<uint16_t> className;
  std::vector<uint16_t> text;
};

}  // namespace

// Lines may come in any order. A repeated dialog, style, title or font line replaces the earlier
// one, while controls add up in source order.
bool DialogTemplateFromSource(std::string_view source, std::string& out, std::string& error) {
  bool haveSize = false, haveStyle = false, haveFont = false;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint16_t points = 0;
  std::vector<uint16_t> title, face;
  std::vector<Control> controls;
  int number = 0;
  size_t at = 0;
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<Token> t;
    std::string why;
    if (!Tokenize(line, t, why)) return error = Where(number) + why, false;
    if (t.empty() || t[0].text.starts_with('#')) continue;
    const std::string& word = t[0].text;
    if (word == "dialog") {
      std::optional<int16_t> v[4];
      if (t.size() != 5) return error = Where(number) + "dialog X Y CX CY", false;
      for (int i = 0; i < 4; ++i)
        if (!(v[i] = Coordinate(t[i + 1].text))) return error = Where(number) + "dialog X Y CX CY", false;
      x = *v[0], y = *v[1], cx = *v[2], cy = *v[3];
      haveSize = true;
    } else if (word == "style") {
      // An empty `why` means that the word count was wrong and Style never ran, so the usage text
      // is shown instead.
      if (t.size() != 2 || !Style(t[1].text, style, why)) return error = Where(number) + (why.empty() ? "style STYLE" : why), false;
      haveStyle = true;
    } else if (word == "title") {
      if (t.size() != 2 || !t[1].quoted) return error = Where(number) + "title \"TEXT\"", false;
      if (!Utf16(t[1].text, title, why)) return error = Where(number) + why, false;
    } else if (word == "font") {
      // With a wrong word count `size` stays empty, and the test below then stops before it
      // reaches t[2].
      std::optional<int32_t> size = t.size() == 3 ? Number(t[1].text) : std::nullopt;
      if (!size || *size <= 0 || *size > 72 || !t[2].quoted) return error = Where(number) + "font POINTS \"FACE\"", false;
      if (!Utf16(t[2].text, face, why)) return error = Where(number) + why, false;
      points = static_cast<uint16_t>(*size);
      haveFont = true;
    } else if (word == "control") {
      if (t.size() != 8 && t.size() != 9) return error = Where(number) + "control CLASS ID X Y CX CY STYLE [\"TEXT\"]", false;
      Control c;
      // A quoted class is stored by name even if it spells a listed one; only the bare word is
      // turned into an atom.
      if (t[1].quoted) {
        if (!Utf16(t[1].text, c.className, why)) return error = Where(number) + why, false;
      } else {
        for (auto [name, atom] : kClassAtoms)
          if (t[1].text == name) c.atom = atom;
        if (!c.atom) return error = Where(number) + "unknown control class \"" + t[1].text + "\"", false;
      }
      std::optional<int32_t> id = Number(t[2].text);
      // Negative ids are refused, so the customary -1 of static controls has to be written as
      // 65535 or 0xFFFF.
      if (!id || *id < 0 || *id > 0xFFFF) return error = Where(number) + "the id must be a number from 0 to 65535", false;
      c.id = static_cast<uint16_t>(*id);
      std::optional<int16_t> v[4];
      for (int i = 0; i < 4; ++i)
        if (!(v[i] = Coordinate(t[i + 3].text))) return error = Where(number) + "bad control position or size", false;
      c.x = *v[0], c.y = *v[1], c.cx = *v[2], c.cy = *v[3];
      if (!Style(t[7].text, c.style, why)) return error = Where(number) + why, false;
      if (t.size() == 9) {
        if (!t[8].quoted) return error = Where(number) + "the control's text must be quoted", false;
        if (!Utf16(t[8].text, c.text, why)) return error = Where(number) + why, false;
      }
      controls.push_back(std::move(c));
    } else {
      return error = Where(number) + "unknown line \"" + word + "\"", false;
    }
  }
  if (!haveSize || !haveStyle) return error = "a dialog needs its dialog and style lines", false;
  if (controls.size() > 0xFFFF) return error = "too many controls", false;
  // DS_SETFONT tells the system whether a point size and face follow the title. The bit is made to
  // agree with the font line whatever the style line says, or the system would misread everything
  // after the title.
  if (haveFont) style |= 0x0040u;
  else style &= ~0x0040u;

  Writer w;
  w.U32(style);
  w.U32(0);
  w.U16(static_cast<uint32_t>(controls.size()));
  for (int16_t v : {x, y, cx, cy}) w.U16(static_cast<uint16_t>(v));
  // A single zero word stands for no menu, and the next one for the default dialog class.
  w.U16(0);  // no menu
  w.U16(0);  // the dialog class
  w.Text(title);
  if (haveFont) {
    w.U16(points);
    w.Text(face);
  }
  for (const Control& c : controls) {
    // Every control item must begin on a 4-byte boundary, and the texts before it have any even
    // length. Without a font, the title `Abc` ends at byte 30 (22 + 8), so two zero bytes bring
    // the first control to 32.
    w.Align4();
    w.U32(c.style);
    w.U32(0);
    for (int16_t v : {c.x, c.y, c.cx, c.cy}) w.U16(static_cast<uint16_t>(v));
    w.U16(c.id);
    if (c.atom) {
      // 0xFFFF in place of a class name says that the next word is a class atom.
      w.U16(0xFFFF);
      w.U16(c.atom);
    } else {
      w.Text(c.className);
    }
    w.Text(c.text);
    w.U16(0);  // no creation data
  }
  out = std::move(w.bytes());
  return true;
}

}  // namespace rescomp
