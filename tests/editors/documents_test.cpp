// Song documents: names, the copy question, save, revert, messages,
// dropped files, and the windows a new or opened song shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/song_activation.h"
#include "host/automation.h"
#include "host/kernel/files.h"
#include "host/mem/global_heap.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/menu_bar_tree.h"
#include "platform/recent_files.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/sequences.h"
#include "tests/platform/document_windows_fixture.h"
#include "tests/platform/song_file_support.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

// The brackets hold the icon, the text and the buttons. A doubled bar makes no extra button, so
// New Document answers 1, Cancel 2 and Open 3. `alerts()` records the text with its "^0" still in
// place, while `MessageText()` has the name filled in.
constexpr char kCopyQuestion[] = "[1][Open a copy of the Document \"^0\"?][New Document||Cancel|Open]";

// Songs open in windows, the frame window up before any of them.
class DocumentsTest : public DocumentWindowsFixture {
 protected:
  // The windows that exist now, as (window type, document) pairs in the
  // manager's order; a window without `EditorWindow` shows as type 0.
  static std::vector<std::pair<uint16_t, Document*>> Windows() {
    std::vector<std::pair<uint16_t, Document*>> out;
    // The order follows the window manager and changes when a window comes to the front, so tests
    // that expect several windows sort the result or count by type.
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
      EditorWindowPtr w = FindEditorWindow(r);
      out.emplace_back(w ? EditorWindowRef(w).Type() : uint16_t{0}, r->document);
    }
    return out;
  }
  static size_t CountOf(uint16_t type) {
    size_t n = 0;
    for (const auto& [t, d] : Windows()) n += t == type;
    return n;
  }
  // Both client origins go through screen coordinates and are subtracted. A client area at screen
  // (110, 144) in an MDI client at (100, 100) gives left 10 and top 44. `GetClientRect` starts at
  // 0, so its right and bottom are the width and height: 800 wide ends at 810.
  static host::RECT ClientInMdi(host::HWND hwnd) {
    host::RECT r{};
    host::GetClientRect(hwnd, &r);
    host::POINT p{0, 0};
    host::ClientToScreen(hwnd, &p);
    host::POINT mdi{0, 0};
    host::ClientToScreen(MdiClientWindow(), &mdi);
    return host::RECT{p.x - mdi.x, p.y - mdi.y, p.x - mdi.x + r.right, p.y - mdi.y + r.bottom};
  }

  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const Document* d : OpenDocuments()) out.push_back(d->name);
    return out;
  }
};

TEST_F(DocumentsTest, NewDocumentsGetUniqueUntitledNames) {
  Document* d[3] = {};
  // The first document takes "Untitled". For the second, the last character becomes '1', and for
  // the third "Untitle1" is taken as well, so the step goes on to '2'.
  for (auto& doc : d) ASSERT_EQ(NewDocument(&doc), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Untitle2", "Untitle1", "Untitled"})) << "newest first";
  EXPECT_EQ(ActiveDocument(), d[2]);
  // A new document becomes the active one and pushes the former active one back by one place.
  EXPECT_EQ(PreviousActiveDocument(), d[1]);
  // The step changes the character in front of the first '.'.
  SetDocumentField(d[0]->name, "Song.ZSG");
  // "song.zsg" clashes with the "Song.ZSG" of `d[0]`, so the 'g' before the dot turns into '1'.
  // The rest of the name keeps the case it was asked for in.
  EXPECT_EQ(SetUniqueDocumentName(d[1], "song.zsg", false), 0);
  EXPECT_STREQ(d[1]->name, "son1.zsg") << "names compare without regard to case";
  // A document with a file of that name refuses the name.
  SetDocumentField(d[0]->folder, "/music/");
  // With a folder set, `d[0]` counts as a document with a file. The last argument decides what a
  // clash with it does: false returns `kDocAlreadyOpen`, true steps on to a free name as for an
  // untitled document.
  EXPECT_EQ(SetUniqueDocumentName(d[2], "SONG.ZSG", false), kDocAlreadyOpen);
  EXPECT_EQ(SetUniqueDocumentName(d[2], "SONG.ZSG", true), 0);
  EXPECT_STREQ(d[2]->name, "SON2.ZSG") << "SON1.ZSG is taken too";
  // At most ten steps, always inside the name.
  SetDocumentField(d[0]->name, "A");
  SetDocumentField(d[1]->name, "1");
  // A name of one character has just that character to change: "A" is held by `d[0]` and "1" by
  // `d[1]`, so "2" is the first free one.
  EXPECT_EQ(SetUniqueDocumentName(d[2], "A", true), 0);
  EXPECT_STREQ(d[2]->name, "2");
  std::string longName(400, 'x');
  EXPECT_EQ(SetUniqueDocumentName(d[2], longName, true), 0);
  // The field holds `kDocumentPathBytes` bytes including the terminator, so of the 400 characters
  // one fewer than that remains.
  EXPECT_EQ(std::strlen(d[2]->name), kDocumentPathBytes - 1) << "a name is cut to its field";
  // The Window menu lists them in list order with the active one checked.
  RebuildWindowMenu();
  ASSERT_EQ(WindowMenuEntries().size(), 3u);
  EXPECT_EQ(WindowMenuEntries()[0].id, 1800);
  EXPECT_TRUE(WindowMenuEntries()[0].checked) << "the newest, active one";
  EXPECT_FALSE(WindowMenuEntries()[2].checked);
}

TEST_F(DocumentsTest, ASecondOpenOffersACopy) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  Document* first = nullptr;
  ASSERT_EQ(OpenDocumentFile(&first, &spec, kAccessReadWrite), 0);
  EXPECT_STREQ(first->name, "Tune.ZSG");
  EXPECT_EQ(std::string(first->folder), spec.folder);
  EXPECT_TRUE(alerts().empty());
  Document* other = nullptr;
  // This makes two open documents before the question is asked, and it is why the copy further
  // down is called "Untitle1" and not "Untitled".
  ASSERT_EQ(NewDocument(&other), 0);  // takes "Untitled"
  struct Case {
    int answer;
    int32_t result;
    size_t documents;
  };
  // The order of the cases matters. Answers 1 and 2 leave the two documents as they are, while the
  // copy from answer 3 stays open and would raise the counts of cases that came after it.
  for (Case c : {Case{1, kDocNewInstead, 2}, Case{2, kDocCancelled, 2}, Case{3, 0, 3}}) {
    alerts().clear();
    Answer(c.answer);
    Document* copy = nullptr;
    EXPECT_EQ(OpenDocumentFile(&copy, &spec, kAccessReadWrite), c.result) << c.answer;
    EXPECT_EQ(alerts(), std::vector<std::string>{kCopyQuestion}) << "the name is a parameter, not alert text";
    EXPECT_EQ(MessageText(), "[1][Open a copy of the Document \"Tune.ZSG\"?][New Document||Cancel|Open]");
    EXPECT_EQ(OpenDocuments().size(), c.documents) << c.answer;
    // The checks below look into the copy, and the answers New Document and Cancel do not open
    // one.
    if (c.result != 0) continue;
    EXPECT_EQ(copy->copy, 1);
    EXPECT_STREQ(copy->name, "Untitle1") << "the copy keeps the untitled name it got";
    EXPECT_FALSE(DocumentHasFile(copy)) << "saving it asks for a name";
    EXPECT_GT(GetHandleSize(copy->songHandle), kSmallestSongFile) << "the file was read";
  }
}

