#include "host/gdi/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace host {

// One deflate stream, reset for each page's image, so its tables are made
// once a file.
struct PdfWriter::Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

namespace {

struct WriteFault {
  int afterPages = -1;
  int error = 0;
};

WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

// zlib's usual compromise: a page's image in a few milliseconds (its best
// level takes three times as long for a fifth less).
constexpr int kDeflateLevel = Z_DEFAULT_COMPRESSION;

constexpr uint32_t kRgb = 0x00FFFFFF;

// The Pages object and the Catalog; the pages' objects follow.
constexpr int kPagesObject = 1;
constexpr int kCatalogObject = 2;
constexpr int kFirstPageObject = 3;

// The sheet's size in PDF points.
double Points(int pixels, int dpi) { return dpi > 0 ? pixels * 72.0 / dpi : 0.0; }

// A number as PDF writes it: no exponent, no trailing zeros.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Four pixels at once (a value of the compiler's vector extension, loaded
// through memcpy, so no alignment is needed).
using Pixels4 = uint32_t __attribute__((vector_size(16)));

inline Pixels4 Load4(const uint32_t* pixels) {
  Pixels4 v;
  std::memcpy(&v, pixels, sizeof v);
  return v;
}

// Eight pixels as a byte of the one-bit image, the first in the top bit;
// `other` gains a bit when one of them is neither black nor white, `tops`
// the pixels' top bytes.  Black reads 1 and white 0x1000000 less its top
// bit: anything else leaves a bit in `other`.
inline uint8_t PackByte(const uint32_t* pixels, Pixels4* other, Pixels4* tops) {
  const Pixels4 a = Load4(pixels), b = Load4(pixels + 4);
  *tops |= a | b;
  const Pixels4 ra = a & kRgb, rb = b & kRgb;
  *other |= ((ra + 1) & 0x00FFFFFE) | ((rb + 1) & 0x00FFFFFE);
  const Pixels4 high = {0x80, 0x40, 0x20, 0x10}, low = {0x08, 0x04, 0x02, 0x01};
  // A white pixel's top colour bit, made a mask of the pixel's bit.
  const Pixels4 bits = ((0 - ((ra >> 23) & 1)) & high) | ((0 - ((rb >> 23) & 1)) & low);
  return static_cast<uint8_t>(bits[0] | bits[1] | bits[2] | bits[3]);
}

// The same for the last `count` (less than eight) pixels of a row.
inline uint8_t PackTail(const uint32_t* pixels, int count, uint32_t* other, uint32_t* tops) {
  uint32_t byte = 0;
  for (int i = 0; i < count; ++i) {
    *tops |= pixels[i];
    const uint32_t p = pixels[i] & kRgb;
    *other |= (p + 1) & 0x00FFFFFE;
    byte |= ((p >> 23) & 1u) << (7 - i);
  }
  return static_cast<uint8_t>(byte);
}

// One bit a pixel, eight pixels a byte; false at the first row with a pixel
// neither black nor white.  Most of a page is paper: 32 white pixels are
// found by one look at them all.  `topBytes`: whether a pixel's top byte
// was not 0.
bool PackBlackAndWhite(const Surface& page, uint8_t* out, bool* topBytes) {
  const int width = page.width;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  for (int y = 0; y < page.height; ++y) {
    const uint32_t* row = page.Row(y);
    uint8_t* bytes = out + rowBytes * static_cast<size_t>(y);
    Pixels4 other = {0, 0, 0, 0}, tops = {0, 0, 0, 0};
    int x = 0;
    for (; x + 32 <= width; x += 32) {
      const uint32_t* p = row + x;
      Pixels4 all = Load4(p), any = all;
      for (int i = 4; i < 32; i += 4) {
        const Pixels4 v = Load4(p + i);
        all &= v;
        any |= v;
      }
      const uint32_t paper = all[0] & all[1] & all[2] & all[3];
      if ((paper & kRgb) == kRgb) {
        tops |= any;
        std::memset(bytes + x / 8, 0xFF, 4);
        continue;
      }
      for (int i = 0; i < 32; i += 8) bytes[(x + i) / 8] = PackByte(p + i, &other, &tops);
    }
    for (; x + 8 <= width; x += 8) bytes[x / 8] = PackByte(row + x, &other, &tops);
    uint32_t otherTail = 0, topsTail = 0;
    if (x < width) bytes[x / 8] = PackTail(row + x, width - x, &otherTail, &topsTail);
    if (((tops[0] | tops[1] | tops[2] | tops[3] | topsTail) & ~kRgb) != 0) *topBytes = true;
    if ((other[0] | other[1] | other[2] | other[3] | otherTail) != 0) return false;
  }
  return true;
}

bool AllGrey(const Surface& page) {
  for (int y = 0; y < page.height; ++y) {
    const uint32_t* row = page.Row(y);
    uint32_t differ = 0;
    for (int x = 0; x < page.width; ++x) {
      const uint32_t p = row[x];
      differ |= ((p >> 16) ^ (p >> 8)) & 0xFF;  // red against green
      differ |= ((p >> 8) ^ p) & 0xFF;          // green against blue
    }
    if (differ) return false;
  }
  return true;
}

}  // namespace

