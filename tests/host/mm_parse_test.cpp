/*
 * Checks how a raw MIDI byte stream is cut into events. Streams and expected events are both
 * written as text: Bytes turns the hex into numbers, and Split feeds them one at a time to a
 * MidiStreamSplitter and prints what comes out. The table covers parsing from a fresh state, while
 * the last test holds a splitter itself because it needs to call Reset midway.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/mm/midi_parse.h"

namespace host {
namespace {

// Tokens are separated by blanks and read as hex; an empty string gives no bytes. A token that
// does not start as a number makes std::stoul throw, which fails the test.
std::vector<BYTE> Bytes(const std::string& hex) {
  std::vector<BYTE> out;
  std::istringstream in(hex);
  std::string token;
  while (in >> token) out.push_back(static_cast<BYTE>(std::stoul(token, nullptr, 16)));
  return out;
}

// The events of a byte stream, written as "s:643C90" (short), "x:F0" (SysEx
// byte), "e:F7" (SysEx end), "a" (SysEx aborted), "err:3C" (error).
std::string Split(const std::string& hex) {
  // A new splitter for each call, so no running status carries over from one case to the next.
  MidiStreamSplitter splitter;
  std::string out;
  char text[32];
  for (BYTE b : Bytes(hex)) {
    MidiParseResult r = splitter.Feed(b);
    // A byte may complete nothing: for "90 3C 64" the first two give no event and the third gives
    // "s:643C90".
    for (size_t i = 0; i < r.count; ++i) {
      const MidiParseEvent& e = r.events[i];
      switch (e.kind) {
        case MidiParseEvent::Kind::Short:
          // Printed without leading zeros, status in the lowest byte. Thus 80 3C 00 reads "s:3C80"
          // and C0 05 reads "s:5C0".
          std::snprintf(text, sizeof text, "s:%X", e.message);
          break;
        case MidiParseEvent::Kind::SysExByte:
          std::snprintf(text, sizeof text, "x:%02X", e.byte);
          break;
        case MidiParseEvent::Kind::SysExEnd:
          std::snprintf(text, sizeof text, "e:%02X", e.byte);
          break;
        case MidiParseEvent::Kind::SysExAborted:
          std::snprintf(text, sizeof text, "a");
          break;
        case MidiParseEvent::Kind::Error:
          // The message holds whatever had been collected, so a note on cut off after its first
          // data byte reads "err:3C90".
          std::snprintf(text, sizeof text, "err:%X", e.message);
          break;
      }
      if (!out.empty()) out += ' ';
      out += text;
    }
  }
  return out;
}

TEST(MidiStreamSplitterTest, SplitsStreamsAsADriverDoes) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* events;
  };
  // Real-time bytes come out at once, ahead of the message they interrupt, and disturb neither it
  // nor an open SysEx. Other status bytes end an open SysEx with "a". Once running status is gone,
  // each data byte is an error of its own.
  const Case cases[] = {
      {"note on", "90 3C 64", "s:643C90"},
      {"running status note ons", "90 3C 64 3E 64", "s:643C90 s:643E90"},
      {"running status program changes", "C0 05 06", "s:5C0 s:6C0"},
      {"channel pressure takes one byte", "D3 40 41", "s:40D3 s:41D3"},
      {"pitch bend takes two", "E1 00 40", "s:4000E1"},
      {"a new status replaces the running one", "90 3C 64 80 3C 00 3E 00", "s:643C90 s:3C80 s:3E80"},
      {"real time inside a message", "90 F8 3C FE 64", "s:F8 s:FE s:643C90"},
      {"real time keeps the running status", "90 3C 64 F8 3E 64", "s:643C90 s:F8 s:643E90"},
      {"sysex", "F0 41 10 F7", "x:F0 x:41 x:10 e:F7"},
      {"real time inside a sysex", "F0 41 F8 10 F7", "x:F0 x:41 s:F8 x:10 e:F7"},
      {"sysex ended by another status", "F0 41 10 90 3C 64", "x:F0 x:41 x:10 a s:643C90"},
      {"sysex clears the running status", "90 3C 64 F0 01 F7 3E 64", "s:643C90 x:F0 x:01 e:F7 err:3E err:64"},
      {"stray data byte", "3C", "err:3C"},
      {"message cut short", "90 3C 80 3C 00", "err:3C90 s:3C80"},
      {"end without a sysex", "F7", "err:F7"},
      {"quarter frame, then no running status", "90 3C 64 F1 25 3E", "s:643C90 s:25F1 err:3E"},
      {"song position pointer", "F2 10 20", "s:2010F2"},
      {"song select", "F3 05", "s:5F3"},
      {"tune request has no data", "F6", "s:F6"},
      {"cable prefix takes one byte", "F5 03 90 3C 64", "s:3F5 s:643C90"},
      {"undefined status alone", "F4 F9 FD", "s:F4 s:F9 s:FD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.bytes), c.events) << c.name;
}

TEST(MidiStreamSplitterTest, ResetForgetsRunningStatusAndOpenSysEx) {
  MidiStreamSplitter splitter;
  splitter.Feed(0x90);
  splitter.Feed(0x3C);
  splitter.Feed(0x64);
  splitter.Feed(0xF0);
  EXPECT_TRUE(splitter.InSysEx());
  splitter.Reset();
  EXPECT_FALSE(splitter.InSysEx());
  // With the SysEx still open this byte would be reported as SysEx content, and with running
  // status it would wait silently for a second data byte. An immediate error shows that neither
  // remains.
  MidiParseResult r = splitter.Feed(0x3C);
  ASSERT_EQ(r.count, 1u);
  EXPECT_EQ(r.events[0].kind, MidiParseEvent::Kind::Error);
}

}  // namespace
}  // namespace host
