// The page view: sheets with their margins and line guides drawn where the
// page layout puts them, staff lines and heads at their staff records'
// places, the regions of pass 0, one page printed at the device origin,
// the position line following the song across a page break, and going to
// a page by number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "editors/common/time_axis.h"
#include "engine/scrub_playback.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/text_object_drawing.h"
#include "score/edit/score_points.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_text_events.h"
#include "score/model/score_window_record.h"
#include "score/model/symbol_sets.h"
#include "score/window/go_to_page_dialog.h"
#include "score/window/page_position_line.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_colors.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

constexpr int kPageCanvasW = 800, kPageCanvasH = 1800;

uint32_t PageRgb(const ColorRecord& c) { return (uint32_t{c.red} >> 8) << 16 | (uint32_t{c.green} >> 8) << 8 | (c.blue >> 8); }

class PageRegionsSink : public ScoreWalkSink {
 public:
  struct Seen {
    SpecItem* d;
    int x, y, w, h;
  };
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr) override { regions.push_back({d, x, y, w, h}); }
  std::vector<Seen> regions;
};

// A 32-bit bitmap selected into a memory DC, read back with GetPixel.
struct PageCanvas {
  host::HDC dc = 0;
  host::HBITMAP bitmap = 0;
  host::HGDIOBJ previous = 0;
  PageCanvas(int w, int h) {
    dc = host::CreateCompatibleDC(0);
    bitmap = host::CreateBitmap(w, h, 1, 32, nullptr);
    previous = host::SelectObject(dc, bitmap);
  }
  ~PageCanvas() {
    host::SelectObject(dc, previous);
    host::DeleteObject(bitmap);
    host::DeleteDC(dc);
  }
  void Fill(uint32_t rgb) {
    host::HBRUSH b = host::CreateSolidBrush(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    host::RECT all{0, 0, kPageCanvasW, kPageCanvasH};
    host::FillRect(dc, &all, b);
    host::DeleteObject(b);
  }
  // 0x00RRGGBB.
  uint32_t At(int x, int y) const {
    const uint32_t c = host::GetPixel(dc, x, y);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
};

class PageViewTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetPageDrawForTesting();
    canvas_ = std::make_unique<PageCanvas>(kPageCanvasW, kPageCanvasH);
    canvas_->Fill(0x00C0A080);
    savedDc_ = Port().dc;
    Port().dc = canvas_->dc;
    Clip(0, 0, kPageCanvasW, kPageCanvasH);
    // One staff of 160 bars of quarters: two pages or more.
    staff_ = Staff(Bars(160, 4, 72), 160);
    PageView(staff_);
    ASSERT_EQ(Build(), 1);
    pages_ = Pages();
    ASSERT_GE(pages_.size(), 2u);
    // Served: the window is no longer being set up.
    ScoreWindowRef(window->address()).SetRefreshFlags(0);
  }
  void TearDown() override {
    SetScoreAxisSource(nullptr);
    Port().dc = savedDc_;
    canvas_.reset();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    PageLayoutFixture::TearDown();
  }
  static void Clip(int l, int t, int r, int b) {
    Walk().clipLeft = l;
    Walk().clipTop = t;
    Walk().clipRight = r;
    Walk().clipBottom = b;
  }
  uint32_t At(int x, int y) { return canvas_->At(x, y); }
  static int Px(int64_t units) { return static_cast<int>(units * ScoreScale().ppi / 1024); }
  // The first line of a page.
  LineRecordRef FirstLineOf(PageRecordRef p) { return LineRecordRef(p.Address() + PageRecordRef::kSize); }
  // Dark pixels in a box.
  int Ink(int x, int y, int w, int h) {
    int n = 0;
    for (int j = std::max(y, 0); j < std::min(y + h, kPageCanvasH); ++j)
      for (int i = std::max(x, 0); i < std::min(x + w, kPageCanvasW); ++i) {
        const uint32_t p = At(i, j);
        n += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
      }
    return n;
  }
  std::unique_ptr<PageCanvas> canvas_;
  host::HDC savedDc_ = 0;
  int32_t staff_ = 0;
  std::vector<PageRecordRef> pages_;
};

