// Key commands: default keys from the command texts and PREF 128, the
// dispatcher's search order, fallbacks and song rule, fast repeats and
// typed names, key names.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/key_command_routines.h"
#include "platform/key_command_table.h"
#include "platform/key_commands.h"
#include "platform/preferences.h"
#include "platform/preferences_file.h"
#include "platform/text_tables.h"
#include "platform/window_commands.h"
#include "song/documents.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using orvandel::testing::AlertLog;

KeyAssignment Key(uint8_t key, uint8_t modifiers = 0, uint8_t flags = 0) { return KeyAssignment{key, modifiers, {}, flags}; }

constexpr uint8_t kVirtualExtended = kKeyFlagVirtual | kKeyFlagKeypad;

TEST(KeyCommandTextTest, DefaultKeysAreReadFromTheText) {
  struct Case {
    const char* text;
    KeyAssignment key;
  };
  const Case cases[] = {
      {"Play|0", Key('0')},
      {"Record|n*", Key('*', 0, kKeyFlagKeypad)},
      {"Stop|ENTER", Key(13, 0, kKeyFlagEnter)},
      {"Stop|RETURN", Key(13)},
      {"Rewind|^LEFT", Key(0x25, kKeyModCtrl, kVirtualExtended)},
      {"Fast Rewind|^sLEFT", Key(0x25, kKeyModCtrl | kKeyModShift, kVirtualExtended)},
      {"Zoom|cUP", Key(0x26, kKeyModAlt, kVirtualExtended)},
      {"Tempo|^T", Key('t', kKeyModCtrl)},
      {"Select All|^A|Select everything", Key('a', kKeyModCtrl)},
      {"Larger|^n+", Key('+', kKeyModCtrl, kKeyFlagKeypad)},
      {"Clear|BS", Key(8)},
      {"Page|PGD", Key(0x22, 0, kVirtualExtended)},
      {"End|END", Key(0x23, 0, kVirtualExtended)},
      {"Help|HELP", Key(0x70, 0, kKeyFlagVirtual)},
      {"Any|xK", Key('k', kKeyModAny)},
      {"No key|", Key(0)},
      {"No key", Key(0)},
      // keys written before the name
      {"@wuClose Window or Song", Key('w', kKeyModCtrl | kKeyModAlt)},
      {"@aMDeselect All", Key('a', kKeyModShift | kKeyModAlt)},
      {"@\\x1D Next Event", Key(0x1D)},
      {"~@\\x70 Raw", Key(0x70, 0, kKeyFlagVirtual)},
      // the '|' part wins; a second key in braces is ignored
      {"@aoName|K", Key('k')},
      {"{@bo}Name", Key(0)},
      {"\xB7@ksKey only", Key('k', kKeyModShift)},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultKeyOfText(c.text), c.key) << c.text;
}

TEST(KeyCommandTextTest, DisplayNamesDropPrefixesMarksAndTheKey) {
  struct Case {
    const char* text;
    const char* name;
    bool keyOnly;
  };
  const Case cases[] = {
      {"Play|0", "Play", false},
      {"Undo|^Z|Undo the last operation", "Undo", false},
      {"@\\x1D Next Event", "Next Event", false},
      {"@wuClose &Window", "Close Window", false},
      {"\xB7Nudge|UP", "Nudge", true},
      {"{@bo}Second", "Second", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandDisplayName(c.text), c.name) << c.text;
    EXPECT_EQ(IsKeyOnlyCommand(c.text), c.keyOnly) << c.text;
  }
}

