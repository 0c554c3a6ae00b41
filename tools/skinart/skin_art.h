// skinart: draws the program's skin pictures (button faces, switches,
// keyboard octaves, knob bodies and dots, plates, the fader track and the
// textures) from the geometry description resources/skins/skin_geometry.txt
// and writes them as text sources of the resource compiler: high-colour
// pictures in its bitmap-art form (bitmap_art.h), 256-colour pictures and
// one-bit masks in its picture form (picture_art.h), and a manifest that
// lists them.  The drawing is plain geometry with a hashed grain, so the
// same description gives the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinart {

enum class Depths { Both, High, Mask };

struct SkinImage {
  int id = 0;              // the resource id (for Both the 256-colour one)
  std::string shape;       // face, switch, keys, knob, dot, plate, ...
  int elementWidth = 0;
  int elementHeight = 0;
  int count = 1;
  bool alongX = false;
  Depths depths = Depths::Both;
  std::string scheme = "grey";
  int Width() const { return alongX ? elementWidth * count : elementWidth; }
  int Height() const { return alongX ? elementHeight : elementHeight * count; }
};

// One line per picture (format in the description's header); false with
// "line N: what" on the first error.
bool ParseGeometry(std::string_view text, std::vector<SkinImage>& out, std::string& error);

// Pixels, rows top to bottom, 0xRRGGBB each.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Draws the picture (for masks: 0x000000 where the image is copied,
// 0xFFFFFF elsewhere); `lowColour` reduces it to the 256-colour picture's
// colours.
Canvas DrawSkinImage(const SkinImage& image, bool lowColour);

struct ArtFile {
  std::string name;  // file name inside the output folder
  std::string text;
};
// Every picture as a text source, and last "skins.list", the manifest
// lines (BITMAP id file option) for the resource compiler.
std::vector<ArtFile> GenerateSkinArt(const std::vector<SkinImage>& images);

}  // namespace skinart