TEST_F(PageViewTest, SheetsMarginsAndLineGuidesStandWhereTheLayoutPutsThem) {
  ScoreDrawPassIn(window->address(), kPassDraw, nullptr);
  ASSERT_TRUE(LastPageDraw().drew);
  EXPECT_GE(LastPageDraw().sheetsDrawn, 2);
  const int left = static_cast<int>(TimeAxisOrigin(window->address()));
  const PageRecordRef p1 = pages_[0], p2 = pages_[1];
  const int width = Px(p1.Width());
  const int top2 = Px(p2.Top());
  const int bottom1 = Px(p1.Bottom());
  ASSERT_LT(Px(p2.Bottom()), kPageCanvasH);
  const uint32_t background = PageRgb(kScoreBackground);
  // Left of the sheets, right of them, and the gap between two sheets.
  EXPECT_EQ(At(left - 4, 100), background);
  EXPECT_EQ(At(left + width + 3, 100), background);
  EXPECT_EQ(At(left + width / 2, (bottom1 + top2) / 2 + 1), background);
  // The frame just outside the sheet and the one-pixel shadow beside it.
  EXPECT_EQ(At(left - 1, 50), 0u);
  EXPECT_EQ(At(left + width, 50), 0u);
  EXPECT_EQ(At(left + width + 1, 50), 0u);
  EXPECT_EQ(At(left + width / 2, bottom1 + 1), 0u);
  EXPECT_EQ(At(left + width / 2, bottom1 + 3), background);
  EXPECT_EQ(At(left, 50), 0x00FFFFFFu);
  // Inside the margins the sheet is white.
  const int marginLeft = left + Px(WorkingFormat().Margin(0)) + 1;
  const int marginTop = Px(WorkingFormat().Margin(2));
  EXPECT_EQ(At(marginLeft - 5, marginTop + 5), 0x00FFFFFFu);
  // Dotted margins: some pixels of each margin line in the page colour, none
  // just beside it.
  auto dotsDown = [&](int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += At(x, y) == PageRgb(kPageFore0);
    return n;
  };
  const int marginRight = left + width - Px(WorkingFormat().Margin(1));
  EXPECT_GT(dotsDown(marginLeft, 5, 60), 10);
  EXPECT_LT(dotsDown(marginLeft, 5, 60), 55);  // dotted, not solid
  EXPECT_EQ(dotsDown(marginLeft + 1, 5, 60), 0);
  EXPECT_GT(dotsDown(marginRight, top2 + 5, top2 + 60), 10);
  // Each line gets a dotted guide at its top, on each page.
  for (PageRecordRef p : {p1, p2}) {
    const LineRecordRef l = FirstLineOf(p);
    const int y = Px(int64_t{p.Top()} + l.Top());
    int guide = 0;
    for (int x = marginLeft + 2; x < marginRight - 2; ++x) guide += At(x, y) == PageRgb(kPageFore1) || At(x, y) == PageRgb(kPageFore0);
    EXPECT_GT(guide, 20) << "page " << p.Number();
  }
}

TEST_F(PageViewTest, StavesAndHeadsStandAtTheirRecordsPlaces) {
  ScoreDrawPassIn(window->address(), kPassDraw, nullptr);
  const int s = CurrentStaffMetrics().pixelSpace;
  ASSERT_GT(s, 2);
  for (PageRecordRef p : {pages_[0], pages_[1]}) {
    SCOPED_TRACE(p.Number());
    const LineRecordRef l = FirstLineOf(p);
    const StaffRecordRef r(l.FirstStaffRecord());
    ASSERT_TRUE(r.Valid());
    const int top = Px(int64_t{p.Top()} + r.Y());
    const int lineX = static_cast<int>(TimeAxisOrigin(window->address())) + Px(l.X());
    const int lineEnd = lineX + Px(Columns(l).back().x - l.X());
    // Five staff lines s apart along the whole line.
    for (int k = 0; k < 5; ++k) {
      int dark = 0;
      for (int dy = -1; dy <= 1; ++dy) dark = std::max(dark, Ink(lineX + 5, top + k * s + dy, lineEnd - lineX - 10, 1));
      EXPECT_GT(dark, (lineEnd - lineX) * 8 / 10) << "line " << k;
    }
    // Nothing between the staff and the next line's guide far above it.
    EXPECT_EQ(Ink(lineX + 5, top - 6 * s, lineEnd - lineX - 10, 2), 0);
    // The second bar's notes: heads right of their columns, between the
    // staff lines (not only on them).
    SetCurrentPageRecords(Layout(), p.Address(), l.Address(), r.Address());
    const int32_t note = l.Start() + kWholeBar + kQ;
    const int x = PageViewX(note);
    int between = 0;
    for (int k = 0; k < 4; ++k) between += Ink(x, top + k * s + 2, 2 * s, s - 3);
    int before = 0;
    for (int k = 0; k < 4; ++k) before += Ink(x - 3 * s, top + k * s + 2, s, s - 3);
    EXPECT_GT(between, s) << "no head at " << x;
    EXPECT_LT(before, between);
  }
}