PdfImageKind PackPdfImage(const Surface& page, std::vector<uint8_t>* out, bool* topBytes) {
  const size_t width = static_cast<size_t>(std::max(page.width, 0));
  const size_t height = static_cast<size_t>(std::max(page.height, 0));
  out->resize((width + 7) / 8 * height);
  bool tops = false;
  const bool blackAndWhite = PackBlackAndWhite(page, out->data(), &tops);
  if (topBytes) *topBytes = tops;
  if (blackAndWhite) return PdfImageKind::kBlackAndWhite;
  if (AllGrey(page)) {
    out->resize(width * height);
    uint8_t* o = out->data();
    for (size_t y = 0; y < height; ++y) {
      const uint32_t* row = page.Row(static_cast<int>(y));
      for (size_t x = 0; x < width; ++x) *o++ = static_cast<uint8_t>(row[x]);
    }
    return PdfImageKind::kGrey;
  }
  out->resize(width * height * 3);
  uint8_t* o = out->data();
  for (size_t y = 0; y < height; ++y) {
    const uint32_t* row = page.Row(static_cast<int>(y));
    for (size_t x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      *o++ = static_cast<uint8_t>(p >> 16);
      *o++ = static_cast<uint8_t>(p >> 8);
      *o++ = static_cast<uint8_t>(p);
    }
  }
  return PdfImageKind::kColour;
}

void FailPdfWritesAfterForTesting(int pages, int error) { Fault() = WriteFault{pages, error}; }

PdfWriter::PdfWriter() : deflater_(std::make_unique<Deflater>()) {}

PdfWriter::~PdfWriter() { Discard(); }

bool PdfWriter::Write(const void* data, size_t length) {
  if (!error_.empty()) return false;
  if (!file_) {
    error_ = "no file";
    return false;
  }
  const WriteFault& fault = Fault();
  if (fault.afterPages >= 0 && pages_ >= fault.afterPages) {
    error_ = std::strerror(fault.error);
    return false;
  }
  if (length && std::fwrite(data, 1, length, file_) != length) {
    error_ = std::strerror(errno);
    return false;
  }
  written_ += length;
  return true;
}

bool PdfWriter::BeginObject(int number) {
  if (offsets_.size() <= static_cast<size_t>(number)) offsets_.resize(static_cast<size_t>(number) + 1, 0);
  offsets_[static_cast<size_t>(number)] = written_;
  return Write(std::to_string(number) + " 0 obj\n");
}

bool PdfWriter::Deflate(const std::vector<uint8_t>& data) {
  z_stream& z = deflater_->stream;
  if (!deflater_->ready) {
    if (deflateInit(&z, kDeflateLevel) != Z_OK) {
      error_ = "out of memory";
      return false;
    }
    deflater_->ready = true;
  } else {
    deflateReset(&z);
  }
  deflated_.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = deflated_.data();
  z.avail_out = static_cast<uInt>(deflated_.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
    error_ = "the page's image could not be compressed";
    return false;
  }
  deflated_.resize(deflated_.size() - z.avail_out);
  return true;
}

bool PdfWriter::Open(const std::string& path) {
  Discard();
  error_.clear();
  pages_ = 0;
  written_ = 0;
  offsets_.clear();
  pageObjects_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    return false;
  }
  return true;
}