TEST(KeyCommandTableTest, GroupsFitTheirWindows) {
  struct Case {
    int group;
    int context;
    bool fits;
  };
  const Case cases[] = {
      {0, 0, true},         {0, 28745, true},     {127, 0, false},   {127, 10, true},
      {126, 28745, true},   {126, 156, true},     {126, 10, false},  {28745, 28745, true},
      {28745, 28744, false}, {8321, 8321, true},  {8321, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupFitsContext(c.group, c.context), c.fits) << c.group << " " << c.context;
}

class KeyCommandsTest : public orvandel::testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    host::UseVirtualClock();
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
    ReloadDefaultKeys();
    ResetKeyCommandsForTesting();
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    Walk().currentWindow = 0;
    paged_.reset();
    ResetKeyCommandsForTesting();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    host::UseRealClock();
    SongFixture::TearDown();
  }
  // A key as it comes, after the repeat check.
  int32_t Press(int windowType, const KeyAssignment& key) {
    KeyRepeatCheck();
    return HandleKeyCommandFor(windowType, key);
  }
  // The arrange keys work on the song's tracks: a full new song (the
  // fixture's has no track table) made current and active, at least three
  // tracks in its record folder, the second one the record track.
  void PrepareTracks() {
    song = MakeSongBlock(512 * 1024);
    SetCurrentSong(song);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(song));
    SetActiveSong(song);
    for (int i = 0; i < 3 && GetTrackCount(RecordFolder()) < 3; ++i) AppendTrack();
    ASSERT_GE(GetTrackCount(RecordFolder()), 3);
    SetRecordTrack(2);
  }
  // How many Open dialogs for MIDI files (the Import dialog) the key
  // opened; a script cancels each one.
  int ImportDialogsOf(int windowType, const KeyAssignment& key) {
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    host::automation::ClearLog();
    std::string error;
    std::unique_ptr<host::automation::Script> script = host::automation::Script::Parse("cancel-dialog\n", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return -1;
    script->InstallAsIdleHandler();
    HandleKeyCommandFor(windowType, key);
    host::SetIdleWaitHandler(nullptr);
    int dialogs = 0;
    for (const std::string& line : host::automation::LogLines())
      dialogs += line.find("common-dialog open \"Open\" filter \"Standard MIDI Files|*.MID\"") != std::string::npos;
    return dialogs;
  }
  // A window the page keys scroll, made current: 200 x 150 with a title bar
  // and both scroll bars over a document of 1000 x 2000.
  void MakePagedWindow() {
    paged_ = std::make_unique<testing::TestEditorWindow>(1, kPagedType);
    EditorFrameRef f(paged_->address());
    f.SetWidth(200);
    f.SetHeight(150);
    f.SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    f.SetCachedWidth(1000);
    f.SetCachedHeight(2000);
    SetCurrentEditorWindow(paged_->address());
    Walk().currentWindow = paged_->address();
    ScrollPagedTo(kPagedStart);
  }
  void ScrollPagedTo(int32_t y) {
    ScrollVertTo(0, y, paged_->address());
    ASSERT_EQ(PagedY(), y);
  }
  int32_t PagedY() const { return EditorFrameRef(paged_->address()).ScrollY(); }
  // How a key moved the paged window: -1 up, 1 down, 0 not at all; the
  // window is put back at its start.
  int PageStep() {
    const int32_t y = PagedY();
    ScrollPagedTo(kPagedStart);
    return y < kPagedStart ? -1 : y > kPagedStart ? 1 : 0;
  }
  // The event list's type bits without being a list: the frame scrolls it.
  static constexpr uint16_t kPagedType = 0x2082;
  static constexpr int32_t kPagedStart = 400;
  std::unique_ptr<testing::TestEditorWindow> paged_;

  int32_t RecordFolder() { return SongHeaderRef(song).RecordFolder(); }
  int32_t RecordTrack() { return SongHeaderRef(song).RecordTrack(); }
  int32_t Tracks() { return GetTrackCount(SongHeaderRef(song).RootFolder()); }
};

