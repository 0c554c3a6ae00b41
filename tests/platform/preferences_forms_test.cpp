// The Global Preferences dialog and the Song Settings sheet as native
// dialogs: their controls change the preferences record and the song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/recording.h"
#include "engine/recording_services.h"
#include "engine/windows/transport_fields.h"
#include "forms/color_records.h"
#include "host/automation.h"
#include "host/automation/dialogs.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/user/control_constants.h"
#include "host/user/messages.h"
#include "host/user/property_sheet.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/form_dialogs.h"
#include "platform/param_box_rows.h"
#include "platform/preferences.h"
#include "platform/preferences_forms.h"
#include "platform/preferences_windows.h"
#include "platform/property_sheets.h"
#include "platform/song_pointers.h"
#include "platform/text_tables.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/track_objects.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class PreferencesFormsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
    ResetFormDialogsForTesting();
  }
  void TearDown() override {
    ResetFormDialogsForTesting();
    ResetDialogBuilderForTesting();
    ClearPreferencesChanged();
    WindowFixture::TearDown();
  }
  // The control of a record showing `text`, or 0.
  static host::HWND ControlWithText(DialogFormRecord* r, const std::string& text) {
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + r->builder->ControlCount(); ++id) {
      host::HWND c = host::GetDlgItem(r->dialogWindow, id);
      char buffer[128] = {};
      host::GetWindowTextA(c, buffer, sizeof buffer);
      if (text == buffer) return c;
    }
    return 0;
  }
  static bool Visible(host::HWND w) {
    return (static_cast<uint32_t>(host::GetWindowLongA(w, host::GWL_STYLE)) & host::WS_VISIBLE) != 0;
  }
  static void Click(host::HWND control) {
    host::SendMessageA(host::GetParent(control), host::WM_COMMAND,
                       static_cast<host::WPARAM>(host::GetDlgCtrlID(control)), static_cast<host::LPARAM>(control));
  }
  static void Pick(host::HWND combo, int entry) {
    host::SendMessageA(combo, host::CB_SETCURSEL, static_cast<host::WPARAM>(entry), 0);
    host::SendMessageA(host::GetParent(combo), host::WM_COMMAND,
                       static_cast<host::WPARAM>(host::MAKELPARAM(host::GetDlgCtrlID(combo), host::CBN_SELCHANGE)),
                       static_cast<host::LPARAM>(combo));
  }
  static host::HWND pages(DialogFormRecord* r) { return Combo(r, 0); }
  // The control id registered for a field at `offset` in the song (the
  // first one), or 0.
  int IdOfSongField(DialogFormRecord* r, uint32_t offset) const {
    for (int i = 0; i < kFormControlsMax; ++i)
      if (r->items[i] && r->data[i] == host::HostPtr(song + offset)) return i + kFirstDialogControlId;
    return 0;
  }
  // A value typed into a field, as its control hands it to the form.
  static void Enter(DialogFormRecord* r, int id, int32_t value) {
    DialogFormCallback(kDialogValueChanged, r, id, value);
  }
  static int CountNotices(NoticeCode code) {
    int n = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef notice) { n += notice.code() == code ? 1 : 0; });
    return n;
  }
  // The n-th combo box of a record.
  static host::HWND Combo(DialogFormRecord* r, int n) {
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + r->builder->ControlCount(); ++id) {
      host::HWND c = host::GetDlgItem(r->dialogWindow, id);
      char name[16] = {};
      host::GetClassNameA(c, name, sizeof name);
      if (std::string(name) == "ComboBox" && n-- == 0) return c;
    }
    return 0;
  }
};

