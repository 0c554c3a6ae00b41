// The start and release of every drawing object at once: the brush table's
// patterns and colour brushes, the palette, the port's private brushes, the
// form engine's font table and the skins' bitmaps.  User-interface thread
// only.
#pragma once

namespace orvandel {

// Makes the pattern bitmaps and brushes, fills the stock rows, initialises
// the form engine's font table and sets the arrow cursor.
void InitScreenBrushes();
// Deletes the brush table's colour brushes (FreeColourBrushRows) and
// releases every skin bitmap, made for the same colour mapping; both are
// made again at their next use.
void FreeColourBrushes();
// Releases every descriptor of the skins' bitmap cache list and the
// nine-part frames', the round knobs' and the skins' own descriptors; each
// is loaded again at its next use.
void ReleaseAllBitmaps();
// The textures', the skin table's and the fader's bitmaps released, with the
// skin elements'.
void ReleaseSkinBitmaps();
// The pattern bitmaps and brushes, the palette, every colour brush, the
// form engine's fonts and the brush of the last byte-pattern fill.
void FreeDrawingObjects();

}  // namespace orvandel
