// End to end: a song whose global text list holds a footer and a title,
// the footer selected, is opened from the command line and shown in a
// score window.  Edit's Clear takes the selected footer out of the list;
// in another run Edit's Undo after the Clear puts the list back.  The
// saved files, read back with the song loader, hold the list without the
// footer, and the list as it was, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "song_file_script.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/event_test_support.h"
#include "tests/song/global_text_cells.h"

namespace orvandel {
namespace {

constexpr int32_t kGlobalBar = 0xF0000;

// The score window opened in the page view, and Clear chosen from the
// frame's Edit menu.
const std::string kClearInThePageView =
    "wait 200\n"
    "score open\n"
    "score page-view\n"
    "wait 200\n"
    "menu \"ORVANDEL \" \"Edit/Clear\"\n"
    "wait 200\n";

class ScoreGlobalTextScriptTest : public testing_support::SongFileScriptTest {
 protected:
  ScoreGlobalTextScriptTest() : SongFileScriptTest("orvandel-score-global-text", "Pages.ZSG") {}

  // A part with one note on track 1, and the global texts: the footer
  // (selected) on every page, the title on the first.
  void SongWithGlobalTexts() {
    const int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kGlobalBar / 4)});
    SetSeqLength(GetSeqPtr(seq), kGlobalBar);
    ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), seq, 1, false), 0u);
    std::vector<testing::Cell> all = testing::TextEventCells({.kind = 60, .text = "Footer line", .alignment = 4});
    const size_t title = all.size();
    for (const testing::Cell& c : testing::TextEventCells({.kind = 60, .text = "Title", .alignment = 4}))
      all.push_back(c);
    ASSERT_NO_FATAL_FAILURE(testing::AppendGlobalTextCells(all));
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextListItem);
    // The footer: zone 4, every page; the title: zone 2, page 1.
    host::Store8(list, 15, 0x80 | 4 << 4 | 4);
    host::Store8(list, 20, 5);
    const Ptr32 second = list + static_cast<uint32_t>(title * kEventCellSize);
    host::Store8(second, 15, 0x80 | 2 << 4 | 4);
    host::Store8(second, 20, 1);
    SetCellSelected(list, true);
    before_ = GlobalEvents();
    ASSERT_FALSE(before_.empty());
    WriteSongFile();
  }
  // The current song's global text events up to and with the end marker.
  static std::vector<uint8_t> GlobalEvents() {
    const Ptr32 list = ListItemEvents(CurrentSong(), kGlobalObjectList, kGlobalTextListItem);
    if (!list) return {};
    const Ptr32 end = ListEndMarker(ListSpan(list));
    if (!end) return {};
    return std::vector<uint8_t>(host::HostPtr(list), host::HostPtr(end + kEventCellSize));
  }
  static std::vector<std::string> GlobalTexts() {
    std::vector<std::string> out;
    const Ptr32 list = ListItemEvents(CurrentSong(), kGlobalObjectList, kGlobalTextListItem);
    if (!list) return out;
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      char text[kMaxTextCodes + 1];
      if (GetTextObjectString(span, c, text, sizeof text) >= 0) out.push_back(text);
    }
    return out;
  }

  std::vector<uint8_t> before_;
};

TEST_F(ScoreGlobalTextScriptTest, ClearTakesTheSelectedGlobalText) {
  ASSERT_NO_FATAL_FAILURE(SongWithGlobalTexts());
  ASSERT_EQ(GlobalTexts(), (std::vector<std::string>{"Footer line", "Title"}));
  orvandel::testing_support::ProgramRun run = Run(kClearInThePageView + "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  LoadSavedFile();
  EXPECT_EQ(GlobalTexts(), (std::vector<std::string>{"Title"})) << run.output;
}

TEST_F(ScoreGlobalTextScriptTest, UndoAfterClearPutsTheListBackByteForByte) {
  ASSERT_NO_FATAL_FAILURE(SongWithGlobalTexts());
  orvandel::testing_support::ProgramRun run = Run(kClearInThePageView +
                                                  "menu \"ORVANDEL \" \"Edit/Undo Clear\"\n"
                                                  "press \"Undo\"\n"
                                                  "wait 200\n"
                                                  "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Undo Clear"), std::string::npos) << "the step is the score's clear: " << run.output;
  LoadSavedFile();
  EXPECT_EQ(GlobalTexts(), (std::vector<std::string>{"Footer line", "Title"})) << run.output;
  EXPECT_EQ(GlobalEvents(), before_) << "the list's bytes as they were";
}

}  // namespace
}  // namespace orvandel
