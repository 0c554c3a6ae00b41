// What the event list's end-to-end tests share: the one-track Standard MIDI
// File they open, and the reading of the `event-list list|tempo` log lines
// (a header line per listing, then its rows with their texts and boxes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/song/midi_test_files.h"

namespace orvandel::testing_support {

// One track "Lead": a program change, a volume controller, a SysEx message
// and four quarter notes of keys 60-63 (division 480), beside a conductor
// track with the tempo and a 4/4 signature.
inline std::vector<uint8_t> EventListSourceFile() {
  using orvandel::testing::Cat;
  using orvandel::testing::Chunk;
  using Bytes = std::vector<uint8_t>;
  Bytes track = {0x00, 0xFF, 0x03, 4, 'L', 'e', 'a', 'd', 0x00, 0xC0, 0x05, 0x00, 0xB0, 0x07, 0x64,
                 0x00, 0xF0, 0x05, 0x43, 0x10, 0x4C, 0x00, 0xF7};
  for (int i = 0; i < 4; ++i) track = Cat({track, {0x00, 0x90, uint8_t(60 + i), 100, 0x83, 0x60, 0x80, uint8_t(60 + i), 0}});
  track = Cat({track, {0x00, 0xFF, 0x2F, 0x00}});
  const Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04,
                           0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

// One listed row: its text, its selection and its box on the screen.
struct EventListRow {
  std::string text;
  bool selected = false;
  int x = 0, y = 0, w = 0, h = 0;
};
// One listing: its header line's values and the rows shown, by row number.
struct EventListListing {
  int filter = 0, rows = 0, headerX = 0, headerY = 0, scroll = 0;
  std::map<int, EventListRow> shown;
};

// The listings of an output, in order.
inline std::vector<EventListListing> EventListListings(const std::string& output) {
  std::vector<EventListListing> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("filter ");
    if (at != std::string::npos && line.find(" header ") != std::string::npos) {
      EventListListing l;
      std::sscanf(line.c_str() + at, "filter %d scroll %d rows %d header %d %d", &l.filter, &l.scroll, &l.rows,
                  &l.headerX, &l.headerY);
      out.push_back(l);
      continue;
    }
    at = line.find("row ");
    const size_t q1 = line.find('"'), q2 = line.rfind('"');
    if (at == std::string::npos || out.empty() || q1 == std::string::npos || q2 <= q1) continue;
    int row = 0, selected = 0;
    EventListRow r;
    std::sscanf(line.c_str() + at, "row %d", &row);
    std::sscanf(line.c_str() + q2 + 1, " selected %d box %d %d %d %d", &selected, &r.x, &r.y, &r.w, &r.h);
    r.text = line.substr(q1 + 1, q2 - q1 - 1);
    r.selected = selected != 0;
    out.back().shown[row] = r;
  }
  return out;
}

// The first shown row whose text holds `word`, -1 when none.
inline int EventListRowWith(const EventListListing& l, const std::string& word) {
  for (const auto& [n, r] : l.shown)
    if (r.text.find(word) != std::string::npos) return n;
  return -1;
}

}  // namespace orvandel::testing_support