TEST_F(DocumentsTest, AReadOnlyFileOpensAsAReadOnlyCopyUnderItsName) {
  // File permissions do not hold root back, so the file would open for writing and the document
  // would not become read-only.
  if (::geteuid() == 0) GTEST_SKIP() << "the owner root may always write";
  DocumentFileSpec spec = SongFile("Locked.ZSG");
  ASSERT_EQ(::chmod((folder_ / "Locked.ZSG").c_str(), 0444), 0);
  Answer(3);
  Document* doc = nullptr;
  ASSERT_EQ(OpenDocumentFile(&doc, &spec, kAccessReadWrite), 0);
  EXPECT_EQ(doc->readOnly, 1);
  EXPECT_EQ(doc->copy, 1);
  // The copy of a file that is already open gets an untitled name; here no open document holds the
  // name, and the file's own name is kept. A name alone does not make it a document with a file,
  // as the next check shows.
  EXPECT_STREQ(doc->name, "Locked.ZSG");
  EXPECT_FALSE(DocumentHasFile(doc));
}

TEST_F(DocumentsTest, AMissingFileLeavesNoDocument) {
  // The spec is filled by hand because `SongFile` would put a file of that name into the folder.
  DocumentFileSpec spec;
  spec.folder = folder_.string() + "/";
  spec.name = "Nothing.ZSG";
  Document* doc = nullptr;
  EXPECT_NE(OpenDocumentFile(&doc, &spec, kAccessReadWrite), 0);
  // The caller's pointer stays null and the list stays empty, so a failed open leaves nothing for
  // the caller to close.
  EXPECT_EQ(doc, nullptr);
  EXPECT_TRUE(OpenDocuments().empty());
}

