// The Launch boxes of the arrange rows: extents by the Launch origin and
// the quarter-note least drag width, which heights show parameter rows and
// contents, the pixels of boxes per row-height class (colour or none,
// selected, muted, looped, overlapping, past the folder end, condensed),
// the pass filters of the draw flags, what is never drawn, and the hit walk
// finding the box drawn at a point.
#include "tests/editors/arrange/launch_box_support.h"

#include "editors/arrange/launch_box_contents.h"

namespace orvandel::testing {
namespace {

using LaunchBoxTest = ArrangeDrawingTest;

constexpr host::COLORREF kBlue = 0x00C04020;    // colour 5 as the screen shows it
constexpr host::COLORREF kYellow = 0x0080F0F0;  // colour 6
constexpr host::COLORREF kGrey = 0x00D8D8D8;    // a box without colour

TEST_F(LaunchBoxTest, ExtentsFollowTheLaunchOrigin) {
  const int32_t seq = Place(1, 3, 2, "A", 5);
  const BoxExtent e = LaunchBoxExtent(LaunchOf(seq), 0);
  EXPECT_EQ(e.x, BarX(3));
  EXPECT_EQ(e.w, 2 * kBarPixels);
  EXPECT_EQ(Walk().w, 2 * kBarPixels) << "the box width becomes the item's";
  const BoxExtent shifted = LaunchBoxExtent(LaunchOf(seq), kBar);
  EXPECT_EQ(shifted.x, BarX(4));
  // Another origin moves every Launch.
  SongHeaderRef(song).SetStartOffset(kOrigin - kBar);
  EXPECT_EQ(LaunchBoxExtent(LaunchOf(seq), 0).x, BarX(4));
  // An origin that would put a Launch before position 0 is held at 0
  // (64-bit arithmetic, no wrap).
  SongHeaderRef(song).SetStartOffset(0x7F000000);
  EXPECT_EQ(LaunchShownPosition(StoredAt(3)), 0);
}

TEST_F(LaunchBoxTest, DragExtentIsAtLeastAQuarterNoteRightAligned) {
  const int32_t seq = Place(1, 3, 1, "A", 5);
  SequenceRef(GetSeqPtr(seq)).SetLength(kBar / 8);  // an eighth note
  const BoxExtent e = DragBoxExtent(LaunchOf(seq), 0, 0);
  const int quarter = kBarPixels / 4;
  EXPECT_EQ(e.w, quarter);
  EXPECT_EQ(e.x, BarX(3) + kBarPixels / 8 - quarter) << "the right end stays";
  // Long enough: as the Launch's own extent; the extra length counts.
  SequenceRef(GetSeqPtr(seq)).SetLength(kBar);
  EXPECT_EQ(DragBoxExtent(LaunchOf(seq), 0, 0).w, kBarPixels);
  EXPECT_EQ(DragBoxExtent(LaunchOf(seq), 0, kBar).w, 2 * kBarPixels);
}

TEST_F(LaunchBoxTest, RowHeightsForParameterRowAndContents) {
  const int32_t seq = Place(1, 1, 1, "A", 5);
  struct Case {
    int h;
    bool parameterRow;
  };
  for (const Case& c : {Case{21, false}, Case{25, false}, Case{26, true}, Case{27, true}, Case{28, true}}) {
    EXPECT_EQ(ShowsParameterRow(LaunchOf(seq), c.h), c.parameterRow) << c.h;
    EXPECT_EQ(ShowsContents(seq, c.h), c.parameterRow) << c.h;
  }
  // Bit 4 of the first view byte: only an in-place hyper sequence, above 27.
  window_->SetViewByte(1, 0x10);
  EXPECT_FALSE(ShowsContents(seq, 28));
  SequenceRef(GetSeqPtr(seq)).SetInPlaceHyper(1);
  EXPECT_FALSE(ShowsContents(seq, 27));
  EXPECT_TRUE(ShowsContents(seq, 28));
  EXPECT_FALSE(ShowsParameterRow(0, 40));
}

// The pixels of one box per row-height class: inside the fill, on the
// bottom edge (white on a selected box), and left of the box.
TEST_F(LaunchBoxTest, BoxPixelsPerRowHeightClass) {
  struct Case {
    int h;
    int colour;
    bool selected;
    host::COLORREF fill;  // at the fill point
    host::COLORREF edge;  // on the bottom inner line
  };
  const Case cases[] = {
      // Small boxes (inner height below 12): fill, inverted when selected.
      {10, 5, false, kBlue, kBlue},
      {10, 5, true, kBlue ^ kWhite, kBlue ^ kWhite},
      {10, 0, false, kGrey, kGrey},
      // Normal boxes: the fill; the frame's bottom line, a white line
      // inside the full-size frame when selected.
      {21, 5, false, kBlue, kBlack},
      {21, 5, true, kBlue, kWhite},
      {21, 0, false, kGrey, kBlack},
      {21, 0, true, kBlack, kWhite},
      {21, 6, false, kYellow, kBlack},
      // Tall rows: the name line keeps the colour.
      {27, 5, false, kBlue, kBlack},
      {36, 5, true, kBlue, kWhite},
  };
  for (const Case& c : cases) {
    rowHeight = c.h;
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    const int32_t seq = Place(2, 3, 2, "A", c.colour);
    if (c.selected) LaunchRef(LaunchOf(seq)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(seq)).Flags() | 0x80));
    DrawRows();
    const int x = BarX(3), y = RowY(2), w = 2 * kBarPixels;
    const int fillY = c.h >= 26 ? y + 8 : y + c.h - 4;
    EXPECT_EQ(Pixel(x + w - 6, fillY), c.fill) << c.h << " colour " << c.colour << " sel " << c.selected;
    EXPECT_EQ(Pixel(x + w / 2, y + c.h - 3), c.edge) << c.h << " colour " << c.colour << " sel " << c.selected;
    EXPECT_EQ(Pixel(x - 3, y + c.h / 2), kWhite) << "left of the box: the row background";
    EXPECT_EQ(Pixel(x + w + 4, y + c.h / 2), kWhite) << "right of the box";
    // The next row is untouched.
    EXPECT_EQ(Pixel(x + w / 2, y + c.h + 3), kWhite);
    // Empty the folder again.
    EmptyFolder(folder, false, true, false);
  }
}