TEST_F(PreferencesFormsTest, ThePreferencesDialogEditsTheRecord) {
  Preferences().SetOptionBits325(0x01);
  Preferences().SetInterfaceLook(0);
  OpenPreferencesWindow();
  host::HWND d = OpenFormWindow(PreferencesForm());
  ASSERT_NE(d, 0u);
  char title[64] = {};
  host::GetWindowTextA(d, title, sizeof title);
  EXPECT_STREQ(title, "Preferences");
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  host::HWND locate = ControlWithText(r, "Enable Catch when moving song position");
  host::HWND pages = Combo(r, 0);
  host::HWND look = Combo(r, 1);
  ASSERT_NE(locate, 0u);
  ASSERT_NE(look, 0u);
  EXPECT_TRUE(Visible(locate));
  EXPECT_FALSE(Visible(look)) << "the display page's field waits hidden";
  EXPECT_EQ(host::automation::PressControl(d, locate), "");
  host::automation::RunUntilIdle();
  EXPECT_EQ(Preferences().OptionBits325(), 0x11) << "only the option's bit changed";
  EXPECT_EQ(host::SendMessageA(locate, host::BM_GETCHECK, 0, 0), host::BST_UNCHECKED) << "on while the bit is clear";
  Pick(pages, 1);
  EXPECT_EQ(PreferencesFormPage(), 1);
  EXPECT_FALSE(Visible(locate));
  EXPECT_TRUE(Visible(look));
  Pick(look, 1);
  EXPECT_EQ(Preferences().InterfaceLook(), 1);
  // Opening it again fronts the same dialog on the page asked for.
  OpenPreferencesPage(0);
  EXPECT_EQ(OpenFormRecords().size(), 1u);
  EXPECT_TRUE(Visible(locate));
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(host::GetDlgCtrlID(ControlWithText(r, "OK"))), 0);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(host::IsWindow(d));
  EXPECT_TRUE(OpenFormRecords().empty());
}

