// The arrange track list: bevel sizes by row height, the rows' colours
// (the record track's row light), the dark-colour rule, instrument display
// names (none, own names, program and drum-set names, cable ends, the
// mapped instrument of type 18), the columns walked as items for hit
// tests with the append item below the rows, and the cached height.
#include "editors/arrange/track_list_drawing.h"

#include "editors/arrange/track_list_clicks.h"
#include "forms/editor_frame.h"
#include "forms/small_icons.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
namespace {

// Colour records hold 16 bits a channel and the screen 8, so only the high byte counts: 0xF000
// shows as 0xF0. Comparing pixels with the raw record would fail.
host::COLORREF ShownRecord(const ColorRecord& c) { return host::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

class TrackListTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    // The base fixture's setup has to run first, because the next lines already use window_ to set
    // the list width and the zoom.
    ArrangeDrawingTest::SetUp();
    EditorFrameRef(window_->address()).SetTrackListWidth(kListWidth);
    EditorWindowRef(window_->address()).SetZoomV(17);  // rows of 21
  }
  // A new object of a type; its number.
  int32_t MakeObject(int type, const char* name, int channel = 0, uint16_t program = 0, int cable = -1,
                     int size = 0) {
    // The number is taken before anything else and next_ moves on by 4, so no two objects of one
    // test share a number. A cable argument is such a number, so the object at the cable's end has
    // to be made first.
    const int32_t number = next_;
    next_ += 4;
    Ptr32 slot = AllocEnvironmentObject(type, cable, number, size);
    EXPECT_NE(slot, 0u);
    Ptr32 object = ListSlotRef(slot).Item();
    EnvObjectRef(object).SetName(' ', name);
    // Only types 0 and 18 are treated as instrument parts here. For another type the channel and
    // program arguments are ignored and the object keeps just its name.
    if (type != 0 && type != 18) return number;
    InstrumentPartRef part(object);
    part.SetChannel(static_cast<int8_t>(channel));
    part.SetProgram(program);
    return number;
  }
  Ptr32 ObjectAt(int32_t number) { return GetEnvObject(number); }
  // The list drawn with every row (backgrounds too) into the window.
  void DrawList() {
    WalkContext& walk = Walk();
    walk.drawing = 1;
    walk.mode = WALK_DRAW;
    ArrangeDrawFlags() = kDrawFlagsDefault;
    WalkEndItemCallback() = DrawSpecEnd;
    DrawTrackList(window_->address(), 0, kRowsTop, folder);
    // The callback and the draw flags are global state set for this drawing alone, so both are put
    // back before a later hit test walks the same list. The walk's drawing flag stays 1, and
    // HitListAt clears it itself.
    WalkEndItemCallback() = nullptr;
    ResetDrawFlags();
  }
  struct ListHit {
    SpecItem* item = nullptr;
    DataPtr data = nullptr;
    int32_t tag = 0;
  };
  // Finds what lies at a point by walking the list instead of keeping a table of rectangles: a
  // root item whose routine calls DrawTrackList becomes the current form, and FieldAtPoint runs it
  // with drawing off. A miss returns null pointers and tag 0.
  ListHit HitListAt(int px, int py) {
    // The lambda captures nothing and reaches the fixture through this static. The root is built
    // only once while every test has its own fixture object, so self must be set again on each
    // call.
    static TrackListTest* self = nullptr;
    self = this;
    static RoutineContainerItem root{SpecItem{kKindRoutine},
                                     [](SpecItem*, int, int, DataPtr) {
                                       // The arguments are the same as in DrawList, so the rows
                                       // hit are at the places where the rows were drawn.
                                       DrawTrackList(self->window_->address(), 0, kRowsTop, self->folder);
                                       return 0;
                                     },
                                     nullptr};
    SetCurrentForm(root.spec());
    Walk().drawing = 0;
    ListHit hit;
    if (FieldAtPoint(px, py)) {
      hit.item = FieldHit().context.currentItem;
      hit.data = FieldHit().context.fieldData;
      hit.tag = FieldHit().context.tag;
    }
    return hit;
  }
  static constexpr int kListWidth = 160;
  int32_t next_ = kFirstFreeObjectNumber + 40;
};