TEST_F(LaunchBoxTest, UnselectedBoxesCastAShadowAndSelectedOnesDoNot) {
  const int32_t a = Place(1, 1, 2, "A", 6);
  const int32_t b = Place(2, 1, 2, "B", 6);
  LaunchRef(LaunchOf(b)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(b)).Flags() | 0x80));
  (void)a;
  DrawRows();
  const int x = BarX(1), w = 2 * kBarPixels;
  // The shadow along the bottom and right side of the unselected box is
  // neither the fill nor the background.
  const host::COLORREF shadow = Pixel(x + w / 2, RowY(1) + rowHeight - 2);
  EXPECT_NE(shadow, kYellow);
  EXPECT_NE(shadow, kWhite);
  EXPECT_EQ(Pixel(x + w - 1, RowY(1) + rowHeight / 2), shadow);
  // The selected box has its frame there instead.
  EXPECT_EQ(Pixel(x + w / 2, RowY(2) + rowHeight - 2), 0x000000);
}

TEST_F(LaunchBoxTest, MutedNameStartsWithStarWithoutWritingTheSong) {
  const int32_t seq = Place(1, 1, 2, "A", 6);
  // The stored mark slot says nothing about muting.
  SequenceRef(GetSeqPtr(seq)).SetMarkedName('#', "A");
  DrawRows();
  auto blackIn = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int j = y0; j < y0 + h; ++j)
      for (int i = x0; i < x0 + w; ++i) n += Pixel(i, j) == kBlack;
    return n;
  };
  // The mark's cell: the name's first character, before "A".
  const int markX = BarX(1) + 3, markW = 4;
  const int inkUnmuted = blackIn(markX, RowY(1) + 3, markW, rowHeight - 6);
  LaunchRef(LaunchOf(seq)).SetMute(0x01);
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  const std::vector<uint8_t> before = SongBytes();
  DrawRows();
  EXPECT_EQ(SongBytes(), before) << "drawing writes nothing into song memory";
  char field[kSeqNameBytes];
  SequenceRef(GetSeqPtr(seq)).CopyNameBytes(field);
  EXPECT_EQ(field[0], '#');
  // The '*' stands in the mark's cell, where the unmuted box shows its
  // fill alone.
  const int inkMuted = blackIn(markX, RowY(1) + 3, markW, rowHeight - 6);
  EXPECT_EQ(inkUnmuted, 0);
  EXPECT_GT(inkMuted, 3);
}