// Each switch of the two pages flips its own bit, and the ones named for
// the option being on show their bit inverted.
// Every walk of the Preferences form starts with the parameter-box row
// layout reset and the system's window colours read again: the opening
// walk, a page change and a refresh each bring back what was changed since.
TEST_F(PreferencesFormsTest, EachWalkOfThePreferencesFormResetsTheRowsAndReadsTheSystemColours) {
  const int indexes[] = {host::COLOR_WINDOWTEXT, host::COLOR_WINDOW};
  const host::COLORREF old[] = {host::GetSysColor(indexes[0]), host::GetSysColor(indexes[1])};
  struct Colours {
    host::COLORREF text, back;
  };
  auto scramble = [] {
    ParamBoxLayout& rows = ParamBox();
    rows.left = 300;
    rows.top = -40;
    rows.innerWidth = 7;
    rows.rowTop = 123;
    rows.valueColumn = 55;
    rows.panelWidth = 9;
  };
  auto expectReset = [] {
    const ParamBoxLayout& rows = ParamBox();
    EXPECT_EQ(rows.left, 10);
    EXPECT_EQ(rows.top, 10);
    EXPECT_EQ(rows.innerWidth, 19980);
    EXPECT_EQ(rows.innerHeight, 19980);
    EXPECT_EQ(rows.rowTop, 10);
    EXPECT_EQ(rows.valueColumn, -1);
    EXPECT_EQ(rows.panelWidth, 20000);
    EXPECT_GT(rows.labelWidth, 0) << "six characters";
  };
  struct Step {
    const char* name;
    Colours colours;
    void (*walk)();
  };
  const Step steps[] = {
      {"open", {host::RGB(1, 2, 3), host::RGB(250, 240, 230)}, [] { OpenPreferencesWindow(); }},
      {"page", {host::RGB(0x40, 0x41, 0x42), host::RGB(0x10, 0x20, 0x30)},
       [] {
         DialogFormRecord* r = OpenFormRecords()[0];
         Pick(Combo(r, 0), 1);
       }},
      {"refresh", {host::RGB(0xFE, 0x00, 0x7F), host::RGB(0x00, 0xFF, 0x01)},
       [] { RefreshFormWindows(PreferencesForm()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    scramble();
    const host::COLORREF colours[] = {step.colours.text, step.colours.back};
    host::SetSysColors(2, indexes, colours);
    step.walk();
    ASSERT_EQ(OpenFormRecords().size(), 1u);
    expectReset();
    auto wide = [](uint32_t byte) { return static_cast<uint16_t>(byte << 8 | byte); };
    EXPECT_EQ(SystemTextColour().red, wide(host::GetRValue(step.colours.text)));
    EXPECT_EQ(SystemTextColour().green, wide(host::GetGValue(step.colours.text)));
    EXPECT_EQ(SystemTextColour().blue, wide(host::GetBValue(step.colours.text)));
    EXPECT_EQ(SystemBackColour().red, wide(host::GetRValue(step.colours.back)));
    EXPECT_EQ(SystemBackColour().green, wide(host::GetGValue(step.colours.back)));
    EXPECT_EQ(SystemBackColour().blue, wide(host::GetBValue(step.colours.back)));
  }
  host::SetSysColors(2, indexes, old);
  ResetFormDialogsForTesting();
  // The Song Settings sheet is not a settings panel: its walks leave both.
  SetActiveSong(song);
  scramble();
  SongSettingsCommand(0);
  ASSERT_NE(FirstOpenSheet(), nullptr);
  EXPECT_EQ(ParamBox().left, 300);
  EXPECT_EQ(ParamBox().valueColumn, 55);
}

TEST_F(PreferencesFormsTest, ThePreferencesSwitchesFlipTheirBits) {
  struct Case {
    const char* caption;
    int page;
    uint8_t (PreferencesRef::*options)() const;
    uint8_t mask;
    bool inverted;
  };
  const Case cases[] = {
      {"Enable Catch when moving song position", 0, &PreferencesRef::OptionBits325, 0x10, true},
      {"Enable Catch when sequencer starts", 0, &PreferencesRef::SharedOptions, 0x10, true},
      {"Disable safety alert for 'Undo'", 0, &PreferencesRef::SharedOptions, 0x01, false},
      {"'Export MIDI File...' saves single sequences as Format 0", 0, &PreferencesRef::OptionBits325, 0x01, true},
      {"Add 'Last Edit Function' to sequence name", 0, &PreferencesRef::OptionBits337, 0x40, true},
      {"Wide Song Position Line", 1, &PreferencesRef::DisplayOptions, 0x01, true},
  };
  for (auto set : {&PreferencesRef::SetOptionBits325, &PreferencesRef::SetOptionBits337,
                   &PreferencesRef::SetSharedOptions, &PreferencesRef::SetDisplayOptions})
    (Preferences().*set)(0xA2);  // bits no switch of the form shows
  OpenPreferencesWindow();
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Pick(pages(r), c.page);
    host::HWND box = ControlWithText(r, c.caption);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(Visible(box));
    const uint8_t before = (Preferences().*c.options)();
    const bool on = ((before & c.mask) != 0) != c.inverted;
    EXPECT_EQ(host::SendMessageA(box, host::BM_GETCHECK, 0, 0), on ? host::BST_CHECKED : host::BST_UNCHECKED);
    Click(box);
    EXPECT_EQ((Preferences().*c.options)(), before ^ c.mask) << "only its own bit";
    EXPECT_EQ(host::SendMessageA(box, host::BM_GETCHECK, 0, 0), on ? host::BST_UNCHECKED : host::BST_CHECKED);
  }
  EXPECT_EQ(Preferences().OptionBits325(), 0xA2 ^ 0x11);
  EXPECT_EQ(Preferences().OptionBits337(), 0xA2 ^ 0x40);
  EXPECT_EQ(Preferences().SharedOptions(), 0xA2 ^ 0x11);
  EXPECT_EQ(Preferences().DisplayOptions(), 0xA2 ^ 0x01);
}

int gLookDraws = 0;
int32_t CountLookDraw(int32_t, int32_t, int32_t) {
  ++gLookDraws;
  return 0;
}

// The language field stores the language number and says that it takes
// effect at the next start; a new interface look draws every window again.
TEST_F(PreferencesFormsTest, TheLanguageAndLookFieldsRunTheirChanges) {
  Preferences().SetLanguage(kLanguageDefault);
  Preferences().SetInterfaceLook(0);
  // An editor window, whose drawing is counted.
  Document document;
  document.songHandle = handles.back();
  SetActiveDocument(&document);
  WindowRecord* window = OpenWindowOfType(WT_VIDEO, 0);
  ASSERT_NE(window, nullptr);
  window->slots[kSlotDraw] = CountLookDraw;
  OpenPreferencesWindow();
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  ASSERT_NE(ControlWithText(r, "Language"), 0u);
  host::HWND look = Combo(r, 1);
  host::HWND language = Combo(r, 2);
  ASSERT_NE(language, 0u);
  EXPECT_EQ(host::SendMessageA(language, host::CB_GETCOUNT, 0, 0), 9);
  EXPECT_EQ(host::SendMessageA(language, host::CB_GETCURSEL, 0, 0), 0) << "the default language";
  EXPECT_TRUE(Visible(language)) << "on every page";
  struct Case {
    int entry;
    int stored;
  };
  for (Case c : {Case{2, kLanguageGerman}, Case{4, kLanguageFrench}, Case{0, kLanguageDefault}}) {
    SCOPED_TRACE(c.entry);
    alerts().clear();
    Pick(language, c.entry);
    EXPECT_EQ(Preferences().Language(), c.stored);
    ASSERT_EQ(alerts().size(), 1u) << "the restart notice";
  }
  alerts().clear();
  Pick(language, 0);
  EXPECT_TRUE(alerts().empty()) << "no change, no notice";

  host::automation::RunUntilIdle();
  gLookDraws = 0;
  Pick(pages(r), 1);
  Pick(look, 1);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Preferences().InterfaceLook(), 1);
  EXPECT_GT(gLookDraws, 0) << "the window was drawn again";
  host::automation::RunUntilIdle();
  gLookDraws = 0;
  Pick(look, 1);
  host::automation::RunUntilIdle();
  EXPECT_EQ(gLookDraws, 0) << "the same look draws nothing";
  CloseWindow(window);
  SetActiveDocument(nullptr);
}

TEST_F(PreferencesFormsTest, TheSongSettingsSheetEditsTheSong) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetClickSwitches(0);
  SongSettingsCommand(0);
  PropertySheet* sheet = FirstOpenSheet();
  ASSERT_NE(sheet, nullptr);
  host::HWND w = sheet->SheetWindow();
  EXPECT_EQ(host::PropSheetPageTitles(w), (std::vector<std::string>{"Click", "MIDI"}));
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  host::HWND playing = ControlWithText(records[0], "Click while playing (p)");
  ASSERT_NE(playing, 0u);
  Click(playing);
  EXPECT_EQ(header.ClickSwitches(), kClickWhilePlaying);
  Click(ControlWithText(records[0], "Click while recording (e)"));
  EXPECT_EQ(header.ClickSwitches(), kClickWhilePlaying | kClickWhileRecording);
  host::SendMessageA(w, host::PSM_SETCURSEL, 1, 0);
  EXPECT_EQ(SongSettingsFormPage(), 1);
  host::SendMessageA(w, host::PSM_SETCURSEL, 0, 0);  // the first page shows the bank-select format
  EXPECT_EQ(SongSettingsFormPage(), 0);
  host::HWND bank = Combo(records[0], 0);
  ASSERT_NE(bank, 0u);
  EXPECT_TRUE(Visible(bank));
  EXPECT_EQ(host::SendMessageA(bank, host::CB_GETCOUNT, 0, 0), 3);
  Pick(bank, 2);
  EXPECT_EQ(SongHeaderRef(song).BankSelectMethod(), 2);
}

