// The three-part song the arrange window's script tests open ("Piano",
// "Bass" and "Strings", one bar of quarter notes each on tracks 1-3, 4/4 at
// 120 BPM) and the `arrange list` lines read back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/song/midi_test_files.h"

namespace orvandel::testing_support::three_part_song {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// A track named `name` of four quarter notes on `key` (division 480).
inline Bytes NamedTrack(const std::string& name, uint8_t channel, uint8_t key) {
  Bytes t = Cat({{0x00, 0xFF, 0x03, static_cast<uint8_t>(name.size())}, Bytes(name.begin(), name.end())});
  for (int i = 0; i < 4; ++i) {
    t = Cat({t, {0x00, static_cast<uint8_t>(0x90 | channel), key, 100, 0x83, 0x60, static_cast<uint8_t>(0x80 | channel),
                 key, 0}});
  }
  return Cat({t, {0x00, 0xFF, 0x2F, 0x00}});
}

inline Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 4, 0x01, 0xE0}), Chunk("MTrk", conductor),
              Chunk("MTrk", NamedTrack("Piano", 0, 60)), Chunk("MTrk", NamedTrack("Bass", 1, 36)),
              Chunk("MTrk", NamedTrack("Strings", 2, 67))});
}

// One `arrange list` line, read back.
struct Listed {
  std::string name;
  int track = 0, bar = 0;
  bool boxed = false;
  int x = 0, y = 0, w = 0, h = 0;
};
inline std::vector<Listed> ListedLaunches(const std::string& output) {
  std::vector<Listed> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("launch \"");
    if (at == std::string::npos) continue;
    Listed l;
    const size_t nameEnd = line.find('"', at + 8);
    if (nameEnd == std::string::npos) continue;
    l.name = line.substr(at + 8, nameEnd - at - 8);
    std::istringstream words(line.substr(nameEnd + 1));
    std::string word;
    while (words >> word) {
      if (word == "track") words >> l.track;
      if (word == "bar") words >> l.bar;
      if (word == "box") {
        std::string first;
        words >> first;
        if (first != "none") {
          l.boxed = true;
          l.x = std::stoi(first);
          words >> l.y >> l.w >> l.h;
        }
      }
    }
    out.push_back(l);
  }
  return out;
}
inline const Listed* Named(const std::vector<Listed>& listed, const std::string& name) {
  for (const Listed& l : listed)
    if (l.name == name) return &l;
  return nullptr;
}

}  // namespace orvandel::testing_support::three_part_song
