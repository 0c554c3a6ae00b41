// Every glyph code the score names, in all seven sets: each a real record
// whose ink lies in its box, drawn on staves into proof sheets
// (score_proof_sheets/score_proof_sheet_N.png beside the test executable,
// one per set, kept for a look), and the anchors the score's placement
// relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/gdi/png.h"
#include "tests/score/draw/score_drawing_support.h"
#include "tools/symbolgen/glyph_table.h"

namespace orvandel::testing {
namespace {

const int kProofDesignSpace[kSymbolSetCount] = {2, 3, 4, 5, 6, 12, 20};

class SymbolProofSheetTest : public ScoreDrawingTest {
 protected:
  // The sheets go into a folder beside the test executable (the build
  // tree), never into the folder the test was started from.
  static std::filesystem::path SheetFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path folder =
        (error ? std::filesystem::temp_directory_path() : exe.parent_path()) / "score_proof_sheets";
    std::filesystem::create_directories(folder, error);
    return folder;
  }
  // Each code the table names, with the codes of its extra slots.
  static std::vector<uint16_t> AllCodes() {
    std::vector<uint16_t> codes;
    for (const symbolgen::GlyphRule& rule : symbolgen::GlyphRules())
      for (int k = 0; k < rule.slots; ++k) codes.push_back(static_cast<uint16_t>(rule.code + k));
    return codes;
  }
  // Where a glyph stands on a staff whose top line is at y: its anchor line.
  static int AnchorLine(uint16_t code) {
    switch (code) {
      case 0x100: return 3;  // the G clef's curl on the second line from the bottom
      case 0x101: return 1;  // the F clef on the second line
      case 0x003: case 0x004: case 0x104:
        return 0;
      default: break;
    }
    int group = code >> 8;
    if (group == 3 || group == 5) return 0;  // rests and figures from the top line
    return 2;
  }
  // The ink runs of a record's row (pixels relative to the anchor).
  static int InkRuns(host::Addr32 record, int y) {
    IconRecordView v(host::HostPtr(record));
    int runs = 0;
    bool previous = false;
    for (int x = v.OffsetX(); x < v.OffsetX() + v.Width(); ++x) {
      bool ink = RecordInk(record, x, y);
      runs += ink && !previous;
      previous = ink;
    }
    return runs;
  }
  static int Top(host::Addr32 r) { return IconRecordView(host::HostPtr(r)).OffsetY(); }
  static int Bottom(host::Addr32 r) {
    IconRecordView v(host::HostPtr(r));
    return v.OffsetY() + v.Rows();  // one past the last row
  }
};

TEST_F(SymbolProofSheetTest, EveryCodeIsARealRecordWithItsInkInItsBox) {
  for (int set = 0; set < kSymbolSetCount; ++set) {
    UsePixelSpace(kProofDesignSpace[set]);
    ASSERT_EQ(ScoreScale().set, set);
    ASSERT_EQ(ScoreScale().scaleNumerator, ScoreScale().scaleDenominator);
    for (uint16_t code : AllCodes()) {
      SCOPED_TRACE(::testing::Message() << "set " << set << " code " << std::hex << code);
      host::Addr32 record = CurrentGlyphRecord(code);
      ASSERT_NE(record, MissingGlyph());
      IconRecordView v(host::HostPtr(record));
      ASSERT_GT(v.Rows(), 0);
      ASSERT_GT(v.Width(), 0);
      ASSERT_LE(v.Width(), v.WordsPerRow() * 16);
      const int x = 240, y = 180;
      Clear();
      DrawGlyph(x, y, code);
      int left = x + v.OffsetX(), top = y + v.OffsetY();
      int inside = InkIn(left, top, v.Width(), v.Rows());
      EXPECT_GT(inside, 0);
      EXPECT_EQ(InkIn(left - 6, top - 6, v.Width() + 12, v.Rows() + 12), inside);
    }
  }
}

TEST_F(SymbolProofSheetTest, ProofSheetsOnStaves) {
  std::vector<uint16_t> codes = AllCodes();
  const int columns = 24;
  for (int set = 0; set < kSymbolSetCount; ++set) {
    int s = kProofDesignSpace[set];
    int cell = 7 * s + 8;
    int rows = static_cast<int>((codes.size() + columns - 1) / columns);
    int w = columns * cell, h = rows * (cell + 4 * s);
    EnterOffscreen(w, h);
    UsePixelSpace(s);
    for (size_t i = 0; i < codes.size(); ++i) {
      int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
      int staffTop = row * (cell + 4 * s) + 3 * s + 4;
      int x = column * cell;
      for (int line = 0; line < 5; ++line) DrawHLine(x, staffTop + line * s, cell - 2);
      DrawGlyph(x + 2 * s, staffTop + AnchorLine(codes[i]) * s, codes[i]);
    }
    std::shared_ptr<host::Surface> surface = OffscreenSurface();
    ASSERT_TRUE(surface);
    std::string path = (SheetFolder() / ("score_proof_sheet_" + std::to_string(set) + ".png")).string();
    EXPECT_TRUE(host::WriteSurfacePng(*surface, path)) << path;
    // Glyphs were drawn: far more ink than the staff lines alone.
    int lines = static_cast<int>(codes.size()) * 5 * (cell - 2);
    int ink = 0;
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) ink += (host::GetPixel(Port().dc, xx, yy) & 0x00FFFFFF) != 0x00FFFFFF;
    EXPECT_GT(ink, lines + static_cast<int>(codes.size()) * s / 2) << set;
    LeaveOffscreen();
  }
}

