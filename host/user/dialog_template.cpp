/*
 * Converts dialog templates between their byte form and DialogTemplate, in both the plain and the
 * extended layout, and turns dialog units into pixels. Parsing runs a bounds-checked Reader over
 * the bytes, header first and then each item, and stops at the first error, which it reports with
 * its offset and item index. DialogTemplateWriter lays down the header on construction, appends
 * items through AddItem and keeps the count in the header current, so its bytes form a complete
 * template after each call. Reader and writer must agree on field order, alignment and size rules,
 * so a change to one needs the same change in the other.
 */
#include "host/user/dialog_template.h"

#include <algorithm>

#include "host/kernel/arith.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

constexpr WORD kOrdinalMark = 0xFFFF;
constexpr size_t kMaxCreationSizeEx = 0xFFFF;
constexpr size_t kMaxCreationSize = 0xFFFF - 2;  // the size word counts itself

// UTF-16 code units to Windows-1252; characters 1252 lacks and unpaired
// surrogates become '?'.
std::string Utf16To1252(const std::vector<uint16_t>& units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // A valid pair is joined into one character and so gives one '?', not two. Example: 0xD83D
    // 0xDE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      out.push_back('?');
      continue;
    }
    int byte = CodePointToCp1252(cp);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

// A little-endian cursor over the template bytes. Reads either succeed and advance or record an
// error and return false, so callers can chain them with || and give up at the first failure; pos_
// never passes the end.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, DialogTemplateParse* result) : bytes_(bytes), result_(result) {}

  size_t pos() const { return pos_; }
  void setItem(int index) { item_ = index; }

  // Only the first error is kept, with the item being read (-1 while in the header). The constant
  // false lets callers write "return Fail(...)".
  bool Fail(DialogTemplateError error, size_t at) {
    if (result_->ok()) {
      result_->error = error;
      result_->errorOffset = at;
      result_->itemIndex = item_;
    }
    return false;
  }

  // Written as a subtraction so that a large n cannot overflow pos_ + n; n is compared with the
  // size first because the difference would wrap otherwise. With 10 bytes and pos_ 7, a read of 4
  // fails since 7 > 6.
  bool Has(size_t n) const { return n <= bytes_.size() && pos_ <= bytes_.size() - n; }

  bool U16(WORD* v) {
    if (!Has(2)) return Fail(DialogTemplateError::kTruncated, pos_);
    *v = static_cast<WORD>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool S16(SHORT* v) {
    WORD w;
    if (!U16(&w)) return false;
    *v = static_cast<SHORT>(w);
    return true;
  }
  bool U8(BYTE* v) {
    if (!Has(1)) return Fail(DialogTemplateError::kTruncated, pos_);
    *v = bytes_[pos_++];
    return true;
  }
  bool U32(DWORD* v) {
    if (!Has(4)) return Fail(DialogTemplateError::kTruncated, pos_);
    *v = static_cast<DWORD>(bytes_[pos_]) | (static_cast<DWORD>(bytes_[pos_ + 1]) << 8) |
         (static_cast<DWORD>(bytes_[pos_ + 2]) << 16) | (static_cast<DWORD>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }

  // A zero-ended UTF-16 string starting at `start`; `units` holds the
  // (non-zero) units already read.
  bool Text(std::string* out, size_t start, std::vector<uint16_t> units = {}) {
    for (;;) {
      // The error points at the start of the string rather than at the end of the data. A single
      // leftover byte also ends up here.
      if (!Has(2)) return Fail(DialogTemplateError::kUnterminated, start);
      WORD w = static_cast<WORD>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
      pos_ += 2;
      if (w == 0) break;
      units.push_back(w);
    }
    *out = Utf16To1252(units);
    return true;
  }

  bool NameOrOrd(NameOrOrdinal* out) {
    size_t start = pos_;
    WORD first;
    if (!U16(&first)) return false;
    if (first == 0) {
      *out = NameOrOrdinal::None();
      return true;
    }
    // The first word decides the form: 0 is nothing, 0xFFFF announces an ordinal in the next word,
    // and any other value is already the first character of a name. That is why it is handed on to
    // Text.
    if (first == kOrdinalMark) {
      WORD ordinal;
      if (!U16(&ordinal)) return false;
      *out = NameOrOrdinal::Ordinal(ordinal);
      return true;
    }
    std::string name;
    if (!Text(&name, start, {first})) return false;
    *out = NameOrOrdinal::Name(std::move(name));
    return true;
  }

  bool Align4() {
    // Alignment counts from the start of the template, not from the memory address: 18 moves to
    // 20, and 20 stays. The skipped bytes are not examined.
    size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
    if (aligned > bytes_.size()) return Fail(DialogTemplateError::kTruncated, pos_);
    pos_ = aligned;
    return true;
  }

  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    if (!Has(n)) return Fail(DialogTemplateError::kTruncated, pos_);
    out->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  DialogTemplateParse* result_;
  size_t pos_ = 0;
  int item_ = -1;
};

bool ReadHeader(Reader& r, DialogTemplate* d, WORD* count) {
  WORD first = 0, second = 0;
  size_t start = r.pos();
  // DLGTEMPLATEEX starts with version 1 and the mark 0xFFFF; a plain
  // template's style never has that value.
  if (!r.U16(&first) || !r.U16(&second)) return false;
  // The two words already read are either the version and mark or the low and high halves of the
  // plain style. The layouts also differ in order: style comes last of the extended fields but
  // first in the plain ones.
  if (second == kOrdinalMark) {
    if (first != 1) return r.Fail(DialogTemplateError::kBadVersion, start);
    d->extended = true;
    if (!r.U32(&d->helpId) || !r.U32(&d->exStyle) || !r.U32(&d->style)) return false;
  } else {
    d->extended = false;
    d->style = static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16);
    if (!r.U32(&d->exStyle)) return false;
  }
  if (!r.U16(count) || !r.S16(&d->x) || !r.S16(&d->y) || !r.S16(&d->cx) || !r.S16(&d->cy)) return false;
  if (!r.NameOrOrd(&d->menu) || !r.NameOrOrd(&d->windowClass)) return false;
  // The title is read as plain text and has no ordinal form, unlike the menu and class before it.
  if (!r.Text(&d->title, r.pos())) return false;
  // The font fields exist only when the style asks for them, so this test has to come after the
  // style is read; a wrong answer would shift everything that follows.
  if (d->hasFont()) {
    if (!r.U16(&d->pointSize)) return false;
    if (d->extended && (!r.U16(&d->weight) || !r.U8(&d->italic) || !r.U8(&d->charset))) return false;
    if (!r.Text(&d->faceName, r.pos())) return false;
  }
  return true;
}

