/*
 * Checks how the common dialog types turn raw request data into C++ values and back. Filter, path,
 * extension and font-size helpers are called directly with small tables of input and expected
 * result. The print, page setup and device name records go through byte images: a record is
 * stored, read at fixed offsets, loaded again and compared with the original. Short or damaged
 * images must be refused. The extended error is state kept per thread, so the test that sets it
 * also puts it back to zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/user/common_dialog_types.h"

namespace host {
namespace {

using namespace std::string_literals;

TEST(FileFilterTest, ParsesDescriptionPatternPairs) {
  // The s suffix keeps the zeros inside the text, which a plain literal converted to std::string
  // would lose at the first one. The final two zeros are part of the string, so the rebuilt list
  // has to end with both.
  const std::string text = "All suitable files\0*.ZSG;*.MID\0Standard MIDI Files\0*.MID\0\0"s;
  std::vector<FileFilter> filters = ParseFileFilter(text.c_str());
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "All suitable files");
  EXPECT_EQ(filters[0].pattern, "*.ZSG;*.MID");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.ZSG", "*.MID"}));
  EXPECT_EQ(filters[1].description, "Standard MIDI Files");
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.MID"}));
  // Built back into the same bytes.
  EXPECT_EQ(BuildFileFilter(filters), text);
}

TEST(FileFilterTest, OddAndShortListsAreReadSafely) {
  struct Case {
    std::string bytes;
    size_t count;
  };
  // Texts are read in pairs, and a pair counts only when both halves are there. In the fifth case
  // "Songs" is followed by an empty pattern, so reading stops and "Other" is never reached, giving
  // 0.
  const Case cases[] = {
      {"\0\0"s, 0},
      {""s, 0},
      {"Songs\0*.zsg\0Orphan\0\0"s, 1},           // a description without pattern is dropped
      {"Songs\0*.zsg"s, 1},                       // the last text ends with the bytes
      {"Songs\0\0Other\0*.x\0\0"s, 0},            // the empty pattern ends the list
      {"Songs\0 *.zsg ; ;*.mid \0\0"s, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ParseFileFilterBytes(c.bytes).size(), c.count);
  }
  // Blanks around a pattern are trimmed and a piece that is blank altogether is dropped, so three
  // pieces between semicolons give two patterns.
  EXPECT_EQ(ParseFileFilterBytes("Songs\0 *.zsg ; ;*.mid \0\0"s)[0].patterns,
            (std::vector<std::string>{"*.zsg", "*.mid"}));
  EXPECT_TRUE(ParseFileFilter(nullptr).empty());
  // An empty list still builds the two zeros that end a list, so a reader looking for the end
  // finds it.
  EXPECT_EQ(BuildFileFilter({}), "\0\0"s);
}

TEST(FileFilterTest, AFilterWithoutItsEndIsReadOnlyUpToTheCap) {
  // No zero anywhere: reading past the block would be caught by the
  // address sanitizer.
  std::vector<char> endless(kMaxFilterTextBytes, 'a');
  // The whole block is one description that never ends, so no pattern follows it and no filter
  // results.
  EXPECT_TRUE(ParseFileFilter(endless.data()).empty());
  std::vector<char> pair(kMaxFilterTextBytes, 'b');
  // The six bytes are D, zero, the three characters of *.d and its zero. The b's after them form a
  // second description that runs to the cap without a pattern, so only the first pair is kept.
  std::memcpy(pair.data(), "D\0*.d\0", 6);
  std::vector<FileFilter> filters = ParseFileFilter(pair.data());
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].pattern, "*.d");
}

TEST(FileFilterTest, FilterIndexFallsBackToTheFirst) {
  // The index counts from 1. Both 0 and a number above the count, such as 4 of 3, give 1, while an
  // empty list has no first filter and gives 0.
  EXPECT_EQ(EffectiveFilterIndex(2, 3), 2u);
  EXPECT_EQ(EffectiveFilterIndex(0, 3), 1u);
  EXPECT_EQ(EffectiveFilterIndex(4, 3), 1u);
  EXPECT_EQ(EffectiveFilterIndex(1, 0), 0u);
}

TEST(FileFilterTest, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // Two patterns are special: *.* also takes names without a dot, and *. takes only those. The ?
  // stands for exactly one character, so take10.wav fails. Case folding reaches beyond ASCII,
  // since byte C9 has to match E9.
  const Case cases[] = {
      {"song.ZSG", "*.zsg", true},    {"song.mid", "*.ZSG", false},      {"a.b.mid", "*.MID", true},
      {"README", "*.*", true},        {"README", "*.", true},            {"x.txt", "*.", false},
      {"take1.wav", "take?.wav", true}, {"take10.wav", "take?.wav", false}, {"\xC9t\xE9.mid", "\xE9*", true},
      {"abc", "a*b*c", true},         {"ab", "a*b*c", false},            {"", "*", true},
      {"song.mid", "song.mid", true}, {"song.midi", "*.mid", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(FileNameMatchesPattern(c.name, c.pattern), c.match);
  }
  FileFilter both{"All", "*.ZSG;*.MID", {"*.ZSG", "*.MID"}};
  // One matching pattern is enough: x.mid fails *.ZSG but passes *.MID.
  EXPECT_TRUE(FileNameMatchesFilter("x.mid", both));
  EXPECT_FALSE(FileNameMatchesFilter("x.wav", both));
}

TEST(FileNameTest, OffsetsOfNameAndExtension) {
  struct Case {
    const char* path;
    size_t name;
    size_t ext;
  };
  // Both offsets count from the start of the path. "/home/u/" has 8 characters, so the name starts
  // at 8, and "song." adds 5, which puts the extension at 13.
  const Case cases[] = {
      {"/home/u/song.zsg", 8, 13},
      {"/home/u/README", 8, 14},  // no extension: the terminator's offset
      {"/home/u/file.", 8, 0},    // a final '.': 0
      {"song.mid", 0, 5},
      {"/a.b/c", 5, 6},           // a dot in a folder is no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileNameOffsets o = ComputeFileNameOffsets(c.path);
    EXPECT_EQ(o.nameOffset, c.name);
    EXPECT_EQ(o.extensionOffset, c.ext);
  }
}

TEST(FileNameTest, DefaultExtensionIsAddedOnlyToNamesWithoutOne) {
  FileFilter midi{"Standard MIDI Files", "*.MID", {"*.MID"}};
  FileFilter any{"All", "*.*", {"*.*"}};
  // A leading dot is removed and the result is cut to three characters. An extension from the
  // chosen filter replaces the default unless it is a wildcard, but without any default nothing is
  // added, even if the filter has one.
  EXPECT_EQ(DefaultExtensionToAdd(".ZSG", nullptr), "ZSG");
  EXPECT_EQ(DefaultExtensionToAdd("zsg", &midi), "MID");
  EXPECT_EQ(DefaultExtensionToAdd("zsg", &any), "zsg");
  EXPECT_EQ(DefaultExtensionToAdd("abcd", nullptr), "abc");
  EXPECT_EQ(DefaultExtensionToAdd(nullptr, &midi), "");

  struct Case {
    const char* path;
    const char* ext;
    const char* result;
  };
  // A name ending in a dot counts as having an extension and stays as typed. A path ending in a
  // slash has no name to extend, and the dot in "/x.d/" belongs to the folder, so that song still
  // gets ZSG.
  const Case cases[] = {
      {"/x/song", "ZSG", "/x/song.ZSG"},   {"/x/song.mid", "ZSG", "/x/song.mid"},
      {"/x.d/song", ".ZSG", "/x.d/song.ZSG"}, {"/x/", "ZSG", "/x/"},
      {"/x/song", "", "/x/song"},          {"/x/song.", "ZSG", "/x/song."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ApplyDefaultExtension(c.path, c.ext), c.result);
  }
}

TEST(FileNameTest, ChosenPathIsHandedBackThroughTheRequest) {
  char file[260] = "";
  char title[8] = "";
  OPENFILENAMEA ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrDefExt = "ZSG";
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

  ASSERT_EQ(StoreFileDialogResult(&ofn, "/songs/Intro.mid"), 0u);
  EXPECT_STREQ(file, "/songs/Intro.mid");
  // "/songs/" is 7 characters long and "Intro." another 6, hence 7 and 13.
  EXPECT_EQ(ofn.nFileOffset, 7);
  EXPECT_EQ(ofn.nFileExtension, 13);
  EXPECT_STREQ(title, "Intro.m");  // cut to its buffer
  // The chosen mid differs from the default ZSG, so the flag is added while the caller's own flags
  // stay.
  EXPECT_EQ(ofn.Flags, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT);

  // The same request is used again on purpose: the flag set by the first call has to be cleared
  // here, not merely left unset.
  ASSERT_EQ(StoreFileDialogResult(&ofn, "/songs/a.zsg"), 0u);
  EXPECT_EQ(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);  // same extension, other case
  EXPECT_STREQ(title, "a.zsg");
}

TEST(FileNameTest, APathThatDoesNotFitReportsTheSizeNeeded) {
  const std::string path = "/songs/longer name.zsg";  // 22 characters
  // The path needs 22 characters and a terminator, so 22 bytes are one too few and 23 fit exactly.
  for (DWORD size : {22u, 23u}) {
    SCOPED_TRACE(size);
    std::vector<char> file(size, 'q');
    OPENFILENAMEA ofn;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = size;
    DWORD result = StoreFileDialogResult(&ofn, path);
    if (size == 23) {
      EXPECT_EQ(result, 0u);
      EXPECT_EQ(std::string(file.data()), path);
    } else {
      EXPECT_EQ(result, FNERR_BUFFERTOOSMALL);
      // On failure the first two bytes of the buffer hold the size needed, low byte first: 23 is
      // stored as 23, 0.
      EXPECT_EQ(static_cast<unsigned char>(file[0]), 23);
      EXPECT_EQ(file[1], 0);
      EXPECT_EQ(file[2], 'q');  // nothing else written
      EXPECT_EQ(ofn.nFileOffset, 0);
    }
  }
  OPENFILENAMEA none;
  // A request without a file buffer has nowhere to put even the needed size, so it gets a
  // different error.
  EXPECT_EQ(StoreFileDialogResult(&none, "/x"), CDERR_INITIALIZATION);
}

TEST(PrintRecordsTest, PrintRequestImageHasThePlatformOffsets) {
  PRINTDLGA pd;
  pd.hwndOwner = 0x11111111;
  pd.hDevMode = 0x22222222;
  pd.hDevNames = 0x33333333;
  pd.hDC = 0x44444444;
  pd.Flags = PD_HIDEPRINTTOFILE | PD_RETURNDC | PD_NOWARNING | PD_NOSELECTION;
  pd.nFromPage = 1;
  pd.nToPage = 999;
  pd.nMinPage = 1;
  pd.nMaxPage = 65535;
  pd.nCopies = 3;
  pd.hInstance = 0x55555555;
  pd.lCustData = -2;
  pd.hSetupTemplate = 0x66666666;
  EXPECT_EQ(pd.Flags, 0x100184u);

  // The fill value is not zero, so a field that is skipped by the store shows up as EE bytes
  // instead of passing for an empty one.
  std::vector<uint8_t> image(kPrintDlgSize, 0xEE);
  ASSERT_TRUE(StorePrintDlg(pd, image));
  // The record is packed: five 16-bit fields from offset 24 put the next 32-bit one at 34, which
  // is not a multiple of four. Values are therefore put together from bytes, low byte first,
  // rather than read through a wider pointer.
  auto u16 = [&image](size_t at) { return image[at] | (image[at + 1] << 8); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
  EXPECT_EQ(u32(0), 66u);
  EXPECT_EQ(u32(8), 0x22222222u);
  EXPECT_EQ(u32(12), 0x33333333u);
  EXPECT_EQ(u32(20), 0x100184u);
  EXPECT_EQ(u16(24), 1);
  EXPECT_EQ(u16(26), 999);
  EXPECT_EQ(u16(28), 1);
  EXPECT_EQ(u16(30), 65535);
  EXPECT_EQ(u16(32), 3);
  EXPECT_EQ(u32(34), 0x55555555u);
  EXPECT_EQ(u32(38), 0xFFFFFFFEu);
  EXPECT_EQ(u32(62), 0x66666666u);

  PRINTDLGA back;
  ASSERT_TRUE(LoadPrintDlg(image, &back));
  EXPECT_EQ(back, pd);
  // One byte less than the 66 of the record, which both directions must refuse.
  std::vector<uint8_t> shortImage(65);
  EXPECT_FALSE(LoadPrintDlg(shortImage, &back));
  EXPECT_FALSE(StorePrintDlg(pd, shortImage));
}

TEST(PrintRecordsTest, PageSetupImageHasThePlatformOffsets) {
  PAGESETUPDLGA ps;
  ps.hDevMode = 0x01020304;
  ps.hDevNames = 0x05060708;
  ps.Flags = PSD_DISABLEPAGEPAINTING | PSD_MINMARGINS | PSD_MARGINS | PSD_DISABLEMARGINS;
  ps.ptPaperSize = {8500, 11000};
  // Each side has its own value so that swapped sides would show. Four 32-bit sides from offset 28
  // put the last one, 253, at 40.
  ps.rtMinMargin = {250, 251, 252, 253};
  ps.rtMargin = {1000, 1001, 1002, 1003};
  ps.hInstance = 0x0A0B0C0D;
  ps.hPageSetupTemplate = 0x0E0F1011;
  EXPECT_EQ(ps.Flags, 0x80013u);
  EXPECT_EQ(PSD_RETURNDEFAULT | PSD_NOWARNING, 0x480u);

  std::vector<uint8_t> image(kPageSetupDlgSize);
  ASSERT_TRUE(StorePageSetupDlg(ps, image));
  auto u32 = [&image](size_t at) {
    return static_cast<uint32_t>(image[at]) | (static_cast<uint32_t>(image[at + 1]) << 8) |
           (static_cast<uint32_t>(image[at + 2]) << 16) | (static_cast<uint32_t>(image[at + 3]) << 24);
  };
  EXPECT_EQ(u32(0), 84u);
  EXPECT_EQ(u32(8), 0x01020304u);
  EXPECT_EQ(u32(12), 0x05060708u);
  EXPECT_EQ(u32(16), 0x80013u);
  EXPECT_EQ(u32(20), 8500u);
  EXPECT_EQ(u32(24), 11000u);
  EXPECT_EQ(u32(28), 250u);
  EXPECT_EQ(u32(40), 253u);
  EXPECT_EQ(u32(44), 1000u);
  EXPECT_EQ(u32(56), 1003u);
  EXPECT_EQ(u32(60), 0x0A0B0C0Du);
  EXPECT_EQ(u32(80), 0x0E0F1011u);

  PAGESETUPDLGA back;
  ASSERT_TRUE(LoadPageSetupDlg(image, &back));
  EXPECT_EQ(back, ps);
  // The record takes 84 bytes, so a view of 83 is too short even though the bytes behind it exist.
  EXPECT_FALSE(LoadPageSetupDlg(std::span<const uint8_t>(image.data(), 83), &back));
}

TEST(PrintRecordsTest, DeviceNamesRoundTripAndBadBlocksAreRefused) {
  DevNames names{"winspool", "Virtual Printer", "PORT1:", true};
  std::vector<uint8_t> block = BuildDevNames(names);
  EXPECT_EQ(block[0], 8);  // the driver name follows the header
  auto back = ParseDevNames(block);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, names);

  // Works on a copy, so each damaged block differs from the good one in a single 16-bit header
  // field, written low byte first.
  auto corrupt = [&block](size_t at, uint16_t value) {
    std::vector<uint8_t> b = block;
    b[at] = static_cast<uint8_t>(value);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
    return b;
  };
  EXPECT_FALSE(ParseDevNames(corrupt(0, 4)).has_value());                                    // into the header
  // Offsets count from the start of the block, so its size is the first position outside it.
  EXPECT_FALSE(ParseDevNames(corrupt(2, static_cast<uint16_t>(block.size()))).has_value());  // past the end
  std::vector<uint8_t> unterminated = block;
  unterminated.back() = 'x';  // the output name loses its zero
  EXPECT_FALSE(ParseDevNames(unterminated).has_value());
  EXPECT_FALSE(ParseDevNames(std::span<const uint8_t>(block.data(), 7)).has_value());
}

TEST(CommonDialogErrorTest, ExtendedErrorIsPerThread) {
  SetCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
  // Starts at 1 so that the 0 expected below must have been written by the other thread. The join
  // makes it valid to read here.
  DWORD seen = 1;
  std::thread other([&seen] { seen = CommDlgExtendedError(); });
  other.join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // Tests run one after another on this thread, so an error left behind would be seen by later
  // ones.
  SetCommDlgExtendedError(0);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(ChooseFontTest, SizeLimitsApplyOnlyWithTheirFlag) {
  CHOOSEFONTA cf;
  cf.nSizeMin = 4;
  cf.nSizeMax = 40;
  EXPECT_TRUE(FontSizeAllowed(cf, 72));  // no CF_LIMITSIZE
  // With the flag set both limits are inclusive: 4 and 40 pass, 3 and 41 do not.
  cf.Flags = CF_BOTH | CF_LIMITSIZE;
  EXPECT_TRUE(FontSizeAllowed(cf, 4));
  EXPECT_TRUE(FontSizeAllowed(cf, 40));
  EXPECT_FALSE(FontSizeAllowed(cf, 3));
  EXPECT_FALSE(FontSizeAllowed(cf, 41));
  EXPECT_FALSE(FontSizeAllowed(cf, 0));
  EXPECT_TRUE(FontSizeLimitsValid(cf));
  // The minimum of 50 now lies above the maximum of 40, which no size could satisfy.
  cf.nSizeMin = 50;
  EXPECT_FALSE(FontSizeLimitsValid(cf));
}

}  // namespace
}  // namespace host