TEST_F(SymbolProofSheetTest, AnchorsWhereTheScorePlacesGlyphs) {
  for (int set = 3; set < kSymbolSetCount; ++set) {
    int s = kProofDesignSpace[set];
    SCOPED_TRACE(::testing::Message() << "staff space " << s);
    UsePixelSpace(s);
    int slack = std::max(1, s / 6);

    // The G clef's curl: the anchor row crosses the ring, the spine and the
    // ring again, and the hole left of the spine is centred on the line.
    host::Addr32 g = CurrentGlyphRecord(0x100);
    EXPECT_GE(InkRuns(g, 0), 3);
    int column = s * 6 / 10;
    ASSERT_FALSE(RecordInk(g, column, 0));
    int up = 0, down = 0;
    while (!RecordInk(g, column, -up - 1) && up < 3 * s) ++up;
    while (!RecordInk(g, column, down + 1) && down < 3 * s) ++down;
    EXPECT_LE(std::abs(up - down), std::max(2, s / 8)) << up << " " << down;
    EXPECT_GE(up, s / 4);
    EXPECT_LT(up, s);

    // Heads from their left edge, centred on their line.
    for (uint16_t head = 0x200; head <= 0x212; ++head) {
      host::Addr32 r = CurrentGlyphRecord(head);
      IconRecordView v(host::HostPtr(r));
      EXPECT_LE(std::abs(v.OffsetX()), 1) << std::hex << head;
      EXPECT_LE(std::abs(Top(r) + Bottom(r)), 2 + s / 6) << std::hex << head;
    }

    // Flags meet the stem end (ink at the anchor).
    for (uint16_t flag : {0x000, 0x001}) {
      host::Addr32 r = CurrentGlyphRecord(flag);
      bool meets = RecordInk(r, 0, 0) || RecordInk(r, 1, 0) || RecordInk(r, 0, flag ? -1 : 1);
      EXPECT_TRUE(meets) << flag;
    }
    EXPECT_GE(Bottom(CurrentGlyphRecord(0x000)), 2 * s);  // hangs down from an up stem
    EXPECT_LE(Top(CurrentGlyphRecord(0x001)), -2 * s);    // rises from a down stem

    // The quarter rest stands in the middle of a staff drawn from its top line.
    host::Addr32 rest = CurrentGlyphRecord(0x302);
    EXPECT_GT(Top(rest), 0);
    EXPECT_LE(Bottom(rest), 4 * s);
    EXPECT_LE(std::abs(Top(rest) + Bottom(rest) - 4 * s), s);

    // Digits two spaces tall from the top.
    for (uint16_t digit = 0x500; digit <= 0x509; ++digit) {
      host::Addr32 r = CurrentGlyphRecord(digit);
      EXPECT_LE(std::abs(Top(r)), slack) << std::hex << digit;
      EXPECT_LE(std::abs(Bottom(r) - 2 * s), slack) << std::hex << digit;
    }
  }
}

TEST_F(SymbolProofSheetTest, HollowHeadsKeepTheirHoleFromThreePixels) {
  for (int set = 1; set < kSymbolSetCount; ++set) {
    UsePixelSpace(kProofDesignSpace[set]);
    for (uint16_t head : {0x200, 0x201}) {
      host::Addr32 r = CurrentGlyphRecord(head);
      bool hole = false;
      for (int y = Top(r); y < Bottom(r) && !hole; ++y) hole = InkRuns(r, y) >= 2;
      EXPECT_TRUE(hole) << "set " << set << " head " << std::hex << head;
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
