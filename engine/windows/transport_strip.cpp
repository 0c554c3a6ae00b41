// The editors' transport strips: drawing and the redraw of one notice.
#include "engine/windows/transport_strip.h"

#include <array>

#include "engine/windows/transport_window.h"
#include "platform/editor_window_record.h"
#include "platform/font_cache.h"

namespace orvandel {

namespace {

// The fields named while one notice is handled (the redraw sink is a plain
// function, so it fills this; user-interface thread only).
struct StripRedraw {
  std::array<bool, kTransportFieldCount> named{};
  int32_t recordAttribute = 0;
};
StripRedraw* collecting = nullptr;

void CollectFields(SongPtr, TransportRedraw r) {
  if (!collecting) return;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const auto field = static_cast<TransportField>(i);
    if (!RedrawMeetsField(r, field)) continue;
    collecting->named[static_cast<size_t>(i)] = true;
    if (field == TransportField::kRecord) collecting->recordAttribute = r.attribute;
  }
}

}  // namespace

uint16_t TransportRedrawFlags(uint16_t windowType, uint16_t flags) {
  return (windowType & kWindowTypeOneSequence) ? kTransportStripRedraw : flags;
}

TransportLayout DrawTransportStrip(const TransportStripArea& area, SongPtr song) {
  return DrawTransport(area.x, area.y, area.w, area.h, kTransportStripFlags, area.level, song);
}

TransportLayout RedrawTransportStrip(const TransportStripArea& area, uint16_t windowType, SongPtr song,
                                     NoticeCode code, int32_t value, std::array<bool, kTransportFieldCount>* drawn) {
  const uint16_t flags = TransportRedrawFlags(windowType, kTransportStripFlags);
  const TransportMetrics m = TransportMetricsOf(area.level);
  TransportLayout layout = LayoutTransport(area.x, area.y, area.w, area.h, flags, m, TransportLayoutStateOf(song));
  if (drawn) drawn->fill(false);
  if (!IsSong(song)) return layout;

  StripRedraw named;
  StripRedraw* outer = collecting;
  collecting = &named;
  TransportRedrawSink old = SetTransportRedrawSink(&CollectFields);
  TransportNoticeContext context;
  context.song = song;
  // An editor is no transport window: the window's hide bits do not apply,
  // and the time-code light is the window's, so no blink tick is taken here.
  context.transportWindow = false;
  ProcessTransportJob(context, code, value);
  SetTransportRedrawSink(old);
  collecting = outer;

  SetFontSize(area.level);
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const auto field = static_cast<TransportField>(i);
    if (!named.named[static_cast<size_t>(i)] || !layout.Of(field).shown) continue;
    DrawTransportField(layout, field, song, m, field == TransportField::kRecord ? named.recordAttribute : 0);
    if (drawn) (*drawn)[static_cast<size_t>(i)] = true;
  }
  return layout;
}

}  // namespace orvandel
