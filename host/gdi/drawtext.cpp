/*
 * Lays out and draws text in a rectangle, or only measures it. DrawText splits the text into
 * paragraphs, strips the prefix marks, breaks the paragraphs into lines, shortens them with dots
 * where asked, and then either updates the rectangle or draws line by line. Measurer supplies the
 * widths and heights for these steps from the font selected in the DC, so that font must not
 * change during a call.
 */
#include "host/gdi/drawtext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "host/gdi/text.h"

namespace host {
namespace {

// One output line with its prefix marks already removed; `prefix` counts in this stripped text and
// is -1 when nothing is underlined.
struct Line {
  std::string text;
  int prefix = -1;  // index of the underlined character
};

class Measurer {
 public:
  Measurer(HDC dc, UINT format) : dc_(dc), format_(format) { GetFontHeights(dc, &heights_); }
  // The characters' advances added up, a tab moving on to the next stop;
  // each run between tabs is measured in one call.
  int Width(const std::string& s) const {
    int x = 0;
    size_t run = 0;
    auto measureRun = [&](size_t end) {
      if (end > run) {
        SIZE size{};
        GetTextExtentPoint32(dc_, s.data() + run, int(end - run), &size);
        x += size.cx;
      }
    };
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\t' && (format_ & DT_EXPANDTABS)) {
        measureRun(i);
        run = i + 1;
        // Moves to the next multiple of the tab width, always by at least one unit: with stops
        // every 56, both 60 and 56 go to 112.
        x = (x / Tab() + 1) * Tab();
      }
    }
    measureRun(s.size());
    return x;
  }
  int Height() const { return heights_.height + ((format_ & DT_EXTERNALLEADING) ? heights_.externalLeading : 0); }
  // Eight average characters, measured at the first tab.
  int Tab() const {
    // At least 8, since Width and DrawText divide by it.
    if (tab_ == 0) tab_ = 8 * std::max<LONG>(1, GetAverageCharWidth(dc_));
    return tab_;
  }
  int Ascent() const { return heights_.ascent; }

 private:
  HDC dc_;
  UINT format_;
  FontHeights heights_;
  mutable int tab_ = 0;
};

// Cuts a line to what fits in width followed by "..." (when it does not fit,
// or always when forced).
std::string Ellipsize(const Measurer& m, const std::string& s, int width, bool force = false) {
  const std::string dots = "...";
  if (!force && m.Width(s) <= width) return s;
  // Characters go one at a time until text and dots fit, then blanks before the dots go too. If
  // the dots alone are too wide, they are still the answer.
  std::string cut = s;
  while (!cut.empty() && m.Width(cut + dots) > width) cut.pop_back();
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + dots;
}

