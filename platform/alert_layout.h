// The layout of an alert: where its lines, icon and buttons go and how
// large its box is, computed from the texts and the font's metrics.  Pure:
// the dialog measures with its own font and applies the result.
//
// With u = ((width of the 52 letters A-Z a-z) / 26 + 1) / 2, the margin
// m = u x 7 / 4 and the font height h: lines are wrapped at blanks to the
// width W (half the monitor width - 80, at least 450), placed from (m, m)
// (u + 32 further right beside an icon), one per line height; the button
// row lies h x 7 / 8 below them (at least at 60); each button is its label
// with '&' plus u wide (at least 58), h x 14 / 8 high, u apart, from x = m;
// an empty label starts a right group aligned to the right edge (the row
// gets 50 extra pixels).  A box wider than its button row needs, at least
// three times as wide as high and with at most 10 lines is laid out again
// with W x 2 / 3, until the width no longer drops.  The box is centred on
// the monitor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/types.h"

namespace orvandel {

inline constexpr int kAlertMaxLines = 20;
inline constexpr int kAlertMaxButtons = 10;

struct AlertLayoutInput {
  bool icon = false;
  // The text's lines as written (each may wrap); a line after the first
  // whose second character is a blank wraps with a hanging indent of its
  // first two characters.
  std::vector<std::string> paragraphs;
  // Labels without mnemonic marks; "" splits the left and right groups.
  std::vector<std::string> buttons;
  int defaultButton = 1;  // 1-based among the non-empty labels
  host::RECT monitor{};
};

// Text measurement with the dialog's font: width and height of a text.
using AlertMeasure = std::function<host::SIZE(const std::string&)>;

struct AlertLineBox {
  std::string text;
  host::RECT rect{};  // client coordinates
};

struct AlertButtonBox {
  std::string label;  // as shown: '&' before the first character
  int number = 0;     // 1-based
  host::RECT rect{};
  bool isDefault = false;
};

struct AlertLayout {
  int u = 0, m = 0, h = 0;
  int wrapWidth = 0;  // W of the last pass
  int passes = 0;     // layouts made (1 without narrowing)
  bool iconShown = false;
  host::RECT iconRect{};
  std::vector<AlertLineBox> lines;   // at most 20
  std::vector<AlertButtonBox> buttons;  // at most 10
  int contentWidth = 0, contentHeight = 0;
  host::RECT content{};  // the client area centred on the monitor (screen coordinates)
};

// The wrap of one line of text: the pieces and, for each, its indent.
struct WrappedLine {
  std::string text;
  int indent = 0;
};
std::vector<WrappedLine> WrapAlertParagraph(const std::string& text, bool hangingIndent, int wrapWidth,
                                            const AlertMeasure& measure);

// u from the sample extent: ((extent / 26) + 1) / 2.
int AlertUnit(int sampleExtent);
// The button label as shown: '&' before it, '&' inside it doubled.
std::string AlertButtonLabel(const std::string& label);

AlertLayout LayOutAlert(const AlertLayoutInput& input, const AlertMeasure& measure, int fontHeight);

}  // namespace orvandel