// The first page also holds the bank-select format and the pre-roll; each
// choice lands in its song byte (the pre-roll signed, from "Snap to Beat"
// at -1) and has the engine's copies rebuilt.
TEST_F(PreferencesFormsTest, TheFirstPageSetsTheBankFormatAndThePreRoll) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  SongHeaderRef(song).SetBankSelectMethod(0);
  header.SetPreRoll(1);
  SongSettingsCommand(0);
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const char* label : {"Bank Select Format", "Pre-Roll"}) {
    host::HWND c = ControlWithText(records[0], label);
    ASSERT_NE(c, 0u) << label;
    EXPECT_TRUE(Visible(c)) << label;
  }
  host::HWND bank = Combo(records[0], 0);
  host::HWND preRoll = Combo(records[0], 1);
  ASSERT_NE(bank, 0u);
  ASSERT_NE(preRoll, 0u);
  // Both are bound to the song's display copy, which only the user
  // interface writes; the song's own byte follows each change.
  EXPECT_EQ(IdOfSongField(records[0], SongBlockRef::DisplayOffsetOf(SongField::kBankSelectMethod)), host::GetDlgCtrlID(bank));
  EXPECT_EQ(IdOfSongField(records[0], SongBlockRef::DisplayOffsetOf(SongField::kPreRoll)), host::GetDlgCtrlID(preRoll));
  EXPECT_EQ(host::SendMessageA(preRoll, host::CB_GETCOUNT, 0, 0), 14);
  EXPECT_EQ(host::SendMessageA(preRoll, host::CB_GETCURSEL, 0, 0), 2) << "code 1 is the third entry";
  struct Case {
    host::HWND combo;
    int entry;
    SongField field;
    int8_t stored;
    const char* shown;
  };
  const Case cases[] = {
      {bank, 1, SongField::kBankSelectMethod, 1, "Controller 32"},
      {bank, 2, SongField::kBankSelectMethod, 2, "Both"},
      {preRoll, 0, SongField::kPreRoll, -1, "Snap to Beat"},
      {preRoll, 1, SongField::kPreRoll, 0, "None"},
      {preRoll, 5, SongField::kPreRoll, 4, "4 Bars"},
      {preRoll, 13, SongField::kPreRoll, 12, "7 Quarter Notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteBusyByte(song, kBusyValid);
    Pick(c.combo, c.entry);
    const SongHeaderRef h(song);
    EXPECT_EQ(c.field == SongField::kPreRoll ? h.PreRoll() : static_cast<int8_t>(h.BankSelectMethod()), c.stored);
    EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the engine's copies are rebuilt";
    host::SpaceString text = host::SpaceString::Buffer(64);
    host::SendMessageA(c.combo, host::CB_GETLBTEXT, static_cast<host::WPARAM>(c.entry), text.lparam());
    EXPECT_STREQ(text.data(), c.shown);
  }
  EXPECT_EQ(SongHeaderRef(song).BankSelectMethod(), 2) << "the pre-roll left the bank format alone";
  // Set elsewhere, the lists follow at the next refresh; a code past the
  // list (from a song file) selects nothing and is kept.
  struct Shown {
    int8_t preRoll;
    int entry;
  };
  for (Shown c : {Shown{7, 8}, Shown{-1, 0}, Shown{40, -1}, Shown{-5, -1}}) {
    SCOPED_TRACE(int{c.preRoll});
    header.SetPreRoll(c.preRoll);
    RefreshFormWindows(SongSettingsForm());
    EXPECT_EQ(host::SendMessageA(preRoll, host::CB_GETCURSEL, 0, 0), c.entry);
    EXPECT_EQ(header.PreRoll(), c.preRoll);
  }
}

