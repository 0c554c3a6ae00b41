// End to end: the page setup and the print dialog driven by a script, the
// job written to a PDF file, the settings kept in the saved song and found
// again when it is opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"

namespace print_script_test {
namespace {

namespace fs = std::filesystem;

// A Standard MIDI File of one note: something to open.
std::vector<uint8_t> OneNoteFile() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
          0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
}

// What pdfinfo says of a file: its "Pages:" and "Page size:" lines.
std::string PdfInfo(const fs::path& pdf) {
  std::string out;
  std::string command = "pdfinfo '" + pdf.string() + "' 2>&1";
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
      std::string l = line;
      if (l.rfind("Pages:", 0) == 0 || l.rfind("Page size:", 0) == 0) out += l;
    }
    ::pclose(p);
  }
  return out;
}

// A score window in front, then the print dialog, which names the PDF File
// printer the song keeps.
const std::string kOpenPrintDialog =
    "menu \"ORVANDEL \" \"Windows/Open Score Editor\"\n"
    "wait 300\n"
    "menu \"ORVANDEL \" \"File/Print\"\n"
    "wait 200\n"
    "expect-dialog \"Print\"\n"
    "expect-text 1088 \"PDF File\"\n";

class PrintScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  PrintScriptTest() : ScriptedRunTest("orvandel-print") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    std::vector<uint8_t> source = OneNoteFile();
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(PrintScriptTest, PageSetupAndPrintGoToAPdfFileAndStayWithTheSong) {
  // Page Setup: the PDF File printer in landscape; Print: page 1, two
  // copies, into Out.pdf; then the song saved.
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Page Setup...\"\n"
      "wait 200\n"
      "expect-dialog \"Page Setup\"\n"
      "pick 1139 \"PDF File\"\n"
      "press 1057\n"
      "press \"OK\"\n"
      "wait 200\n"
      "expect-menu \"ORVANDEL \" \"File/Print\" greyed\n" +
      kOpenPrintDialog +
      "press 1058\n"
      "set-text 1152 \"1\"\n"
      "set-text 1153 \"1\"\n"
      "set-text 1154 \"2\"\n"
      "press \"OK\"\n"
      "wait 200\n"
      "expect-dialog \"Save Print Output As\"\n"
      "choose-file \"Out.pdf\"\n"
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Save as...\"\n"
      "wait 200\n"
      "expect-dialog \"Save Document as:\"\n"
      "choose-file \"Printed.ZSG\"\n"
      "wait 300\n",
      "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(dir_ / "Out.pdf")) << run.output;
  // Two copies of the one page the score's page printer gives until it is
  // built, on A4 turned (3508 x 2480 pixels at 300 dpi).
  const std::string info = PdfInfo(dir_ / "Out.pdf");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("841.92 x 595.2 pts"), std::string::npos) << info;
  ASSERT_TRUE(fs::exists(dir_ / "Printed.ZSG")) << run.output;

  // Opened again: the print dialog shows the printer, pages and copies kept.
  orvandel::testing_support::ProgramRun again = RunScript(
      "wait 300\n" +
      kOpenPrintDialog +
      "expect-text 1154 \"2\"\n"
      "expect-text 1153 \"1\"\n"
      "cancel-dialog\n"
      "wait 200\n",
      "Printed.ZSG");
  ASSERT_EQ(again.exitCode, 0) << again.output;
}

}  // namespace
}  // namespace print_script_test