bool ReadItem(Reader& r, bool extended, DialogItemTemplate* item, std::vector<size_t>* offsets) {
  // Padding comes before an item, not after it, so the last item needs none. The offset is
  // recorded at once and is therefore present even for an item that then fails to parse.
  if (!r.Align4()) return false;
  offsets->push_back(r.pos());
  if (extended) {
    if (!r.U32(&item->helpId) || !r.U32(&item->exStyle) || !r.U32(&item->style)) return false;
  } else {
    if (!r.U32(&item->style) || !r.U32(&item->exStyle)) return false;
  }
  if (!r.S16(&item->x) || !r.S16(&item->y) || !r.S16(&item->cx) || !r.S16(&item->cy)) return false;
  if (extended) {
    if (!r.U32(&item->id)) return false;
  } else {
    WORD id;
    if (!r.U16(&id)) return false;
    item->id = id;
  }
  if (!r.NameOrOrd(&item->windowClass) || !r.NameOrOrd(&item->title)) return false;
  size_t sizeAt = r.pos();
  WORD size;
  if (!r.U16(&size)) return false;
  size_t dataBytes = size;
  // In the plain layout a non-zero size includes its own two bytes: 6 means 4 bytes of data, 0
  // means none, and 1 is impossible. The extended size counts the data alone.
  if (!extended && size != 0) {
    if (size < 2) return r.Fail(DialogTemplateError::kBadCreationData, sizeAt);
    dataBytes = size - 2u;
  }
  return r.Bytes(dataBytes, &item->creationData);
}

}  // namespace

std::string DialogItemTemplate::ClassName() const {
  if (windowClass.isName()) return windowClass.name;
  // An absent class and an ordinal outside the six known ones both give an empty name, which the
  // caller has to handle.
  if (!windowClass.isOrdinal()) return {};
  switch (windowClass.ordinal) {
    case kDialogAtomButton: return "Button";
    case kDialogAtomEdit: return "Edit";
    case kDialogAtomStatic: return "Static";
    case kDialogAtomListBox: return "ListBox";
    case kDialogAtomScrollBar: return "ScrollBar";
    case kDialogAtomComboBox: return "ComboBox";
    default: return {};
  }
}

