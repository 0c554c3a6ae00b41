// The notes a real output device has sounding, and the messages its reset
// sends.
#include "host/mm/sounding_notes.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

using Message = std::vector<BYTE>;

// Runs a reset and collects the messages it sends, refusing the one after the first stopAfter.
// With 1, the first message is kept and the second refused. `done` receives what Reset returned.
std::vector<Message> ResetMessages(SoundingNotes& notes, size_t stopAfter = SIZE_MAX, bool* done = nullptr) {
  std::vector<Message> out;
  bool all = notes.Reset([&](const BYTE* bytes, size_t count) {
    // Checked before storing, so a refused message does not appear in the result.
    if (out.size() == stopAfter) return false;
    out.emplace_back(bytes, bytes + count);
    return true;
  });
  if (done) *done = all;
  return out;
}

// Two messages for each of the 16 channels, 32 in all, with the channel in the low four bits of
// the status byte.
std::vector<Message> ChannelsOff() {
  std::vector<Message> out;
  for (int channel = 0; channel < 16; ++channel) {
    out.push_back({static_cast<BYTE>(0xB0 | channel), 64, 0});
    out.push_back({static_cast<BYTE>(0xB0 | channel), 123, 0});
  }
  return out;
}

TEST(SoundingNotesTest, ResetEndsExactlyTheNotesStillSounding) {
  SoundingNotes notes;
  const std::vector<Message> sent = {
      {0x90, 60, 100}, {0x90, 127, 1}, {0x95, 0, 90}, {0x90, 61, 100},
      {0x80, 61, 0},   // ended by a note-off
      {0x95, 64, 80}, {0x95, 64, 0},  // ended by a note-on of velocity 0
      {0xB0, 60, 100},               // no note
      {0x90, 70},                    // cut short: not a note
  };
  for (const Message& m : sent) notes.Note(m.data(), m.size());
  EXPECT_TRUE(notes.AnySounding());
  // The end of a note keeps its channel, so 0x95 becomes 0x85. Keys 0 and 127 cover both ends of
  // the range.
  std::vector<Message> expected = {{0x80, 60, 0}, {0x80, 127, 0}, {0x85, 0, 0}};
  for (const Message& m : ChannelsOff()) expected.push_back(m);
  EXPECT_EQ(ResetMessages(notes), expected);
  EXPECT_FALSE(notes.AnySounding());
  // A second reset only silences the channels.
  EXPECT_EQ(ResetMessages(notes), ChannelsOff());
}

TEST(SoundingNotesTest, AResetStoppedHalfWayGoesOnWhereItStopped) {
  SoundingNotes notes;
  const Message on1 = {0x90, 10, 1};
  const Message on2 = {0x9F, 20, 1};
  notes.Note(on1.data(), on1.size());
  notes.Note(on2.data(), on2.size());
  bool done = true;
  std::vector<Message> first = ResetMessages(notes, 1, &done);
  EXPECT_FALSE(done);
  EXPECT_EQ(first, (std::vector<Message>{{0x80, 10, 0}}));
  // The message refused before, the end of note 20, comes first now, followed by nine channel
  // messages. The last call sends the other 23, so nothing is lost or sent twice.
  std::vector<Message> second = ResetMessages(notes, 10, &done);
  EXPECT_FALSE(done);
  std::vector<Message> rest = ResetMessages(notes, SIZE_MAX, &done);
  EXPECT_TRUE(done);
  std::vector<Message> all = second;
  all.insert(all.end(), rest.begin(), rest.end());
  std::vector<Message> expected = {{0x8F, 20, 0}};
  for (const Message& m : ChannelsOff()) expected.push_back(m);
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace host
