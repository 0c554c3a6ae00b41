// Fixture songs for interpretation tests: a sequence built from note and
// meta cells, given a style copy and shown in a score window whose staff
// list is built, and the staff's display list as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_list_dump.h"
#include "score/layout/interpretation.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/key_naming.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

inline constexpr int32_t kBar1 = 0x960000;
inline constexpr int32_t kTicks = 256;   // one tick in Position units
inline constexpr int32_t kQ = 960 * kTicks;  // a quarter note

// Cells of a note at `tick` ticks after bar 1 lasting `length` ticks, with
// optional attribute cells behind its length cell.
inline std::vector<Cell> NoteAt(int tick, int key, int length, std::vector<Cell> attributes = {}, int channel = 0) {
  std::vector<Cell> cells = {{static_cast<uint32_t>(kBar1 + tick * kTicks) | 0x90u | static_cast<uint32_t>(channel),
                              static_cast<uint16_t>((key << 8) | 100)},
                             Length(length * kTicks)};
  cells.insert(cells.end(), attributes.begin(), attributes.end());
  return cells;
}
// An attribute cell of a kind (0x81 .. 0x85) from its six bytes.
inline Cell Attribute(uint8_t kind, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b4 = 0, uint8_t b5 = 0) {
  return {0x80000000u | (uint32_t{kind} << 24) | (uint32_t{b2} << 16) | (uint32_t{b1} << 8) | b0,
          static_cast<uint16_t>((b5 << 8) | b4)};
}
// The position `tick` ticks after bar 1.
inline int32_t At(int tick) { return kBar1 + tick * kTicks; }
// Notes from `from` ticks every `step` ticks, the pitches in turn.
inline std::vector<Cell> NoteLine(int from, int step, int count, int length, std::vector<int> pitches) {
  std::vector<Cell> all;
  for (int i = 0; i < count; ++i) {
    auto n = NoteAt(from + i * step, pitches[static_cast<size_t>(i) % pitches.size()], length);
    all.insert(all.end(), n.begin(), n.end());
  }
  return all;
}
inline std::vector<Cell> Join(std::initializer_list<std::vector<Cell>> parts) {
  std::vector<Cell> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class NotationFixture : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
    LoadGlobalFormat();
    WorkingFormat().SetNotationOptions(0);
    WorkingFormat().SetDisplayOptions(0);
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    ResetKeyNamingForTesting();
    BeginInterpretationRefresh();
  }
  void TearDown() override {
    window.reset();
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
    EventSongFixture::TearDown();
  }

  // A sequence of `bars` 4/4 bars with the cells, style `style` (12 the
  // one-stave treble style, 4 the piano), display quantization `quantize`.
  int32_t Staff(const std::vector<Cell>& cells, int bars = 1, int32_t style = 12, int quantize = 11) {
    const int32_t n = NewSeqWith(cells);
    EXPECT_EQ(StyleToSeq(style, n), 1);
    SetSeqLength(GetSeqPtr(n), bars * 4 * kQ);
    SetQuantize(n, quantize);
    return n;
  }
  void SetQuantize(int32_t n, int value) {
    SequenceRef s(GetSeqPtr(n));
    s.SetScoreSetting(static_cast<int16_t>((static_cast<uint16_t>(s.ScoreSetting()) & 0xFF00) | value));
  }

 public:
  // Stave entry `i` of the sequence's style copy.
  StaveEntryRef Stave(int32_t n, int i = 0) {
    SequenceRef s(GetSeqPtr(n));
    const Ptr32 copy = GetSeqPtr(n) + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength());
    return ScoreStyleRef::CopyStave(copy, i);
  }

 protected:
  // Opens (or re-shows) the score window on the sequence and builds its
  // staff list.
  void Show(int32_t n) {
    if (!window) {
      window = std::make_unique<TestEditorWindow>(static_cast<int16_t>(n), WT_SCORE);
      EditorWindowRef(window->address()).SetZoomH(4);  // 72 pixels per inch
    }
    window->Show(n);
    ASSERT_EQ(InitScoreWindowData(window->address()), 0);
    ASSERT_GE(PrepareScoreWindow(window->address(), true), 0);
    ASSERT_EQ(BuildStaffList(window->address()), 0);
  }
  int StaffCount() { return ScoreWindowRef(window->address()).StaffCount(); }
  StaffLineRef Line(int i) { return StaffLineRef::At(HandleData(ScoreWindowRef(window->address()).StaffList()), i); }
  Handle ListOf(int line) {
    EXPECT_EQ(SelectStaff(line), 1);
    return CurrentStaff().list;
  }
  std::string Dump(int line, bool compact = true, bool slotsOnly = false) {
    DumpOptions options;
    options.origin = static_cast<int32_t>(Line(line).Start());
    options.compact = compact;
    options.slotsOnly = slotsOnly;
    return DumpDisplayList(ListOf(line), options);
  }
  // Interprets the whole staff of line `line` from scratch and dumps it.
  std::string Interpret(int32_t n, int line = 0, bool compact = true, bool slotsOnly = true) {
    Show(n);
    EXPECT_EQ(SelectStaff(line), 1);
    if (!HasFatalFailure()) {
      EXPECT_EQ(InterpretStaff(line, 0x7F000000, 0), kInterpretFinished);
    }
    return Dump(line, compact, slotsOnly);
  }

  std::unique_ptr<TestEditorWindow> window;
};

}  // namespace orvandel::testing
