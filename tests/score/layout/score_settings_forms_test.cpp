// The six score settings dialogs as native dialogs over the song's global
// format: they show the song's values, write edits into its item 12 (and
// the working copy, with layout slot 0 following the page distances), take
// changes the song made meanwhile, and draw their fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/font_list.h"
#include "host/automation.h"
#include "host/gdi/surface.h"
#include "host/mem/address_space.h"
#include "host/user/control_constants.h"
#include "host/user/messages.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "platform/dialog_builder.h"
#include "platform/form_dialogs.h"
#include "platform/song_pointers.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/score_relayout.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_hooks.h"
#include "score/model/score_settings_forms.h"
#include "score/model/score_settings_types.h"
#include "score/model/score_settings_values.h"
#include "song/list_item.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using F = GlobalFormatField;

class ScoreSettingsFormsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
    ResetFormDialogsForTesting();
    ResetScoreSettingsForTesting();
    SetActiveSong(song);
    ASSERT_EQ(LoadGlobalFormat(), 1);
  }
  void TearDown() override {
    ResetFormDialogsForTesting();
    ResetDialogBuilderForTesting();
    ResetScoreSettingsForTesting();
    WindowFixture::TearDown();
  }
  static GlobalFormatRef Item() {
    const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
    EXPECT_NE(item, 0u);
    return GlobalFormatRef(item);
  }
  static uint8_t SongByte(uint32_t offset) { return Item().Byte(offset); }
  static int16_t SongWord(uint32_t offset) {
    return static_cast<int16_t>(SongByte(offset) | SongByte(offset + 1) << 8);
  }
  // The record of the open dialog n.
  static DialogFormRecord* Record(int dialog) {
    for (DialogFormRecord* r : OpenFormRecords())
      if (FormOfHeader(&r->header.head.item) == ScoreSettingsForm(dialog)) return r;
    return nullptr;
  }
  // The control id of the field bound at `offset` of the dialogs' copy
  // (the first one; `nth` counts further ones at the same offset).
  static int IdAt(DialogFormRecord* r, uint32_t offset, int nth = 0) {
    for (int i = 0; i < kFormControlsMax; ++i) {
      if (!r->items[i]) continue;
      if (r->data[i] == static_cast<DataPtr>(r->header.head.absoluteData) + offset && nth-- == 0)
        return i + kFirstDialogControlId;
    }
    return 0;
  }
  // A value typed into a field, as its control hands it to the form.
  static void Enter(DialogFormRecord* r, int id, intptr_t value) {
    DialogFormCallback(kDialogValueChanged, r, id, value);
  }
  static host::HWND Control(DialogFormRecord* r, int id) { return host::GetDlgItem(r->dialogWindow, id); }
  static std::string ControlText(DialogFormRecord* r, int id) {
    char buffer[128] = {};
    host::GetWindowTextA(Control(r, id), buffer, sizeof buffer);
    return buffer;
  }
  static bool Checked(DialogFormRecord* r, int id) {
    return host::SendMessageA(Control(r, id), host::BM_GETCHECK, 0, 0) == host::BST_CHECKED;
  }
  // The control's picture as the dialog shows it.
  static host::Surface Shot(DialogFormRecord* r, int id) {
    host::automation::RunUntilIdle();
    return host::automation::WindowImage(Control(r, id));
  }
  // Pixels darker than mid grey: the ink of the drawn text.
  static int Ink(const host::Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t p = s.At(x, y);
        const int luma = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        n += luma < 3 * 128 ? 1 : 0;
      }
    return n;
  }
  static bool SamePixels(const host::Surface& a, const host::Surface& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
};

TEST_F(ScoreSettingsFormsTest, EachDialogOpensWithItsTitleOnTheActiveSong) {
  const char* titles[] = {"Score: Global Format", "Score: Numbers & Names", "Score: Guitar Tablature",
                          "Score: Clefs & Signatures", "Score: Extended Layout Parameters", "Score: Midi Meaning"};
  for (int n = 0; n < kScoreSettingsDialogs; ++n) {
    SCOPED_TRACE(n);
    EXPECT_STREQ(ScoreSettingsTitle(n), titles[n]);
    ASSERT_EQ(OpenScoreSettings(n), 1);
    DialogFormRecord* r = Record(n);
    ASSERT_NE(r, nullptr);
    char title[64] = {};
    host::GetWindowTextA(r->dialogWindow, title, sizeof title);
    EXPECT_STREQ(title, titles[n]);
    EXPECT_GT(r->builder->ControlCount(), 3);
  }
  // Opening one again fronts it.
  EXPECT_EQ(OpenScoreSettings(2), 1);
  EXPECT_EQ(OpenFormRecords().size(), static_cast<size_t>(kScoreSettingsDialogs));
  EXPECT_EQ(OpenScoreSettings(6), 0);
  EXPECT_EQ(OpenScoreSettings(-1), 0);
  EXPECT_EQ(ScoreSettingsSong(), song);
  EXPECT_EQ(ScoreSettingsCommand(0x100), 1);
}

