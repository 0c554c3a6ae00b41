// End to end: a song whose global text list holds a footer (zone 4,
// centred between the margins, on every page) is opened with --script, its
// score window printed to the PDF File printer; on the page the footer's
// ink is centred between the page's left and right margins, and its
// baseline stands the bottom margin (the footer distance) above the page's
// bottom edge, below the staves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/event_test_support.h"

namespace score_footer_print_test {
namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)
namespace fs = std::filesystem;

constexpr int32_t kFooterBar = 0xF0000;
// The page format's margins of a new song (1/1024 inch) and the raster
// the PDF is read back at.
constexpr int kMargin = 201;
constexpr int kDpi = 100;

class ScoreFooterPrintTest : public orvandel::testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-score-footer-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }

  // A part of one bar with one note on track 1, and the footer text "Footer
  // line" of the global text list: zone 4, alignment 4, every page.
  void SongWithFooter() {
    const int32_t seq = NewSeqWith({orvandel::testing::Note(kPositionBar1, 67, 90), orvandel::testing::Length(kFooterBar / 4)});
    SetSeqLength(GetSeqPtr(seq), kFooterBar);
    ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), seq, 1, false), 0u);
    ASSERT_NE(GetOrCreateObject(kGlobalObjectList, kGlobalTextListItem, 0), 0u);
    const std::vector<orvandel::testing::Cell> cells =
        orvandel::testing::TextEventCells({.kind = 60, .text = "Footer line", .alignment = 4});
    const Ptr32 end = ListEndMarker(ListSpan(ItemEventList(kGlobalObjectList, kGlobalTextListItem)));
    dirty();
    ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
    EndSongEdit();
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextListItem);
    for (size_t i = 0; i < cells.size(); ++i) {
      SetCellWord(list + i * kEventCellSize, cells[i].word);
      SetCellData(list + i * kEventCellSize, cells[i].data);
    }
    host::Store8(list, 15, 0x80 | 4 << 4 | 4);  // zone 4 (footer), alignment 4
    host::Store8(list, 20, 5);                  // every page
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Footer.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir_;
};

// A dark pixel of the rastered page.
bool Dark(const host::Surface& page, int x, int y) {
  const uint32_t c = page.At(x, y);
  return ((c >> 16) & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80;
}

TEST_F(ScoreFooterPrintTest, TheFooterPrintsCentredAtTheFooterDistance) {
  SongWithFooter();
  // The margins are checked first (16-bit values from byte 26, low byte
  // first), so the expected place below follows the song's format.
  std::string margins;
  for (int i = 0; i < 4; ++i)
    margins += "score expect-format-byte " + std::to_string(26 + 2 * i) + " " + std::to_string(kMargin & 0xFF) +
               "\nscore expect-format-byte " + std::to_string(27 + 2 * i) + " " + std::to_string(kMargin >> 8) +
               "\n";
  orvandel::testing_support::ProgramRun run = orvandel::testing_support::RunScriptIn(
      dir_,
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Page Setup...\"\n"
      "wait 200\n"
      "expect-dialog \"Page Setup\"\n"
      "pick 1139 \"PDF File\"\n"
      "press \"OK\"\n"
      "wait 200\n"
      "score open\n"
      "wait 300\n" +
          margins +
          "menu \"ORVANDEL \" \"File/Print\"\n"
          "wait 200\n"
          "expect-dialog \"Print\"\n"
          "press \"OK\"\n"
          "wait 200\n"
          "expect-dialog \"Save Print Output As\"\n"
          "choose-file \"Footer.pdf\"\n"
          "wait 500\n",
      "Footer.ZSG");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const fs::path pdf = dir_ / "Footer.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << run.output;
  const std::string command = "pdftoppm -r " + std::to_string(kDpi) + " -png -singlefile '" + pdf.string() + "' '" +
                              (dir_ / "page").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  host::Surface page;
  ASSERT_TRUE(host::ReadSurfacePng((dir_ / "page.png").string(), &page));
  ASSERT_GT(page.height, 1000) << "an A4 page at 100 dpi";
  // The staff's lines: rows dark over a third of the page's width; the
  // lowest of them.
  int lowestLine = -1;
  for (int y = 0; y < page.height; ++y) {
    int dark = 0;
    for (int x = 0; x < page.width; ++x) dark += Dark(page, x, y);
    if (dark > page.width / 3) lowestLine = y;
  }
  ASSERT_GT(lowestLine, 0) << "a staff on the page";
  ASSERT_LT(lowestLine, page.height / 2) << "one short staff at the top";
  // The footer's ink: everything dark in the page's lower half.
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = page.height / 2; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (Dark(page, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "the footer is printed";
  EXPECT_LT(bottom - top, page.height / 40) << "one line of text";
  EXPECT_GT(right - left, 30) << "eleven characters";
  EXPECT_LT(right - left, page.width / 3);
  // Centred between the margins (equal here, so on the page's middle).
  const int margin = kMargin * kDpi / 1024;
  const int middle = (margin + page.width - margin) / 2;
  EXPECT_LE(std::abs((left + right) / 2 - middle), 2) << left << ".." << right << " on a page " << page.width;
  // "Footer line" has no descender: its ink ends on the baseline (the row
  // above it, rounded at the printer's 300 dpi and again at 100), the
  // bottom margin above the page's bottom edge.
  const double baseline = page.height - kMargin * kDpi / 1024.0;
  EXPECT_NEAR(bottom, baseline, 3.0) << "ink ends at " << bottom << " on a page " << page.height;
  EXPECT_LT(bottom, baseline) << "above the baseline, not below it";
}

}  // namespace
}  // namespace score_footer_print_test