TEST_F(PageViewTest, PassZeroRegistersThePageRegionThenTheStaves) {
  PageRegionsSink sink;
  Clip(0, 0, kPageCanvasW, 300);
  ScoreDrawPassIn(window->address(), kPassRegions, &sink);
  ASSERT_GE(sink.regions.size(), 2u);
  EXPECT_EQ(sink.regions[0].d, &PageRegionItem().item);
  EXPECT_EQ(sink.regions[0].w, 20000);
  EXPECT_EQ(sink.regions[0].h, 20000);
  // A staff region for every line meeting the clip, at its record's y.
  int staves = 0;
  for (const auto& r : sink.regions) staves += r.d == &ScoreHitRegions().staff.item;
  EXPECT_GE(staves, 2);
  EXPECT_EQ(LastPageDraw().firstPage, 1);
  EXPECT_EQ(LastPageDraw().lastPage, 1);
  // A clip below every sheet finds no line.
  const int misses = LastPageDraw().misses;
  Clip(0, 0, kPageCanvasW, 300);
  EXPECT_EQ(DrawScorePages(window->address(), 99), 0);
  EXPECT_EQ(LastPageDraw().misses, misses + 1);
}

TEST_F(PageViewTest, APrintedPageStandsAtTheDeviceOrigin) {
  ScoreScale().printing = true;
  const int top = Px(StaffRecordRef(FirstLineOf(pages_[1]).FirstStaffRecord()).Y());
  const int s = CurrentStaffMetrics().pixelSpace;
  canvas_->Fill(0x00FFFFFF);
  Clip(0, 0, 10, 10);  // printing covers the whole page whatever the clip
  ASSERT_EQ(DrawScorePages(window->address(), 2), 1);
  ScoreScale().printing = false;
  EXPECT_EQ(LastPageDraw().firstPage, 2);
  EXPECT_EQ(LastPageDraw().lastPage, 2);
  EXPECT_EQ(LastPageDraw().sheetsDrawn, 0);
  EXPECT_EQ(Walk().clipRight, 10);  // the clip comes back
  // The staff of page 2's first line at its record's y, not below page 1.
  EXPECT_GT(Ink(100, top, 300, 1) + Ink(100, top - 1, 300, 1), 250);
  EXPECT_GT(Ink(100, top + 4 * s, 300, 1) + Ink(100, top + 4 * s - 1, 300, 1), 250);
  EXPECT_EQ(Ink(0, Px(pages_[1].Top()) + top + 20 * s, kPageCanvasW, 40), 0);
  // A page beyond the layout draws nothing.
  EXPECT_EQ(DrawScorePages(window->address(), static_cast<int>(pages_.size()) + 1), 0);
}

TEST_F(PageViewTest, ThePositionLineFollowsTheSongAcrossAPageBreak) {
  const EditorWindowPtr w = window->address();
  EditorWindowRef ew(w);
  ew.SetHeight(400);
  ew.SetViewByte(4, static_cast<uint8_t>(ew.ViewByte(4) | 0x01));  // catch
  const LineRecordRef first = FirstLineOf(pages_[0]);
  const int32_t inFirst = first.Start() + kQ;
  UpdatePagePositionLine(w, inFirst);
  EXPECT_FALSE(LastPagePositionLine().scrolled);
  EXPECT_TRUE(LastPagePositionLine().redrawn);
  EXPECT_EQ(ew.PositionLineShown(), 1);
  EXPECT_EQ(ew.PositionLineX(), PageLinePositionToX(w, first.Address(), inFirst));
  EXPECT_EQ(ew.PositionLineY(), Px(int64_t{pages_[0].Top()} + first.Top()));
  EXPECT_EQ(ew.PositionLineHeight(), Px(int64_t{first.Bottom()} - first.Top()));
  // The same place again draws nothing.
  UpdatePagePositionLine(w, inFirst);
  EXPECT_FALSE(LastPagePositionLine().redrawn);
  // Page 2's first line lies below the window: the window scrolls so that
  // its top meets the content's top, and nothing else is done.
  const LineRecordRef second = FirstLineOf(pages_[1]);
  UpdatePagePositionLine(w, second.Start() + kQ);
  EXPECT_TRUE(LastPagePositionLine().scrolled);
  EXPECT_EQ(LastPagePositionLine().scrollY, Px(int64_t{pages_[1].Top()} + second.Top()));
  EXPECT_FALSE(LastPagePositionLine().redrawn);
  // Without catch the line moves there and the window stays.
  ew.SetViewByte(4, static_cast<uint8_t>(ew.ViewByte(4) & ~0x01));
  UpdatePagePositionLine(w, second.Start() + kQ);
  EXPECT_FALSE(LastPagePositionLine().scrolled);
  EXPECT_TRUE(LastPagePositionLine().redrawn);
  EXPECT_EQ(ew.PositionLineY(), Px(int64_t{pages_[1].Top()} + second.Top()) - ew.ScrollY());
}