TEST_F(ScoreSettingsFormsTest, WithoutASongNothingOpens) {
  SetActiveSong(0);
  EXPECT_EQ(ScoreSettingsCommand(0x100), 0);
  EXPECT_EQ(OpenScoreSettings(0), 0);
  EXPECT_TRUE(OpenFormRecords().empty());
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("No Song Active"), std::string::npos);
}

// Check boxes show the song's bits (inverted where the label names the
// option being on) and a press stores only their own bit into item 12 and
// the working copy.
TEST_F(ScoreSettingsFormsTest, CheckBoxesShowAndStoreTheirBits) {
  Item().SetNotationOptions(0x42);
  struct Case {
    const char* label;
    uint8_t bit;
    bool shownChecked;  // with the options 0x42
  };
  const Case cases[] = {
      {"Keep Key Signatures when Transposing", 0x01, false},
      {"Cancel old Keys with Naturals", 0x02, false},  // inverted: 0x02 means no naturals
      {"Courtesy Keys at Line End", 0x04, true},       // inverted
      {"Accidentals valid across Bar Lines", 0x40, true},
      {"Hide Bar Lines", 0x80, false},
  };
  ASSERT_EQ(OpenScoreSettings(3), 1);
  DialogFormRecord* r = Record(3);
  ASSERT_NE(r, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int id = 0;
    for (int i = kFirstDialogControlId; i < kFirstDialogControlId + r->builder->ControlCount(); ++i)
      if (ControlText(r, i) == c.label) id = i;
    ASSERT_NE(id, 0);
    EXPECT_EQ(Checked(r, id), c.shownChecked);
    const uint8_t before = Item().NotationOptions();
    Enter(r, id, c.shownChecked ? 0 : 1);
    EXPECT_EQ(Item().NotationOptions(), before ^ c.bit) << "only the box's bit changed in the song";
    EXPECT_EQ(WorkingFormat().NotationOptions(), Item().NotationOptions());
    EXPECT_EQ(Checked(r, id), !c.shownChecked);
  }
}

// Number fields show and store their bytes; a page distance is stored into
// layout slot 0 too, so a score window prepared again keeps it.
TEST_F(ScoreSettingsFormsTest, NumbersAndDistancesWriteIntoTheSongAndSlotZero) {
  Item().SetMargin(0, 201);
  ASSERT_EQ(OpenScoreSettings(0), 1);
  DialogFormRecord* r = Record(0);
  ASSERT_NE(r, nullptr);
  const int left = IdAt(r, GlobalFormatRef::FormOffset(F::kMargins));
  const int spacing = IdAt(r, GlobalFormatRef::FormOffset(F::kSpacingFactor));
  const int pages = IdAt(r, GlobalFormatRef::FormOffset(F::kPageOptions));
  ASSERT_NE(left, 0);
  ASSERT_NE(spacing, 0);
  ASSERT_NE(pages, 0);
  Enter(r, left, 512);
  EXPECT_EQ(Item().Margin(0), 512);
  EXPECT_EQ(WorkingFormat().Margin(0), 512);
  // Slot 0 holds bytes 22, 23 and 26-37: the left margin is its bytes 2-3.
  EXPECT_EQ(Item().SlotByte(0, 2), 0x00);
  EXPECT_EQ(Item().SlotByte(0, 3), 0x02);
  WorkingFormat().LoadLayoutSlot(0);
  EXPECT_EQ(WorkingFormat().Margin(0), 512) << "a prepared score window keeps the new margin";
  Enter(r, spacing, 40);
  EXPECT_EQ(Item().SpacingFactor(), 40);
  // The page count keeps the option bits of its byte.
  const uint8_t options = Item().PageOptions() & 0xF0;
  Enter(r, pages, 9);
  EXPECT_EQ(Item().PageOptions(), options | 9);
  Enter(r, pages, 99);
  EXPECT_EQ(Item().PageOptions() & 0x0F, 15) << "clamped to the field's range";
  EXPECT_EQ(Item().PageOptions() & 0xF0, options);
}

