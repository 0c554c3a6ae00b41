// The editors' transport strips: the compact row of transport fields an
// editor window shows in its tool area, drawn by the same routine as the
// transport window, and its redraw of the fields one notice names.
//
// A window that shows one sequence (window type bit 0x2000) redraws its
// strip's fields with the layout flags forced to `kTransportStripRedraw`
// (legend, full layout and activity display), so that every field a notice
// names has its box in that layout.  User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/windows/transport_drawing.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {

// The layout flags an editor's strip is drawn with: the wider gaps alone.
inline constexpr uint16_t kTransportStripFlags = kTransportWideGaps;

// The layout flags a redraw in a window of the type uses: forced to
// `kTransportStripRedraw` for a window that shows one sequence, else the
// flags given.
uint16_t TransportRedrawFlags(uint16_t windowType, uint16_t flags);

// The area of a strip in its window and the font level it is drawn in.
struct TransportStripArea {
  int x = 0, y = 0, w = 0, h = 0;
  int level = 2;
};

// Draws the strip for the song's shown header and answers the layout drawn.
TransportLayout DrawTransportStrip(const TransportStripArea& area, SongPtr song);

// The strip's update for one notice in a window of the type: the fields
// the notice table names, laid out with the redraw flags of the type, are
// drawn again.  Answers the layout used; `drawn` (when given) gets the
// fields drawn.
TransportLayout RedrawTransportStrip(const TransportStripArea& area, uint16_t windowType, SongPtr song,
                                     NoticeCode code, int32_t value,
                                     std::array<bool, kTransportFieldCount>* drawn = nullptr);

}  // namespace orvandel
