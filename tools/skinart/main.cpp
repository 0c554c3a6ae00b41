// skinart: draws the skin pictures of a geometry description.
//
//   skinart --geometry FILE --output DIR
//
// Writes DIR/skins.list (a resource manifest) and one text source a picture
// (skin_art.h).  Exits with 1 and a message on the first error.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/skinart/skin_art.h"

int main(int argc, char** argv) {
  std::string geometry, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--geometry") geometry = argv[i + 1];
    else if (option == "--output") output = argv[i + 1];
  }
  if (geometry.empty() || output.empty()) {
    std::cerr << "usage: skinart --geometry FILE --output DIR\n";
    return 1;
  }
  std::ifstream in(geometry, std::ios::binary);
  if (!in) {
    std::cerr << "skinart: error: cannot read " << geometry << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<skinart::SkinImage> images;
  std::string error;
  if (!skinart::ParseGeometry(text.str(), images, error)) {
    std::cerr << "skinart: error: " << geometry << ": " << error << "\n";
    return 1;
  }
  for (const skinart::ArtFile& file : skinart::GenerateSkinArt(images)) {
    const std::string path = output + "/" + file.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file.text;
    if (!out.flush()) {
      std::cerr << "skinart: error: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