TEST_F(DocumentsTest, AFileNameGivesTheSongNameWithoutItsExtension) {
  struct Case {
    const char* file;
    const char* name;
  };
  // The cut to 32 characters comes first, then everything from the last dot on goes. The
  // 40-character name loses its dot in the cut and keeps 32 characters. In the next one the dot is
  // character 32, survives the cut and is then removed, which leaves 31. A name that starts with
  // its one dot ends up empty.
  const Case cases[] = {
      {"Tune.ZSG", "Tune"},
      {"my.song.v2.zsg", "my.song.v2"},
      {"NoDot", "NoDot"},
      {".hidden", ""},
      // The first 32 characters are taken before the extension goes.
      {"abcdefghijklmnopqrstuvwxyz0123456789.zsg", "abcdefghijklmnopqrstuvwxyz012345"},
      {"abcdefghijklmnopqrstuvwxyz01234.zsg", "abcdefghijklmnopqrstuvwxyz01234"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SongNameOfFile(c.file), c.name) << c.file;
}

TEST_F(DocumentsTest, AnOpenedSongIsNamedAfterItsFileAndKeepsItsFlagCharacter) {
  struct Case {
    const char* file;
    const char* rootName;
  };
  // The first character of the stored name is the flag character, here a space. The name field
  // holds 31 characters with it, so 30 remain for the file's name: "A very long file name for a
  // song" loses its last two letters.
  const Case cases[] = {
      {"Tune.ZSG", " Tune"},
      {"A very long file name for a song.zsg", " A very long file name for a so"},
  };
  for (const Case& c : cases) {
    DocumentFileSpec spec = SongFile(c.file);
    ASSERT_EQ(OpenSongDocumentOfType(spec), 0) << c.file;
    Document* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SongPtr loaded = HandleData(doc->songHandle);
    ASSERT_TRUE(IsSong(loaded));
    // The root folder is looked up by its number in the list of the loaded song, not in the
    // fixture's own `song`.
    Ptr32 root = GetSongItem(loaded, kSequenceList, SongHeaderRef(loaded).RootFolder());
    ASSERT_NE(root, 0u);
    EXPECT_EQ(SeqName(root), c.rootName) << c.file;
    CloseDocument(doc);
  }
}

TEST_F(DocumentsTest, ClosingADocumentsFileClosesItsHandleAndForgetsItsPath) {
  DocumentFileSpec spec = SongFile("Kept.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(DocumentHasFile(doc));
  const std::string path = spec.folder + spec.name;
  // The handle is put into the document by hand, so that `CloseDocFile` has an open file to close.
  doc->file = host::CreateFile(path.c_str(), host::GENERIC_READ, 0, nullptr, host::OPEN_EXISTING, 0, 0);
  ASSERT_NE(doc->file, host::INVALID_HANDLE_VALUE);
  // `CloseDocFile` sets the document's field to 0, so the value is kept here for the check that
  // follows.
  const host::HANDLE open = doc->file;
  CloseDocFile(doc);
  EXPECT_EQ(doc->file, host::HANDLE{0});
  EXPECT_FALSE(DocumentHasFile(doc)) << "a plain save no longer writes over the file";
  // Closing a handle a second time fails, and that failure proves that `CloseDocFile` had closed
  // it and not just cleared the field.
  EXPECT_FALSE(host::CloseFileHandle(open)) << "the handle was closed";
  // Without an open file, and for no document, it only forgets.
  CloseDocFile(doc);
  EXPECT_EQ(doc->file, host::HANDLE{0});
  CloseDocFile(nullptr);
}

TEST_F(DocumentsTest, OpeningASongFileMakesItThePlayingSongInAWindow) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->opened, 1);
  SongPtr loaded = HandleData(doc->songHandle);
  EXPECT_TRUE(IsSong(loaded));
  // Playing, current and open are tracked apart from the document list. All three must name the
  // image in the document's handle once the open is done.
  EXPECT_EQ(PlayingSong(), loaded);
  EXPECT_EQ(CurrentSong(), loaded);
  EXPECT_TRUE(IsOpenSong(loaded));
  // The song's screenset 1 has no saved windows: the transport and the
  // arrange of the document open, the arrange in front.
  EXPECT_EQ(SongHeaderRef(loaded).Screenset(), 1);
  WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, 0, 0);
  ASSERT_NE(arrange, nullptr) << "the arrange window";
  EXPECT_EQ(arrange->document, doc);
  EXPECT_TRUE(IsMdiChildWindow(arrange));
  // The arrange starts on the root folder of the song just loaded, whose number is read from that
  // song's header.
  EXPECT_EQ(EditorWindowRef(FindEditorWindow(arrange)).Sequence(), SongHeaderRef(loaded).RootFolder());
  EXPECT_EQ(FrontWindow(), arrange);
  WindowRecord* transport = WindowOf(WT_TRANSPORT);
  ASSERT_NE(transport, nullptr);
  EXPECT_TRUE(IsFloatingWindow(transport));
  EXPECT_EQ(Windows().size(), 2u);
  EXPECT_GE(GetHandleSize(doc->songHandle), 80000u);
  // Closing releases the song before its block goes, and the last document
  // takes the windows without document along.
  CloseDocument(doc);
  EXPECT_TRUE(OpenDocuments().empty());
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(PlayingSong(), 0u);
  // `loaded` is used here as a plain address. Its block went with the document, so nothing may be
  // read through it any more.
  EXPECT_FALSE(IsOpenSong(loaded));
}

