#include "platform/alerts.h"

#include <atomic>
#include <cstdio>

namespace orvandel {
namespace {
std::atomic<AlertObserver> observer{nullptr};
constexpr size_t kFormatLimit = 1000;
}  // namespace

AlertObserver SetAlertObserver(AlertObserver next) { return observer.exchange(next); }

int Alert(int defaultButton, const char* alertText) {
  if (AlertObserver o = observer.load()) return o(defaultButton, alertText ? alertText : "");
  return defaultButton;
}

// Placeholders, each taking the next argument: '%' (optionally one digit n:
// padded with blanks to n - 1 characters) a signed decimal number; '$'
// (optionally one digit n, 8 without) '$' and the n lowest hexadecimal
// digits; '&' a string; '@' a string with '[' and ']' shown as '(' and ')';
// '~' a string with every byte inverted.  A format given as a TextID is
// resolved once the text tables exist.
int FormatAlertList(int defaultButton, const char* format, std::initializer_list<AlertArg> args) {
  std::string out;
  auto next = args.begin();
  auto take = [&]() -> AlertArg { return next != args.end() ? *next++ : AlertArg(0); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (const char* p = format ? format : ""; *p && out.size() < kFormatLimit; ++p) {
    char c = *p;
    if (c == '%') {
      int width = isDigit(p[1]) ? *++p - '0' : 0;
      char digits[16];
      int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(take().value));
      for (int i = length; i < width - 1; ++i) out += ' ';
      out += digits;
    } else if (c == '$') {
      int count = isDigit(p[1]) ? *++p - '0' : 8;
      uint32_t v = static_cast<uint32_t>(take().value);
      out += '$';
      for (int i = count - 1; i >= 0; --i) out += "0123456789ABCDEF"[i < 8 ? (v >> (4 * i)) & 0xF : 0];
    } else if (c == '&' || c == '@' || c == '~') {
      const char* text = take().text;
      for (const char* t = text ? text : ""; *t && out.size() < kFormatLimit; ++t) {
        char ch = *t;
        if (c == '@' && ch == '[') ch = '(';
        if (c == '@' && ch == ']') ch = ')';
        if (c == '~') ch = static_cast<char>(~static_cast<unsigned char>(ch));
        out += ch;
      }
    } else {
      out += c;
    }
  }
  if (out.size() > kFormatLimit) out.resize(kFormatLimit);
  return Alert(defaultButton, out.c_str());
}

}  // namespace orvandel
