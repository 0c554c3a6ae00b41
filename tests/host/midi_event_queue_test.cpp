// The bounded lock-free queue of timed MIDI records.
#include "host/mm/midi_event_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace host {
namespace {

// Builds a record's head; length counts the payload bytes alone, without the head.
MidiRecordHead Head(int64_t micros, uint32_t length, uint16_t device = 0) {
  MidiRecordHead h;
  h.micros = micros;
  h.length = length;
  h.device = device;
  return h;
}

// Each round pushes payloads of 1000, 999 and 998 bytes and then drains the ring, so the next
// round starts at another offset.
TEST(MidiEventQueueTest, RecordsComeOutWholeInOrderAcrossTheRingsEnd) {
  MidiEventQueue queue(4096);
  std::vector<BYTE> bytes(1000);
  // Enough rounds that records straddle the end of the ring many times.
  for (int round = 0; round < 50; ++round) {
    for (int r = 0; r < 3; ++r) {
      // The pattern depends on round, record and position, so stale bytes from another record show
      // up: round 2, record 1 starts at 14 + 3 = 17.
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(round * 7 + r * 3 + i);
      ASSERT_TRUE(queue.Push(Head(round * 10 + r, static_cast<uint32_t>(bytes.size() - r), static_cast<uint16_t>(r)),
                             bytes.data()));
    }
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE(round * 10 + r);
      MidiRecordHead head;
      ASSERT_TRUE(queue.Peek(&head));
      EXPECT_EQ(head.micros, round * 10 + r);
      EXPECT_EQ(head.device, r);
      ASSERT_EQ(head.length, bytes.size() - r);
      std::vector<BYTE> out(head.length);
      queue.CopyBytes(out.data());
      for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], static_cast<BYTE>(round * 7 + r * 3 + i)) << i;
      queue.Pop();
    }
    MidiRecordHead head;
    EXPECT_FALSE(queue.Peek(&head));
  }
}

// Records are numbered by their micros, from 0 up, which lets the order be checked after one is
// popped and another added.
TEST(MidiEventQueueTest, AFullQueueRefusesWithoutWritingAndPeekLeavesTheRecord) {
  MidiEventQueue queue(4096);
  std::vector<BYTE> bytes(1000, 0x42);
  int pushed = 0;
  while (queue.Push(Head(pushed, 1000), bytes.data())) ++pushed;
  // A record takes its payload plus its head, and one that does not fit whole is refused: with any
  // head of up to 24 bytes, four fit in 4096.
  EXPECT_EQ(pushed, static_cast<int>(4096 / (1000 + sizeof(MidiRecordHead))));
  const size_t used = queue.Used();
  EXPECT_FALSE(queue.Push(Head(99, 1000), bytes.data()));
  EXPECT_EQ(queue.Used(), used);
  EXPECT_FALSE(queue.Push(Head(99, static_cast<uint32_t>(queue.MaxPayload() + 1)), bytes.data()));
  MidiRecordHead head;
  ASSERT_TRUE(queue.Peek(&head));
  // The second Peek must see record 0 again, as Pop is what removes a record.
  ASSERT_TRUE(queue.Peek(&head));
  EXPECT_EQ(head.micros, 0);
  queue.Pop();
  // Room for one more now, and the records keep their order.
  EXPECT_TRUE(queue.Push(Head(100, 1000), bytes.data()));
  for (int expected = 1; expected < pushed; ++expected) {
    ASSERT_TRUE(queue.Peek(&head));
    EXPECT_EQ(head.micros, expected);
    queue.Pop();
  }
  ASSERT_TRUE(queue.Peek(&head));
  EXPECT_EQ(head.micros, 100);
}

// One writer thread and one reader thread: every record arrives, in order,
// with its bytes intact.
TEST(MidiEventQueueTest, OneWriterAndOneReaderOnTwoThreads) {
  MidiEventQueue queue(8192);
  constexpr int kRecords = 20000;
  std::thread writer([&] {
    BYTE bytes[64];
    // The index moves on after a successful push only; when the ring is full, the same record is
    // built again and retried, so none is skipped.
    for (int i = 0; i < kRecords;) {
      uint32_t length = 1 + static_cast<uint32_t>(i % 64);
      for (uint32_t b = 0; b < length; ++b) bytes[b] = static_cast<BYTE>(i + b);
      if (queue.Push(Head(i, length), bytes)) ++i;
      else std::this_thread::yield();
    }
  });
  int next = 0;
  bool intact = true;
  BYTE bytes[64];
  while (next < kRecords) {
    MidiRecordHead head;
    if (!queue.Peek(&head)) {
      std::this_thread::yield();
      continue;
    }
    // Failures are gathered in a flag and not asserted here: an ASSERT would return from the test
    // with the writer still joinable, and destroying such a thread ends the process.
    intact = intact && head.micros == next && head.length == 1 + static_cast<uint32_t>(next % 64);
    queue.CopyBytes(bytes);
    for (uint32_t b = 0; intact && b < head.length; ++b) intact = bytes[b] == static_cast<BYTE>(next + b);
    queue.Pop();
    ++next;
  }
  writer.join();
  EXPECT_TRUE(intact);
  EXPECT_EQ(queue.Used(), 0u);
}

}  // namespace
}  // namespace host