// The position line is inverted with a dashed not-xor pen (solid with the
// preferences' option), one pixel wide with the thin-line option, else
// three; drawn again it leaves every pixel as before; a move inverts the
// old place back and the new one.
TEST_F(PageViewTest, ThePositionLineIsADashedInversionThatUndoesItself) {
  const EditorWindowPtr w = window->address();
  EditorWindowRef ew(w);
  const uint32_t paper = At(5, 5);
  const uint32_t inverted = ~paper & 0xFFFFFF;
  const uint8_t savedOptions = Preferences().OptionBits325();
  const bool savedNarrow = Preferences().NarrowPositionLine();
  struct Case {
    const char* what;
    bool solid, narrow;
    int columns;
  };
  const Case cases[] = {
      {"dashed, three pixels", false, false, 3},
      {"solid, three pixels", true, false, 3},
      {"dashed, thin", false, true, 1},
      {"solid, thin", true, true, 1},
  };
  constexpr int kX = 300, kY = 40, kH = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_->Fill(0x00C0A080);
    Preferences().SetOptionBits325(static_cast<uint8_t>(c.solid ? savedOptions | 0x01 : savedOptions & ~0x01));
    Preferences().SetNarrowPositionLine(c.narrow);
    ew.SetPositionLineX(kX);
    ew.SetPositionLineY(kY);
    ew.SetPositionLineHeight(kH);
    ew.SetPositionLineShown(0);
    DrawPagePositionLine(w, nullptr);
    EXPECT_EQ(ew.PositionLineShown(), 1);
    const int first = kX - c.columns / 2;
    for (int x = kX - 3; x <= kX + 3; ++x) {
      int on = 0, off = 0;
      for (int y = kY; y < kY + kH; ++y) {
        const uint32_t p = At(x, y);
        ASSERT_TRUE(p == paper || p == inverted) << x << "," << y;
        (p == inverted ? on : off) += 1;
      }
      const bool inLine = x >= first && x < first + c.columns;
      if (!inLine) {
        EXPECT_EQ(on, 0) << "column " << x << " stays";
      } else if (c.solid) {
        EXPECT_EQ(on, kH) << "column " << x << " inverted whole";
      } else {
        // Dashes and gaps: most of the column inverted, some not.
        EXPECT_GT(on, kH / 2) << "column " << x;
        EXPECT_GT(off, kH / 10) << "column " << x << " has gaps";
      }
      EXPECT_EQ(At(x, kY - 1), paper);
      EXPECT_EQ(At(x, kY + kH + 1), paper);
    }
    DrawPagePositionLine(w, nullptr);
    EXPECT_EQ(ew.PositionLineShown(), 0);
    for (int x = kX - 3; x <= kX + 3; ++x)
      for (int y = kY; y < kY + kH; ++y) ASSERT_EQ(At(x, y), paper) << "drawn twice: " << x << "," << y;
    // A move: the old place back, the new one inverted and stored.
    DrawPagePositionLine(w, nullptr);
    const LinePoint to{static_cast<int16_t>(kX + 100), static_cast<int16_t>(kY + 10)};
    DrawPagePositionLine(w, &to);
    EXPECT_EQ(ew.PositionLineX(), kX + 100);
    EXPECT_EQ(ew.PositionLineY(), kY + 10);
    int oldInk = 0, newInk = 0;
    for (int y = kY; y < kY + kH; ++y) {
      oldInk += At(kX, y) != paper;
      newInk += At(kX + 100, y + 10) == inverted;
    }
    EXPECT_EQ(oldInk, 0);
    EXPECT_GT(newInk, kH / 2);
  }
  Preferences().SetOptionBits325(savedOptions);
  Preferences().SetNarrowPositionLine(savedNarrow);
}