TEST_F(LaunchBoxTest, LoopBands) {
  const int32_t endless = Place(1, 2, 1, "A", 5);
  const int32_t bounded = Place(2, 2, 1, "B", 5);
  const int32_t inside = Place(3, 2, 2, "C", 5);
  Place(4, 2, 1, "D", 5);
  for (int32_t s : {endless, bounded, inside}) {
    LaunchRef l(LaunchOf(s));
    l.SetFlags(static_cast<uint8_t>(l.Flags() | 0x02));
  }
  // Bounded: the loop ends 3 bars after the Launch's position; inside: it
  // ends within the box.
  LaunchRef(LaunchOf(bounded)).Cell(1).SetWord(static_cast<uint32_t>(-3 * kBar));
  LaunchRef(LaunchOf(inside)).Cell(1).SetWord(static_cast<uint32_t>(-kBar));
  SequenceRef(GetSeqPtr(folder)).SetLength(8 * kBar);
  DrawRows();
  const host::COLORREF band = StylePixel(kLoopBandStyle);
  const int x = BarX(2), w = kBarPixels;
  const int mid = rowHeight / 2 + 1;
  // Endless: the band right of the box runs to the folder's end (bar 9).
  EXPECT_EQ(Pixel(x + w + 5, RowY(1) + mid), band);
  EXPECT_EQ(Pixel(BarX(9) - 6, RowY(1) + mid), band);
  EXPECT_EQ(Pixel(BarX(9) + 4, RowY(1) + mid), kWhite);
  // Each repetition's start: a line in the colour.
  EXPECT_EQ(Pixel(x + 2 * w, RowY(1) + mid), kBlue);
  // Bounded: to the loop end (bar 5) only.
  EXPECT_EQ(Pixel(BarX(4) + 5, RowY(2) + mid), band);
  EXPECT_EQ(Pixel(BarX(5) + 6, RowY(2) + mid), kWhite);
  // A loop end inside the box draws no band; nor does an unlooped Launch.
  EXPECT_EQ(Pixel(x + 2 * w + 5, RowY(3) + mid), kWhite);
  EXPECT_EQ(Pixel(x + w + 5, RowY(4) + mid), kWhite);
}

TEST_F(LaunchBoxTest, OverlapDrawsTheLaterBoxOverAndMarksWhereTheEarlierEnds) {
  Place(1, 1, 2, "A", 5);
  Place(1, 2, 2, "B", 6);
  DrawRows();
  const int y = RowY(1);
  // B (from bar 2) covers A's right half.
  EXPECT_EQ(Pixel(BarX(2) + 30, y + rowHeight - 4), kYellow);
  EXPECT_EQ(Pixel(BarX(1) + 20, y + rowHeight - 4), kBlue);
  // A dotted line at A's end (covered - 1) inside B.
  const int line = BarX(1) + 2 * kBarPixels;
  int dark = 0, light = 0;
  for (int j = y + 3; j < y + rowHeight - 3; ++j) (Pixel(line, j) == 0x000000 ? dark : light)++;
  EXPECT_GT(dark, 2);
  EXPECT_GT(light, 2) << "dotted, not solid";
}