TEST_F(TrackListTest, BevelSizesByRowHeight) {
  // The pairs stand on both sides of each change of size, at 17, 20, 21, 36 and 51. Height 20 is a
  // step of its own: 19 gives 2, 20 gives 3 and 21 gives 4.
  const std::pair<int, int> cases[] = {{4, 1},  {16, 1}, {17, 2}, {19, 2}, {20, 3},  {21, 4},
                                       {35, 4}, {36, 7}, {40, 7}, {50, 7}, {51, 10}, {255, 10}};
  for (auto [h, c] : cases) EXPECT_EQ(BevelSize(h), c) << h;
}

TEST_F(TrackListTest, RowsAreBevelledTheRecordTrackLight) {
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
  SongHeaderRef(song).SetRecordTrack(3);
  DrawList();
  const int h = 21, edge = 4;
  const RowColours dark = RowColoursOf(RowScheme::Dark), light = RowColoursOf(RowScheme::Light);
  // If both schemes showed the same row colour, the loop below could not tell the record track's
  // row from the others.
  ASSERT_NE(ShownRecord(dark.row), ShownRecord(light.row));
  for (int row = 1; row <= 4; ++row) {
    const RowColours& c = row == 3 ? light : dark;
    const int y = RowY(row);
    // Far right of the name column: no text there.
    const int x = kListWidth - 10;
    // With rows of 21 and an edge of 4, the three samples are the top line (y), the inside past
    // the bevel (y + 6) and the bottom line (y + 20).
    EXPECT_EQ(Pixel(x, y), ShownRecord(c.light)) << row;
    EXPECT_EQ(Pixel(x, y + edge + 2), ShownRecord(c.row)) << row;
    EXPECT_EQ(Pixel(x, y + h - 1), ShownRecord(c.shadow)) << row;
    // The number column holds the number's ink (not the row colour alone).
    int ink = 0;
    // Counts pixels that differ from the row colour over three character widths, leaving out the
    // bevel lines at top and bottom, which would count as ink in an empty column too.
    for (int j = y + edge; j < y + h - edge; ++j)
      for (int i = 2; i < 2 + 3 * Port().charWidth; ++i) ink += Pixel(i, j) != ShownRecord(c.row);
    EXPECT_GT(ink, 3) << row;
  }
  // Below the rows: empty bevels down to the clip's bottom.
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(5) + 8), ShownRecord(dark.row));
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(12) + 8), ShownRecord(dark.row));
  // The cached content height: row height + the y below the rows - y + 4.
  EXPECT_EQ(EditorWindowRef(window_->address()).CachedHeight(), static_cast<uint32_t>(21 + 4 * 21 + 4));
  // Nothing is drawn right of the list's clip (list width - 5).
  EXPECT_EQ(Pixel(kListWidth + 2, RowY(1) + 8), 0x00FFFFFFu);
}

TEST_F(TrackListTest, OneTrackToDrawDrawsOnlyItsRow) {
  TrackToDraw() = 2;
  DrawList();
  // The row to draw is global; -1 means no restriction again, so that later drawings show the
  // whole list.
  TrackToDraw() = -1;
  const host::COLORREF row = ShownRecord(RowColoursOf(RowScheme::Dark).row);
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(2) + 8), row);
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(1) + 8), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(3) + 8), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(kListWidth - 10, RowY(6) + 8), 0x00FFFFFFu) << "no empty bevels below for one row";
}

TEST_F(TrackListTest, ColumnsAreItemsAndTheAreaBelowAppends) {
  DrawList();
  const TrackListColumns c = TrackListColumnsOf(0, kListWidth);
  EXPECT_EQ(c.numberX, 2);
  EXPECT_EQ(c.switchX, 2 + c.numberW + 3);
  EXPECT_EQ(c.iconX, c.switchX + 15 + 2);
  EXPECT_EQ(c.nameX, c.iconX + 30);
  Ptr32 header = GetSeqPtr(folder);
  struct Case {
    int x;
    SpecItem* item;
  };
  const Case cases[] = {{c.numberX + 2, TrackNumberItem()},
                        {c.switchX + 5, TrackSwitchItem()},
                        {c.iconX + 5, TrackIconItem()},
                        {c.nameX + 20, TrackNameItem()}};
  for (int row = 1; row <= 4; ++row) {
    for (const Case& k : cases) {
      // Ten pixels down is inside a row of 21, and the x values lie a few pixels inside their
      // columns, so the hits do not depend on how borders are shared.
      const ListHit hit = HitListAt(k.x, RowY(row) + 10);
      EXPECT_EQ(hit.item, k.item) << row << " at " << k.x;
      EXPECT_EQ(hit.tag, row);
      // The tag gives the row, counted from 1, and the data has to point to that same row's entry
      // in the folder. A click routine can then work on the right track.
      EXPECT_EQ(hit.data, host::HostPtr(GetTrackEntry(header, row)));
    }
  }
  // The folder has four tracks, so row 5 is the first place below them. Row 9 shows that the
  // append item reaches further down than one row height.
  EXPECT_EQ(HitListAt(40, RowY(5) + 10).item, AppendTrackItem());
  EXPECT_EQ(HitListAt(40, RowY(9)).item, AppendTrackItem());
}

