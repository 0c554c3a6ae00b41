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

// Only the decimal placeholder '%' is understood so far; the other
// placeholders come with the alert dialog.
int FormatAlertList(int defaultButton, const char* format, std::initializer_list<AlertArg> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format ? format : ""; *p && out.size() < kFormatLimit; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    int32_t v = next != args.end() ? (next++)->value : 0;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(v));
    out += digits;
  }
  if (out.size() > kFormatLimit) out.resize(kFormatLimit);
  return Alert(defaultButton, out.c_str());
}

}  // namespace orvandel