TEST_F(DocumentsTest, ANewSongShowsTheArrangeAtItsTemplatePlaceAndTheTransport) {
  // The first round starts with no document, the second replaces a song that is open. The same
  // place and size in both show that the arrange does not drift when a window came before it.
  for (int round = 0; round < 2; ++round) {
    // The second New closes the first song, its windows going with it.
    ASSERT_EQ(NewSongCommand(true), 0) << round;
    Document* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_EQ(ActiveSong(), HandleData(doc->songHandle)) << "the new document is the top document";
    WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, 0, 0);
    ASSERT_NE(arrange, nullptr) << round;
    EXPECT_EQ(arrange->document, doc);
    EXPECT_EQ(host::GetParent(arrange->window), MdiClientWindow());
    host::RECT client = ClientInMdi(arrange->window);
    // Position and size are those of the client area inside the MDI client, without the window's
    // title and borders.
    EXPECT_EQ(client.left, 10) << round;
    EXPECT_EQ(client.top, 44);
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 440);
    WindowRecord* transport = WindowOf(WT_TRANSPORT);
    ASSERT_NE(transport, nullptr) << round;
    EXPECT_EQ(transport->document, nullptr) << "the transport belongs to no document";
    EXPECT_TRUE(host::GetWindowLongA(transport->window, host::GWL_EXSTYLE) & host::WS_EX_TOOLWINDOW);
    // The transport is a tool window owned by the frame, unlike the arrange, which is a child of
    // the MDI client. With no document of its own it can outlive the closing of one song among
    // several.
    EXPECT_EQ(host::GetWindow(transport->window, host::GW_OWNER), FrameWindow());
    EXPECT_EQ(Windows().size(), 2u) << round;
  }
}

TEST_F(DocumentsTest, EachSongHasItsArrangeAndAllShareOneTransport) {
  ASSERT_EQ(NewSongCommand(true), 0);
  Document* first = ActiveDocument();
  Document* second = nullptr;
  // `NewDocument` with `FinishOpenDocument` keeps the first song open, where a second
  // `NewSongCommand` would close it.
  ASSERT_EQ(NewDocument(&second), 0);
  ASSERT_EQ(FinishOpenDocument(second, false, 0), 0);
  using Pair = std::pair<uint16_t, Document*>;
  // Pairs sort by type and then by document pointer. The order of the two pointers is not known
  // beforehand, so the expected list has to go through the same sort.
  auto sorted = [](std::vector<Pair> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(Windows()), sorted({{WT_ARRANGE, first}, {WT_ARRANGE, second}, {WT_TRANSPORT, nullptr}}));
  // Closing one song closes its windows only; the last one takes the
  // transport too.
  CloseDocument(second);
  EXPECT_EQ(sorted(Windows()), sorted({{WT_ARRANGE, first}, {WT_TRANSPORT, nullptr}}));
  CloseDocument(first);
  EXPECT_TRUE(Windows().empty());
}

