// Widget rendering: the program's own widgets drawn from the drawing
// primitives: scroll bars, faders and sliders, bars split in two, raised,
// sunken, etched and double frames, grooves, the triangle glyph of
// disclosure buttons and fills of the whole window area.  Boxes are in
// client pixels of the current port; every routine clamps its positions and
// lengths and draws nothing for boxes too small for it.  "While drawing"
// means while the walk's drawing flag is set.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/color_records.h"

namespace orvandel {

inline constexpr int kFaderCapMax = 16;      // caps of faders and sliders from 80 pixels on
inline constexpr int kScrollThumbMin = 16;   // horizontal scroll-bar thumbs
inline constexpr ColorRecord kInsetUpperLeft = ColorFromBytes(0, 53, 86);
inline constexpr ColorRecord kInsetLowerRight = ColorFromBytes(0, 122, 156);

// Program-wide switches of the form engine these drawings read: the solid
// glyph flag (DrawTriangle fills) and the light-shadow byte (DrawFramedBox
// shades in grey 128 instead of grey 18).
uint8_t& SolidGlyphFlag();
uint8_t& LightShadowFlag();

// Bars.  The thumb position p and length l are clamped into the track.
void DrawHScrollBar(int x, int y, int w, int h, int p, int l);
void DrawVScrollBar(int x, int y, int w, int h, int p, int l);
// The first f pixels of the framed inner box in the style, the rest erased.
void DrawHBar(int x, int y, int w, int f, int h, uint16_t style);
// The upper h - e pixels in the upper style, the lower e in the lower style.
void DrawSplitBar(int x, int y, int w, int h, int e, uint16_t upper, uint16_t lower);
void DrawFramedSplitBar(int x, int y, int w, int h, int e, uint16_t upper, uint16_t lower);

// The cap length of DrawVFader for a box h high (0: too small to draw).
int VFaderCapLength(int h);
// A vertical fader; the position is the length of the track below the cap.
void DrawVFader(int x, int y, int w, int h, int position);
// The cap width of DrawHSlider for a box w x h (0: too small to draw).
int HSliderCapWidth(int w, int h);
// A horizontal slider; the position is the length of the track left of the cap.
void DrawHSlider(int x, int y, int w, int h, int position);

// A rounded panel frame with light and shadow bands.
void DrawFramedBox(int x, int y, int w, int h);
// FrameBox with a line two pixels above and two pixels left of the box.
void DrawShadowBox(int x, int y, int w, int h);
// Edges in the inset colours, the box erased.
void DrawInsetBox(int x, int y, int w, int h);
// A line in the text colour with a line in the background colour right of
// (below) it.
void DrawVGroove(int x, int y, int length);
void DrawHGroove(int x, int y, int length);

// The size of DrawTriangle's glyph for a box.
int TriangleSize(int w, int h);
// The disclosure triangle, pointing down or right, centred in the box.
void DrawTriangle(int x, int y, int w, int h, bool down);

// DrawBox while drawing with the form engine's frame-layer bit set.
void FillIfDrawing(int x, int y, int w, int h, uint16_t style);
void FillWindowStyle1();
void FillWindowStyle8();
// While drawing: the background texture over the whole window area.
void EraseWindowArea();
void OrPatternBoxAt(int16_t x, int16_t y, int16_t w, int16_t h);

}  // namespace orvandel