// A quick Ctrl+A is up again by the time its key message is handled: the
// pressed key keeps the modifiers of the message, not those held now.
TEST(PressedKeyTest, TheModifiersAreThoseHeldWhenTheKeyWasSent) {
  struct Case {
    const char* name;
    std::vector<host::UINT> heldAtMessage;
    std::vector<host::UINT> heldNow;
    host::UINT virtualKey;
    uint8_t key;
    uint8_t modifiers;
  };
  const Case cases[] = {
      {"Ctrl+A, released", {host::VK_CONTROL}, {}, 'A', 'a', kKeyModCtrl},
      {"Shift+Ctrl+Z, released", {host::VK_SHIFT, host::VK_CONTROL}, {}, 'Z', 'z', kKeyModShift | kKeyModCtrl},
      {"Alt+X, released", {host::VK_MENU}, {}, 'X', 'x', kKeyModAlt},
      {"A, Ctrl pressed after it", {}, {host::VK_CONTROL}, 'A', 'a', 0},
      {"Ctrl+Delete, held", {host::VK_CONTROL}, {host::VK_CONTROL}, host::VK_DELETE, host::VK_DELETE, kKeyModCtrl},
  };
  for (const Case& c : cases) {
    host::ClearInputStateForTesting();
    std::array<host::BYTE, 256> keys{};
    for (host::UINT vk : c.heldAtMessage) keys[vk] = 0x80;
    ASSERT_TRUE(host::SetKeyboardState(keys.data()));
    ASSERT_EQ(TranslateKey(c.virtualKey, 0), 1) << c.name;
    // The keys as they stand when the key is handled.
    keys.fill(0);
    for (host::UINT vk : c.heldNow) keys[vk] = 0x80;
    host::SetKeyboardState(keys.data());
    for (host::UINT vk : c.heldNow) host::InjectKey(vk, true);
    const KeyAssignment key = PressedKey();
    EXPECT_EQ(key.key, c.key) << c.name;
    EXPECT_EQ(key.modifiers, c.modifiers) << c.name;
    host::ResetMessageQueueForTesting();
  }
  host::ClearInputStateForTesting();
}

TEST_F(KeyCommandsTest, PrefResourceAgreesWithTheEnglishTexts) {
  uint32_t size = 0;
  const uint8_t* resource = LoadDefaultPreferencesResource(false, &size);
  ASSERT_NE(resource, nullptr);
  ASSERT_GE(size, 6438u);
  int assigned = 0;
  for (const KeyCommandGroup& group : KeyCommandGroups()) {
    for (const KeyCommand& entry : group.entries) {
      const uint8_t* a = resource + 438 + 6 * entry.id;
      KeyAssignment fromText = DefaultKeyOfText(CommandText(entry));
      EXPECT_EQ(Key(a[0], a[1], a[5]), fromText) << entry.id << " " << CommandText(entry);
      if (fromText.key) ++assigned;
    }
  }
  EXPECT_GT(assigned, 40);
  LoadDefaultPreferencesResource(true);
}

TEST_F(KeyCommandsTest, EveryLanguageNamesEachCommandWithTheSameDefaultKey) {
  const int languages[] = {kLanguageGerman, kLanguageFrench, kLanguageDutch, kLanguageNorwegian};
  for (int language : languages) {
    Handle table = LoadTypedResource(kResourceTypeText, language * 100 + 'K');
    ASSERT_NE(table, 0u) << language;
    HLock(table);
    ConvertTextTable(HandleBytes(table), GetHandleSize(table));
    int translated = 0;
    for (const KeyCommandGroup& group : KeyCommandGroups()) {
      for (const KeyCommand& entry : group.entries) {
        const char* english = CommandText(entry);
        const char* own = FindTextEntry(table, entry.text);
        ASSERT_STRNE(own, kTextNotFound) << language << " " << entry.id;
        EXPECT_EQ(DefaultKeyOfText(own), DefaultKeyOfText(english)) << language << " " << own;
        EXPECT_FALSE(CommandDisplayName(own).empty());
        if (CommandDisplayName(own) != CommandDisplayName(english)) ++translated;
      }
    }
    EXPECT_GT(translated, 50) << language;
    DisposeHandle(table);
  }
}

TEST_F(KeyCommandsTest, WindowCommandsComeBeforeGlobalOnesAndFitTheirWindow) {
  SetActiveSong(song);
  PrepareTracks();
  struct Case {
    int windowType;
    KeyAssignment key;
    int32_t result;
    int pageStep;       // how the current window was paged
    int32_t trackStep;  // how the record track moved
  };
  const KeyAssignment up = Key(0x26, 0, kVirtualExtended);
  const Case cases[] = {
      {28745, up, 0, 0, -1},                                // arrange: previous track
      {8321, up, 0, 0, 0},                                  // event list: previous event
      {28744, up, -2, 0, 0},                                // score: nothing on Up
      {28745, Key(0x21, 0, kVirtualExtended), 0, -1, 0},    // any window: page up
      {28744, Key(0x22, 0, kVirtualExtended), 0, 1, 0},     // ... and page down
      {28744, Key(0x1D), 0, 0, 0},                          // score: next event
      {28745, Key(0x1D), -2, 0, 0},                         // ... not in the arrange
  };
  MakePagedWindow();
  for (const Case& c : cases) {
    ResetKeyCommandsForTesting();
    SetRecordTrack(2);
    EXPECT_EQ(HandleKeyCommandFor(c.windowType, c.key), c.result) << c.windowType << " " << int(c.key.key);
    EXPECT_EQ(PageStep(), c.pageStep) << c.windowType << " " << int(c.key.key);
    EXPECT_EQ(RecordTrack(), 2 + c.trackStep) << c.windowType << " " << int(c.key.key);
  }
}

