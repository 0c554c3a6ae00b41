// The widths of the transport's groups for a font: the layout of the
// fields and the measure of the transport window both take them from here,
// so that a window of its measured size holds every group it lays out.
//
// Widths in characters count the level font's character width (the
// advance of "8", the width the number fields are laid out in); buttons are
// squares of two lines less 3.  `TransportColumnsFor` and
// `TransportLegendWidth` are pure computations.
#pragma once

#include <array>
#include <cstdint>

namespace orvandel {

// The texts of the legend: the title line, then the group labels in the
// order of `kTransportLabels` (engine/windows/transport_fields.h).
enum TransportLegendText : int {
  kTransportLegendTitle,      // " Transport"
  kTransportLegendPosition,   // "SMPTE/Bar Position"
  kTransportLegendCycle,      // "Cycle"
  kTransportLegendRewind,     // "   Rew"
  kTransportLegendForward,    // "     FF"
  kTransportLegendClick,      // "    Click"
  kTransportLegendLocator,    // " Locator"
  kTransportLegendTempo,      // "Tempo"
  kTransportLegendSignature,  // "Signature"
  kTransportLegendActivity,   // "MIDI Activity"
  kTransportLegendSongEnd,    // "Song End"
  kTransportLegendCount
};
// The text of a legend entry (null outside the table).
const char* TransportLegendString(int entry);

// The metrics a layout is computed from.
struct TransportMetrics {
  int lineHeight = 12;     // of the level's font, at least 12
  int charWidth = 7;       // of the level's font
  int labelHeight = 10;    // of the legend's font (size 100)
  int smallCharWidth = 5;  // of the activity lines' font (size 100)
  // The pixel width of each legend text in the legend's font; 0 where it
  // was not measured.
  std::array<int, kTransportLegendCount> legendWidths{};
};
// The metrics of a size level's font and the widths of the legend's texts
// (user-interface thread: it measures the fonts on first use).
TransportMetrics TransportMetricsOf(int level);
// The width a legend text takes: its measured width, else its length in
// the legend font's character width.
int TransportLegendWidth(const TransportMetrics& metrics, int entry);

// Field widths in characters.
inline constexpr int kTransportPositionChars = 14;  // times, positions, locators, punch values
inline constexpr int kTransportTempoChars = 9;
inline constexpr int kTransportFreeEventChars = 8;
inline constexpr int kTransportSongEndChars = 3;
inline constexpr int kTransportActivityChars = 10;
// A field's frame and inner margin beyond its characters.
inline constexpr int kTransportFieldPadding = 4;
// The activity display's extra pixels beyond its characters.
inline constexpr int kTransportActivityExtra = 9;

struct TransportColumns {
  int gap = 0;          // between groups (8 with the wider gaps, else 4)
  int rows = 0;         // the height of the band of groups
  int button = 0;       // the side of a square button
  int buttonPair = 0;   // two buttons side by side, 2 pixels apart
  int position = 0;     // a 14-character field
  int tempo = 0;        // the tempo field (the signature fits below it)
  int activity = 0;     // the activity display and the switches under it
  int switchSide = 0;   // the side of those switches
  int soloWidth = 0;    // the solo switch, wide enough for its caption
  int smallButton = 0;  // the side of the small buttons of the last group
  int freeEvents = 0;   // the free-event field
  int songEnd = 0;      // the song end field
  int lastGroup = 0;    // free events and song end over the punch values (or the icon and song name)
  // Every group of the full layout side by side with the gaps between them.
  int fullWidth = 0;
};
// The columns of a layout for the metrics and the layout flags (the wider
// gaps and taller rows bits of `DrawTransport`).
TransportColumns TransportColumnsFor(const TransportMetrics& metrics, uint16_t flags);

}  // namespace orvandel
