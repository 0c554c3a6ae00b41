// Fixture pieces for the page layout: a score window in page view on a
// virtual printer of 100 dpi (letter paper, no unprintable edge), pieces
// of bars of notes on one staff, a piano style or several parts in a
// folder, and the layout's records read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/print_settings.h"
#include "host/gdi/cups_printers.h"
#include "host/gdi/printer.h"
#include "score/layout/column_record.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_dump.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/model/global_format_record.h"
#include "song/arrangement_compile.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {

inline constexpr int32_t kWholeBar = 4 * kQ;
// The virtual printer's page: 850 x 1100 pixels at 100 dpi.
inline constexpr int32_t kPageWidth = 850 * 1024 / 100 - 10;
inline constexpr int32_t kPageHeight = 1100 * 1024 / 100 - 10;
inline constexpr int32_t kPageGap = 192;

// `bars` bars of `perBar` equal notes at `pitch`, from bar `firstBar`.
inline std::vector<Cell> Bars(int bars, int perBar, int pitch, int firstBar = 0, int channel = 0) {
  std::vector<Cell> cells;
  const int step = 3840 / perBar;
  for (int bar = 0; bar < bars; ++bar) {
    for (int k = 0; k < perBar; ++k) {
      auto n = NoteAt((firstBar + bar) * 3840 + k * step, pitch + (k % 3), step, {}, channel);
      cells.insert(cells.end(), n.begin(), n.end());
    }
  }
  return cells;
}

// One column of a line's table.
struct PageColumnEntry {
  int width;
  int32_t position;
  int32_t x;
};

class PageLayoutFixture : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    savedPrinter_ = host::GetVirtualPrinter();
    host::SetVirtualPrinterInstalled(true);
    host::VirtualPrinter printer;
    printer.dpi = 100;
    printer.paperWidth = 850;
    printer.paperHeight = 1100;
    printer.offsetX = 0;
    printer.offsetY = 0;
    host::SetVirtualPrinter(printer);
    host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, nullptr);
    ResetPrintSettingsForTesting();
    ASSERT_EQ(EnsurePrintBlocks(), 1);
    InitPrintSettings();
    // The page distances of a fresh song, kept in layout slot 0 (which the
    // window loads when it is prepared).
    GlobalFormatRef f = WorkingFormat();
    for (int i = 0; i < 4; ++i) f.SetMargin(i, 201);
    f.SetFirstPageTop(0);
    f.SetExtraLineDistance(0);
    f.SetLineFit(0, 1);
    f.SetLineFit(1, 0);
    f.SetSpacingFactor(16);
    f.SetFixedSpacing(16);
    f.StoreLayoutSlot(0);
    ClearCurrentPageRecords();
  }
  void TearDown() override {
    ClearCurrentPageRecords();
    SavePrintSettings();
    ResetPrintSettingsForTesting();
    host::SetVirtualPrinter(savedPrinter_);
    host::SetCupsForTesting(nullptr, nullptr);
    NotationFixture::TearDown();
  }
  // Changes the working format and its layout slot alike.
  template <class F>
  void Format(F change) {
    GlobalFormatRef f = WorkingFormat();
    change(f);
    f.StoreLayoutSlot(0);
  }

  // A folder of one track per part, each part a sequence of the cells with
  // style `style`, placed at its bar; shown in the window.
  struct Part {
    std::vector<Cell> cells;
    int bars;
    int atBar;
    int32_t style = 12;
  };
  int32_t Parts(const std::vector<Part>& parts) {
    const int32_t folder = NewFolder(static_cast<int>(parts.size()));
    int32_t origin = SongHeaderRef(song).StartOffset();
    int k = 1;
    for (const Part& p : parts) {
      const int32_t n = Staff(p.cells, p.bars, p.style);
      LaunchRef launch(CreateSeqOnTrack(folder, origin + p.atBar * kWholeBar, n, k++, false));
      EXPECT_TRUE(launch);
    }
    int32_t longest = 0;
    for (const Part& p : parts) longest = std::max(longest, (p.atBar + p.bars) * kWholeBar);
    SetSeqLength(GetSeqPtr(folder), longest);
    LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false));
    CompileArrangement();
    return folder;
  }

  // Shows the sequence in page view and lays it out whole.
  void PageView(int32_t n) {
    Show(n);
    EditorWindowRef(window->address()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(window->address()).ViewFlags() | 0x0800));
    ASSERT_GE(PrepareScoreWindow(window->address(), true), 0);
  }
  int Build(int32_t y = kLayoutAnyHeight, int32_t position = 0x7F000000, int page = kLayoutAnyPage) {
    return BuildPageLayout(window->address(), y, position, page);
  }
  Handle Layout() { return ScoreWindowRef(window->address()).LayoutBlock(); }
  int32_t Origin() { return StaffCount() > 0 ? static_cast<int32_t>(Line(0).Start()) : kBar1; }
  std::string Dump(bool columns = true) { return DumpPageLayout(Layout(), Origin(), columns); }

  // The records in order.
  std::vector<PageRecordRef> Pages() {
    std::vector<PageRecordRef> out;
    for (PageRecordRef p = FirstPageRecord(Layout()); p.Valid();) {
      out.push_back(p);
      if (p.ForwardLink() <= 0) break;
      p = PageRecordRef(p.Address() + static_cast<uint32_t>(p.ForwardLink()));
    }
    return out;
  }
  std::vector<LineRecordRef> Lines() {
    std::vector<LineRecordRef> out;
    for (PageRecordRef p : Pages()) {
      for (LineRecordRef l(p.Address() + PageRecordRef::kSize); l.Valid();) {
        out.push_back(l);
        if (l.ForwardLink() <= 0) break;
        l = LineRecordRef(l.Address() + static_cast<uint32_t>(l.ForwardLink()));
      }
    }
    return out;
  }
  static std::vector<StaffRecordRef> Staves(LineRecordRef l) {
    std::vector<StaffRecordRef> out;
    for (StaffRecordRef r(l.FirstStaffRecord()); r.Address() < l.ColumnTable() && r.Valid(); r = r.Next()) out.push_back(r);
    return out;
  }
  // The columns of a line up to and with its end entry.
  static std::vector<PageColumnEntry> Columns(LineRecordRef l) {
    std::vector<PageColumnEntry> out;
    for (uint32_t at = l.ColumnTable();; at += kColumnSize) {
      ColumnRef c(at);
      if (c.Position() == kColumnTerminatorPosition) break;
      out.push_back({c.Width(), c.Position(), c.X()});
      if (out.size() > 100000) break;
    }
    return out;
  }
  // Bars of a line (the line's length in whole 4/4 bars).
  static int BarsOf(LineRecordRef l) { return (l.End() - l.Start()) / kWholeBar; }

  // The page's left edge of the music: margin + 200.
  int32_t LineX() { return WorkingFormat().Margin(0) + ((WorkingFormat().DisplayOptions() & 0x08) ? 0 : 200); }
  int32_t LineWidth() { return kPageWidth - WorkingFormat().Margin(1) - LineX(); }

  host::VirtualPrinter savedPrinter_;
};

}  // namespace orvandel::testing