TEST_F(KeyCommandsTest, MainDigitsGoToTheWindowAndTheKeypadFallsBackToTheMainKey) {
  SetActiveSong(song);
  PrepareTracks();
  // Create Track (87) adds a track, Delete Track (88) takes one away.
  const int32_t tracks = Tracks();
  // Main-key digits without an assignment belong to the window.
  EXPECT_EQ(HandleKeyCommandFor(28745, Key('1')), -2);
  EXPECT_EQ(Tracks(), tracks);
  // Keypad 1 with only a main-key assignment finds it.
  KeyAssignmentRef(87).Put(Key('1'));
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommandFor(28745, Key('1', 0, kKeyFlagKeypad)), 0);
  EXPECT_EQ(Tracks(), tracks + 1) << "Create Track";
  // A keypad assignment wins over the main-key one for the keypad key.
  KeyAssignmentRef(88).Put(Key('1', 0, kKeyFlagKeypad));
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommandFor(28745, Key('1', 0, kKeyFlagKeypad)), 0);
  EXPECT_EQ(Tracks(), tracks) << "Delete Track";
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommandFor(28745, Key('1')), 0);
  EXPECT_EQ(Tracks(), tracks + 1) << "Create Track";
}

TEST_F(KeyCommandsTest, AnAnyModifierAssignmentMatchesWithAndWithoutShift) {
  SetActiveSong(song);
  KeyAssignmentRef(47).Put(Key('j', kKeyModAny));  // Page Down
  KeyAssignmentRef(46).Put(Key('h', kKeyModShift));  // Page Up
  struct Case {
    KeyAssignment key;
    int pageStep;  // 1 Page Down ran, -1 Page Up, 0 neither
  };
  const Case cases[] = {
      {Key('j'), 1}, {Key('j', kKeyModShift), 1}, {Key('j', kKeyModShift | kKeyModAlt), 1},
      {Key('h', kKeyModShift), -1}, {Key('h'), 0}, {Key('h', kKeyModShift | kKeyModCtrl), 0},
  };
  MakePagedWindow();
  for (const Case& c : cases) {
    ResetKeyCommandsForTesting();
    HandleKeyCommandFor(28745, c.key);
    EXPECT_EQ(PageStep(), c.pageStep) << static_cast<int>(c.key.key) << " " << static_cast<int>(c.key.modifiers);
  }
}

TEST_F(KeyCommandsTest, WithoutASongOnlyNewOpenImportAndQuitRun) {
  KeyAssignmentRef(758).Put(Key('i', kKeyModCtrl));   // Import
  KeyAssignmentRef(474).Put(Key('u', kKeyModCtrl));   // Metronome Click, a global one
  KeyAssignmentRef(46).Put(Key('g'));                 // Page Up
  SetActiveSong(0);
  // Without a song neither runs; with one, the window command pages the
  // window up and the global one turns the play click on and off.
  struct Case {
    int windowType;
    KeyAssignment key;
    bool withSong;
    int pageStep;
    bool clickToggled;
  };
  const Case cases[] = {
      {0, Key('u', kKeyModCtrl), false, 0, false},
      {28745, Key('g'), false, 0, false},
      {0, Key('u', kKeyModCtrl), true, 0, true},
      {28745, Key('g'), true, -1, false},
  };
  MakePagedWindow();
  for (const Case& c : cases) {
    SetActiveSong(c.withSong ? song : 0);
    ResetKeyCommandsForTesting();
    const uint8_t click = SongHeaderRef(song).ClickSwitches();
    HandleKeyCommandFor(c.windowType, c.key);
    EXPECT_EQ(PageStep(), c.pageStep) << c.windowType << " " << static_cast<int>(c.key.key) << c.withSong;
    EXPECT_EQ(SongHeaderRef(song).ClickSwitches() != click, c.clickToggled)
        << c.windowType << " " << static_cast<int>(c.key.key) << c.withSong;
  }
  // Import runs without a song, with or without a window: its dialog opens.
  for (int windowType : {0, 28745}) {
    SetActiveSong(0);
    ResetKeyCommandsForTesting();
    EXPECT_EQ(ImportDialogsOf(windowType, Key('i', kKeyModCtrl)), 1) << windowType;
  }
}