// The MIDI page edits the chase: a kind's box is on while its excluding bit
// of the chase word is clear, and with every kind off the word reads as
// "chase off" (0xFE00 or more); the options keep the other bits.
TEST_F(PreferencesFormsTest, TheMidiPageEditsTheChase) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetChase(128);
  header.SetSetting344(0x10);
  header.SetSetting345(0);
  SongSettingsCommand(1);
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  struct Case {
    const char* caption;
    uint32_t offset;
    uint8_t mask;
    bool inverted;
  };
  const Case cases[] = {
      {"Notes", 343, 0x02, true},
      {"Polyphonic Pressure", 343, 0x04, true},
      {"Controllers", 343, 0x08, true},
      {"Program Changes", 343, 0x10, true},
      {"Channel Pressure", 343, 0x20, true},
      {"Pitch Bend", 343, 0x40, true},
      {"SysEx", 343, 0x80, true},
      {"Controllers 0-15", 344, 0x01, true},
      {"Controllers 64-71", 344, 0x02, true},
      {"Other Controllers", 344, 0x04, true},
      {"Search all channels at once", 344, 0x08, false},
      {"Chase after a locate while recording", 344, 0x10, true},
      {"Send reset messages first", 344, 0x20, false},
      {"Notes ignore the sustain pedal", 344, 0x40, false},
      {"Chase notes after a locate while recording", 345, 0x01, false},
  };
  auto checked = [](host::HWND box) { return host::SendMessageA(box, host::BM_GETCHECK, 0, 0) == host::BST_CHECKED; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    host::HWND box = ControlWithText(records[1], c.caption);
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(Visible(box));
    const uint8_t before = host::Load8(song, c.offset);
    const uint16_t otherByte = host::Load8(song, c.offset == 343 ? 342 : 343);
    EXPECT_EQ(checked(box), ((before & c.mask) != 0) != c.inverted);
    WriteBusyByte(song, kBusyValid);
    Click(box);
    EXPECT_EQ(host::Load8(song, c.offset), before ^ c.mask) << "only its bit changes";
    EXPECT_EQ(host::Load8(song, c.offset == 343 ? 342 : 343), otherByte);
    EXPECT_EQ(checked(box), ((before & c.mask) == 0) != c.inverted);
    EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the engine's copies are rebuilt";
  }
  // Every kind box was clicked off once: the chase is off, the low byte kept.
  EXPECT_EQ(static_cast<uint16_t>(header.Chase()), 0xFE80);
  EXPECT_GE(static_cast<uint16_t>(header.Chase()), 0xFE00);
  EXPECT_EQ(header.Setting344(), 0x10 ^ 0x7F);
  EXPECT_EQ(header.Setting345(), 0x01);
  // Notes back on: the chase runs again for notes alone.
  Click(ControlWithText(records[1], "Notes"));
  EXPECT_LT(static_cast<uint16_t>(header.Chase()), 0xFE00);
  EXPECT_EQ(static_cast<uint16_t>(header.Chase()), 0xFC80);
}