DialogTemplateParse ParseDialogTemplate(std::span<const uint8_t> bytes, DialogTemplate* out) {
  DialogTemplateParse result;
  Reader r(bytes, &result);
  DialogTemplate d;
  WORD count = 0;
  if (!ReadHeader(r, &d, &count)) return result;
  // The count is only what the header claims, so the reservation is also bounded by the data, as
  // an item takes more than 16 bytes. A count of 65535 in 160 bytes reserves 11.
  d.items.reserve(std::min<size_t>(count, bytes.size() / 16 + 1));
  for (int i = 0; i < count; ++i) {
    r.setItem(i);
    DialogItemTemplate item;
    if (!ReadItem(r, d.extended, &item, &result.itemOffsets)) return result;
    d.items.push_back(std::move(item));
  }
  // The result is built in a local and moved out only on success, so after an error *out is
  // unchanged. A null `out` just checks the template.
  if (out) *out = std::move(d);
  return result;
}

// ---- Writer.

DialogTemplateWriter::DialogTemplateWriter(const DialogTemplate& h)
    : extended_(h.extended), hasFont_(h.hasFont()) {
  // Everything up to cy has a fixed offset, which AddItem and the setters rely on: the count is at
  // 16 (extended) or 8 (plain), with position and size right after it. Adding or moving a field
  // here means changing those offsets.
  if (extended_) {
    Put16(1);
    Put16(kOrdinalMark);
    Put32(h.helpId);
    Put32(h.exStyle);
    Put32(h.style);
  } else {
    Put32(h.style);
    Put32(h.exStyle);
  }
  Put16(0);  // item count, raised by AddItem
  Put16(static_cast<WORD>(h.x));
  Put16(static_cast<WORD>(h.y));
  Put16(static_cast<WORD>(h.cx));
  Put16(static_cast<WORD>(h.cy));
  PutNameOrOrdinal(h.menu);
  PutNameOrOrdinal(h.windowClass);
  PutText(h.title);
  if (hasFont_) {
    Put16(h.pointSize);
    if (extended_) {
      Put16(h.weight);
      bytes_.push_back(h.italic);
      bytes_.push_back(h.charset);
    }
    PutText(h.faceName);
  }
}

bool DialogTemplateWriter::AddItem(const DialogItemTemplate& item) {
  // The count field is one word, so item 65536 is refused and nothing is written for it.
  if (count_ >= 0xFFFF) return false;
  Align4();
  if (extended_) {
    Put32(item.helpId);
    Put32(item.exStyle);
    Put32(item.style);
  } else {
    Put32(item.style);
    Put32(item.exStyle);
  }
  Put16(static_cast<WORD>(item.x));
  Put16(static_cast<WORD>(item.y));
  Put16(static_cast<WORD>(item.cx));
  Put16(static_cast<WORD>(item.cy));
  if (extended_) {
    Put32(item.id);
  } else {
    // A plain item has room for 16 id bits; the upper half of a larger id is dropped.
    Put16(item.id);
  }
  PutNameOrOrdinal(item.windowClass);
  PutNameOrOrdinal(item.title);
  // Longer creation data is cut to what the size word can express; in the plain layout 65533 bytes
  // plus the word itself make exactly 65535.
  size_t n = std::min(item.creationData.size(), extended_ ? kMaxCreationSizeEx : kMaxCreationSize);
  if (n == 0) {
    Put16(0);
  } else {
    Put16(static_cast<uint32_t>(extended_ ? n : n + 2));
    bytes_.insert(bytes_.end(), item.creationData.begin(), item.creationData.begin() + static_cast<std::ptrdiff_t>(n));
  }
  ++count_;
  Patch16(extended_ ? 16 : 8, static_cast<uint32_t>(count_));
  return true;
}

void DialogTemplateWriter::SetPosition(SHORT x, SHORT y) {
  size_t at = extended_ ? 18 : 10;
  Patch16(at, static_cast<WORD>(x));
  Patch16(at + 2, static_cast<WORD>(y));
}

void DialogTemplateWriter::SetSize(SHORT cx, SHORT cy) {
  size_t at = extended_ ? 22 : 14;
  Patch16(at, static_cast<WORD>(cx));
  Patch16(at + 2, static_cast<WORD>(cy));
}

void DialogTemplateWriter::SetStyle(DWORD style) {
  // Whether font fields were written was settled on construction, so the caller's DS_SETFONT bit
  // is replaced to match. Otherwise a reader would expect fields that are not there, or take
  // existing ones for the first item.
  style = (style & ~dialog_styles::DS_SETFONT) | (hasFont_ ? dialog_styles::DS_SETFONT : 0);
  Patch32(extended_ ? 12 : 0, style);
}