TEST_F(DocumentsTest, ASongWithoutSavedWindowsOpensTheDefaultsOfItsScreenset) {
  struct Case {
    int16_t screenset;
    std::vector<uint16_t> types;  // sorted
    const char* alert;
  };
  // A transport counts as something opened. Screenset 2 therefore keeps just its transport when
  // the event list is refused, while 4 and 7 open nothing of their own and get the arrange. Types
  // are listed in ascending order to match the sorted result.
  const Case cases[] = {
      {1, {WT_TRANSPORT, WT_ARRANGE}, nullptr},
      // The event list of the root folder needs a selected sequence.
      {2, {WT_TRANSPORT}, kNoEventListSequenceAlert},
      {3, {WT_TRANSPORT, WT_SCORE}, nullptr},
      // Nothing opened for the number: the arrange opens in its place.
      {4, {WT_ARRANGE}, nullptr},
      {7, {WT_ARRANGE}, nullptr},
      {8, {WT_MIXER}, nullptr},
  };
  for (const Case& c : cases) {
    // The number is set in the fixture's song before `SongFile` writes it out, and so reaches the
    // document through the file.
    SongHeaderRef(song).SetScreenset(c.screenset);
    DocumentFileSpec spec = SongFile("Set" + std::to_string(c.screenset) + ".ZSG");
    alerts().clear();
    ASSERT_EQ(OpenSongDocumentOfType(spec), 0) << c.screenset;
    Document* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(SongHeaderRef(HandleData(doc->songHandle)).Screenset(), c.screenset);
    std::vector<uint16_t> types;
    for (const auto& [type, owner] : Windows()) {
      types.push_back(type);
      // The transport belongs to no document, so its owner is left out of the check.
      if (type != WT_TRANSPORT) {
        EXPECT_EQ(owner, doc) << c.screenset;
      }
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, c.types) << c.screenset;
    EXPECT_EQ(alerts(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{}) << c.screenset;
    // Closing the last document takes the transport along too, so the next case starts without
    // windows.
    CloseDocument(doc);
    EXPECT_TRUE(Windows().empty()) << c.screenset;
  }
}

TEST_F(DocumentsTest, ASongWhoseArrangeCannotOpenLeavesNoDocument) {
  // The arrange class allows one window: the first song's arrange is it.
  SetWindowClassFromMenuItem(100 + (WT_ARRANGE & 0x3F), 0, "Arrange");
  // This song uses up the one arrange window the class allows. The two opens below then meet a
  // refusal, not an error in the song itself.
  ASSERT_EQ(NewSongCommand(true), 0);
  Document* first = ActiveDocument();
  ASSERT_NE(FindWindowOfType(WT_ARRANGE, 0, 0), nullptr);
  const std::vector<std::string> refused{kOneWindowAlert};
  // A new song.
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  alerts().clear();
  // `FinishOpenDocument` closes the document when no window can show it. `doc` must not be used
  // again until `OpenDocumentFile` sets it anew.
  EXPECT_EQ(FinishOpenDocument(doc, false, 0), kDocMemoryError);
  EXPECT_EQ(alerts(), refused);
  EXPECT_EQ(OpenDocuments(), std::vector<Document*>{first}) << "the new document went";
  // An opened song whose screenset opens nothing but the arrange.
  SongHeaderRef(song).SetScreenset(4);
  // Written after the screenset was set to 4, so the file carries that number and the refused
  // arrange is the only window it would get.
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(OpenDocumentFile(&doc, &spec, kAccessReadWrite), 0);
  alerts().clear();
  EXPECT_EQ(FinishOpenDocument(doc, true, 0), kDocMemoryError);
  EXPECT_EQ(alerts(), refused);
  EXPECT_EQ(OpenDocuments(), std::vector<Document*>{first});
  EXPECT_EQ(ActiveDocument(), first);
  // Opening the second song had made it current. The failure has to hand that role back, or the
  // current song would be one whose document is gone.
  EXPECT_EQ(CurrentSong(), HandleData(first->songHandle)) << "the first song is active again";
  // Opening closed the windows without document; the first song's arrange
  // stays.
  EXPECT_EQ(Windows(), (std::vector<std::pair<uint16_t, Document*>>{{WT_ARRANGE, first}}));
}

TEST_F(DocumentsTest, ADamagedFileOpensAsAnUntitledNewSong) {
  // A good image with one field overwritten: the file is found and read, and it is the check of
  // its contents that turns it down.
  std::vector<uint8_t> image = FileImage(song);
  host::Store32(image.data() + song_bytes::kNullObjectSlot, 0x7F000000);
  WriteBytes(folder_ / "Broken.ZSG", image);
  DocumentFileSpec spec{0, folder_.string() + "/", "Broken.ZSG", 0};
  // The open still reports success, because the user ends up with a usable new song. Only the
  // missing file link tells it apart from the song that was asked for.
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(IsSong(HandleData(doc->songHandle)));
  EXPECT_FALSE(DocumentHasFile(doc)) << "no plain save can overwrite the damaged file";
  EXPECT_EQ(ReadBytes(folder_ / "Broken.ZSG"), image);
}

TEST_F(DocumentsTest, SaveWritesOnlyChangesAndKeepsTheOldFileOnFailure) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // Contents and time stamp are both kept: the time shows whether anything was written at all, the
  // bytes show whether a failed save damaged the file.
  std::vector<uint8_t> before = ReadBytes(folder_ / "Tune.ZSG");
  fs::file_time_type stamp = fs::last_write_time(folder_ / "Tune.ZSG");
  // Unchanged: nothing is written.
  EXPECT_EQ(SaveDocument(doc, kSavePlain), 0);
  EXPECT_EQ(fs::last_write_time(folder_ / "Tune.ZSG"), stamp);
  // A save that fails leaves the old file and the changed flag.
  doc->changed = 1;
  SongPtr loaded = HandleData(doc->songHandle);
  // Without its valid magic the song is refused by the save. This makes the save fail without
  // touching the disk or the folder's rights.
  SongHeaderRef(loaded).SetMagic(0x1111);
  alerts().clear();
  EXPECT_EQ(SaveDocument(doc, kSavePlain), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Error! (1)|Couldn't save song!][Abort]"});
  EXPECT_EQ(ReadBytes(folder_ / "Tune.ZSG"), before);
  // The flag must stay set after a failure, or closing the document would no longer ask about the
  // unsaved changes.
  EXPECT_EQ(doc->changed, 1);
  SongHeaderRef(loaded).SetMagic(kSongMagicValid);
  // The new contents go to a file with ".~save" in its name before they take the old file's place.
  // A failed save must not leave that file behind.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".~save"), std::string::npos) << entry.path();
  // A good save replaces the file and clears the flags.
  doc->copy = 1;
  // The tempo serves as a mark that can be found again at its fixed offset in the written file.
  SongHeaderRef(loaded).SetTempo(900000);
  EXPECT_EQ(SaveDocument(doc, kSavePlain), 0);
  EXPECT_EQ(doc->changed, 0);
  EXPECT_EQ(doc->copy, 0);
  std::vector<uint8_t> after = ReadBytes(folder_ / "Tune.ZSG");
  // Stops the test before the read below could run past the end of a file that came out too short.
  ASSERT_GT(after.size(), 300u);
  EXPECT_EQ(host::LoadS32(after.data() + song_bytes::kTempo), 900000);
}

TEST_F(DocumentsTest, TheFileMenusSaveIsEnabledByAChangeAndWritesTheSong) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // The query bit is added to an item's number: 0x100 | 3 asks whether Save is enabled, and plain
  // 3 carries it out. The same function answers both, so a forgotten bit would write the file.
  constexpr int kQuery = 0x100, kSave = 3, kSaveAsItem = 4, kRevert = 5;
  EXPECT_EQ(DocumentMenuCmd(kQuery | kSave), 0) << "nothing changed";
  EXPECT_EQ(DocumentMenuCmd(kQuery | kRevert), 0);
  // Save As needs no change, since it can write an unchanged song under another name.
  EXPECT_EQ(DocumentMenuCmd(kQuery | kSaveAsItem), 1);
  SetDocChanged();
  EXPECT_EQ(DocumentMenuCmd(kQuery | kSave), 1);
  EXPECT_EQ(DocumentMenuCmd(kQuery | kRevert), 1) << "changed and saved before";
  SongHeaderRef(HandleData(doc->songHandle)).SetTempo(900000);
  // A command that was carried out returns 1, the same value that a query gives for an enabled
  // item.
  EXPECT_EQ(DocumentMenuCmd(kSave), 1);
  EXPECT_EQ(doc->changed, 0);
  EXPECT_EQ(DocumentMenuCmd(kQuery | kSave), 0);
  std::vector<uint8_t> after = ReadBytes(folder_ / "Tune.ZSG");
  ASSERT_GT(after.size(), 300u);
  EXPECT_EQ(host::LoadS32(after.data() + song_bytes::kTempo), 900000);
}

