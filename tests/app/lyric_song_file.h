// The Standard MIDI File the lyric script tests open: one note that
// carries a lyric.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/song/midi_test_files.h"

namespace orvandel::testing_support {

// Division 480, 4/4: a track "Voice" whose half note G4 at bar 1 beat 2
// carries the lyric `lyric` (meta 5).
inline std::vector<uint8_t> LyricOnANoteFile(const std::string& lyric) {
  using orvandel::testing::Bytes;
  using orvandel::testing::Cat;
  using orvandel::testing::Chunk;
  const Bytes conductor = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes track = Cat({{0x00, 0xFF, 0x03, 0x05, 'V', 'o', 'i', 'c', 'e'},         // the name
                           orvandel::testing::MetaText(0x1E0, 0x05, lyric),            // beat 2: the lyric
                           {0x00, 0x90, 67, 100},                                     // and the note
                           {0x87, 0x40, 0x80, 67, 0},                                 // a half later it ends
                           {0x00, 0xFF, 0x2F, 0x00}});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

}  // namespace orvandel::testing_support