TEST_F(PageViewTest, ADragLocatesUnderTheMouseAndPutsEverythingBack) {
  const EditorWindowPtr w = window->address();
  EditorWindowRef ew(w);
  ew.SetViewByte(4, static_cast<uint8_t>(ew.ViewByte(4) | 0x01));  // catch on
  const LineRecordRef first = FirstLineOf(pages_[0]);
  const int32_t aimed = first.Start() + 2 * kWholeBar;
  Input().mouseX = static_cast<int16_t>(PageLinePositionToX(w, first.Address(), aimed));
  Input().mouseY = static_cast<int16_t>(Px(int64_t{pages_[0].Top()} + first.Top()) + 10);
  SongHeaderRef h(CurrentSong());
  h.SetPosition(0xF0000);
  DragPagePositionLine(w, false, -1);  // the button is already up
  EXPECT_GE(h.Position(), aimed - kQ);
  EXPECT_LE(h.Position(), aimed + kQ);
  EXPECT_FALSE(ScrubPlaybackActive()) << "the engine rate is back";
  EXPECT_EQ(h.Playing(), 0);
  EXPECT_EQ(ew.ViewByte(4) & 0x01, 0x01) << "catch is back";
}

TEST_F(PageViewTest, GoToPageLocatesThePagesStart) {
  const EditorWindowPtr w = window->address();
  struct Case {
    int page;
    int result;
    int32_t position;  // the song position after; -1 unchanged
  };
  const int last = static_cast<int>(pages_.size());
  const Case cases[] = {
      {2, 1, pages_[1].Start()},
      {0, 0, -1},
      {-3, 0, -1},
      {last + 5, 1, pages_.back().Start()},
      {1, 1, pages_[0].Start()},
  };
  SongHeaderRef h(CurrentSong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    h.SetPosition(0x123400);
    GoToPageNumber() = c.page;
    EXPECT_EQ(GoToPageOK(w), c.result);
    EXPECT_EQ(h.Position(), c.position < 0 ? 0x123400 : c.position);
  }
  GoToPageNumber() = 1;
  // Only a window in page view goes to a page.
  EditorWindowRef(w).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(w).ViewFlags() & ~0x0800));
  GoToPageNumber() = 2;
  EXPECT_EQ(GoToPageOK(w), 0);
  GoToPageNumber() = 1;
}

// The dialog keeps its number between openings; OK goes to the typed page
// and closes, Cancel changes nothing; a window out of page view stays.
TEST_F(PageViewTest, TheGoToPageDialogGoesToTheTypedPage) {
  const EditorWindowPtr w = window->address();
  SongHeaderRef h(CurrentSong());
  EXPECT_FALSE(OpenGoToPageDialog(0));
  GoToPageNumber() = 1;
  ASSERT_TRUE(OpenGoToPageDialog(w));
  EXPECT_EQ(GoToPageDialogWindow(), w);
  EXPECT_STREQ(GoToPageText(), "1");
  std::strcpy(GoToPageText(), "2");
  h.SetPosition(0x123400);
  EXPECT_EQ(GoToPageDialogOK(), 1);
  EXPECT_EQ(h.Position(), pages_[1].Start());
  EXPECT_EQ(GoToPageNumber(), 2);
  EXPECT_EQ(GoToPageDialogWindow(), 0u) << "OK closes the dialog";
  // Opened again it shows page 2; Cancel leaves number and position.
  ASSERT_TRUE(OpenGoToPageDialog(w));
  EXPECT_STREQ(GoToPageText(), "2");
  std::strcpy(GoToPageText(), "1");
  CloseGoToPageDialog();
  EXPECT_EQ(GoToPageNumber(), 2);
  EXPECT_EQ(h.Position(), pages_[1].Start());
  // A number typed beyond the last page goes to the last page's start;
  // what is no number goes nowhere.
  struct Typed {
    const char* text;
    int result;
    int number;
  };
  const Typed typed[] = {{"99999", 1, kGoToPageMost}, {" 2 ", 1, 2}, {"", 0, 0}, {"x", 0, 0}, {"2a", 0, 0}, {"0", 0, 0}, {"-1", 0, 0}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    h.SetPosition(0x123400);
    ASSERT_TRUE(OpenGoToPageDialog(w));
    std::strcpy(GoToPageText(), t.text);
    EXPECT_EQ(GoToPageDialogOK(), t.result);
    EXPECT_EQ(GoToPageNumber(), t.number);
    EXPECT_EQ(h.Position(), t.result ? (t.number == 2 ? pages_[1].Start() : pages_.back().Start()) : 0x123400);
  }
  // Out of page view OK moves nothing.
  EditorWindowRef(w).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(w).ViewFlags() & ~0x0800));
  ASSERT_TRUE(OpenGoToPageDialog(w));
  std::strcpy(GoToPageText(), "1");
  h.SetPosition(0x123400);
  EXPECT_EQ(GoToPageDialogOK(), 0);
  EXPECT_EQ(h.Position(), 0x123400);
  GoToPageNumber() = 1;
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST(GlobalTextPagesTest, EachPageChoiceAdmitsItsPages) {
  struct Case {
    int pages;
    bool on[5];  // pages 1 to 5
  } cases[] = {
      {1, {true, false, false, false, false}}, {2, {false, true, true, true, true}},
      {3, {true, false, true, false, true}},   {4, {false, true, false, true, false}},
      {5, {true, true, true, true, true}},     {0, {}}, {6, {}}, {7, {}},
      {0x0D, {true, true, true, true, true}},  // only bits 0-2 count
  };
  for (const Case& c : cases)
    for (int page = 1; page <= 5; ++page)
      EXPECT_EQ(GlobalTextOnPage(c.pages, page), c.on[page - 1]) << c.pages << " page " << page;
  EXPECT_FALSE(GlobalTextOnPage(5, 0));
  EXPECT_FALSE(GlobalTextOnPage(5, -1));
}