// An edit empties the song's display lists and asks for a relayout.
TEST_F(ScoreSettingsFormsTest, AnEditAsksTheScoreToLayOutAgain) {
  ASSERT_EQ(OpenScoreSettings(4), 1);
  DialogFormRecord* r = Record(4);
  ASSERT_NE(r, nullptr);
  RunScoreRelayoutPass();
  ASSERT_FALSE(ScoreRelayoutRequested());
  const int staffLine = IdAt(r, GlobalFormatRef::FormOffset(F::kExtended) + 12);
  ASSERT_NE(staffLine, 0);
  Enter(r, staffLine, 5);
  EXPECT_EQ(Item().Extended(12), 5);
  EXPECT_EQ(WorkingFormat().Extended(12), 5);
  EXPECT_TRUE(ScoreRelayoutRequested());
}

// The settings store empties every display list of the song, through the
// score's hook table, which the program fills with the layout's clearing.
TEST_F(ScoreSettingsFormsTest, AnEditEmptiesEveryDisplayListThroughTheScoresHooks) {
  EXPECT_EQ(ScoreHooksTable().clearDisplayLists, &ClearDisplayLists) << "as the program registers it";
  ASSERT_EQ(OpenScoreSettings(4), 1);
  DialogFormRecord* r = Record(4);
  ASSERT_NE(r, nullptr);
  const int staffLine = IdAt(r, GlobalFormatRef::FormOffset(F::kExtended) + 12);
  ASSERT_NE(staffLine, 0);
  static std::vector<std::pair<int32_t, int32_t>> cleared;
  cleared.clear();
  const ScoreHooks registered = ScoreHooksTable();
  ScoreHooksTable().clearDisplayLists = [](int32_t sequence, int32_t position) {
    cleared.emplace_back(sequence, position);
  };
  Enter(r, staffLine, 5);
  Enter(r, staffLine, 6);
  ScoreHooksTable() = registered;
  EXPECT_EQ(Item().Extended(12), 6);
  EXPECT_EQ(cleared, (std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {-1, 0}}))
      << "every list of the song, once per edit";
}

// What the song changed while a dialog is open is taken into the dialog at
// its next walk; an edit then keeps it.
TEST_F(ScoreSettingsFormsTest, ChangesOfTheSongReachAnOpenDialog) {
  ASSERT_EQ(OpenScoreSettings(4), 1);
  DialogFormRecord* r = Record(4);
  ASSERT_NE(r, nullptr);
  const int stem = IdAt(r, GlobalFormatRef::FormOffset(F::kExtended) + 4);
  const int bar = IdAt(r, GlobalFormatRef::FormOffset(F::kExtended) + 6);
  ASSERT_NE(stem, 0);
  ASSERT_NE(bar, 0);
  Item().SetExtended(4, 9);
  RefreshFormWindows(ScoreSettingsForm(4));
  EXPECT_EQ(DialogFormCallback(kDialogCurrentValue, r, stem, 0), 9);
  Enter(r, bar, 7);
  EXPECT_EQ(Item().Extended(4), 9) << "the song's change stays";
  EXPECT_EQ(Item().Extended(6), 7);
}

// The tablature dialog shows one tuning at a time: its name, string count
// and pitches; choosing another tuning shows that one, and edits land in
// the entry shown.
TEST_F(ScoreSettingsFormsTest, TheTablatureDialogEditsTheTuningShown) {
  ASSERT_EQ(OpenScoreSettings(2), 1);
  DialogFormRecord* r = Record(2);
  ASSERT_NE(r, nullptr);
  // The controls bound to the shown entry (not inside the copy): the
  // selector, the name field, the count and the eight pitches in order.
  std::vector<int> ids;
  for (int i = 0; i < kFormControlsMax; ++i)
    if (r->items[i] && EndKind(r->items[i]->flags) != kKindText && EndKind(r->items[i]->flags) != kKindFrame)
      ids.push_back(i + kFirstDialogControlId);
  ASSERT_EQ(ids.size(), 11u);
  const int selector = ids[0], name = ids[1], count = ids[2], firstPitch = ids[3];
  auto nameShown = [&] {
    return std::string(reinterpret_cast<const char*>(DialogFormCallback(kDialogCurrentValue, r, name, 0)));
  };
  EXPECT_EQ(nameShown(), "Guitar");
  EXPECT_EQ(DialogFormCallback(kDialogCurrentValue, r, count, 0), 6);
  EXPECT_EQ(DialogFormCallback(kDialogCurrentValue, r, firstPitch, 0), 52);
  Enter(r, selector, 8);  // "Bass 4"
  EXPECT_EQ(ShownTuning(), 7);
  EXPECT_EQ(nameShown(), "Bass 4");
  EXPECT_EQ(DialogFormCallback(kDialogCurrentValue, r, count, 0), 4);
  Enter(r, firstPitch, 28);
  Enter(r, count, 5);
  DialogFormCallback(kDialogValueChanged, r, name, reinterpret_cast<intptr_t>("Bass Low E and Much More"));
  RefreshFormWindows(ScoreSettingsForm(2));
  EXPECT_EQ(Item().Tuning(7).Pitch(0), 28);
  EXPECT_EQ(Item().Tuning(7).StringCount(), 5);
  EXPECT_EQ(Item().Tuning(7).Name(), "Bass Low E ") << "cut to 11 characters, the entry's pitches untouched";
  EXPECT_EQ(Item().Tuning(7).Pitch(1), 45);
  EXPECT_EQ(Item().Tuning(0).Pitch(0), 52) << "the other tunings stay";
  Enter(r, selector, 1);
  EXPECT_EQ(nameShown(), "Guitar");
}