TEST_F(KeyCommandsTest, TheImportKeyOpensTheMidiFileDialog) {
  KeyAssignmentRef(758).Put(Key('i', kKeyModCtrl));  // Import
  struct Case {
    bool withSong;
    KeyAssignment key;
    int dialogs;
  };
  const Case cases[] = {
      {true, Key('i', kKeyModCtrl), 1},
      {false, Key('i', kKeyModCtrl), 1},
      {true, Key('i'), 0},  // another key: no dialog
  };
  for (const Case& c : cases) {
    SetActiveSong(c.withSong ? song : 0);
    ResetKeyCommandsForTesting();
    EXPECT_EQ(ImportDialogsOf(0, c.key), c.dialogs) << c.withSong << " " << static_cast<int>(c.key.modifiers);
  }
  SetActiveSong(0);
}

TEST_F(KeyCommandsTest, AKeyWithinSevenHundredFiftyMillisecondsIsAFastRepeat) {
  struct Case {
    int64_t gapMs;
    bool fast;
  };
  const Case cases[] = {{0, true}, {100, true}, {745, true}, {750, false}, {3000, false}};
  KeyRepeatCheck();
  for (const Case& c : cases) {
    host::AdvanceVirtualClock(c.gapMs * 1000);
    uint32_t now = KeyRepeatCheck();
    EXPECT_EQ(FastRepeat(), c.fast) << c.gapMs;
    EXPECT_EQ(now, host::GetTickCount() / 5);
  }
}