TEST_F(DocumentsTest, TheSaveQuestionBeforeClosing) {
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  doc->changed = 1;
  struct Case {
    int answer;
    int32_t result;
  };
  // Don't save is 1 and returns 0, so the closing may go on; Cancel is 2 and stops it. The first
  // answer leaves the changed flag set, which is why the second round is asked again.
  for (Case c : {Case{1, 0}, Case{2, kDocCancelled}}) {
    alerts().clear();
    Answer(c.answer);
    EXPECT_EQ(SaveDocument(doc, kSaveBeforeClosing), c.result) << c.answer;
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "[2][Save Changes to \"^0\" before closing?][Don't save||Cancel|Save]"});
  }
  doc->changed = 0;
  alerts().clear();
  EXPECT_EQ(SaveDocument(doc, kSaveBeforeQuitting), 0);
  EXPECT_TRUE(alerts().empty()) << "nothing to ask without changes";
}

TEST_F(DocumentsTest, AChangeMadeInAWindowIsTheOneTheSaveQuestionReads) {
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  ASSERT_EQ(ActiveDocument(), doc);
  // Set by hand to show that a change clears it.
  doc->readOnly = 1;
  SetDocChanged();  // what a click in a window's form does
  // `IsDocumentChanged` takes a document and `DocChanged` reads the active one. They must agree,
  // or the question could be skipped for a song changed through its window.
  EXPECT_TRUE(IsDocumentChanged(doc));
  EXPECT_EQ(doc->readOnly, 0) << "a changed document is no longer read-only";
  EXPECT_EQ(DocChanged(), 1);
  alerts().clear();
  Answer(2);
  EXPECT_EQ(SaveDocument(doc, kSaveBeforeQuitting), kDocCancelled) << "quitting asks first";
  EXPECT_EQ(alerts().size(), 1u);
  ClearDocChanged();
  EXPECT_FALSE(IsDocumentChanged(doc));
  EXPECT_EQ(DocChanged(), 0);
}

TEST_F(DocumentsTest, RevertReloadsTheSavedFile) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  // Read from the fixture's song, the one the file is written from, so it is the tempo the revert
  // has to bring back.
  int32_t savedTempo = SongHeaderRef(song).Tempo();
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // The new tempo exists in memory only. The file still holds the saved one.
  SongHeaderRef(HandleData(doc->songHandle)).SetTempo(700000);
  doc->changed = 1;
  ASSERT_NE(FindWindowOfType(WT_ARRANGE, 0, 0), nullptr);
  // The window handle is kept, not the record: after the revert it can still be passed to
  // `IsWindow`, while the record goes with its window.
  const host::HWND arrangeBefore = FindWindowOfType(WT_ARRANGE, 0, 0)->window;
  // Cancel is button 1 in this question, not 2 as in the save question. Both answers return 0, so
  // the tempo and the changed flag have to tell whether the song was reloaded.
  Answer(1);  // Cancel
  EXPECT_EQ(RevertDocument(doc), 0);
  EXPECT_EQ(SongHeaderRef(HandleData(doc->songHandle)).Tempo(), 700000);
  EXPECT_EQ(doc->changed, 1);
  Answer(2);  // Revert
  EXPECT_EQ(RevertDocument(doc), 0);
  ASSERT_NE(doc->songHandle, 0u);
  // The data is fetched again through the handle, because an address taken before the revert
  // belongs to the old image.
  SongPtr reverted = HandleData(doc->songHandle);
  EXPECT_TRUE(IsSong(reverted));
  EXPECT_EQ(SongHeaderRef(reverted).Tempo(), savedTempo);
  EXPECT_EQ(doc->changed, 0);
  EXPECT_EQ(PlayingSong(), reverted);
  // The windows of the old image closed, those of the reloaded one opened.
  WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, 0, 0);
  ASSERT_NE(arrange, nullptr);
  EXPECT_FALSE(host::IsWindow(arrangeBefore)) << "the old arrange closed";
  EXPECT_EQ(arrange->document, doc);
  // One window of each type shows that the reload replaced the old windows and did not add to
  // them.
  EXPECT_EQ(CountOf(WT_ARRANGE), 1u);
  EXPECT_EQ(CountOf(WT_TRANSPORT), 1u);
}