TEST_F(LaunchBoxTest, SelectedLaunchIsDrawnLastAndFoundOnTop) {
  const int32_t a = Place(1, 1, 2, "A", 5);
  const int32_t b = Place(1, 2, 2, "B", 6);
  LaunchRef(LaunchOf(a)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(a)).Flags() | 0x80));
  DrawRows();
  const int y = RowY(1);
  // A, selected, lies over B where they overlap.
  EXPECT_EQ(Pixel(BarX(2) + 30, y + 8), kBlue);
  EXPECT_EQ(Pixel(BarX(3) + 30, y + 8), kYellow);
  Hit hit = HitAt(BarX(2) + 30, y + 8);
  EXPECT_EQ(hit.item, LaunchItem());
  EXPECT_EQ(hit.data, host::HostPtr(LaunchOf(a)));
  hit = HitAt(BarX(3) + 30, y + 8);
  EXPECT_EQ(hit.data, host::HostPtr(LaunchOf(b)));
}

TEST_F(LaunchBoxTest, HitWalkFindsTheBoxDrawnAtAPoint) {
  const int32_t a = Place(1, 1, 2, "A", 5);
  const int32_t b = Place(1, 2, 2, "B", 6);
  const int32_t c = Place(3, 4, 1, "C", 0);
  // Every row-height class: small, normal, parameter strip, contents.
  for (int h : {10, 21, 27, 36}) {
    rowHeight = h;
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    DrawRows();
    // A point in the fill of each box: right in the box, clear of the
    // name, above the interior of tall rows.
    const int fy = h >= 26 ? 8 : h - 4;
    struct Case {
      int x, y;
      int32_t seq;  // 0: the empty area
      int row;
    };
    const Case cases[] = {
        {BarX(1) + 40, RowY(1) + fy, a, 1},         {BarX(3) + 40, RowY(1) + fy, b, 1},
        {BarX(4) + kBarPixels - 6, RowY(3) + fy, c, 3}, {BarX(6), RowY(1) + fy, 0, 1},
        {BarX(1) + 10, RowY(2) + fy, 0, 2},         {BarX(5) + 10, RowY(4) + fy, 0, 4},
    };
    for (const Case& k : cases) {
      const Hit hit = HitAt(k.x, k.y);
      if (k.seq) {
        EXPECT_EQ(hit.item, LaunchItem()) << h << ": " << k.x << "," << k.y;
        EXPECT_EQ(hit.data, host::HostPtr(LaunchOf(k.seq))) << h << ": " << k.x << "," << k.y;
        // What the walk found is what is drawn there: the box's fill.
        EXPECT_EQ(Pixel(k.x, k.y), k.seq == a ? kBlue : k.seq == b ? kYellow : kGrey) << h << ": " << k.x;
      } else {
        EXPECT_EQ(hit.item, EmptyAreaItem()) << h << ": " << k.x << "," << k.y;
        EXPECT_EQ(hit.data, host::HostPtr(GetTrackEntry(GetSeqPtr(folder), k.row)));
        EXPECT_EQ(hit.w, kEmptyAreaWidth);
        EXPECT_EQ(Pixel(k.x, k.y), kWhite) << h << ": " << k.x;
      }
    }
  }
}

TEST_F(LaunchBoxTest, PastTheFolderEndBoxesAreHatched) {
  SequenceRef(GetSeqPtr(folder)).SetLength(3 * kBar);  // ends at bar 4
  Place(1, 3, 2, "A", 5);
  DrawRows();
  const host::COLORREF hatch = StylePixel(kPastFolderEndStyle);
  ASSERT_NE(hatch, kBlue);
  const int y = RowY(1) + rowHeight - 4;
  EXPECT_EQ(Pixel(BarX(3) + 20, y), kBlue);
  EXPECT_EQ(Pixel(BarX(4) + 20, y), hatch);
}