TEST_F(KeyCommandsTest, FastLettersMakeATypedNameOfAtMostTwentyCharacters) {
  SetActiveSong(song);
  Press(28745, Key('b'));
  host::AdvanceVirtualClock(100'000);
  Press(28745, Key('a'));
  EXPECT_EQ(TypedName(), "ba");
  // A slow key starts a new name; a key with Ctrl ends it.
  host::AdvanceVirtualClock(1'000'000);
  Press(28745, Key('c'));
  EXPECT_EQ(TypedName(), "c");
  host::AdvanceVirtualClock(100'000);
  Press(28745, Key('k', kKeyModCtrl));
  EXPECT_EQ(TypedName(), "k");
  for (int i = 0; i < 30; ++i) {
    host::AdvanceVirtualClock(50'000);
    Press(28745, Key(static_cast<uint8_t>('d' + i % 20)));
  }
  EXPECT_EQ(TypedName().size(), kTypedNameSize);
  // While letters are typed a window command's key does not run it, but a
  // global one still does.
  host::AdvanceVirtualClock(50'000);
  PrepareTracks();
  const int32_t tracks = Tracks();
  KeyAssignmentRef(87).Put(Key('e'));   // Create Track, a window command
  KeyAssignmentRef(474).Put(Key('i'));  // Metronome Click, a global one
  Press(28745, Key('e'));
  EXPECT_EQ(Tracks(), tracks) << "no track created while a name is typed";
  host::AdvanceVirtualClock(50'000);
  const uint8_t click = SongHeaderRef(song).ClickSwitches();
  Press(28745, Key('i'));
  EXPECT_NE(SongHeaderRef(song).ClickSwitches(), click) << "the global command runs";
  // A slow key is no longer part of a name: the window command runs.
  host::AdvanceVirtualClock(1'000'000);
  Press(28745, Key('e'));
  EXPECT_EQ(Tracks(), tracks + 1);
}

TEST_F(KeyCommandsTest, ReportModeNamesTheCommandInAnAlert) {
  PrepareTracks();
  AlertLog::Texts().clear();
  EXPECT_EQ(FindKeyCommand(Key(0x26, 0, kVirtualExtended), 28745, kKeyModeReport), 0);
  ASSERT_EQ(AlertLog::Texts().size(), 1u);
  EXPECT_EQ(AlertLog::Texts()[0], "[1][This key command is used for:|Select previous Track][OK]");
  EXPECT_EQ(RecordTrack(), 2) << "reporting does not run the command";
}

TEST_F(KeyCommandsTest, TheLastCommandRunsAgainForTheSameKeyInTheSameWindow) {
  const KeyAssignment up = Key(0x26, 0, kVirtualExtended);
  const KeyAssignment down = Key(0x28, 0, kVirtualExtended);
  PrepareTracks();
  // The arrange's Select next Track, twice, and back with Up.
  SetRecordTrack(1);
  EXPECT_EQ(HandleKeyCommandFor(28745, down), 0);
  EXPECT_EQ(RecordTrack(), 2);
  EXPECT_EQ(HandleKeyCommandFor(28745, down), 0);
  EXPECT_EQ(RecordTrack(), 3);
  EXPECT_EQ(HandleKeyCommandFor(28745, up), 0);
  EXPECT_EQ(RecordTrack(), 2);
  // In the score the same key is no command: the arrange's is not run.
  EXPECT_EQ(HandleKeyCommandFor(28744, down), -2);
  EXPECT_EQ(RecordTrack(), 2);
  // The score's Next Event, twice: found in the score's group.
  EXPECT_EQ(HandleKeyCommandFor(28744, Key(0x1D)), 0);
  EXPECT_EQ(HandleKeyCommandFor(28744, Key(0x1D)), 0);
  EXPECT_EQ(RecordTrack(), 2);
}

TEST_F(KeyCommandsTest, BackspaceAndDeleteInAWindowClearWithoutACommand) {
  SetActiveSong(song);
  Document document;
  SetActiveDocument(&document);
  struct Case {
    int windowType;
    KeyAssignment key;
    int mode;
    int32_t result;
    bool marksChanged;
  };
  const Case cases[] = {
      {28745, Key(8), kKeyModeRun, 0, true},       // Backspace: Edit Clear in the window
      {28745, Key(8), kKeyModeReport, 0, false},   // used, nothing happens
      {28745, Key(8, kKeyModShift), kKeyModeRun, -2, false},
  };
  for (const Case& c : cases) {
    document.changed = 0;
    ResetKeyCommandsForTesting();
    EXPECT_EQ(FindKeyCommand(c.key, c.windowType, c.mode), c.result) << c.mode;
    EXPECT_EQ(document.changed != 0, c.marksChanged) << c.mode;
  }
  // Delete has no command: the window's Edit Clear takes it.
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommandFor(28745, Key(0x2E, 0, kVirtualExtended)), 0);
  // Without a window the plain Backspace is the Clear command (a song is open).
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommandFor(0, Key(8)), 0);
  SetActiveDocument(nullptr);
}

TEST_F(KeyCommandsTest, KeyNamesShowTheKeyAsTheUserKnowsIt) {
  struct Case {
    KeyAssignment key;
    const char* name;
  };
  const Case cases[] = {
      {Key(0), ""},
      {Key('0'), "0"},
      {Key('q', kKeyModCtrl), "Q"},
      {Key('*', 0, kKeyFlagKeypad), "Num-*"},
      {Key(0x25, 0, kVirtualExtended), "Left"},
      {Key(13, 0, kKeyFlagEnter), "Enter"},
      {Key(0x07, 0, kKeyFlagVirtual), "(key ?)"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << static_cast<int>(c.key.key);
  EXPECT_EQ(KeyCommandText(761), "Ctrl+Z");
  EXPECT_EQ(KeyCommandText(12), "Ctrl+Shift+Left");
  EXPECT_EQ(KeyCommandText(753), "");
  EXPECT_EQ(ModifierIconsWidth(kKeyModCtrl | kKeyModShift | kKeyModAlt), 33);
  EXPECT_EQ(ModifierIconsWidth(0), 0);
}

TEST_F(KeyCommandsTest, MenusFindTheEntryOfTheirRoutine) {
  const KeyCommand* entry = FindCommandEntry(EditKeyCommand, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->id, kUndoKeyCommand);
  EXPECT_EQ(FindCommandEntry(EditKeyCommand, 9), nullptr);
  EXPECT_EQ(EditItemText(3), "Paste");
}

}  // namespace
}  // namespace orvandel
