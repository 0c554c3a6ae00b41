// Widget drawing: buttons whose caption is a text or names an icon, their
// faces (skinned square faces, plain, coloured and flat faces), the icon
// buttons of the three sizes, the frame glyphs of the box drawer, the
// scroll-bar track and the two scroll bars of the editor frame, and the
// zoom animation of a window opening or closing.
//
// The caption of a button chooses what it shows: '~', '}' or 0xD9 and a
// letter an icon of 16 x 16 pixels of icon set A, B or C; 0xA3 and a letter
// an icon of set D (32 x 16, the second 16 x 32); '{' and a letter a 28 x 28
// icon of set E; anything else is a text.  The letter numbers the icon
// ('A' = 0).  Every icon is a one-bit image of the program's resources
// (resources/strips/).  Drawing goes to the current drawing port in the
// current colours.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/color_records.h"
#include "forms/form_tree.h"
#include "host/gdi/gdi_types.h"

namespace orvandel {

// ---- the face word ------------------------------------------------------------

// The button face word: set by a caption prefix for one call and cleared
// after it.  Bits 8-11 choose the face variant; the whole word ORed with 3
// is the box style of coloured faces.  A caller that leaves it at 0xFFFF
// has it cleared instead of set by the caption.
uint16_t& ButtonFaceWord();
// The skin colour variant of a face word's bits 8-11.
int FaceVariantOf(uint16_t faceWord);
// The face word a caption prefix and letter set (0 for none).
uint16_t CaptionFaceWord(uint8_t prefix, char letter, int type);

// Where the caption text or icon of the button being drawn goes; a pressed
// face moves it by one pixel right and down.
struct CaptionPoint {
  int16_t x = 0;
  int16_t y = 0;
};
CaptionPoint& CaptionOrigin();

// The colour records the buttons draw their captions and plain icons in,
// the highlight and shadow of embossed icons, the scroll track's two
// colours and the back of plain faces.
const ColorRecord*& CaptionColor();
const ColorRecord*& PlainIconColor();
const ColorRecord*& EmbossHighlightColor();
const ColorRecord*& EmbossShadowColor();
const ColorRecord*& ScrollTrackTextColor();
const ColorRecord*& ScrollTrackBackColor();
const ColorRecord*& ButtonBackColor();
// A colour-table colour for pressed faces (null: the face box in its style).
const ColorRecord*& PressedFaceColor();

// ---- the icon sets --------------------------------------------------------------

enum class CaptionIconSet : uint8_t { A = 1, B = 2, C = 3, D = 4, DTall = 5, E = 6 };
inline constexpr uint8_t kCaptionPrefixA = '~';
inline constexpr uint8_t kCaptionPrefixB = '}';
inline constexpr uint8_t kCaptionPrefixC = 0xD9;
inline constexpr uint8_t kCaptionPrefixD = 0xA3;
inline constexpr uint8_t kCaptionPrefixE = '{';

// One image of an icon set: its rows (ink a clear bit) and size, or null
// bits when the set has no such image.
struct OneBitImage {
  const uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int rowBytes = 0;
};
OneBitImage CaptionIcon(CaptionIconSet set, int index);

// ---- buttons --------------------------------------------------------------------

// Button types: 0-2 plain faces (2 lit), 3-5 coloured up, pressed and lit,
// 6 and 7 coloured up and pressed; from 6 on, bit 0x20 draws a flat face.
void DrawButton(const char* caption, int x, int y, int w, int h, int type);
// A button whose caption is an icon record: the face, then the record
// centred in the caption colour.
void DrawButton(const IconRecord* icon, int x, int y, int w, int h, int type);
void DrawButtonFace(int x, int y, int w, int h, int type);
void DrawFlatButton(int x, int y, int w, int h, int type);
void DrawIconButton16(CaptionIconSet set, int index, int x, int y, int w, int h, int type);
void DrawIconButton32(CaptionIconSet set, int index, int x, int y, int w, int h);
void DrawIconButton28(int index, int x, int y, int type);

// ---- frames and scroll bars -----------------------------------------------------

// Box style 6 in the scroll-track colours.
void FillScrollTrack(int x, int y, int w, int h);
// The nesting count FillScrollTrack raises while it draws.
int ScrollTrackNesting();
// The scroll bars: the arrows at both ends, the track around the thumb and
// the thumb; a bar too short for its arrows and thumb is a plain panel.
void PaintVScrollBar(int x, int y, int w, int h, int position, int thumb);
void PaintHScrollBar(int x, int y, int w, int h, int position, int thumb);

// ---- the zoom animation ---------------------------------------------------------

// Dotted inverted rectangles from one box to the other, `delay` units of
// Delay between frames; answers the number of frames drawn.
int ZoomRectAnimation(const host::RECT& from, const host::RECT& to, int delay);

// Tests: the face word, the caption origin, the colours and counts back to
// the start.
void ResetWidgetDrawingForTesting();

}  // namespace orvandel
