// The rows of a parameter box (editors/common/parameter_box.h): a row's
// descriptor binding its value field to data, and the routine called after
// a row's value was edited.  The boxes of the engine's windows are made of
// these rows too.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/text.h"

namespace orvandel {

// Row flags (the low byte is the row's field code).
inline constexpr uint16_t kRowSecondData = 0x0200;
inline constexpr uint16_t kRowTwoPart = 0x0800;
inline constexpr uint16_t kRowRightAligned = 0x2000;

// One row: the value field, where its data lies in the box's data block,
// the name at its left, the value width (negative: character widths; 0:
// computed at the first draw as box width - name width - 8 and kept) and
// the flags.
struct ParameterBoxRow {
  SpecItem* field = nullptr;
  int16_t dataOffset = 0;
  Text name{};
  int16_t width = 0;
  uint16_t flags = 0;
};

// Called after a row's value was edited, with the row, the new and the old
// value (the new value is already stored).
using ParameterRowChange = int (*)(const ParameterBoxRow& row, int32_t newValue, int32_t oldValue);

}  // namespace orvandel