TEST_F(TrackListTest, SwitchShowsTheTrackFlag) {
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 2)).SetFlags3(0x01);
  DrawList();
  const TrackListColumns c = TrackListColumnsOf(0, kListWidth);
  // The switch column is 15 wide, so 7 is its middle; 10 is the middle of a row of 21. The sample
  // thus misses the switch's outline.
  const int cx = c.switchX + 7;
  EXPECT_EQ(Pixel(cx, RowY(2) + 10), 0x00FFFFFFu) << "a set flag fills the switch";
  EXPECT_EQ(Pixel(cx, RowY(1) + 10), ShownRecord(RowColoursOf(RowScheme::Dark).row));
}

TEST_F(TrackListTest, DarkColourRule) {
  struct Case {
    uint16_t r, g;
    bool dark;
  };
  // red + 3 x green below 190000.
  const Case cases[] = {{0, 0, true}, {40000, 49999, true}, {40000, 50000, false}, {65535, 41488, true},
                        {65535, 41489, false}, {0, 63334, false}, {0, 63333, true}};
  for (const Case& c : cases) {
    // Blue stays at its maximum, so a rule that weighed blue would fail the dark cases. At the
    // border, 40000 + 3 x 49999 = 189997 is dark, while 40000 + 3 x 50000 = 190000 is not.
    ColourEntryRef(9).Put(ColourTableEntry{c.r, c.g, 0xFFFF});
    EXPECT_EQ(IsDarkColorIndex(9), c.dark) << c.r << " " << c.g;
  }
  EXPECT_TRUE(IsDarkColorIndex(0)) << "no colour counts as dark";
}

TEST_F(TrackListTest, InstrumentDisplayNames) {
  const int32_t named = MakeObject(0, "Piano", 0, 0);
  const int32_t unnamed = MakeObject(0, "", 0, 127);
  const int32_t starred = MakeObject(0, "*x", 0, 1);
  const int32_t drums = MakeObject(0, "", 9, 25);
  // The top bit of the program suppresses the program name: the low bits still hold 5, yet the
  // name comes out empty.
  const int32_t noProgram = MakeObject(0, "", 0, 0x8005);
  const int32_t other = MakeObject(3, "");
  const int32_t synth = MakeObject(0, "Synth", 4, 0);
  // The cable leads to the synth, whose name replaces "@via". The digit comes from this object's
  // own channel, 2 + 1 = 3, not from the synth's channel 4, so the result is "Synth3".
  const int32_t cabled = MakeObject(0, "@via", 2, 0, synth);
  const int32_t mapped = MakeObject(18, "Kit", 9, 0, -1, 140);
  const int32_t mappedOff = MakeObject(18, "Kit", 9, 0x80, -1, 140);
  // A cable to a mapped instrument does not lend its name: program 127 of this object itself gives
  // " Gun Shot".
  const int32_t toMapped = MakeObject(0, "@kit", 0, 127, mapped);
  {
    Ptr32 m = ObjectAt(mapped);
    std::memcpy(host::HostPtr(m + 108), "Kick", 4);
    host::Store8(m, 102, 8);
  }
  struct Case {
    int32_t object;
    const char* name;
  };
  const Case cases[] = {
      {-1, "no instrument"},
      {4000, "no instrument"},
      {named, "Piano"},
      {unnamed, " Gun Shot"},
      {starred, " Bright Piano"},
      {drums, " ANALOG Set 25"},
      {noProgram, ""},
      {other, ""},
      {cabled, "Synth3"},
      {mapped, "Kick10   (Orva"},
      {mappedOff, "Kit"},
      {toMapped, " Gun Shot"},
  };
  // Names made from a program or drum set start with a space, and own names do not. Numbers
  // without an object, such as -1 and 4000, give "no instrument" rather than an empty string.
  for (const Case& c : cases) EXPECT_EQ(InstrumentDisplayName(c.object), c.name) << c.object;
}