TEST_F(LaunchBoxTest, CondensedBoxesShowTheirEventsInsteadOfTheName) {
  // A note on beat 4 at pitch 60 in each of two sequences, one named '@'.
  const int32_t plain = Place(1, 1, 2, "A", 6);
  const int32_t condensed = Place(2, 1, 2, "@B", 6);
  for (int32_t s : {plain, condensed}) {
    Ptr32 end = SeqEvents(s);
    dirty();
    ASSERT_EQ(InsertEventSpace(end, 2), 0);
    end = SeqEvents(s);
    host::Store32(end, 0, static_cast<uint32_t>(kBarOnePosition + (3 * 960 << 8)) | 0x90u);
    host::Store16(end, 4, static_cast<uint16_t>(60 << 8 | 100));
    host::Store32(end + 6, 0, 0xFFFF1080u);
    host::Store16(end + 6, 4, 0);
    EndSongEdit();
  }
  DrawRows();
  // The larger note glyph's middle rows start at the beat's x.
  const int noteX = BarX(1) + 3 * kBarPixels / 4 + 2, noteY = RowY(2) + 3 + 8 + 1;
  EXPECT_EQ(Pixel(noteX, noteY), 0x000000);
  EXPECT_EQ(Pixel(noteX, RowY(1) + 3 + 8 + 1), kYellow) << "a normal box shows no notes";
  // Muted: a pattern over the condensed box; selected: inverted.
  LaunchRef(LaunchOf(condensed)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(condensed)).Flags() | 0x80));
  DrawRows();
  EXPECT_EQ(Pixel(noteX, noteY), kWhite);
  EXPECT_EQ(Pixel(BarX(2) + 5, RowY(2) + rowHeight - 5), kYellow ^ kWhite);
}

TEST_F(LaunchBoxTest, WhatIsNeverDrawnIsNeverFound) {
  const int32_t a = Place(1, 1, 1, "A", 5);
  const int32_t f = Place(2, 1, 1, "F", 5);
  const int32_t bad = Place(3, 1, 1, "X", 5);
  SequenceRef(GetSeqPtr(f)).SetFlags(SequenceRef(GetSeqPtr(f)).Flags() | kSeqFlagFolder);
  LaunchRef(LaunchOf(bad)).SetSequence(32760);  // beyond the song's slots
  // Track words outside the folder's four tracks, and a non-negative one.
  const int32_t beyond = Place(1, 3, 1, "Y", 5);
  const int32_t positive = Place(2, 3, 1, "Z", 5);
  LaunchRef(LaunchOf(beyond)).SetTrackWord(TrackWord(9));
  LaunchRef(LaunchOf(positive)).SetTrackWord(3);
  Ptr32 placeholder = LaunchOf(a);
  LaunchRef(placeholder).Cell(0).SetStatus(0x24);
  DrawRows();
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(InkIn(BarX(1), RowY(row), kBarPixels, rowHeight), 0) << row;
    EXPECT_EQ(InkIn(BarX(3), RowY(row), kBarPixels, rowHeight), 0) << row;
    EXPECT_EQ(HitAt(BarX(1) + 10, RowY(row) + 8).item, EmptyAreaItem()) << row;
    EXPECT_EQ(HitAt(BarX(3) + 10, RowY(row) + 8).item, EmptyAreaItem()) << row;
  }
}

TEST_F(LaunchBoxTest, DrawFlagsChooseTheBoxes) {
  const int32_t a = Place(1, 1, 1, "A", 5);
  const int32_t b = Place(1, 3, 1, "B", 5);
  LaunchRef(LaunchOf(b)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(b)).Flags() | 0x80));
  struct Case {
    uint16_t flags;
    bool a, b;
  };
  const Case cases[] = {
      {kDrawRowBackground | kDrawEveryBox, true, true},
      {kDrawSelectedBoxes | kDrawBackgrounds, false, true},
      {kDrawUnselectedBoxes | kDrawBackgrounds, true, false},
      {kDrawRowsWithSelection, true, true},  // the row has a selected box: all of it
      {kDrawNamedLaunches, true, false},
      {0, false, false},
  };
  for (const Case& c : cases) {
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    DrawnLaunches() = NamedLaunches{LaunchOf(a), 0};
    DrawRows(c.flags);
    const int y = RowY(1) + rowHeight - 4;
    EXPECT_EQ(Pixel(BarX(1) + 30, y) == kBlue, c.a) << c.flags;
    EXPECT_EQ(Pixel(BarX(3) + 30, y) == kBlue, c.b) << c.flags;
  }
  // 0x80 skips a row without a selected box.
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  LaunchRef(LaunchOf(b)).SetFlags(static_cast<uint8_t>(LaunchRef(LaunchOf(b)).Flags() & ~0x80));
  DrawRows(kDrawRowsWithSelection);
  EXPECT_NE(Pixel(BarX(1) + 30, RowY(1) + rowHeight - 4), kBlue);
}