TEST_F(ScoreSettingsFormsTest, TheMidiMeaningDialogNamesDrumGroups) {
  ASSERT_EQ(OpenScoreSettings(5), 1);
  DialogFormRecord* r = Record(5);
  ASSERT_NE(r, nullptr);
  std::vector<int> ids;
  for (int i = 0; i < kFormControlsMax; ++i)
    if (r->items[i] && EndKind(r->items[i]->flags) != kKindText && EndKind(r->items[i]->flags) != kKindFrame)
      ids.push_back(i + kFirstDialogControlId);
  ASSERT_EQ(ids.size(), 3u);
  Enter(r, ids[0], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(DialogFormCallback(kDialogCurrentValue, r, ids[1], 0)), "Snare");
  DialogFormCallback(kDialogValueChanged, r, ids[1], reinterpret_cast<intptr_t>("Rim Shots"));
  RefreshFormWindows(ScoreSettingsForm(5));
  EXPECT_EQ(Item().DrumGroupName(1), "Rim Shots");
  EXPECT_EQ(Item().DrumGroupName(0), "Kick");
  Enter(r, ids[2], -120);
  EXPECT_EQ(Item().SymbolMeasure(), -120) << "the signed 16-bit pedal height";
}

// The numbers dialog: the alignment choice keeps the byte's other bits,
// the count fields store 0 for "line" and "hide", the prefix text is cut to
// seven characters and a face button toggles its bit.
TEST_F(ScoreSettingsFormsTest, TheNumbersDialogStoresItsFields) {
  ASSERT_EQ(OpenScoreSettings(1), 1);
  DialogFormRecord* r = Record(1);
  ASSERT_NE(r, nullptr);
  const uint32_t pageNumbers = GlobalFormatRef::FormOffset(F::kPageNumbers);
  const int align = IdAt(r, pageNumbers, 0);
  const int hideFirst = IdAt(r, pageNumbers, 1);
  const int prefix = IdAt(r, GlobalFormatRef::FormOffset(F::kPageNumberPrefix));
  const int every = IdAt(r, GlobalFormatRef::FormOffset(F::kBarNumberInterval));
  const int bold = IdAt(r, GlobalFormatRef::FormOffset(F::kNumbersFace), 0);
  const int italic = IdAt(r, GlobalFormatRef::FormOffset(F::kNumbersFace), 1);
  for (int id : {align, hideFirst, prefix, every, bold, italic}) ASSERT_NE(id, 0);
  Enter(r, hideFirst, 1);
  EXPECT_EQ(Item().PageNumbers(), GlobalFormatRef::kHideFirstPageNumber);
  Enter(r, align, 6);  // right, bottom
  EXPECT_EQ(Item().PageNumbers(), 0x40 | 0x02 | GlobalFormatRef::kHideFirstPageNumber);
  EXPECT_EQ(GetAlignChoice(Item().PageNumbers()), 6);
  DialogFormCallback(kDialogValueChanged, r, prefix, reinterpret_cast<intptr_t>("Page number "));
  RefreshFormWindows(ScoreSettingsForm(1));
  EXPECT_EQ(Item().PageNumberPrefix(), "Page nu");
  Enter(r, every, 4);
  EXPECT_EQ(Item().BarNumberInterval(), 4);
  Enter(r, every, 0);
  EXPECT_EQ(Item().BarNumberInterval(), 0);
  const int font = IdAt(r, GlobalFormatRef::FormOffset(F::kNumbersFont));
  ASSERT_NE(font, 0);
  ASSERT_GT(FontListSize(), 1);
  Enter(r, font, 1);
  EXPECT_EQ(Item().NumbersFont(), 1);
  Enter(r, font, 200);
  EXPECT_EQ(Item().NumbersFont(), FontListSize() - 1) << "an index of the font list";
  DialogFormCallback(kDialogAction, r, italic, 0);
  EXPECT_EQ(Item().NumbersFace(), kFaceItalic);
  DialogFormCallback(kDialogAction, r, bold, 0);
  DialogFormCallback(kDialogAction, r, italic, 0);
  EXPECT_EQ(Item().NumbersFace(), kFaceBold);
}

