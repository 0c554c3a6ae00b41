// The arrange window's own bytes of its `EditorWindow` record: the saved
// second vertical view (scroll y, vertical zoom step, side-column width,
// track-list width), kept in window layouts with the view block, and its
// exchange with the shown view.  Read and written only through
// `ArrangeWindowRef`; a view is invalid after any call that may move the
// window's editor block.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"

namespace orvandel {

class ArrangeWindowRef {
 public:
  explicit ArrangeWindowRef(EditorWindowPtr window) : a_(window) {}
  EditorWindowPtr Address() const { return a_; }

  int16_t SecondScrollY() const { return host::LoadS16(a_, kSecondScrollY); }
  void SetSecondScrollY(int16_t v) const { host::Store16(a_, kSecondScrollY, static_cast<uint16_t>(v)); }
  int16_t SecondZoomV() const { return host::LoadS16(a_, kSecondZoomV); }
  void SetSecondZoomV(int16_t v) const { host::Store16(a_, kSecondZoomV, static_cast<uint16_t>(v)); }
  int16_t SecondSideColumn() const { return host::LoadS16(a_, kSecondSideColumn); }
  void SetSecondSideColumn(int16_t v) const { host::Store16(a_, kSecondSideColumn, static_cast<uint16_t>(v)); }
  int16_t SecondTrackList() const { return host::LoadS16(a_, kSecondTrackList); }
  void SetSecondTrackList(int16_t v) const { host::Store16(a_, kSecondTrackList, static_cast<uint16_t>(v)); }

 private:
  // The view block's row metrics of the type (bytes 112 .. 119).
  static constexpr uint32_t kSecondScrollY = 112;      // i16
  static constexpr uint32_t kSecondZoomV = 114;        // i16
  static constexpr uint32_t kSecondSideColumn = 116;   // i16
  static constexpr uint32_t kSecondTrackList = 118;    // i16
  EditorWindowPtr a_;
};

// Exchanges scroll y, vertical zoom step, side-column width and
// track-list width with the saved second set and clears the cached
// vertical extent.  Nothing for an address that names no record.
void SwapViewGeometry(EditorWindowPtr window);

}  // namespace orvandel
