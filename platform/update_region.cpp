/*
 * Remembers one region handle without owning it, and passes a newly set one on to the port as its
 * clip.
 */
#include "platform/update_region.h"

#include "host/gdi/clip.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

host::HRGN& PendingRegion() {
  static host::HRGN region = 0;
  return region;
}

}  // namespace

void SetUpdateRegion(host::HRGN region) {
  PendingRegion() = region;
  // A null region leaves the existing clip alone.
  if (region && Port().dc) host::SelectClipRgn(Port().dc, region);
}

void ClearUpdateRegion() { PendingRegion() = 0; }
host::HRGN PendingUpdateRegion() { return PendingRegion(); }

}  // namespace orvandel