TEST_F(DocumentsTest, OpenSaveAndRevertPutTheFileFirstInTheRecentFiles) {
  const std::string tune = folder_.string() + "/Tune.ZSG";
  const std::string other = folder_.string() + "/Other.ZSG";
  DocumentFileSpec tuneSpec = SongFile("Tune.ZSG");
  DocumentFileSpec otherSpec = SongFile("Other.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(tuneSpec), 0);
  EXPECT_EQ(RecentFiles(), std::vector<std::string>{tune});
  ASSERT_EQ(OpenSongDocumentOfType(otherSpec), 0);
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{other, tune}));
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // Puts the other path in front, so that the save has something to move. Without it the list
  // would already be in the expected order and the check would pass for nothing.
  AddRecentFile(tune);
  // A plain save without changes writes nothing, so the flag has to be set for the save to take
  // effect.
  doc->changed = 1;
  ASSERT_EQ(SaveDocument(doc, kSavePlain), 0);
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{other, tune})) << "a save";
  AddRecentFile(tune);
  Answer(2);  // Revert
  ASSERT_EQ(RevertDocument(doc), 0);
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{other, tune})) << "a revert";
  // A file that cannot be found is no recent file.
  DocumentFileSpec missing = otherSpec;
  missing.name = "Missing.ZSG";
  Document* none = nullptr;
  EXPECT_NE(OpenDocumentFile(&none, &missing, kAccessReadWrite), 0);
  EXPECT_EQ(RecentFiles().size(), 2u);
}

TEST_F(DocumentsTest, RetitlingRebuildsTheTitlesOfTheDocumentsWindows) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, 0, 0);
  ASSERT_NE(arrange, nullptr);
  EditorWindowPtr editor = FindEditorWindow(arrange);
  ASSERT_NE(editor, 0u);
  // The new name goes straight into the sequence, which posts no notice. The window keeps its old
  // title until `RetitleDocumentWindows` builds it again.
  Ptr32 shown = GetSeqPtr(EditorWindowRef(editor).Sequence());
  ASSERT_NE(shown, 0u);
  SequenceRef(shown).SetMarkedName(' ', "Retitled");  // a name after its mark character
  char before[64] = {};
  host::GetWindowTextA(arrange->window, before, sizeof before);
  // Makes sure the later match comes from the retitling and not from a title that already held the
  // word.
  EXPECT_EQ(std::string(before).find("Retitled"), std::string::npos);
  RetitleDocumentWindows(doc);
  char after[64] = {};
  host::GetWindowTextA(arrange->window, after, sizeof after);
  EXPECT_NE(std::string(after).find("Retitled"), std::string::npos) << after;
}

