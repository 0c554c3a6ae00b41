// End to end: a song long enough for two score pages, opened from a
// Standard MIDI File, its score window printed by a script to the PDF File
// printer (the Save dialog answered with choose-file); the PDF has two
// pages, each showing staves of five evenly spaced lines, also when printed
// a second time straight after the first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"

namespace score_pages_print_test {
namespace {

namespace fs = std::filesystem;

// Enough quarter-note bars for two pages on A4 at the default page format
// (ten lines of five bars fill the first).
constexpr int kBars = 70;

// A Standard MIDI File of `bars` 4/4 bars of quarter notes (480 ticks).
std::vector<uint8_t> QuarterNotesFile(int bars) {
  std::vector<uint8_t> track;
  for (int i = 0; i < bars * 4; ++i) {
    const uint8_t pitch = static_cast<uint8_t>(67 + (i % 5));
    const uint8_t on[] = {0x00, 0x90, pitch, 100, 0x83, 0x60, 0x80, pitch, 64};
    track.insert(track.end(), on, on + sizeof on);
  }
  const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), end, end + sizeof end);
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const auto n = static_cast<uint32_t>(track.size());
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(n >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

std::string PdfPagesLine(const fs::path& pdf) {
  std::string out;
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>&1";
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      const std::string l = line;
      if (l.rfind("Pages:", 0) == 0) out += l;
    }
    ::pclose(p);
  }
  return out;
}

// The rows of a page whose dark pixels span most of the staff width.
std::vector<int> LongRows(const host::Surface& s) {
  std::vector<int> rows;
  for (int y = 0; y < s.height; ++y) {
    int dark = 0;
    for (int x = 0; x < s.width; ++x) dark += (s.At(x, y) & 0xFF) < 0xE0;
    if (dark > s.width / 2) rows.push_back(y);
  }
  return rows;
}

// Groups of five evenly spaced rows (adjacent rows of one line merged).
int Staves(const std::vector<int>& rows) {
  std::vector<int> lines;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] > rows[i - 1] + 1) lines.push_back(rows[i]);
  int staves = 0;
  for (size_t i = 0; i + 4 < lines.size();) {
    const int space = lines[i + 1] - lines[i];
    bool even = space >= 2 && space < 30;
    for (size_t k = 1; k < 4 && even; ++k) even = std::abs(lines[i + k + 1] - lines[i + k] - space) <= 1;
    if (even) {
      ++staves;
      i += 5;
    } else {
      ++i;
    }
  }
  return staves;
}

// Two pages, each read back at 100 dpi showing staves.
void ExpectTwoPagesOfStaves(const fs::path& pdf, const fs::path& folder) {
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(PdfPagesLine(pdf), "Pages:           2\n");
  const std::string prefix = (folder / pdf.stem()).string();
  const std::string command = "pdftoppm -r 100 -png '" + pdf.string() + "' '" + prefix + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* page : {"-1.png", "-2.png"}) {
    SCOPED_TRACE(prefix + page);
    host::Surface surface;
    ASSERT_TRUE(host::ReadSurfacePng(prefix + page, &surface));
    EXPECT_GE(Staves(LongRows(surface)), 3) << "a page of staves";
  }
}

// The song and the PDF File printer chosen in Page Setup, the score window
// opened.
constexpr char kOpenScoreForPdf[] =
    "wait 300\n"
    "menu \"ORVANDEL \" \"File/Page Setup...\"\n"
    "wait 200\n"
    "expect-dialog \"Page Setup\"\n"
    "pick 1139 \"PDF File\"\n"
    "press \"OK\"\n"
    "wait 200\n"
    "menu \"ORVANDEL \" \"Windows/Open Score Editor\"\n"
    "wait 300\n";

// File > Print into the PDF file `name`.
std::string PrintInto(const std::string& name) {
  std::string text =
      "menu \"ORVANDEL \" \"File/Print\"\n"
      "wait 200\n"
      "expect-dialog \"Print\"\n"
      "press \"OK\"\n"
      "wait 200\n"
      "expect-dialog \"Save Print Output As\"\n"
      "choose-file \"";
  text += name;
  text += "\"\n";
  return text;
}

class ScorePagesPrintTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScorePagesPrintTest() : ScriptedRunTest("orvandel-score-pages") {}
  void WriteSong() {
    const std::vector<uint8_t> source = QuarterNotesFile(kBars);
    std::ofstream out(dir_ / "Long.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(ScorePagesPrintTest, ATwoPageSongPrintsTwoPagesOfStaves) {
  WriteSong();
  std::string script = kOpenScoreForPdf;
  script += PrintInto("Pages.pdf");
  script += "wait 500\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Long.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ExpectTwoPagesOfStaves(dir_ / "Pages.pdf", dir_);
}

// Printed twice in a row, the second Print chosen as soon as the first
// file is named: the second file has the same staves as the first.
TEST_F(ScorePagesPrintTest, PrintedTwiceInARowBothFilesShowTheStaves) {
  WriteSong();
  std::string script = kOpenScoreForPdf;
  script += PrintInto("First.pdf");
  script += PrintInto("Second.pdf");
  script += "wait 500\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Long.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  {
    SCOPED_TRACE("first");
    ExpectTwoPagesOfStaves(dir_ / "First.pdf", dir_);
  }
  {
    SCOPED_TRACE("second");
    ExpectTwoPagesOfStaves(dir_ / "Second.pdf", dir_);
  }
}

}  // namespace
}  // namespace score_pages_print_test
