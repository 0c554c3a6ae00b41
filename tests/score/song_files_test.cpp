// Song files: the round trip through a file, the version ladder, refused
// images, the saved transport state and the release of a song.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/song_activation.h"
#include "engine/transport_operations.h"
#include "song/arrangement_compile.h"
#include "song/default_objects.h"
#include "song/environment_object.h"
#include "song/song_memory.h"
#include "song/song_validation.h"
#include "tests/platform/song_file_support.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

// Saves songs to file images and loads them back, whole, converted from older versions or damaged
// on purpose. Edit gives the fixture's song recognisable content, FileImage turns it into bytes, a
// test may change those bytes, and LoadBytes builds a song from them. Pointers in an image are
// absolute addresses based on the self address at +12, so the tests subtract it to get file
// offsets and expect a load to relocate them. A refused image must still leave a valid new song
// behind. The last steps of a song's life, attaching it to the transport and releasing it, are
// checked on the same fixture.
class SongFilesTest : public SongFileFixture {
 protected:
  // An edited song: a named sequence with notes on a track of the root.
  int32_t Edit() {
    // Other tests rely on this being sequence 8 in a fresh song: they read it back by that number
    // or damage its slot directly.
    int32_t n = NewSeqWith({Note(kPositionBar1, 60, 100), Length(0x3C00, 40), Note(kPositionBar2, 64, 90),
                            Length(0x7800, 50)});
    SetSeqName(GetSeqPtr(n), " Melody");
    // The tempo as the transport sets it: the song's tempo and its tempo
    // event together.
    SetTransportTempo(1500000);
    // The locator is set in the display record first; ApplyLocatorEdit then carries it to the
    // header field that the reopening test reads.
    SongBlockRef(song).Display().SetLeftLocator(kPositionBar2);
    ApplyLocatorEdit(LocatorField::kLeft);
    return n;
  }
};