// The song's global text list holding texts of a zone, alignment and page
// choice each.
class GlobalTextPageTest : public PageViewTest {
 protected:
  struct Global {
    const char* text;
    int zone, alignment, pages;
  };
  void PutGlobals(const std::vector<Global>& texts) {
    std::vector<Cell> all;
    std::vector<size_t> starts;
    for (const Global& g : texts) {
      starts.push_back(all.size());
      for (const Cell& c : TextEventCells({.kind = 60, .text = g.text})) all.push_back(c);
    }
    ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(all));
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextItem);
    events_.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
      const Ptr32 e = list + static_cast<uint32_t>(starts[i] * kEventCellSize);
      host::Store8(e, 15, static_cast<uint8_t>(0x80 | texts[i].zone << 4 | texts[i].alignment));
      host::Store8(e, 20, static_cast<uint8_t>(texts[i].pages));
      events_.push_back(e);
    }
  }
  // Where a footer text centred between the margins stands on a printed
  // page, and its box.
  TextBounds PrintedFooterBox(int i, PageRecordRef page, TextPoint* at, char* text, FontDescription* font) {
    const CellSpan span = ListSpan(ItemEventList(kGlobalObjectList, kGlobalTextItem));
    EXPECT_GE(UnpackEventText(span, events_[static_cast<size_t>(i)], text, font), 0);
    const GlobalFormatRef g = WorkingFormat();
    const int left = Px(g.Margin(0)), right = Px(page.Width()) - Px(g.Margin(1));
    *at = TextPoint{(left + right) / 2, Px(page.Bottom() - page.Top()) - Px(g.Margin(3))};
    TextBounds box;
    MeasureTextAt(at->x, at->y, text, *font, &box);
    return box;
  }
  std::vector<uint32_t> Pixels(const TextBounds& b) {
    std::vector<uint32_t> out;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) out.push_back(At(x, y));
    return out;
  }
  std::vector<Ptr32> events_;
};

TEST_F(GlobalTextPageTest, APrintedFooterStandsCentredAtTheFooterDistance) {
  PutGlobals({{"Footer", 4, 4, 5}, {"Title", 2, 4, 1}});
  ScoreScale().printing = true;
  canvas_->Fill(0x00FFFFFF);
  ASSERT_EQ(DrawScorePages(window->address(), 2), 1);
  EXPECT_EQ(LastPageDraw().globalTexts, 1);  // the title shows on page 1 only
  TextPoint at;
  char text[128];
  FontDescription font;
  const TextBounds box = PrintedFooterBox(0, pages_[1], &at, text, &font);
  ASSERT_LT(box.left, box.right);
  const std::vector<uint32_t> drawn = Pixels(box);
  // The same text drawn alone at the expected point gives the same pixels.
  canvas_->Fill(0x00FFFFFF);
  DrawTextWithFont(at.x, at.y, text, font);
  EXPECT_EQ(drawn, Pixels(box));
  EXPECT_GT(Ink(box.left, box.top, box.right - box.left, box.bottom - box.top), 0);
  // Page 1 has both.
  canvas_->Fill(0x00FFFFFF);
  ASSERT_EQ(DrawScorePages(window->address(), 1), 1);
  ScoreScale().printing = false;
  EXPECT_EQ(LastPageDraw().globalTexts, 2);
  EXPECT_GT(Ink(box.left, box.top, box.right - box.left, box.bottom - box.top), 0);
}