bool PdfWriter::AddPage(const Surface& page, const PdfSheet& sheet) {
  if (!file_ || !error_.empty()) return false;
  if (page.width <= 0 || page.height <= 0 || sheet.dpi <= 0) {
    error_ = "empty page";
    return false;
  }
  // The header goes out with the first page.
  if (written_ == 0 && !Write("%PDF-1.5\n%\xb5\xed\xae\xfb\n")) return false;
  imageWidth_ = 0;  // no page to whiten until this one is packed
  bool topBytes = false;
  const PdfImageKind kind = PackPdfImage(page, &image_, &topBytes);
  imageKind_ = kind;
  // A pixel of paper with a top byte is not the page's white.
  imageWidth_ = topBytes ? 0 : page.width;
  imageHeight_ = page.height;
  if (!Deflate(image_)) return false;

  const int imageObject = kFirstPageObject + 3 * pages_;
  const int contentObject = imageObject + 1;
  const int pageObject = imageObject + 2;
  const char* colours = kind == PdfImageKind::kColour ? "/DeviceRGB" : "/DeviceGray";
  const int bits = kind == PdfImageKind::kBlackAndWhite ? 1 : 8;
  if (!BeginObject(imageObject) ||
      !Write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) + " /Height " +
             std::to_string(page.height) + " /ColorSpace " + colours + " /BitsPerComponent " + std::to_string(bits) +
             " /Interpolate false /Filter /FlateDecode /Length " + std::to_string(deflated_.size()) + " >>\nstream\n") ||
      !Write(deflated_.data(), deflated_.size()) || !Write("\nendstream\nendobj\n"))
    return false;

  // The sheet in points, y upwards; the page's image on it, its pixels
  // unblended, inside the sheet's whole points.
  const double scale = 72.0 / sheet.dpi;
  const double width = Points(sheet.paperWidth, sheet.dpi), height = Points(sheet.paperHeight, sheet.dpi);
  const std::string content =
      "1 0 0 -1 0 " + Number(height) + " cm\nq\n0 0 " + Number(std::floor(width)) + " " +
      Number(std::floor(height)) + " re W n\n" + Number(page.width * scale) + " 0 0 " + Number(-page.height * scale) +
      " " + Number(sheet.offsetX * scale) + " " + Number((sheet.offsetY + page.height) * scale) +
      " cm\n/a0 gs /x0 Do\nQ\n";
  if (!BeginObject(contentObject) ||
      !Write("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n"))
    return false;
  if (!BeginObject(pageObject) ||
      !Write("<< /Type /Page /Parent " + std::to_string(kPagesObject) + " 0 R /MediaBox [ 0 0 " + Number(width) + " " +
             Number(height) + " ] /Contents " + std::to_string(contentObject) +
             " 0 R\n   /Group << /Type /Group /S /Transparency /I true /CS /DeviceRGB >>\n"
             "   /Resources << /ExtGState << /a0 << /CA 1 /ca 1 >> >> /XObject << /x0 " +
             std::to_string(imageObject) + " 0 R >> >>\n>>\nendobj\n"))
    return false;
  // The page's data go out now, so a full disk shows at this page.
  if (std::fflush(file_) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  pageObjects_.push_back(pageObject);
  ++pages_;
  return true;
}

bool PdfWriter::WhitenLastPage(Surface* page) const {
  if (imageKind_ != PdfImageKind::kBlackAndWhite || imageWidth_ <= 0 || page->width != imageWidth_ ||
      page->height != imageHeight_)
    return false;
  const int width = page->width;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  for (int y = 0; y < page->height; ++y) {
    const uint8_t* bytes = image_.data() + rowBytes * static_cast<size_t>(y);
    uint32_t* row = page->Row(y);
    for (size_t b = 0; b < rowBytes; b += 8) {
      // Paper eight bytes at a time.
      const size_t n = std::min<size_t>(8, rowBytes - b);
      uint64_t eight = ~uint64_t{0};
      std::memcpy(&eight, bytes + b, n);
      if (eight == ~uint64_t{0}) continue;
      for (size_t k = b; k < b + n; ++k) {
        if (bytes[k] == 0xFF) continue;
        const int x = static_cast<int>(k * 8);
        FillPixels(row + x, static_cast<size_t>(std::min(8, width - x)), 0x00FFFFFF);
      }
    }
  }
  return true;
}

bool PdfWriter::Finish() {
  bool ok = file_ && error_.empty();
  if (ok && written_ == 0) ok = Write("%PDF-1.5\n%\xb5\xed\xae\xfb\n");
  if (ok) {
    std::string kids;
    for (int object : pageObjects_) kids += std::to_string(object) + " 0 R ";
    ok = BeginObject(kPagesObject) && Write("<< /Type /Pages /Kids [ " + kids + "] /Count " +
                                            std::to_string(pages_) + " >>\nendobj\n") &&
         BeginObject(kCatalogObject) &&
         Write("<< /Type /Catalog /Pages " + std::to_string(kPagesObject) + " 0 R >>\nendobj\n");
  }
  if (ok) {
    const uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
      table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(kCatalogObject) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    ok = Write(table);
  }
  if (file_) {
    if (std::fflush(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    file_ = nullptr;
  }
  return ok && error_.empty();
}

void PdfWriter::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace host