TEST_F(SongFilesTest, ASavedAndReopenedSongEqualsTheSavedBlockAfterRelocation) {
  int32_t n = Edit();
  // Saved through a document into a file.
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  // The new document comes with a song block of its own. It is disposed of and the fixture's block
  // takes its place; popping the handle moves ownership to the document, so the block is not freed
  // twice.
  DisposeHandle(doc->songHandle);
  doc->songHandle = handles.back();  // the fixture's song block
  handles.pop_back();
  SetDocumentField(doc->folder, folder_.string() + "/");
  SetDocumentField(doc->name, "Tune.ZSG");
  InstallSongDocumentCallbacks(doc);
  doc->changed = 1;
  SetCurrentSong(song);
  // The song bears its file's name, as one opened from that file does: the
  // save names the song after the file once it is written.
  SetSongNameFromFile("Tune.ZSG");
  Preferences().SetOptionBits337(0x08);  // keep the trash: the save leaves the song as written
  ASSERT_EQ(SaveDocument(doc, kSavePlain), 0);
  Preferences().SetOptionBits337(0);
  EXPECT_EQ(doc->changed, 0);
  std::vector<uint8_t> file = ReadBytes(folder_ / "Tune.ZSG");
  ASSERT_EQ(file, FileImage(song)) << "the file is the block, free space as zeros";
  EXPECT_FALSE(fs::exists(folder_ / "Tune.ZSG.~save0")) << "no temporary file is left";

  // Reopened in a block at another address.
  SongPtr reopened = 0;
  ASSERT_EQ(LoadBytes(file, &reopened), LoadResult::kLoaded);
  ASSERT_NE(reopened, song);
  // Unsigned on purpose: if the new block lies below the old one, the difference wraps modulo 2^32
  // and adding it still gives the right address.
  uint32_t delta = reopened - song;
  SongBlockRef a(song), b(reopened);
  for (uint32_t k = 0; k < kRootSlotCount; ++k) EXPECT_EQ(b.RootSlot(k), a.RootSlot(k) + delta) << k;
  uint32_t nullOffset = a.NullObject() - song;
  // The words between the fixed part and the NullObject are pointers to items. With the song at
  // 0x10000 and the copy at 0x30000, a slot holding 0x10800 must now hold 0x30800, while an empty
  // slot stays 0 and is not shifted.
  for (uint32_t off = kSongFixedPartBytes; off < nullOffset; off += 4) {
    uint32_t saved = host::Load32(song, off);
    EXPECT_EQ(host::Load32(reopened, off), saved ? saved + delta : 0u) << off;
  }
  uint32_t pseqOffset = a.Pseq() - song;
  EXPECT_EQ(b.Pseq() - reopened, pseqOffset);
  // Every item byte for byte, but for the printer handles of the print and
  // page setup records, which opening a song makes anew.
  auto items = [&](SongPtr s) {
    std::vector<uint8_t> bytes(host::HostPtr(s + nullOffset), host::HostPtr(s + nullOffset) + (pseqOffset - nullOffset));
    SetCurrentSong(s);
    for (auto [object, fields] : {std::pair{100, std::vector<uint32_t>{8, 12, 16}}, std::pair{108, std::vector<uint32_t>{8, 12}}}) {
      Ptr32 item = GetItem(kGlobalObjectList, object);
      EXPECT_NE(item, 0u) << object;
      for (uint32_t field : fields) {
        // The field offsets count from two bytes into the item: field 8 of object 100 blanks its
        // bytes 10 to 13. Subtracting the song address and nullOffset turns the item's address
        // into an index into the copy.
        if (item) std::memset(bytes.data() + (item - s - nullOffset) + 2 + field, 0, 4);
      }
    }
    return bytes;
  };
  EXPECT_EQ(items(song), items(reopened)) << "every item byte for byte";
  // The lambda leaves whichever song it handled last as the current one, and the order in which
  // the two calls above run is not fixed, so the song is chosen explicitly here.
  SetCurrentSong(reopened);
  SongHeaderRef h(reopened);
  EXPECT_EQ(h.Tempo(), 1500000);
  EXPECT_EQ(h.LeftLocator(), kPositionBar2);
  EXPECT_EQ(h.SelfAddress(), reopened);
  CurrentSongScope scope(reopened);
  EXPECT_EQ(SeqName(GetSeqPtr(n)), " Melody");
  EXPECT_EQ(CompileNeeded(), 2) << "the next idle poll offers to delete unreached sequences";
  // The fixture frees the block; the document goes without it.
  handles.push_back(doc->songHandle);
  doc->songHandle = 0;
  CloseDocument(doc);
}