// What each pass paints of a row's background, over a window filled black.
TEST_F(LaunchBoxTest, RowBackgroundByTheDrawFlags) {
  Place(1, 3, 1, "A", 5);
  struct Case {
    uint16_t flags;
    bool painted;         // the whole area painted at once before the rows
    bool top, middle;     // erased: the row's top line, its middle (left of the box)
    bool right;           // erased right of the box
  };
  const Case cases[] = {
      {kDrawBackgrounds | kDrawEveryBox, false, true, true, true},          // the whole row
      {kDrawRowBackground | kDrawEveryBox, false, true, true, true},        // top line, then gaps and the rest
      {kDrawBackgrounds | kDrawRowBackground | kDrawEveryBox, false, true, true, true},
      {kDrawEveryBox, false, false, false, false},                          // boxes only
      {kDrawBackgrounds | kDrawEveryBox, true, false, false, false},        // painted already: nothing
  };
  for (const Case& c : cases) {
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
    RowBackgroundPainted() = c.painted;
    DrawRows(c.flags, 1);
    RowBackgroundPainted() = false;
    const int y = RowY(1);
    EXPECT_EQ(Pixel(BarX(1), y) == kWhite, c.top) << c.flags;
    EXPECT_EQ(Pixel(BarX(1), y + 10) == kWhite, c.middle) << c.flags;
    EXPECT_EQ(Pixel(BarX(6), y + 10) == kWhite, c.right) << c.flags;
    EXPECT_EQ(Pixel(BarX(3) + 30, y + rowHeight - 4), kBlue) << "the box in every pass";
  }
  // In grid view the background shows the bar lines.
  window_->SetViewByte(3, 0x80);
  DrawRows(kDrawBackgrounds | kDrawEveryBox, 1);
  EXPECT_NE(Pixel(BarX(6), RowY(1) + 10), kWhite);
  EXPECT_NE(Pixel(BarX(6), RowY(1) + 10), kBlack);
  EXPECT_EQ(Pixel(BarX(6) + 10, RowY(1) + 10), kWhite);
  // Painted at once: only a line along the row's bottom.
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  RowBackgroundPainted() = true;
  DrawRows(kDrawBackgrounds | kDrawEveryBox, 1);
  RowBackgroundPainted() = false;
  EXPECT_NE(Pixel(BarX(6) + 10, RowY(1) + rowHeight - 1), kWhite);
  EXPECT_EQ(Pixel(BarX(6) + 10, RowY(1) + 10), kWhite);
}

TEST_F(LaunchBoxTest, ColouredNamesLeaveTheBoxLightGrey) {
  Preferences().SetColoredNames(true);
  Place(1, 1, 2, "AAAAAAAA", 5);
  DrawRows();
  EXPECT_EQ(Pixel(BarX(1) + 2 * kBarPixels - 6, RowY(1) + rowHeight - 4), kGrey);
  // The name's ink is in the colour.
  bool blue = false;
  for (int i = BarX(1) + 3; i < BarX(1) + 60; ++i)
    for (int j = RowY(1) + 3; j < RowY(1) + rowHeight - 3; ++j) blue |= Pixel(i, j) == kBlue;
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace orvandel::testing