struct IconCall {
  int x, y, icon;
  bool operator==(const IconCall&) const = default;
};
// The observer is a plain function with no object to write to, so the calls gather in one static
// list. It lives on between cases and has to be cleared before each drawing.
std::vector<IconCall>& IconCalls() {
  static std::vector<IconCall> calls;
  return calls;
}
void NoteIcon(int x, int y, int icon, int) { IconCalls().push_back({x, y, icon}); }

TEST_F(TrackListTest, TrackIconsByRowHeightAndColour) {
  ColourEntryRef(5).Put(ColourTableEntry{0x2000, 0x2000, 0x2000});  // dark
  ColourEntryRef(6).Put(ColourTableEntry{0xF000, 0xF000, 0xF000});  // light
  const int32_t darkObject = MakeObject(0, "D");
  const int32_t lightObject = MakeObject(0, "L");
  for (auto [n, colour] : {std::pair{darkObject, 5}, std::pair{lightObject, 6}}) {
    EnvObjectRef o(ObjectAt(n));
    o.SetIcon(7);
    o.SetColorIndex(static_cast<uint8_t>(0x80 | colour));  // bit 7 is not the colour's
  }
  const SmallIconObserver old = SetSmallIconObserver(NoteIcon);
  struct Case {
    int32_t object;
    int h;
    std::vector<IconCall> calls;
  };
  // The shadow is the same icon one pixel right and down, (101, 53) for an icon at (100, 52). The
  // order of calls is compared too, since a shadow drawn second would cover the icon.
  const Case cases[] = {
      {darkObject, 21, {{100, 50 + 2, 7}}},                      // centred, no shadow
      {lightObject, 21, {{101, 50 + 3, 7}, {100, 50 + 2, 7}}},   // the shadow first
      {lightObject, 12, {{101, 51, 7}, {100, 50, 7}}},           // clipped to the row, at its top
      {darkObject, 7, {}},                                       // too low
      {-1, 21, {}},
  };
  for (const Case& c : cases) {
    IconCalls().clear();
    DrawTrackIcon(100, 50, c.h, c.object, false);
    EXPECT_EQ(IconCalls(), c.calls) << c.object << " h " << c.h;
  }
  // Without the column word's shadow bit a light icon has no shadow.
  TrackListColumnWord() = kColumnWordRows & ~kColumnIconShadow;
  IconCalls().clear();
  DrawTrackIcon(100, 50, 21, lightObject, false);
  EXPECT_EQ(IconCalls(), (std::vector<IconCall>{{100, 52, 7}}));
  // The column word is global, so the full word is put back for the tests that follow.
  TrackListColumnWord() = kColumnWordRows;
  // The checks above are EXPECTs, which do not leave the test on failure, so the former observer
  // is put back even then.
  SetSmallIconObserver(old);
}

TEST_F(TrackListTest, ColumnItemsCarryTheTrackListsClicks) {
  // The items carry the track list's click routines.
  EXPECT_EQ(As<RoutineItem>(TrackNumberItem())->click, &ClickTrackNumber);
  EXPECT_EQ(As<RoutineItem>(TrackSwitchItem())->click, &ClickTrackSwitch);
  EXPECT_EQ(As<RoutineItem>(TrackIconItem())->click, &ClickTrackIcon);
  EXPECT_EQ(As<RoutineItem>(TrackNameItem())->click, &ClickInstrumentName);
  EXPECT_EQ(As<RoutineItem>(AppendTrackItem())->click, &AppendTrackOnDoubleClick);
  // The pixel offsets in these tests rest on this height, which comes from the zoom of 17 set in
  // SetUp. Changing that zoom means working out the offsets again.
  EXPECT_EQ(TrackHeightOf(window_->address()), 21);
}

}  // namespace
}  // namespace orvandel::testing