TEST_F(GlobalTextPageTest, TheTitleIsMissingFromLaterPages) {
  // A header text: its baseline the top margin below the printable top.
  PutGlobals({{"Title", 2, 4, 1}});
  ScoreScale().printing = true;
  canvas_->Fill(0x00FFFFFF);
  ASSERT_EQ(DrawScorePages(window->address(), 1), 1);
  const int titleInk = Ink(0, 0, kPageCanvasW, Px(WorkingFormat().Margin(2)) + 4);
  EXPECT_GT(titleInk, 0);
  canvas_->Fill(0x00FFFFFF);
  ASSERT_EQ(DrawScorePages(window->address(), 2), 1);
  EXPECT_EQ(LastPageDraw().globalTexts, 0);
  EXPECT_EQ(Ink(0, 0, kPageCanvasW, Px(WorkingFormat().Margin(2)) + 4), 0);
  ScoreScale().printing = false;
}

TEST_F(GlobalTextPageTest, PassZeroRegistersAGlobalTextsRegionOnItsPage) {
  PutGlobals({{"Footer", 4, 4, 5}});
  PageRegionsSink sink;
  ScoreDraw().sink = &sink;
  ScoreScale().printing = true;
  {
    ScopedDrawingPass p(kPassRegions);
    ASSERT_EQ(DrawScorePages(window->address(), 2), 1);
  }
  ScoreScale().printing = false;
  ScoreDraw().sink = nullptr;
  TextPoint at;
  char text[128];
  FontDescription font;
  const TextBounds box = PrintedFooterBox(0, pages_[1], &at, text, &font);
  int found = 0;
  for (const auto& r : sink.regions)
    if (r.d == &TextObjectRegion().item) {
      ++found;
      EXPECT_EQ(r.x, box.left);
      EXPECT_EQ(r.y, box.top);
      EXPECT_EQ(r.w, box.right - box.left);
      EXPECT_EQ(r.h, box.bottom - box.top);
    }
  EXPECT_EQ(found, 1);
}


// On the screen a footer centred between the margins stands on its sheet:
// the sheet's left 10 pixels right of the panels (less the horizontal
// scroll), its top below the header and the toolbar (less the vertical
// scroll), the footer distance above the printable bottom.
TEST_F(GlobalTextPageTest, OnTheScreenAFooterStandsOnItsSheetAsTheWindowScrolls) {
  PutGlobals({{"Footer", 4, 4, 1}});
  char text[128];
  FontDescription font;
  ASSERT_GE(UnpackEventText(ListSpan(ItemEventList(kGlobalObjectList, kGlobalTextItem)), events_[0], text, &font), 0);
  const GlobalFormatRef g = WorkingFormat();
  struct Case {
    int toolbar, scrollX, scrollY, panel;
  } cases[] = {{0, 0, 0, 0}, {24, 0, 0, 0}, {0, 30, 0, 0}, {12, 7, 40, 0}, {0, 0, 0, 60}};
  EditorWindowRef w(window->address());
  const int16_t panel = w.PaneSize76();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.toolbar << " " << c.scrollX << " " << c.scrollY << " " << c.panel);
    w.SetPaneSize76(static_cast<int16_t>(panel + c.panel));
    w.SetToolbarHeight(static_cast<int16_t>(c.toolbar));
    w.SetScrollX(c.scrollX);
    w.SetScrollY(c.scrollY);
    PageRegionsSink sink;
    ScoreDraw().sink = &sink;
    {
      ScopedDrawingPass p(kPassRegions);
      ASSERT_EQ(DrawScorePages(window->address(), -1), 1);
    }
    ScoreDraw().sink = nullptr;
    const PageRecordRef page = pages_[0];
    const int left = static_cast<int>(TimeAxisOrigin(window->address()));
    EXPECT_EQ(left, 10 - c.scrollX + w.LeftHeaderWidth() + panel + c.panel) << "the sheet's left edge";
    const int top = EditorFrameRef(window->address()).HeaderHeight() + c.toolbar - c.scrollY;
    const TextPoint at{left + (Px(g.Margin(0)) + Px(page.Width()) - Px(g.Margin(1))) / 2,
                       top + Px(page.Bottom()) - Px(g.Margin(3))};
    TextBounds box;
    MeasureTextAt(at.x, at.y, text, font, &box);
    int found = 0;
    for (const auto& r : sink.regions)
      if (r.d == &TextObjectRegion().item) {
        ++found;
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{box.left, box.top, box.right - box.left, box.bottom - box.top}));
      }
    EXPECT_EQ(found, 1) << "page 1 only";
  }
  w.SetPaneSize76(panel);
  w.SetToolbarHeight(0);
  w.SetScrollX(0);
  w.SetScrollY(0);
}