// While the sheet is the active window on its first page, 'e' and 'p'
// toggle the two click switches and the check boxes follow; otherwise the
// keys go on to the key commands.
TEST_F(PreferencesFormsTest, TheSongSettingsKeysToggleTheClickSwitches) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetClickSwitches(0);
  SongSettingsCommand(0);
  PropertySheet* sheet = FirstOpenSheet();
  ASSERT_NE(sheet, nullptr);
  host::HWND w = sheet->SheetWindow();
  DialogFormRecord* click = OpenFormRecords()[0];
  host::HWND recording = ControlWithText(click, "Click while recording (e)");
  ASSERT_NE(recording, 0u);
  host::SetActiveWindow(FrameWindow());
  EXPECT_EQ(SongSettingsClickKey('e', 0), -2) << "the sheet is not in front";
  EXPECT_EQ(header.ClickSwitches(), 0);
  host::SetActiveWindow(w);
  ASSERT_TRUE(SongSettingsSheetInFront());
  struct Case {
    uint8_t key, modifiers;
    int32_t result;
    uint8_t switches;
  };
  const Case cases[] = {
      {'e', 0, 0, kClickWhileRecording},
      {'p', 0x04, 0, kClickWhileRecording | kClickWhilePlaying},
      {'e', 0, 0, kClickWhilePlaying},
      {'p', 0x08, -2, kClickWhilePlaying},  // Ctrl+P is a key command's
      {'x', 0, -2, kClickWhilePlaying},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << int(c.modifiers));
    EXPECT_EQ(SongSettingsClickKey(c.key, c.modifiers), c.result);
    EXPECT_EQ(header.ClickSwitches(), c.switches);
    EXPECT_EQ(host::SendMessageA(recording, host::BM_GETCHECK, 0, 0),
              (c.switches & kNoClickWhileRecording) ? host::BST_UNCHECKED : host::BST_CHECKED);
  }
  host::SendMessageA(w, host::PSM_SETCURSEL, 1, 0);
  host::SetActiveWindow(w);
  EXPECT_EQ(SongSettingsClickKey('p', 0), -2) << "not on the first page";
  EXPECT_EQ(header.ClickSwitches(), kClickWhilePlaying);
}

// The click switches are bits 0 and 1 of byte 306, which the engine's
// metronome reads; bit 4 (the clicks sound) is left alone.
TEST_F(PreferencesFormsTest, TheClickSwitchesLeaveTheSoundBit) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetClickSwitches(0x10);
  SongSettingsCommand(0);
  ASSERT_EQ(OpenFormRecords().size(), 2u);
  DialogFormRecord* click = OpenFormRecords()[0];
  host::HWND playing = ControlWithText(click, "Click while playing (p)");
  host::HWND recording = ControlWithText(click, "Click while recording (e)");
  ASSERT_NE(playing, 0u);
  ASSERT_NE(recording, 0u);
  struct Case {
    host::HWND box;
    uint8_t switches;
  };
  for (Case c : {Case{playing, 0x11}, Case{recording, 0x13}, Case{playing, 0x12}, Case{recording, 0x10}}) {
    ResetChangeQueue();
    Click(c.box);
    EXPECT_EQ(header.ClickSwitches(), c.switches);
    EXPECT_EQ(SongBlockRef(song).Display().ClickSwitches(), c.switches) << "the transport shows them";
    EXPECT_EQ(CountNotices(CN_RECORD_STATE), 1);
  }
  // The sheet's keys tell the transport too.
  host::SetActiveWindow(FirstOpenSheet()->SheetWindow());
  ResetChangeQueue();
  EXPECT_EQ(SongSettingsClickKey('e', 0), 0);
  EXPECT_EQ(header.ClickSwitches(), 0x12);
  EXPECT_EQ(SongBlockRef(song).Display().ClickSwitches(), 0x12);
  EXPECT_EQ(CountNotices(CN_RECORD_STATE), 1);
  header.SetClickSwitches(0x03);
  RefreshFormWindows(SongSettingsForm());
  EXPECT_EQ(host::SendMessageA(playing, host::BM_GETCHECK, 0, 0), host::BST_CHECKED);
  EXPECT_EQ(host::SendMessageA(recording, host::BM_GETCHECK, 0, 0), host::BST_UNCHECKED)
      << "bit 1: no click while recording";
}