// Removes prefix marks, remembering the first underlined character.
Line StripPrefix(const std::string& s, bool process) {
  Line line;
  if (!process) {
    line.text = s;
    return line;
  }
  // A doubled mark stands for one literal '&', and a single one at the very end is dropped. "A&&B
  // &File" becomes "A&B File" with prefix 4.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && line.prefix < 0) line.prefix = int(line.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    line.text.push_back(s[i]);
  }
  return line;
}

}  // namespace

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!text || !rect) return 0;
  if (length < 0) length = int(std::strlen(text));
  Measurer m(dc, format);
  int lineHeight = m.Height();
  int boxWidth = rect->right - rect->left;
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  bool calc = format & DT_CALCRECT;
  // Paragraphs at line ends.
  std::vector<std::string> paragraphs;
  std::string current;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    // A zero byte ends the text even when `length` reaches further.
    if (c == 0) break;
    if (!(format & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
      paragraphs.push_back(current);
      current.clear();
      // CR LF counts as one line end. Because the remainder is always added after the loop,
      // "a\r\nb\n" gives "a", "b" and an empty paragraph.
      if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      continue;
    }
    current.push_back(c);
  }
  paragraphs.push_back(current);
  bool prefixes = !(format & DT_NOPREFIX);
  // Lines after word breaking (on the texts with prefix marks removed).
  std::vector<Line> lines;
  for (const std::string& p : paragraphs) {
    Line whole = StripPrefix(p, prefixes);
    if (!wrap) {
      lines.push_back(whole);
      continue;
    }
    const std::string& s = whole.text;
    size_t start = 0;
    // An empty paragraph still takes up a line.
    if (s.empty()) lines.push_back(whole);
    while (start < s.size()) {
      size_t end = s.size();
      if (m.Width(s.substr(start)) > boxWidth) {
        // The last blank before the edge; a word wider than the box stays whole.
        size_t best = std::string::npos;
        for (size_t k = start + 1; k < s.size(); ++k)
          if (s[k] == ' ' && m.Width(s.substr(start, k - start)) <= boxWidth) best = k;
        if (best != std::string::npos) {
          end = best;
        } else {
          // The search begins after `start`, so `end` is always beyond it and the loop moves on.
          end = s.find(' ', start + 1);
          if (end == std::string::npos) end = s.size();
        }
      }
      Line line;
      line.text = s.substr(start, end - start);
      while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
      // Carries the underline to the line that contains it: prefix 6 in a line from 4 to 9 becomes
      // 2.
      if (whole.prefix >= int(start) && whole.prefix < int(end)) line.prefix = whole.prefix - int(start);
      lines.push_back(line);
      start = end;
      while (start < s.size() && s[start] == ' ') ++start;
    }
  }
  // Shortening: lines wider than the box, and the last line that fits when
  // more follow.
  if (ellipsis && !calc) {
    int boxHeight = rect->bottom - rect->top;
    if (wrap && lineHeight > 0 && int(lines.size()) * lineHeight > boxHeight) {
      // A box 40 high with lines of 16 fits two; at least one line is kept however low the box is.
      // The remaining lines are joined to the last one kept, and the dots are forced to show that
      // text is missing.
      size_t fit = size_t(std::max(1, boxHeight / lineHeight));
      if (fit < lines.size()) {
        std::string rest = lines[fit - 1].text;
        for (size_t k = fit; k < lines.size(); ++k) rest += " " + lines[k].text;
        lines.resize(fit);
        lines.back().text = Ellipsize(m, rest, boxWidth, true);
      }
    }
    for (Line& line : lines) {
      std::string shorter = Ellipsize(m, line.text, boxWidth);
      if (shorter != line.text) {
        line.text = shorter;
        // The last three characters are the dots, so an underline that would fall on them is
        // dropped.
        if (line.prefix >= int(shorter.size()) - 3) line.prefix = -1;
      }
    }
  }
  int maxWidth = 0;
  for (const Line& line : lines) maxWidth = std::max(maxWidth, m.Width(line.text));
  int total = int(lines.size()) * lineHeight;
  if (calc) {
    // Wrapped text widens the rectangle only when a word is wider than the box; unwrapped text
    // sets the width to its longest line, which may also shrink it.
    if (!wrap || maxWidth > boxWidth) rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  // Saved so that RestoreDC below undoes both the text alignment and the clip. The alignment is
  // set because the positions computed here are top left corners.
  int saved = SaveDC(dc);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  for (const Line& line : lines) {
    int w = m.Width(line.text);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (boxWidth - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    // Tabs expand into gaps between runs.
    int pen = x;
    size_t runStart = 0;
    // Runs one step past the end so that the last run is drawn too.
    for (size_t k = 0; k <= line.text.size(); ++k) {
      bool tab = k < line.text.size() && line.text[k] == '\t' && (format & DT_EXPANDTABS);
      if (k == line.text.size() || tab) {
        std::string run = line.text.substr(runStart, k - runStart);
        if (!run.empty()) TextOut(dc, pen, y, run.c_str(), int(run.size()));
        pen += m.Width(run);
        // Stops are counted from the line's own left edge, as in Width(), so centred and
        // right-aligned lines come out as measured.
        if (tab) pen = x + ((pen - x) / m.Tab() + 1) * m.Tab();
        runStart = k + 1;
      }
    }
    if (line.prefix >= 0 && line.prefix < int(line.text.size())) {
      int ux = x + m.Width(line.text.substr(0, size_t(line.prefix)));
      int uw = m.Width(line.text.substr(size_t(line.prefix), 1));
      HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
      // A bar one pixel high, one pixel below the baseline, as wide as the marked character.
      RECT u{ux, y + m.Ascent() + 1, ux + uw, y + m.Ascent() + 2};
      FillRect(dc, &u, brush);
      DeleteObject(brush);
    }
    y += lineHeight;
  }
  RestoreDC(dc, saved);
  // For a centred or bottom line the answer reaches from the top of the rectangle to the bottom of
  // the text: 33 - 10 = 23 in the example above, not 16.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? (y - rect->top) : total;
}

}  // namespace host
