/*
 * Turns an icon number into a strip and an image index, then draws that image from the SMALLICONS
 * resources into its cell. SmallIconPlaceOf does the arithmetic, SmallIconBits fetches the pixels
 * once the strip's format is checked, and DrawSmallIcon picks the fallback or the raster
 * operation. The observer is shared state and is told of a call before anything is drawn.
 */
#include "forms/small_icons.h"

#include "forms/image_strip.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/kernel/resources.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

// The strip lengths, ended by 255.
constexpr uint8_t kStripLengths[] = {10, 17, 15, 14, 14, 13, 14, 17, 14, 17, 15, 14, 20, 18, 15, 16, 24, 20, 21, 255};

SmallIconObserver iconObserver = nullptr;

// Image `index` of strip resource `strip` (25 x 16 pixels, rows of 4
// bytes), checked against the resource.
const uint8_t* SmallIconBits(int strip, int index) {
  host::HRSRC found =
      host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(strip)), host::ResName("SMALLICONS"));
  if (!found || index < 0) return nullptr;
  const ImageStripRef images(host::LockResource(host::LoadResource(0, found)), host::SizeofResource(0, found));
  if (!images.HasHeader()) return nullptr;
  if (images.Width() != kSmallIconWidth || images.Height() != kSmallIconHeight || images.RowBytes() != 4) return nullptr;
  return images.Image(index);
}

}  // namespace

int SmallIconStripLength(int strip) {
  return strip >= 1 && strip <= kSmallIconStrips ? kStripLengths[strip - 1] : 0;
}

SmallIconPlace SmallIconPlaceOf(int number) {
  if (number <= 0 || number > kSmallIconLast) return {};
  if (number == 1) return {0, 0};
  // Each strip takes up its length plus one number. Number 12 gives n = 10, the free number after
  // strip 1; number 13 gives n = 11, less 11 leaves 0, the first image of strip 2.
  int n = number - 2;
  for (int s = 0; kStripLengths[s] != 255; ++s) {
    if (n < kStripLengths[s]) return {s + 1, n};
    if (n == kStripLengths[s]) return {s + 1, -1};
    n -= kStripLengths[s] + 1;
  }
  return {};
}

void DrawSmallIcon(int x, int y, int number, int paintOver) {
  if (iconObserver) iconObserver(x, y, number, paintOver);
  const bool inverted = Walk().textMode >= 1;
  const SmallIconPlace place = SmallIconPlaceOf(number);
  // Tested before the index, because a number outside has -1 in both members.
  if (place.strip < 0) {
    DrawBox(x + 2, y + 2, 21, 12, inverted ? 0xA00F : 0x6001);
    return;
  }
  if (place.index < 0) {
    EraseBox(x, y, kSmallIconWidth, kSmallIconHeight);
    return;
  }
  const uint8_t* bits = SmallIconBits(place.strip, place.index);
  if (!bits) return;
  // Inversion wins: in text mode 1 and above `paintOver` has no effect.
  const uint32_t operation = inverted ? kRopNotSrcCopy : paintOver ? kRopSrcPaint : kRopSrcCopy;
  DrawBitmap32(x, y, kSmallIconWidth, kSmallIconHeight, bits, operation);
}

// Returns the previous observer so that a caller can put it back.
SmallIconObserver SetSmallIconObserver(SmallIconObserver observer) {
  SmallIconObserver old = iconObserver;
  iconObserver = observer;
  return old;
}

}  // namespace orvandel