TEST_F(DocumentsTest, MessagesTakeTheirArgumentsAsParameters) {
  // The copy question is message 10000; a null argument shows its digit.
  ASSERT_EQ(LoadMessage(kMessageOpenCopy, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(MessageText(), "[1][Open a copy of the Document \"0\"?][New Document||Cancel|Open]");
  // The argument consists of brackets and bars, which would split the alert into wrong parts if it
  // were pasted into the text before the alert is taken apart.
  ASSERT_EQ(LoadMessage(kMessageOpenCopy, "[3][x][y]|", nullptr, nullptr, nullptr), 1);
  Answer(2);
  EXPECT_EQ(ShowMessageAlert(kMessageOpenCopy, 2), 2);
  EXPECT_EQ(alerts().back(), kCopyQuestion) << "a name with alert syntax stays a parameter";
  // An unknown number returns 0 and leaves no message loaded. The `ShowMessageAlert` that follows
  // then returns its second argument, 4, as if that button had been chosen.
  EXPECT_EQ(LoadMessage(99999, "a", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ShowMessageAlert(kMessageOpenCopy, 4), 4) << "the missing message is not shown";
  EXPECT_EQ(LoadResString(99999), "");
}

TEST_F(DocumentsTest, FileNameHelpers) {
  struct Case {
    const char* name;
    const char* replaced;
    const char* stripped;
    bool valid;
  };
  // ".ZSG" replaces a short extension, but one that already matches without regard to case stays
  // as it is. The dot in the folder "a.b/" is no extension, nor is the longer ".long", which
  // `SongNameOfFile` by contrast would cut off. A space or a slash makes a name invalid.
  const Case cases[] = {
      {"song", "song.ZSG", "song", true},
      {"song.zsg", "song.zsg", "song", true},
      {"song.mid", "song.ZSG", "song", true},
      {"my song.mid", "my song.ZSG", "my song", false},
      {"a.b/tune", "a.b/tune.ZSG", "a.b/tune", false},
      {"tune.long", "tune.long.ZSG", "tune.long", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceExtension(c.name, ".ZSG"), c.replaced) << c.name;
    EXPECT_EQ(StripExtension(c.name), c.stripped) << c.name;
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
  }
  EXPECT_FALSE(IsValidFileName("caf\xE9"));
  // The extension is exchanged first, then the result has to pass as a valid file name. If it does
  // not, the proposal is empty.
  EXPECT_EQ(ProposedSaveName("Tune.mid"), "Tune.ZSG");
  EXPECT_EQ(ProposedSaveName("my song"), "") << "a name with a space is not offered";
  EXPECT_EQ(ProposedSaveName("Untitled"), "Untitled.ZSG");
  DocumentFileSpec spec;
  ASSERT_TRUE(SpecFromPath("/music/sets/Tune.ZSG", &spec));
  // The folder keeps its closing slash, so folder and name can simply be joined to give the path
  // again. A path without a folder or without a name is refused.
  EXPECT_EQ(spec.folder, "/music/sets/");
  EXPECT_EQ(spec.name, "Tune.ZSG");
  EXPECT_FALSE(SpecFromPath("Tune.ZSG", &spec));
  EXPECT_FALSE(SpecFromPath("/music/", &spec));
}

// A drop handle holding `paths`.
host::HDROP MakeDrop(const std::vector<std::string>& paths) {
  // The layout is the Windows drop structure: a header of 20 bytes, the paths with a null after
  // each, and one more null to end the list. Paths of 5 and 7 characters need 21 + 6 + 8 = 35
  // bytes.
  uint32_t total = 20 + 1;
  for (const auto& p : paths) total += static_cast<uint32_t>(p.size()) + 1;
  // 0x0042 asks for a movable block filled with zeros. The zeros matter: they supply the nulls
  // that the copying below skips, and they leave the header's wide-character flag off, so the
  // paths are read as single bytes.
  host::HGLOBAL h = host::GlobalAlloc(0x0042, total);
  uint8_t* bytes = host::HostPtr(host::GlobalLock(h));
  uint32_t offset = 20;
  // The first four bytes of the header say where the list of paths starts, here right behind the
  // header.
  std::memcpy(bytes, &offset, 4);
  for (const auto& p : paths) {
    std::memcpy(bytes + offset, p.data(), p.size());
    offset += static_cast<uint32_t>(p.size()) + 1;
  }
  host::GlobalUnlock(h);
  return h;
}

TEST_F(DocumentsTest, DroppedFiles) {
  std::vector<std::string> paths;
  for (const char* name : {"One.ZSG", "Two.ZSG", "Three.ZSG"}) {
    SongFile(name);
    paths.push_back(folder_.string() + "/" + name);
  }
  // The text file goes to the front and is not created on disk. It has to be passed over by its
  // name, and the first song of the drop is then not the first path.
  paths.insert(paths.begin(), folder_.string() + "/notes.txt");
  // Over the frame: every song file opens (each open closes the one before).
  HandleDroppedFiles(0, false, MakeDrop(paths));
  // The counter adds up the opens and does not fall when a document closes, so it reaches 3
  // although one document remains.
  EXPECT_EQ(DocumentsOpened(), 3);
  ASSERT_EQ(OpenDocuments().size(), 1u);
  EXPECT_STREQ(ActiveDocument()->name, "Three.ZSG");
  // Over an arrange window: only the first song or MIDI file is posted.
  ResetChangeNotices();
  HandleDroppedFiles(0, true, MakeDrop(paths));
  EXPECT_EQ(DocumentsOpened(), 3) << "nothing opened";
  std::vector<Notice> posted = NoticesOf(CN_FILES_DROPPED);
  ASSERT_EQ(posted.size(), 1u);
  // The notice carries the address of the shared file spec, which the last check reads for the
  // name "One.ZSG".
  ASSERT_EQ(posted[0].first, DroppedFileSpec());
  EXPECT_STREQ(reinterpret_cast<const char*>(host::HostPtr(DroppedFileSpec() + 2 + 260)), "One.ZSG");
}

TEST_F(DocumentsTest, TheRegisteredOpenRoutineRunsAtTheNextIdlePass) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  // This form takes a path and puts it in a queue, unlike the one that takes a spec and opens at
  // once. Its 0 means that the file was accepted, not that it is open.
  EXPECT_EQ(OpenDocumentFile(spec.folder + spec.name, 1, 0), 0);
  EXPECT_TRUE(OpenDocuments().empty()) << "queued";
  RunDeferredCalls();
  ASSERT_EQ(OpenDocuments().size(), 1u);
  EXPECT_STREQ(ActiveDocument()->name, "Tune.ZSG");
}

TEST_F(DocumentsTest, TheAutoloadStepOpensTheQueuedFileFirst) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  EXPECT_EQ(OpenDocumentFile(spec.folder + spec.name, 1, 0), 0);
  // The autoload step empties the queue itself. The deferred call that was posted with the file
  // stays pending and must then do nothing, or the song would be opened twice.
  AutoloadSong();
  ASSERT_EQ(OpenDocuments().size(), 1u);
  EXPECT_STREQ(ActiveDocument()->name, "Tune.ZSG") << "no autoload song in its place";
  RunDeferredCalls();
  EXPECT_EQ(OpenDocuments().size(), 1u) << "the posted run finds the queue empty";
}

}  // namespace
}  // namespace orvandel::testing