TEST_F(SongFilesTest, SavingTwiceWritesTheSameLengthAndNoFreeSpace) {
  Edit();
  uint32_t first = SongFileLength(song);
  // The length depends on where recvec lies, plus a fixed 100 bytes, and not on the size of the
  // memory block.
  EXPECT_EQ(first, RecvecOf(song) - song + 100);
  EXPECT_EQ(SongFileLength(song), first);
  std::vector<uint8_t> image = FileImage(song);
  // Six bytes at recvec, the size of one event cell, may hold data. Everything in the image after
  // them must be zero, so leftovers in free memory never reach a file.
  for (size_t i = RecvecOf(song) + 6 - song; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
}

TEST_F(SongFilesTest, PrepareSaveStoresBarOneWhilePlayingAndTheRecordSettings) {
  SongHeaderRef h(song);
  h.SetPosition(kPositionBar4);
  h.SetModified(1);
  // The settings are copied into the song at pseq + 90, so entry 7 is looked for at pseq + 97.
  RecordSettings()[7] = 0x5A;
  PrepareSongSave(nullptr, 0);
  EXPECT_EQ(h.SavedPosition(), kPositionBar4);
  EXPECT_EQ(h.Modified(), 0);
  EXPECT_EQ(host::Load8(PseqOf(song), 90 + 7), 0x5A);
  h.SetPlaying(1);
  PrepareSongSave(nullptr, 0);
  EXPECT_EQ(h.SavedPosition(), kPositionBar1) << "a song saved while playing stores bar 1";
  // Playing belongs to the song, but the record settings are global, so both are put back before
  // the test ends.
  h.SetPlaying(0);
  RecordSettings()[7] = 0;
}

// An image of the older format: the 1002 bytes at +886 cut out, every
// pointer still naming the places of the newer layout relative to a self
// address 1002 higher.
std::vector<uint8_t> OldFormat(std::vector<uint8_t> image, int16_t version) {
  uint32_t self = host::Load32(image.data() + 12);
  // 1888 - 886 = 1002 bytes go. The self address at +12 and the version at +4 lie before the cut
  // and keep their places.
  image.erase(image.begin() + 886, image.begin() + 1888);
  // Raising the self address makes the untouched pointers fit again. An item at offset 5000 now
  // lies at 3998, and its pointer self + 5000 less self + 1002 is 3998 too.
  host::Store32(image.data() + 12, self + 1002);
  host::Store16(image.data() + 4, static_cast<uint16_t>(version));
  return image;
}

TEST_F(SongFilesTest, TheVersionLadder) {
  Edit();
  const std::string kConverted15 = "[1][This song has been|converted to new 1.5 Format.][OK]";
  const std::string kConverted35 =
      "[1][Song converted to 3.5 format.|Please note that 3.5 format songs cannot be opened with previous versions of "
      "^P][OK]";
  const std::string kScoreNewer = "[1][This Song was created with|a newer ^P version.|13 -> 12][OK]";
  const std::string kNewer =
      "[1][Warning! This song was|created by a newer version.|This may cause problems.|Please update your program][OK]";
  const std::string kTooNew =
      "[1][Sorry, can't load this song|because it is created|by a newer version.|Please update your program!][OK]";
  const std::string kTooOld = "[3][Sorry, too old Song format!][ABORT]";
  // One rung of the ladder: the version written at +4, whether the 1002 bytes are cut out, and the
  // expected result with its alerts in order.
  struct Case {
    int16_t version;
    bool oldLayout;
    LoadResult result;
    std::vector<std::string> alerts;
    bool untitled;  // the document's file was closed
  };
  // The limits are tested from both sides: 1000 still needs both conversions and 1001 just the
  // second, 1250 loads silently and 1251 warns, 1300 loads and 1301 is refused. Version 1251 gives
  // 12 when divided by 100, so the score's own warning first appears at 1300.
  const Case cases[] = {
      {602, true, LoadResult::kLoaded, {kConverted15, kConverted35}, true},
      {1000, true, LoadResult::kLoaded, {kConverted15, kConverted35}, true},
      {1001, false, LoadResult::kLoaded, {kConverted35}, true},
      {1200, false, LoadResult::kLoaded, {}, false},
      {1250, false, LoadResult::kLoaded, {}, false},
      {1251, false, LoadResult::kLoaded, {kNewer}, false},
      // The score's version (the file's / 100) above its 12 warns as well.
      {1300, false, LoadResult::kLoaded, {kNewer, kScoreNewer}, false},
      {1301, false, LoadResult::kRefused, {kTooNew}, true},
      {600, false, LoadResult::kRefused, {kTooOld}, true},
  };
  std::vector<uint8_t> image = FileImage(song);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = image;
    if (c.oldLayout) {
      bytes = OldFormat(bytes, c.version);
    } else {
      host::Store16(bytes.data() + 4, static_cast<uint16_t>(c.version));
    }
    Document* doc = nullptr;
    // LoadBytes is not handed this document, yet the load is expected to act on it: after a
    // conversion or a refusal it must no longer have a file. A fresh one per case keeps that
    // outcome from carrying over.
    ASSERT_EQ(NewDocument(&doc), 0);
    SetDocumentField(doc->folder, "/music/");
    alerts().clear();
    SongPtr loaded = 0;
    EXPECT_EQ(LoadBytes(bytes, &loaded), c.result) << c.version;
    EXPECT_EQ(alerts(), c.alerts) << c.version;
    EXPECT_TRUE(IsSong(loaded)) << c.version;
    // A converted song is raised to 1200 and a newer one keeps its number, so 1251 stays 1251.
    // After a refusal the version is that of the new song, 1200.
    int16_t expectedVersion = c.result == LoadResult::kLoaded ? std::max<int16_t>(c.version, 1200) : 1200;
    EXPECT_EQ(SongHeaderRef(loaded).Version(), expectedVersion) << c.version;
    EXPECT_EQ(!DocumentHasFile(doc), c.untitled) << c.version;
    if (c.result == LoadResult::kLoaded) {
      CurrentSongScope scope(loaded);
      EXPECT_EQ(SeqName(GetSeqPtr(8)), " Melody") << c.version;
      EXPECT_EQ(SongHeaderRef(loaded).Tempo(), 1500000) << c.version;
      // The 602 image must come out with a pre-roll of 1, whatever it held; from 1000 on the
      // stored value is kept.
      EXPECT_EQ(SongHeaderRef(loaded).PreRoll(), c.version <= 602 ? 1 : SongHeaderRef(song).PreRoll()) << c.version;
      EXPECT_TRUE(SongImageSound(loaded, SongFileLength(loaded))) << c.version;
    }
    CloseDocument(doc);
  }
}

