// A generated format 1 Standard MIDI File for the benchmarks: a conductor
// track and 16 tracks of notes, controllers and pitch bends with running
// status, of about the size asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvandel {
// Each benchmark that includes this has its own copy.
namespace {

void PutBigEndian32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

struct GeneratedMidiFile {
  std::vector<uint8_t> bytes;
  size_t notes = 0;
};

// 16 tracks, one channel each: notes (note-on, then note-on velocity 0),
// a controller every 8 notes and a pitch bend every 16, all with running
// status where the format allows it.
GeneratedMidiFile GenerateMidiFile(size_t targetBytes) {
  GeneratedMidiFile f;
  std::vector<uint8_t>& b = f.bytes;
  b.reserve(targetBytes + 256);
  b.insert(b.end(), {'M', 'T', 'h', 'd'});
  PutBigEndian32(b, 6);
  b.insert(b.end(), {0, 1, 0, 17, 0x01, 0xE0});  // format 1, 17 tracks, 480
  std::vector<uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,
                                    0x00, 0xFF, 0x2F, 0x00};
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  PutBigEndian32(b, static_cast<uint32_t>(conductor.size()));
  b.insert(b.end(), conductor.begin(), conductor.end());
  size_t perTrack = targetBytes / 16;
  for (int ch = 0; ch < 16; ++ch) {
    std::vector<uint8_t> t;
    t.reserve(perTrack + 64);
    uint8_t status = 0;
    auto event = [&](uint8_t delta, uint8_t s, std::initializer_list<uint8_t> data) {
      t.push_back(delta);
      if (s != status) t.push_back(s);
      status = s;
      t.insert(t.end(), data);
    };
    for (size_t n = 0; t.size() < perTrack; ++n) {
      uint8_t key = static_cast<uint8_t>(36 + (n * 7 + static_cast<size_t>(ch)) % 60);
      if (n % 8 == 0) event(0, static_cast<uint8_t>(0xB0 | ch), {7, static_cast<uint8_t>(n & 0x7F)});
      if (n % 16 == 0) event(0, static_cast<uint8_t>(0xE0 | ch), {0, static_cast<uint8_t>(n & 0x7F)});
      event(0, static_cast<uint8_t>(0x90 | ch), {key, 100});
      event(1, static_cast<uint8_t>(0x90 | ch), {key, 0});
      ++f.notes;
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian32(b, static_cast<uint32_t>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
  }
  return f;
}

}  // namespace
}  // namespace orvandel
