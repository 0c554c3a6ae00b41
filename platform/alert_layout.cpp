#include "platform/alert_layout.h"

#include <algorithm>

namespace orvandel {
namespace {

constexpr char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kIconWidth = 32;
constexpr int kMinimumContentWidth = 100;
constexpr int kMinimumButtonRowTop = 60;
constexpr int kMinimumButtonWidth = 58;
constexpr int kRightGroupExtra = 50;

int Width(const AlertMeasure& measure, const std::string& text) { return measure(text).cx; }

// One pass at wrap width W.
AlertLayout LayOutOnce(const AlertLayoutInput& in, const AlertMeasure& measure, int fontHeight, int wrapWidth) {
  AlertLayout out;
  out.u = AlertUnit(Width(measure, kSample));
  out.m = out.u * 7 / 4;
  out.h = fontHeight;
  out.wrapWidth = wrapWidth;
  out.iconShown = in.icon;
  const int u = out.u, m = out.m, h = out.h;
  if (in.icon) out.iconRect = host::RECT{m, m, m + kIconWidth, m + kIconWidth};

  const int left = m + (in.icon ? u + kIconWidth : 0);
  int y = m;
  int contentWidth = kMinimumContentWidth;
  for (size_t p = 0; p < in.paragraphs.size() && out.lines.size() < static_cast<size_t>(kAlertMaxLines); ++p) {
    const std::string& text = in.paragraphs[p];
    bool hanging = p > 0 && text.size() >= 2 && text[1] == ' ';
    for (const WrappedLine& line : WrapAlertParagraph(text, hanging, wrapWidth, measure)) {
      if (out.lines.size() >= static_cast<size_t>(kAlertMaxLines)) break;
      host::SIZE size = measure(line.text);
      int height = size.cy > 0 ? size.cy : h;
      int x = left + line.indent;
      AlertLineBox box{line.text, host::RECT{x, y, x + size.cx + m, y + height}};
      contentWidth = std::max(contentWidth, static_cast<int>(box.rect.right));
      out.lines.push_back(std::move(box));
      y += height;
    }
  }

  int rowTop = std::max(y + h * 7 / 8, kMinimumButtonRowTop);
  int buttonHeight = h * 14 / 8;
  int x = m;
  int number = 0;
  size_t rightGroup = SIZE_MAX;  // index in out.buttons where the right group starts
  for (const std::string& label : in.buttons) {
    if (label.empty()) {
      if (rightGroup == SIZE_MAX) {
        rightGroup = out.buttons.size();
        x += kRightGroupExtra;
      }
      continue;
    }
    if (number >= kAlertMaxButtons) break;
    ++number;
    AlertButtonBox button;
    button.label = AlertButtonLabel(label);
    button.number = number;
    int width = std::max(Width(measure, button.label) + u, kMinimumButtonWidth);
    if (!out.buttons.empty()) x += u;
    button.rect = host::RECT{x, rowTop, x + width, rowTop + buttonHeight};
    button.isDefault = number == in.defaultButton;
    x += width;
    out.buttons.push_back(std::move(button));
  }
  int rowRight = out.buttons.empty() ? m : static_cast<int>(out.buttons.back().rect.right);
  out.contentWidth = std::max(contentWidth, rowRight + m);
  out.contentHeight = rowTop + buttonHeight + h * 7 / 8;
  // The right group ends at the right edge of the content.
  if (rightGroup != SIZE_MAX && rightGroup < out.buttons.size()) {
    int shift = out.contentWidth - m - rowRight;
    for (size_t i = rightGroup; i < out.buttons.size(); ++i) {
      out.buttons[i].rect.left += shift;
      out.buttons[i].rect.right += shift;
    }
  }
  return out;
}

// The width the button row needs (its right edge and the margin).
int ButtonRowNeeds(const AlertLayout& layout) {
  return (layout.buttons.empty() ? layout.m : static_cast<int>(layout.buttons.back().rect.right)) + layout.m;
}

}  // namespace

int AlertUnit(int sampleExtent) { return (sampleExtent / 26 + 1) / 2; }

std::string AlertButtonLabel(const std::string& label) {
  std::string shown = "&";
  for (char c : label) {
    shown += c;
    if (c == '&') shown += '&';
  }
  return shown;
}

std::vector<WrappedLine> WrapAlertParagraph(const std::string& text, bool hangingIndent, int wrapWidth,
                                            const AlertMeasure& measure) {
  std::vector<WrappedLine> lines;
  int hanging = hangingIndent ? measure(text.substr(0, 2)).cx : 0;
  size_t start = 0;
  int indent = 0;
  while (true) {
    size_t lastBlank = std::string::npos;  // the last blank of this line that fitted
    size_t end = std::string::npos;
    for (size_t i = start; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != ' ') continue;
      // At each blank (and at the end) the text from the line start is
      // measured; when it no longer fits and an earlier blank exists, the
      // line ends there.
      int width = measure(text.substr(start, i - start)).cx;
      if (indent + width > wrapWidth && lastBlank != std::string::npos) {
        end = lastBlank;
        break;
      }
      if (i < text.size() && i > start) lastBlank = i;
    }
    if (end == std::string::npos) {
      lines.push_back(WrappedLine{text.substr(start), indent});
      return lines;
    }
    lines.push_back(WrappedLine{text.substr(start, end - start), indent});
    start = end + 1;
    indent = hanging;
  }
}

AlertLayout LayOutAlert(const AlertLayoutInput& input, const AlertMeasure& measure, int fontHeight) {
  int monitorWidth = input.monitor.right - input.monitor.left;
  int wrap = std::max(monitorWidth / 2 - 80, 450);
  AlertLayout layout = LayOutOnce(input, measure, fontHeight, wrap);
  layout.passes = 1;
  // Narrow the box while it is much wider than high; stop as soon as a
  // narrower wrap no longer makes it narrower (a long word that cannot be
  // broken), so the loop always ends.
  while (layout.contentWidth > ButtonRowNeeds(layout) && layout.contentWidth >= 3 * layout.contentHeight &&
         layout.lines.size() <= 10 && wrap > 1) {
    wrap = wrap * 2 / 3;
    AlertLayout narrower = LayOutOnce(input, measure, fontHeight, wrap);
    narrower.passes = layout.passes + 1;
    if (narrower.contentWidth >= layout.contentWidth) break;
    layout = std::move(narrower);
  }
  int left = input.monitor.left + (monitorWidth - layout.contentWidth) / 2;
  int top = input.monitor.top + (input.monitor.bottom - input.monitor.top - layout.contentHeight) / 2;
  layout.content = host::RECT{left, top, left + layout.contentWidth, top + layout.contentHeight};
  return layout;
}

}  // namespace orvandel