// Each case damages a fresh copy of one good image in a single way, so the alert can be traced to
// that damage. The load has to notice it before following a bad pointer or size.
TEST_F(SongFilesTest, BrokenFilesAreRefusedAndBecomeANewSong) {
  Edit();
  std::vector<uint8_t> image = FileImage(song);
  // The image's pointers are based on the fixture song's address, so subtracting it turns a
  // pointer into a file offset.
  uint32_t self = song;
  uint32_t nullObject = NullObjectOf(song) - song;
  // Item numbers are byte offsets into their slot table, in steps of four. seqSlot + 8 is
  // therefore the slot of sequence 8, the one Edit made.
  uint32_t seqSlot = host::Load32(image.data() + kSequenceList) - self;  // the sequence list's first slot
  const std::string kIllegal = "[1][Read error!|Illegal format of file][Abort]";
  const std::string kNotSong = "[3][Read Error!|This is not a ^P song!][ABORT]";
  const std::string kDamaged = "[3][Read Error!|The song file is damaged.][ABORT]";
  const std::string kConverting = "[1][Converting Song from|big-endian version.][OK]";
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string alert;
  };
  auto store32 = [](std::vector<uint8_t>& b, uint32_t off, uint32_t v) {
    // A write that would pass the end of the image is dropped, so a damage function cannot write
    // outside the vector.
    if (off + 4 <= b.size()) host::Store32(b.data() + off, v);
  };
  // Three checks come before the one for damage and have alerts of their own: too short a file, an
  // unknown magic and the big-endian magic. The other cases keep a good magic and break one rule
  // of the layout.
  const Case cases[] = {
      {"2032 bytes", [](std::vector<uint8_t>& b) { b.resize(2032); }, kIllegal},
      {"truncated before its record area", [](std::vector<uint8_t>& b) { b.resize(b.size() - 120); }, kDamaged},
      {"wrong magic", [&](std::vector<uint8_t>& b) { store32(b, 0, 0x12345678); }, kNotSong},
      // Converted as big-endian, it makes no sense: refused after the
      // conversion's alert.
      {"a little-endian image with the big-endian magic",
       [&](std::vector<uint8_t>& b) { store32(b, 0, kSongMagicBigEndian); }, kConverting},
      {"self address 0", [&](std::vector<uint8_t>& b) { store32(b, 12, 0); }, kDamaged},
      {"root slot count", [&](std::vector<uint8_t>& b) { host::Store16(b.data() + 10, 35); }, kDamaged},
      {"slots out of order",
       [&](std::vector<uint8_t>& b) {
         // Slot 5 is saved first because the next line overwrites it. It then gets slot 6's
         // address plus 4 and slot 6 gets the old slot 5, so the order is broken even if both
         // slots held the same address.
         uint32_t s5 = host::Load32(b.data() + kRootSlots + 20);
         store32(b, kRootSlots + 20, host::Load32(b.data() + kRootSlots + 24) + 4);
         store32(b, kRootSlots + 24, s5);
       },
       kDamaged},
      {"a root slot beyond the NullObject", [&](std::vector<uint8_t>& b) { store32(b, kRootSlots + 4, self + 0x100000); }, kDamaged},
      {"NullObject slot outside", [&](std::vector<uint8_t>& b) { store32(b, song_bytes::kNullObjectSlot, self + 0x7000000); }, kDamaged},
      {"pseq below the NullObject", [&](std::vector<uint8_t>& b) { store32(b, song_bytes::kPseqSlot, self + 2032); }, kDamaged},
      {"recvec beyond the file", [&](std::vector<uint8_t>& b) { store32(b, song_bytes::kRecvec, self + 0x10000000); }, kDamaged},
      {"a masterpointer outside", [&](std::vector<uint8_t>& b) { store32(b, seqSlot + 8, self + 0x40000000); }, kDamaged},
      {"a masterpointer into the header", [&](std::vector<uint8_t>& b) { store32(b, seqSlot + 8, self + 100); }, kDamaged},
      {"a huge sevstart",
       [&](std::vector<uint8_t>& b) {
         uint32_t item = host::Load32(b.data() + seqSlot + 8) - self;
         // The first word of a sequence is the distance from its start to its events; 0x7FFE puts
         // them 32766 bytes on.
         host::Store16(b.data() + item, 0x7FFE);
       },
       kDamaged},
      {"a huge track table",
       [&](std::vector<uint8_t>& b) {
         // The root folder is a sequence too, so its slot is found in the same table; dividing and
         // multiplying by 4 keeps the offset on a slot boundary.
         uint32_t item = host::Load32(b.data() + seqSlot + 4 * (root / 4)) - self;
         host::Store16(b.data() + item + 4, 0x7FF2);
       },
       kDamaged},
      {"a sequence without its end marker",
       [&](std::vector<uint8_t>& b) {
         uint32_t item = host::Load32(b.data() + seqSlot + 8) - self;
         uint32_t events = item + host::Load16(b.data() + item);
         uint32_t next = host::Load32(b.data() + song_bytes::kPseqSlot) - self;
         // Fills the first four bytes of every six-byte cell from the sequence's events up to pseq
         // with an ordinary event word, so a search for the end marker finds none before the items
         // end. The bound c + 6 <= next keeps pseq itself untouched.
         for (uint32_t c = events; c + 6 <= next; c += 6) host::Store32(b.data() + c, 0x00960090);
       },
       kDamaged},
      {"a huge object size",
       [&](std::vector<uint8_t>& b) {
         // Two steps lead to the object: the list pointer gives the slot table, and its first slot
         // gives the item. The item's first word is its size.
         uint32_t objects = host::Load32(b.data() + kEnvObjectList) - self;
         uint32_t item = host::Load32(b.data() + objects) - self;
         host::Store16(b.data() + item, 0x7F00);
       },
       kDamaged},
      {"no root folder", [&](std::vector<uint8_t>& b) { store32(b, song_bytes::kRootFolder, 4000); }, kDamaged},
      {"NullObject events inside the next item",
       [&](std::vector<uint8_t>& b) { host::Store16(b.data() + nullObject, 160); },
       kDamaged},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    Document* doc = nullptr;
    ASSERT_EQ(NewDocument(&doc), 0);
    SetDocumentField(doc->folder, "/music/");
    alerts().clear();
    SongPtr loaded = 0;
    EXPECT_EQ(LoadBytes(bytes, &loaded), LoadResult::kRefused) << c.name;
    // Stops the test before front() is called on an empty list, which would be undefined. Just the
    // first alert is compared, because the big-endian case goes on to a refusal after its own
    // alert.
    ASSERT_FALSE(alerts().empty()) << c.name;
    EXPECT_EQ(alerts().front(), c.alert) << c.name;
    EXPECT_TRUE(IsSong(loaded)) << c.name << ": a new song in its place";
    EXPECT_TRUE(SongImageSound(loaded, kImageBlock)) << c.name;
    EXPECT_FALSE(DocumentHasFile(doc)) << c.name << ": untitled, so no save overwrites the file";
    CloseDocument(doc);
  }
}