void DialogTemplateWriter::Put16(uint32_t v) {
  // Low byte first, and bits above 16 are dropped: 0x1234 is stored as 34 12.
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void DialogTemplateWriter::Put32(uint32_t v) {
  Put16(v & 0xFFFF);
  Put16(v >> 16);
}

void DialogTemplateWriter::PutText(std::string_view text) {
  for (char c : text) {
    if (c == '\0') break;  // a 1252 text ends at its first zero
    // The cast to unsigned char keeps characters above 0x7F from turning negative where char is
    // signed.
    Put16(static_cast<uint32_t>(Cp1252ToCodePoint(static_cast<unsigned char>(c))));
  }
  Put16(0);
}

void DialogTemplateWriter::PutNameOrOrdinal(const NameOrOrdinal& v) {
  switch (v.kind) {
    case NameOrOrdinal::Kind::kNone: Put16(0); break;
    case NameOrOrdinal::Kind::kOrdinal:
      Put16(kOrdinalMark);
      Put16(v.ordinal);
      break;
    // An empty name writes just the zero word and is therefore read back as no name at all.
    case NameOrOrdinal::Kind::kName: PutText(v.name); break;
  }
}

void DialogTemplateWriter::Align4() {
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
}

// Overwrites bytes in place without growing the buffer, so `at` must lie in what is already
// written; the callers pass header offsets, which the constructor has filled.
void DialogTemplateWriter::Patch16(size_t at, uint32_t v) {
  bytes_[at] = static_cast<uint8_t>(v);
  bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void DialogTemplateWriter::Patch32(size_t at, uint32_t v) {
  Patch16(at, v & 0xFFFF);
  Patch16(at + 2, v >> 16);
}

std::vector<uint8_t> WriteDialogTemplate(const DialogTemplate& dialog) {
  DialogTemplateWriter writer(dialog);
  for (const DialogItemTemplate& item : dialog.items) {
    // A refused item ends the loop, and the template returned holds the items before it with a
    // matching count.
    if (!writer.AddItem(item)) break;
  }
  return writer.bytes();
}

// ---- Dialog units.

DialogBaseUnits BaseUnitsFromSampleExtent(int sampleExtent, int fontHeight) {
  // For a sample of the 52 letters, dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it. An extent of 338 gives 13, then 14 / 2 = 7.
  return {(sampleExtent / 26 + 1) / 2, fontHeight};
}

DialogBaseUnits BaseUnitsFromAverageWidth(int averageWidth, int fontHeight) { return {averageWidth, fontHeight}; }

LONG DialogBaseUnitsValue(const DialogBaseUnits& units) {
  // Width goes in the low word and height in the high word: 8 by 16 becomes 0x00100008.
  return static_cast<LONG>(MAKELONG(static_cast<uint32_t>(units.x), static_cast<uint32_t>(units.y)));
}

// A point is 1/72 inch, so 9 points at 96 pixels per inch are 864 / 72 = 12 pixels.
int DialogFontPixelHeight(int pointSize, int pixelsPerInch) { return MulDiv(pointSize, pixelsPerInch, 72); }

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 8 by 16, 40 units across are 80 pixels and 14 down are 28.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) { return MulDiv(units, base.x, 4); }
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) { return MulDiv(units, base.y, 8); }

RECT MapDialogRectWithUnits(const RECT& r, const DialogBaseUnits& units) {
  return {DialogUnitsToPixelsX(r.left, units), DialogUnitsToPixelsY(r.top, units),
          DialogUnitsToPixelsX(r.right, units), DialogUnitsToPixelsY(r.bottom, units)};
}

RECT DialogItemPixelRect(const DialogItemTemplate& item, const DialogBaseUnits& units) {
  int x = DialogUnitsToPixelsX(item.x, units);
  int y = DialogUnitsToPixelsY(item.y, units);
  // Width and height are converted on their own and then added, so equal controls get equal pixel
  // sizes wherever they stand. Converting the far edge instead could differ: with base width 6, x
  // 1 and cx 1 are 1.5 pixels each and rounded separately, while edge 2 is exactly 3.
  return {x, y, x + DialogUnitsToPixelsX(item.cx, units), y + DialogUnitsToPixelsY(item.cy, units)};
}

SIZE DialogClientPixelSize(const DialogTemplate& dialog, const DialogBaseUnits& units) {
  // This is the client area only; the room for a frame and caption has to be added by the caller.
  return {DialogUnitsToPixelsX(dialog.cx, units), DialogUnitsToPixelsY(dialog.cy, units)};
}

}  // namespace host
