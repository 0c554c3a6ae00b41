// Notes in and out of the end-to-end tests: a Standard MIDI File of short
// notes for the program to open, and the note-ons a script's
// `list-midi-out` printed, by run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/song/midi_test_files.h"

namespace orvandel::testing_support {

// A format 0 file at 120 BPM, 480 ticks a quarter: for each (quarter, key)
// a note of that key an eighth long at that quarter note, velocity 100.
inline std::string QuarterNotesMidiFile(const std::vector<std::pair<int, int>>& notes) {
  using orvandel::testing::Bytes;
  struct Event {
    uint32_t tick;
    Bytes bytes;
  };
  std::vector<Event> events;
  for (auto [quarter, key] : notes) {
    const uint32_t at = static_cast<uint32_t>(quarter) * 480;
    events.push_back({at, Bytes{0x90, static_cast<uint8_t>(key), 0x64}});
    events.push_back({at + 240, Bytes{0x80, static_cast<uint8_t>(key), 0x00}});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  // 500,000 us a quarter.
  Bytes track = orvandel::testing::Meta(0, 0x51, {0x07, 0xA1, 0x20});
  uint32_t last = 0;
  for (const Event& e : events) {
    Bytes event = orvandel::testing::Ev(e.tick - last, e.bytes);
    track.insert(track.end(), event.begin(), event.end());
    last = e.tick;
  }
  Bytes end = orvandel::testing::EndOfTrack();
  track.insert(track.end(), end.begin(), end.end());
  const Bytes file = orvandel::testing::File(0, 480, {orvandel::testing::Track(track)});
  return std::string(file.begin(), file.end());
}

struct NoteOn {
  double ms;
  unsigned key;
};
// The note-ons listed after one "== NAME" line, up to the next.
struct NoteOnRun {
  std::string marker;  // the whole "== NAME" line
  std::vector<NoteOn> notes;
};

// Every run of the output, in order: a run begins at each line holding
// "== "; note-ons before the first are not counted.  A note-on is a listed
// line "  MS: STATUS KEY VELOCITY" of status 9n and velocity above 0.
inline std::vector<NoteOnRun> NoteOnRuns(const std::string& output) {
  std::vector<NoteOnRun> runs;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("== ") != std::string::npos) {
      runs.push_back({line, {}});
      continue;
    }
    double ms = 0;
    unsigned status = 0, key = 0, velocity = 0;
    if (!runs.empty() && std::sscanf(line.c_str(), " %lf: %x %x %x", &ms, &status, &key, &velocity) == 4 &&
        (status & 0xF0) == 0x90 && velocity > 0)
      runs.back().notes.push_back({ms, key});
  }
  return runs;
}

// The note-ons of the runs whose "== " line names `name`.
inline std::vector<NoteOn> NoteOnsAfter(const std::string& output, const std::string& name) {
  std::vector<NoteOn> out;
  for (const NoteOnRun& run : NoteOnRuns(output))
    if (run.marker.find("== " + name) != std::string::npos) out.insert(out.end(), run.notes.begin(), run.notes.end());
  return out;
}

}  // namespace orvandel::testing_support