// The memory moves keep pseq and every item on an even address: a file
// whose items would break that is refused.  An object of odd size that the
// load replaces (object 32 of another type than the sample player) would
// otherwise be removed by its size and leave pseq on an odd address.
TEST_F(SongFilesTest, ItemsOfOddSizeOrAddressAreRefused) {
  std::vector<uint8_t> image = FileImage(song);
  uint32_t self = song;
  uint32_t objects = host::Load32(image.data() + kEnvObjectList) - self;
  // The object's number is added as it is, since it already is a byte offset into the slot table.
  uint32_t samplePlayerSlot = objects + kSamplePlayerNumber;
  uint32_t samplePlayer = host::Load32(image.data() + samplePlayerSlot) - self;
  ASSERT_EQ(host::Load8(image.data() + samplePlayer + 3), 21u) << "the sample player";
  // Makes sure that 119, the size stored in the first case, is really smaller than the object and
  // so stands for a wrong size.
  ASSERT_GT(host::Load16(image.data() + samplePlayer), 120u);
  const std::string kDamaged = "[3][Read Error!|The song file is damaged.][ABORT]";
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The first case needs both changes: type 3 would make the load replace the object, and 119 is
  // the odd number of bytes it would then remove. The other two break one rule each, an odd size
  // and an odd address.
  const Case cases[] = {
      {"object 32 of another type and an odd size the load removes it by",
       [&](std::vector<uint8_t>& b) {
         host::Store8(b.data() + samplePlayer + 3, 3);
         host::Store16(b.data() + samplePlayer, 119);
       }},
      {"an object of odd size", [&](std::vector<uint8_t>& b) { host::Store16(b.data() + samplePlayer, 125); }},
      {"an object on an odd address",
       [&](std::vector<uint8_t>& b) { host::Store32(b.data() + samplePlayerSlot, self + samplePlayer + 1); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = image;
    c.damage(bytes);
    alerts().clear();
    SongPtr loaded = 0;
    EXPECT_EQ(LoadBytes(bytes, &loaded), LoadResult::kRefused) << c.name;
    // The whole list is compared here, so a second alert would fail the case as well.
    EXPECT_EQ(alerts(), std::vector<std::string>{kDamaged}) << c.name;
    EXPECT_TRUE(SongImageSound(loaded, kImageBlock)) << c.name;
    EXPECT_EQ((PseqOf(loaded) - loaded) % 2, 0u) << c.name;
  }
  // The undamaged image loads.
  SongPtr loaded = 0;
  // The control: the same bytes without damage load, so the refusals above come from the changes
  // made.
  EXPECT_EQ(LoadBytes(image, &loaded), LoadResult::kLoaded);
  EXPECT_TRUE(SongImageSound(loaded, kImageBlock));
}

TEST_F(SongFilesTest, TheTransportStateCarriesOverToTheAttach) {
  // Option 0x40 decides whether a song saved while playing plays again once attached. The sync
  // mode returns in both cases.
  struct Case {
    uint8_t pref339;
    uint8_t playingAfterAttach;
  };
  for (Case c : {Case{0, 1}, Case{0x40, 0}}) {
    // Set again in every round, so that the image is always that of a playing song with sync mode
    // 3.
    SongHeaderRef(song).SetPlaying(1);
    SongHeaderRef(song).SetSyncMode(3);
    std::vector<uint8_t> image = FileImage(song);
    Preferences().SetSharedOptions(c.pref339);
    SongPtr loaded = 0;
    ASSERT_EQ(LoadBytes(image, &loaded), LoadResult::kLoaded);
    SongHeaderRef h(loaded);
    // Loading clears both fields and puts the sync mode aside in SavedTransport. AttachLoadedSong
    // writes it back, so the two calls must come in this order.
    EXPECT_EQ(h.Playing(), 0) << "not playing between load and attach";
    EXPECT_EQ(h.SyncMode(), 0);
    EXPECT_EQ(SavedTransport().syncMode, 3);
    SetCurrentSong(loaded);
    ASSERT_EQ(AttachLoadedSong(), 0);
    EXPECT_EQ(ActiveSong(), loaded);
    EXPECT_EQ(PlayingSong(), loaded);
    EXPECT_EQ(h.Playing(), c.playingAfterAttach) << int{c.pref339};
    EXPECT_EQ(h.SyncMode(), 3);
    TopSong(0);
  }
  Preferences().SetSharedOptions(0);
  SongHeaderRef(song).SetPlaying(0);
  // Without a current song there is nothing to attach: the call answers 1 and raises an alert.
  SetCurrentSong(0);
  alerts().clear();
  EXPECT_EQ(AttachLoadedSong(), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Error when loading song][Exit]"});
}

TEST_F(SongFilesTest, UnbuildReleasesTheSong) {
  SetCurrentSong(song);
  TopSong(song);
  ASSERT_TRUE(IsOpenSong(song));
  unbuild_memory();
  // Releasing overwrites the magic at offset 0, and the song is dropped as active, playing and
  // current song and from the open songs.
  EXPECT_EQ(host::Load32(song, 0), kSongMagicReleased);
  EXPECT_EQ(ActiveSong(), 0u);
  EXPECT_EQ(PlayingSong(), 0u);
  EXPECT_EQ(CurrentSong(), 0u);
  EXPECT_FALSE(IsOpenSong(song));
  alerts().clear();
  // Made current again, the block still bears the released magic, so a second release is refused
  // with an alert.
  SetCurrentSong(song);
  unbuild_memory();
  EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Didn't unbuild_memory][EXIT]"});
}

TEST_F(SongFilesTest, TheSamplePlayerTrackAndTheNullObjectEvents) {
  Ptr32 folder = GetSeqPtr(root);
  int32_t tracks = TrackCount(folder);
  bool found = false;
  // Track entries are numbered from 1, hence the loop up to and including the count.
  for (int32_t k = 1; k <= tracks; ++k) found |= TrackEntryRef(GetTrackEntry(folder, k)).Instrument() == 32;
  EXPECT_TRUE(found) << "a new song has a track for the sample player";
  EnsureSamplePlayerTrack();
  EXPECT_EQ(TrackCount(GetSeqPtr(root)), tracks) << "only one";
  // Stray events in the NullObject are removed.
  Ptr32 events = SequenceRef(NullObjectOf(song)).Events();
  // Direct changes to song memory stand between dirty() and EndSongEdit() here. InsertEventSpace
  // opens room for two cells, which the next lines fill at events and six bytes further on.
  dirty();
  ASSERT_EQ(InsertEventSpace(events, 2), 0);
  EventCellRef(events).Set(kPositionBar1 | 0x90, 0x3C40);
  EventCellRef(events + 6).Set(0x80000081u, 0);
  EndSongEdit();
  ClearNullObjectEvents();
  // A first cell at or above the end marker threshold means the list is empty, so both stray cells
  // are gone.
  EXPECT_GE(CellWord(SequenceRef(NullObjectOf(song)).Events()), kEndMarkerThreshold);
}

// The sample player object's key records are song data: a file whose first
// and last key, record count and object size disagree is refused as
// damaged; a sound set of records and an object claiming none load.
TEST_F(SongFilesTest, SamplePlayerKeyRecordsThatDisagreeWithTheObjectAreRefused) {
  constexpr int32_t kSamplePlayer = 32;
  constexpr int16_t kRecordBytes = 252;
  const int16_t recordsAt = static_cast<int16_t>(SamplePlayerPartRef::kKeyRecordsOffset);
  Ptr32 object = GetEnvObject(kSamplePlayer);
  ASSERT_NE(object, 0u);
  ASSERT_EQ(EnvObjectRef(object).Type(), 21);
  // The fixed part ends where the key records begin. Its size beyond recordsAt is thus the room
  // for records, 252 bytes per key.
  ASSERT_EQ(EnvObjectRef(object).FixedSize(), recordsAt) << "a new sample player holds no records";
  // Two records, keys 60 and 61, inserted where the records begin.
  dirty();
  ASSERT_EQ(InsertBytes(SamplePlayerPartRef(object).KeyRecordsAddress(), 2 * kRecordBytes), 0);
  // The object is fetched again after the insert, as its address may no longer be the one held
  // before.
  object = GetEnvObject(kSamplePlayer);
  EnvObjectRef o(object);
  SamplePlayerPartRef part(object);
  std::memset(host::HostPtr(part.KeyRecordsAddress()), 0, 2 * kRecordBytes);
  // The insert just opens a gap of 504 bytes, so both sizes are raised by hand to count it as part
  // of the object. With keys 60 and 61, the number of keys, last - first + 1 = 2, then matches the
  // two records.
  o.SetSize(static_cast<uint16_t>(o.Size() + 2 * kRecordBytes));
  o.SetFixedSize(static_cast<int16_t>(recordsAt + 2 * kRecordBytes));
  part.SetFirstKey(60);
  part.SetLastKey(61);
  EndSongEdit();
  const uint16_t size = o.Size();
  const int16_t fixed = o.FixedSize();
  const std::string kDamaged = "[3][Read Error!|The song file is damaged.][ABORT]";

  // The fixed size, the keys and the total size as written to the file. The song loads if these
  // agree with each other.
  struct Case {
    const char* name;
    int16_t fixed;
    int8_t first;
    int8_t last;
    uint16_t size;
    bool loads;
  };
  // Keys 60 to 62 need three records where two are present, and 60 to 60 needs one. In the last
  // case three keys and three records do agree, but the third record would lie in the next item,
  // so the object's size must also be checked against its neighbour.
  const Case cases[] = {
      {"two sound records", fixed, 60, 61, size, true},
      {"no records claimed, whatever the keys say", recordsAt, 5, 3, size, true},
      {"a negative first key", fixed, -1, 0, size, false},
      {"the last key before the first", fixed, 61, 60, size, false},
      {"more keys than records", fixed, 60, 62, size, false},
      {"fewer keys than records", fixed, 60, 60, size, false},
      {"a fixed part that is no whole number of records", static_cast<int16_t>(fixed - 1), 60, 61, size, false},
      {"records past the object's size", fixed, 60, 61, static_cast<uint16_t>(fixed - 2), false},
      {"records past the object into the next item", static_cast<int16_t>(fixed + kRecordBytes), 60, 62,
       static_cast<uint16_t>(size + kRecordBytes), false},
  };
  for (const Case& c : cases) {
    // The bad values are written to the fixture's own song just long enough to take the image and
    // are put back at once, so neither the load nor the next case works on a damaged song.
    o.SetFixedSize(c.fixed);
    part.SetFirstKey(c.first);
    part.SetLastKey(c.last);
    o.SetSize(c.size);
    std::vector<uint8_t> bytes = FileImage(song);
    o.SetFixedSize(fixed);
    part.SetFirstKey(60);
    part.SetLastKey(61);
    o.SetSize(size);
    alerts().clear();
    SongPtr loaded = 0;
    if (c.loads) {
      EXPECT_EQ(LoadBytes(bytes, &loaded), LoadResult::kLoaded) << c.name;
      EXPECT_TRUE(alerts().empty()) << c.name;
      Ptr32 reopened = GetSongEnvObject(loaded, kSamplePlayer);
      ASSERT_NE(reopened, 0u) << c.name;
      // The values must come through unchanged, even keys 5 and 3 in the object that claims no
      // records.
      EXPECT_EQ(EnvObjectRef(reopened).FixedSize(), c.fixed) << c.name;
      EXPECT_EQ(SamplePlayerPartRef(reopened).FirstKey(), c.first) << c.name;
      EXPECT_EQ(SamplePlayerPartRef(reopened).LastKey(), c.last) << c.name;
    } else {
      EXPECT_EQ(LoadBytes(bytes, &loaded), LoadResult::kRefused) << c.name;
      // front() is guarded here because this check does not stop the test when the list is empty;
      // an empty string then fails the comparison instead.
      EXPECT_EQ(alerts().empty() ? std::string() : alerts().front(), kDamaged) << c.name;
      EXPECT_TRUE(SongImageSound(loaded, kImageBlock)) << c.name << ": a new song in its place";
    }
    // Makes the fixture's song current again, whatever the load left behind, before the next case.
    SetCurrentSong(song);
  }
}

}  // namespace
}  // namespace orvandel::testing