// The record track field goes through the recording side: the track is
// clamped to the record folder's tracks, the thru target follows and a
// changed track is announced as a record-state change.
TEST_F(PreferencesFormsTest, TheRecordTrackFieldMovesTheRecordTrack) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  const int32_t tracks = GetTrackCount(header.RecordFolder());
  ASSERT_GE(tracks, 3) << "the new song's record folder has tracks to choose";
  header.SetRecordTrack(1);
  SongSettingsCommand(0);
  DialogFormRecord* click = OpenFormRecords()[0];
  const int id = IdOfSongField(click, SongBlockRef::HeaderOffsetOf(SongField::kRecordTrack));
  ASSERT_NE(id, 0);
  struct Case {
    int32_t typed;
    int16_t track;
    int notices;
  };
  const Case cases[] = {
      {3, 3, 1},
      {3, 3, 0},                           // no change, no notice
      {tracks + 5, static_cast<int16_t>(tracks), 1},  // past the folder's last track
      {0, 1, 1},                           // below the field's minimum
      {kRecordTrackFieldMaximum + 1, static_cast<int16_t>(tracks), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetChangeQueue();
    const int thruBefore = SelectThruCallCount();
    Enter(click, id, c.typed);
    EXPECT_EQ(header.RecordTrack(), c.track);
    EXPECT_EQ(CountNotices(CN_RECORD_STATE), c.notices);
    EXPECT_EQ(SelectThruCallCount() > thruBefore, c.notices > 0) << "the thru target follows a new track";
    EXPECT_EQ(DialogFormCallback(kDialogCurrentValue, click, id, 0), c.track) << "the field shows the track";
  }
}

// The restart switch (the record mode) greys and ungreys the option that
// depends on it, and the transport's shown copy follows it.
TEST_F(PreferencesFormsTest, TheRecordModeGreysItsDependentOption) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetRecordRestart(0);
  SongBlockRef(song).Display().SetRecordRestart(0);
  SongHeaderRef(song).SetRecordOptions(0x05);
  SongSettingsCommand(0);
  DialogFormRecord* click = OpenFormRecords()[0];
  host::HWND restart = ControlWithText(click, "New pass on a record track change");
  host::HWND announce = ControlWithText(click, "Announce empty passes");
  host::HWND keep = ControlWithText(click, "Keep controller streams unthinned");
  ASSERT_NE(restart, 0u);
  ASSERT_NE(announce, 0u);
  ASSERT_NE(keep, 0u);
  EXPECT_FALSE(host::IsWindowEnabled(announce)) << "greyed without the restart switch";
  EXPECT_TRUE(host::IsWindowEnabled(keep));
  struct Case {
    uint8_t restart;
    bool announceEnabled;
  };
  for (Case c : {Case{0xFF, true}, Case{0, false}, Case{0xFF, true}}) {
    SCOPED_TRACE(int(c.restart));
    ResetChangeQueue();
    Click(restart);
    EXPECT_EQ(header.RecordRestart(), c.restart);
    EXPECT_EQ(SongBlockRef(song).Display().RecordRestart(), c.restart) << "the transport shows it";
    EXPECT_EQ(CountNotices(CN_SOLO), 1);
    EXPECT_EQ(host::IsWindowEnabled(announce) != 0, c.announceEnabled);
  }
  Click(announce);
  EXPECT_EQ(SongHeaderRef(song).RecordOptions(), 0x05 | kRecordAnnounceEmptyPasses);
  Click(keep);
  EXPECT_EQ(SongHeaderRef(song).RecordOptions(), 0x05 | kRecordAnnounceEmptyPasses | kRecordKeepControllerStreams);
  // Set from elsewhere, the switch and the greying follow at the next refresh.
  header.SetRecordRestart(0);
  RefreshFormWindows(SongSettingsForm());
  EXPECT_EQ(host::SendMessageA(restart, host::BM_GETCHECK, 0, 0), host::BST_UNCHECKED);
  EXPECT_FALSE(host::IsWindowEnabled(announce));
}

// The thru value names the object that plays no thru: while it is the
// record track's instrument the input filter's no-thru bit is set.
TEST_F(PreferencesFormsTest, TheThruValueChoosesTheThruTargetAgain) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetRecordTrack(1);
  const int16_t instrument = GetRecordTrackInstrument();
  ASSERT_GE(instrument, 0) << "the new song's first track has an instrument";
  SongHeaderRef(song).SetNoThruObject(-1);
  SongSettingsCommand(0);
  DialogFormRecord* click = OpenFormRecords()[0];
  const int id = IdOfSongField(click, SongBlockRef::HeaderOffsetOf(SongField::kNoThruObject));
  ASSERT_NE(id, 0);
  struct Case {
    int32_t object;
    uint8_t noThru;
  };
  for (Case c : {Case{instrument, 1}, Case{instrument + 1, 0}, Case{instrument, 1}, Case{-1, 0}}) {
    SCOPED_TRACE(c.object);
    const int thruBefore = SelectThruCallCount();
    Enter(click, id, c.object);
    EXPECT_EQ(SongHeaderRef(song).NoThruObject(), c.object);
    EXPECT_EQ(SelectThruCallCount(), thruBefore + 1);
    EXPECT_EQ(SongHeaderRef(song).ThruFilterByte() & 1, c.noThru);
  }
}

