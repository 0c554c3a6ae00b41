// Skin bitmaps and textures drawn by table index or resource id: the three
// background textures, the bar texture and the bitmap drawers of the form
// engine.  The bitmap drawing mode is 2 while one of them draws.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/bitmap_skins.h"

namespace orvandel {

// Tile the first, second or third background texture over the box with the
// texture offset; nothing for a width or height of 0 or less.
void DrawBackgroundTexture(int x, int y, int w, int h, int offsetX, int offsetY);
void DrawBackgroundTexture2(int x, int y, int w, int h, int offsetX, int offsetY);
void DrawBackgroundTexture3(int x, int y, int w, int h, int offsetX, int offsetY);

// A bar from the bar texture (or the given descriptor).  Up to 50 rows the
// texture's two ends meet in the middle: the upper half is tiled from
// (0, base + 1), the rest from (lower offset x, half - base - h + 50), with
// a base offset of 5 up to 10 rows, 4 up to 15, 3 up to 30 and 0 above, at
// least the minimum offset.  Taller bars keep 25-row caps (from (0, minimum
// offset) and (0, 25 - minimum offset)) with the middle in slices of at most
// 30 rows from (0, 10).  The spare argument is not read.
void DrawBarTexture(int x, int y, int w, int h, int lowerOffsetX, int spare, int minimumOffsetY);
void DrawBarTextureOf(BitmapDesc* desc, int x, int y, int w, int h, int lowerOffsetX, int spare,
                      int minimumOffsetY);

// Descriptor n of the table, sized or at its natural size.
void DrawBitmapByIndexSized(int n, int x, int y, int w, int h);
void DrawBitmapByIndex(int n, int x, int y);
// Loads the descriptor; with a bitmap, its width and height.  False (and
// nothing written) without one.
bool GetBitmapSize(BitmapDesc* desc, int* width, int* height);
// The bitmap resource with the id, sized or at its natural size.
void DrawBitmapByIdSized(int id, int x, int y, int w, int h);
void DrawBitmapById(int id, int x, int y);
bool BitmapResourceExists(int id);

}  // namespace orvandel