// The drag outline of a selected global text moves on every page the text
// shows on, whatever line its position falls in.
TEST_F(GlobalTextPageTest, TheMovePassDrawsASelectedGlobalTextOnEachOfItsPages) {
  PutGlobals({{"Footer", 4, 4, 5}});
  SetCellSelected(events_[0], true);
  TextPoint at;
  char text[128];
  FontDescription font;
  const TextBounds box = PrintedFooterBox(0, pages_[1], &at, text, &font);
  // Sixteen sixteenths up: one staff space of the global text staff.
  ASSERT_EQ(SelectStaff(kSelectGlobalTexts), 1);
  const int64_t space = CurrentStaffMetrics().staffSpace;
  const int up = static_cast<int>(((16 * space * ScoreScale().ppi) >> 10) / 16);
  ASSERT_GT(up, 0);
  ScoreScale().printing = true;
  canvas_->Fill(0x00FFFFFF);
  ScoreDraw().oldOffsets = DragOffsets{};
  ScoreDraw().newOffsets = DragOffsets{0, 16, 0, 0, 0};
  {
    ScopedDrawingPass p(kPassMoveFeedback);
    ASSERT_EQ(DrawScorePages(window->address(), 2), 1);
  }
  ScoreDraw().newOffsets = DragOffsets{};
  ScoreScale().printing = false;
  const TextBounds both{box.left, box.top - up, box.right, box.bottom};
  const std::vector<uint32_t> drawn = Pixels(both);
  EXPECT_GT(Ink(both.left, both.top, both.right - both.left, both.bottom - both.top), 0);
  canvas_->Fill(0x00FFFFFF);
  DrawTextWithFont(at.x, at.y, text, font);
  DrawTextWithFont(at.x, at.y - up, text, font);
  EXPECT_EQ(drawn, Pixels(both)) << "the old place and the new one, one staff space higher";
}

// Global texts belong to the pages: the linear view's walk goes over the
// staff lines only, so a global text there is neither drawn nor clickable.
TEST_F(GlobalTextPageTest, TheLinearViewShowsNoGlobalTexts) {
  // A free text (zone 0, at its position on the staff's y) and a footer.
  PutGlobals({{"Free text", 0, 0, 5}, {"Footer", 4, 4, 5}});
  auto textRegions = [&] {
    PageRegionsSink sink;
    ScoreDrawPassIn(window->address(), kPassRegions, &sink);
    int texts = 0;
    for (const auto& r : sink.regions) texts += r.d == &TextObjectRegion().item;
    return std::make_pair(texts, sink.regions.size());
  };
  // On the pages both are there, on each page in the clip.
  const int onPages = textRegions().first;
  EXPECT_GE(onPages, 2);
  EXPECT_EQ(onPages % 2, 0);
  // The linear view of the same staff.
  EditorWindowRef w(window->address());
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() & ~0x0800));
  w.SetToolbarHeight(0);
  w.SetScrollX(0);
  w.SetScrollY(0);
  w.SetCachedHeight(100000);
  ASSERT_GE(PrepareScoreWindow(window->address(), true), 0);
  RefreshScoreWindow(window->address());
  ASSERT_GT(StaffCount(), 0);
  const auto [texts, regions] = textRegions();
  EXPECT_EQ(texts, 0);
  EXPECT_GT(regions, 0u) << "the walk registered the staff's regions";
  // The pixels with the global texts and without them are the same.
  auto drawn = [&] {
    canvas_->Fill(0x00FFFFFF);
    ScoreDrawPassIn(window->address(), kPassDraw, nullptr);
    std::vector<uint32_t> out;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < kPageCanvasW; ++x) out.push_back(At(x, y));
    return out;
  };
  const std::vector<uint32_t> with = drawn();
  EXPECT_GT(Ink(0, 0, kPageCanvasW, 600), 0) << "the staff is drawn";
  DeleteAllEvents(kGlobalObjectList, kGlobalTextItem, 0);
  EXPECT_EQ(drawn(), with);
}

}  // namespace
}  // namespace orvandel::testing