// Bit 1 of the click switches means no click while recording, as the
// metronome reads it: a song with it clear (the new-song default 0x10)
// shows the "Click while recording" box checked and the transport's
// recording click button on; a click on the box turns both off together.
TEST_F(PreferencesFormsTest, TheRecordingClickBoxAndButtonShowTheClickWhileBitOneIsClear) {
  SetActiveSong(song);
  SongHeaderRef header(song);
  header.SetClickSwitches(0x10);
  ClickSwitchesChanged(song);
  SongSettingsCommand(0);
  ASSERT_FALSE(OpenFormRecords().empty());
  host::HWND recording = ControlWithText(OpenFormRecords()[0], "Click while recording (e)");
  host::HWND playing = ControlWithText(OpenFormRecords()[0], "Click while playing (p)");
  ASSERT_NE(recording, 0u);
  ASSERT_NE(playing, 0u);
  struct Case {
    uint8_t switches;  // after the click on the box
    bool clicksWhileRecording;
  };
  EXPECT_EQ(host::SendMessageA(recording, host::BM_GETCHECK, 0, 0), host::BST_CHECKED);
  EXPECT_EQ(host::SendMessageA(playing, host::BM_GETCHECK, 0, 0), host::BST_UNCHECKED);
  EXPECT_TRUE(TransportFieldOn(song, TransportField::kClickRecord));
  EXPECT_FALSE(TransportFieldOn(song, TransportField::kClickPlay));
  for (Case c : {Case{0x12, false}, Case{0x10, true}}) {
    Click(recording);
    SCOPED_TRACE(int{c.switches});
    EXPECT_EQ(header.ClickSwitches(), c.switches);
    EXPECT_EQ(host::SendMessageA(recording, host::BM_GETCHECK, 0, 0),
              c.clicksWhileRecording ? host::BST_CHECKED : host::BST_UNCHECKED);
    EXPECT_EQ(TransportFieldOn(song, TransportField::kClickRecord), c.clicksWhileRecording);
    EXPECT_FALSE(TransportFieldOn(song, TransportField::kClickPlay));
  }
}

// The transport's "Recording Options..." entries (the Record popup's and
// the click popup's) open the Song Settings sheet on its first page, the
// one with the click and recording fields, whatever page was shown last.
TEST_F(PreferencesFormsTest, TheRecordingOptionsEntriesOpenTheRecordingPage) {
  SetActiveSong(song);
  struct Case {
    const char* name;
    void (*choose)();
  };
  const Case cases[] = {
      {"Record popup", [] { RecordPopupChoice(4); }},
      {"click popup", [] { ClickPopupChoice(0); }},
      {"direct", [] { OpenRecordingOptions(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongSettingsCommand(1);  // the MIDI page shown last
    ASSERT_NE(FirstOpenSheet(), nullptr);
    EXPECT_EQ(host::PropSheetCurrentIndex(FirstOpenSheet()->SheetWindow()), 1);
    ResetFormDialogsForTesting();
    ASSERT_EQ(FirstOpenSheet(), nullptr);
    c.choose();
    PropertySheet* sheet = FirstOpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(host::PropSheetCurrentIndex(sheet->SheetWindow()), 0);
    EXPECT_EQ(SongSettingsPage(), 0);
    std::vector<DialogFormRecord*> records = OpenFormRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_NE(ControlWithText(records[0], "Click while recording (e)"), 0u);
    EXPECT_NE(IdOfSongField(records[0], SongBlockRef::HeaderOffsetOf(SongField::kRecordTrack)), 0) << "the record track field";
    ResetFormDialogsForTesting();
  }
  // Without an active song only the alert.
  SetActiveSong(0);
  testing::AlertLog::Texts().clear();
  OpenRecordingOptions();
  EXPECT_EQ(FirstOpenSheet(), nullptr);
  ASSERT_EQ(testing::AlertLog::Texts().size(), 1u);
  EXPECT_EQ(testing::AlertLog::Texts()[0], kNoSongActiveAlert);
}

}  // namespace
}  // namespace orvandel
