/*
 * Turns a font level into the pixel sizes that the transport's groups are laid out with.
 * TransportMetricsOf reads the level's font and the small font and measures the legend texts.
 * TransportColumnsFor then derives the group widths from those metrics and the flags by arithmetic
 * alone, without touching a device context. Legend widths that could not be measured stay 0, and
 * TransportLegendWidth replaces them with an estimate.
 */
#include "engine/windows/transport_layout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "host/gdi/dc.h"
#include "host/gdi/text.h"
#include "platform/font_cache.h"

namespace orvandel {
namespace {

constexpr int kLayoutMinLineHeight = 12;
constexpr int kLayoutSmallFont = 100;
constexpr int kLayoutButtonSpacing = 2;

int LayoutCharsWide(int chars, int charWidth) { return chars * charWidth + kTransportFieldPadding; }

// TransportLegendString indexes the labels with entry - 1, so a legend entry without a label would
// read past the table.
static_assert(std::size(kTransportLabels) + 1 == kTransportLegendCount, "the title and every group label");

// The widths of the legend's texts in the plain legend font, as the
// legend draws them.
void MeasureLegend(TransportMetrics& m) {
  host::HFONT font = CachedFont(FontSlotOf(kLayoutSmallFont), 0);
  host::HDC dc = ScreenMeasureDC();
  // Returning here leaves every width at 0, which selects the estimate in TransportLegendWidth.
  if (!font || !dc) return;
  host::HGDIOBJ previous = host::SelectObject(dc, font);
  for (int i = 0; i < kTransportLegendCount; ++i) {
    const char* text = TransportLegendString(i);
    host::SIZE size{};
    if (host::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size))
      m.legendWidths[static_cast<size_t>(i)] = std::max(0, static_cast<int>(size.cx));
  }
  host::SelectObject(dc, previous);
}

}  // namespace

const char* TransportLegendString(int entry) {
  if (entry == kTransportLegendTitle) return kTransportTitle;
  if (entry < 0 || entry >= kTransportLegendCount) return nullptr;
  return kTransportLabels[entry - 1];
}

int TransportLegendWidth(const TransportMetrics& m, int entry) {
  if (entry < 0 || entry >= kTransportLegendCount) return 0;
  const int measured = m.legendWidths[static_cast<size_t>(entry)];
  if (measured > 0) return measured;
  // The range check above keeps null out of strlen. Five unmeasured characters at a width of 5
  // give 25.
  return static_cast<int>(std::strlen(TransportLegendString(entry))) * std::max(1, m.smallCharWidth);
}

TransportMetrics TransportMetricsOf(int level) {
  TransportMetrics m;
  FontMetrics f = FontMetricsOf(level), small = FontMetricsOf(kLayoutSmallFont);
  m.lineHeight = std::max(kLayoutMinLineHeight, static_cast<int>(f.lineHeight));
  m.charWidth = std::max(1, static_cast<int>(f.charWidth));
  m.labelHeight = std::max(1, static_cast<int>(small.lineHeight));
  m.smallCharWidth = std::max(1, static_cast<int>(small.charWidth));
  MeasureLegend(m);
  return m;
}

TransportColumns TransportColumnsFor(const TransportMetrics& m, uint16_t flags) {
  TransportColumns c;
  // The minimums are applied again because callers can pass metrics that did not come from
  // TransportMetricsOf.
  const int H = std::max(kLayoutMinLineHeight, m.lineHeight);
  const int W = std::max(1, m.charWidth);
  const int smallW = std::max(1, m.smallCharWidth);
  c.gap = (flags & kTransportWideGaps) ? 8 : 4;
  // Four lines high: a line height of 12 gives 48, or 52 with tall rows. The buttons below use H
  // without the extra pixel.
  c.rows = (H + ((flags & kTransportTallRows) ? 1 : 0)) * 4;
  c.button = 2 * H - 3;
  c.buttonPair = 2 * c.button + kLayoutButtonSpacing;
  c.position = LayoutCharsWide(kTransportPositionChars, W);
  c.tempo = LayoutCharsWide(kTransportTempoChars, W);
  // The activity column: the two lines of ten characters of their own font,
  // with the switches under them.
  c.switchSide = std::max(8, H);
  c.soloWidth = std::max(c.switchSide, 4 * smallW + kTransportFieldPadding);
  // Two by two: record restart and solo over sync and punch.
  const int switches = std::max(c.switchSide + kLayoutButtonSpacing + c.soloWidth,
                                2 * c.switchSide + kLayoutButtonSpacing);
  c.activity = std::max(kTransportActivityChars * smallW + kTransportActivityExtra, switches);
  c.smallButton = std::max(4, (c.rows - 6) / 4);
  c.freeEvents = LayoutCharsWide(kTransportFreeEventChars, W);
  c.songEnd = LayoutCharsWide(kTransportSongEndChars, W);
  c.lastGroup = std::max(c.position, c.freeEvents + c.gap + c.songEnd);
  // Eight groups and seven gaps; a group added to the layout must be added here too. The default
  // metrics without flags give 44 + 102 + 44 + 102 + 67 + 59 + 10 + 102 + 7 * 4 = 558.
  c.fullWidth = c.buttonPair + c.gap + c.position + c.gap + c.buttonPair + c.gap + c.position + c.gap + c.tempo +
                c.gap + c.activity + c.gap + c.smallButton + c.gap + c.lastGroup;
  return c;
}

}  // namespace orvandel