// The dialogs edit one song at a time: opening one on another song closes
// those open on the first, and edits then go into the other song only.
TEST_F(ScoreSettingsFormsTest, OpeningOnAnotherSongClosesTheFirstSongsDialogs) {
  ASSERT_EQ(OpenScoreSettings(0), 1);
  ASSERT_NE(OpenFormWindow(ScoreSettingsForm(0)), 0u);
  const uint8_t before = Item().Extended(12);
  const SongPtr other = MakeSongBlock(kBigBlock);
  {
    CurrentSongScope scope(other);
    InitNewSongInBlock();
  }
  SetActiveSong(other);
  ASSERT_EQ(OpenScoreSettings(4), 1);
  automation::RunUntilIdle();
  EXPECT_EQ(OpenFormWindow(ScoreSettingsForm(0)), 0u) << "the first song's dialog closed";
  EXPECT_EQ(ScoreSettingsSong(), other);
  DialogFormRecord* r = Record(4);
  ASSERT_NE(r, nullptr);
  const int staffLine = IdAt(r, GlobalFormatRef::FormOffset(F::kExtended) + 12);
  ASSERT_NE(staffLine, 0);
  Enter(r, staffLine, 9);
  {
    CurrentSongScope scope(other);
    EXPECT_EQ(Item().Extended(12), 9);
  }
  EXPECT_EQ(Item().Extended(12), before) << "the first song keeps its value";
}

// The fields draw themselves: a distance shows ink that changes with the
// value and the unit; a count shows its word for 0; a set face bit inverts
// its button; the fields around an edited one keep their pictures.
TEST_F(ScoreSettingsFormsTest, ScreenshotsOfTheFieldsFollowTheirValues) {
  Item().SetMargin(0, 512);
  Item().SetMargin(1, 512);
  ASSERT_EQ(OpenScoreSettings(0), 1);
  DialogFormRecord* r = Record(0);
  ASSERT_NE(r, nullptr);
  const int left = IdAt(r, GlobalFormatRef::FormOffset(F::kMargins));
  const int right = IdAt(r, GlobalFormatRef::FormOffset(F::kMargins) + 2);
  ASSERT_NE(left, 0);
  ASSERT_NE(right, 0);
  const host::Surface leftCm = Shot(r, left);
  const host::Surface rightCm = Shot(r, right);
  EXPECT_GT(Ink(leftCm), 10) << "1,27 is drawn";
  EXPECT_TRUE(SamePixels(leftCm, rightCm)) << "the same value draws the same";
  Enter(r, left, 1024);
  const host::Surface leftTwo = Shot(r, left);
  EXPECT_FALSE(SamePixels(leftTwo, leftCm)) << "2,54 differs from 1,27";
  EXPECT_TRUE(SamePixels(Shot(r, right), rightCm)) << "the other field is untouched";
  // The unit button switches both to inches: 512 shows 0,5.
  SetDistancesInInches(true);
  RedrawScoreSettingsDialogs();
  EXPECT_FALSE(SamePixels(Shot(r, right), rightCm));
  EXPECT_GT(Ink(Shot(r, right)), 5);
  SetDistancesInInches(false);

  ASSERT_EQ(OpenScoreSettings(1), 1);
  DialogFormRecord* n = Record(1);
  ASSERT_NE(n, nullptr);
  const int every = IdAt(n, GlobalFormatRef::FormOffset(F::kBarNumberInterval));
  const int bold = IdAt(n, GlobalFormatRef::FormOffset(F::kNumbersFace));
  Enter(n, every, 0);
  const host::Surface line = Shot(n, every);
  Enter(n, every, 8);
  const host::Surface eight = Shot(n, every);
  EXPECT_GT(Ink(line), Ink(eight)) << "\"line\" has more ink than \"8\"";
  const host::Surface plain = Shot(n, bold);
  DialogFormCallback(kDialogAction, n, bold, 0);
  const host::Surface inverted = Shot(n, bold);
  EXPECT_GT(Ink(inverted), Ink(plain) * 3) << "the set bit inverts the button";
}

}  // namespace
}  // namespace orvandel
