/*
 * Checks how a song keeps its printer setup: a page setup record and a print record, plus the
 * printer's device mode and names stored as data blocks beside them. The records hold global
 * memory handles, which live only while the song is loaded, so the blocks carry the content
 * through a file and fresh handles are made from them on load. The tests drive this cycle through
 * the page setup dialog, a save and a reopening, then with hand-written stored blocks. The last
 * ones derive paper size and printable area from the same records, and check when the commands are
 * enabled.
 */
#include "forms/print_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/print_setup_objects.h"
#include "host/gdi/dc.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/print_test_support.h"

namespace orvandel::testing {
namespace {

// Copies a global block into a vector, so the result stays usable after the block is freed. The
// handle 0 gives an empty vector.
std::vector<uint8_t> Bytes(host::HGLOBAL block) {
  std::vector<uint8_t> out;
  if (!block) return out;
  host::Addr32 at = host::GlobalLock(block);
  out.assign(host::HostPtr(at), host::HostPtr(at) + host::GlobalSize(block));
  host::GlobalUnlock(block);
  return out;
}

// Reads the 16-bit orientation field out of a device mode block. The size test demands both bytes
// of the field, so a missing or short block answers 0 instead of reading past its end.
short Orientation(host::HGLOBAL devMode) {
  std::vector<uint8_t> b = Bytes(devMode);
  return b.size() > host::kDevModeOrientation + 1 ? static_cast<short>(host::Load16(b.data() + host::kDevModeOrientation))
                                                  : 0;
}

// Makes a global block holding the given bytes. The caller owns the handle and has to free it.
host::HGLOBAL Block(const std::vector<uint8_t>& bytes) {
  host::HGLOBAL h = host::GlobalAlloc(host::GMEM_MOVEABLE, static_cast<host::DWORD>(bytes.size()));
  std::memcpy(host::HostPtr(host::GlobalLock(h)), bytes.data(), bytes.size());
  host::GlobalUnlock(h);
  return h;
}

// The address of a GlobalObjectList object of the current song.
Ptr32 Object(int32_t n) { return GetItem(kGlobalObjectList, n); }

using PrintSettings = PrintFixture;

TEST_F(PrintSettings, ANewSongTakesTheDefaultPrinterAndTheFullRange) {
  // The loader read the printer setup of the new song.
  ASSERT_TRUE(PrinterSetupObjects().RecordsExist());
  EXPECT_EQ(ListItemRef(Object(kPrintRecordObject)).Size(), kPrintRecordObjectBytes);
  EXPECT_EQ(ListItemRef(Object(kPageSetupObject)).Size(), kPageSetupObjectBytes);
  host::PAGESETUPDLGA setup = PageSetupRecord();
  host::PRINTDLGA print = PrintRecord();
  EXPECT_EQ(setup.lStructSize, 84u);
  // With this flag still set, the page setup dialog would hand back the defaults without ever
  // showing.
  EXPECT_EQ(setup.Flags & host::PSD_RETURNDEFAULT, 0u);
  EXPECT_EQ(PrinterOfSong(), "Virtual Printer");
  EXPECT_NE(setup.hDevMode, 0u);
  EXPECT_EQ(print.lStructSize, 66u);
  EXPECT_EQ(print.nFromPage, 1);
  EXPECT_EQ(print.nToPage, 999);
  EXPECT_EQ(print.nCopies, 1);
  EXPECT_EQ(print.nMinPage, 1);
  EXPECT_EQ(print.nMaxPage, 65535);
  EXPECT_EQ(print.hDevMode, setup.hDevMode);
  EXPECT_EQ(print.hDevNames, setup.hDevNames);
  // The default paper of the virtual printer, in thousandths of an inch.
  EXPECT_EQ(setup.ptPaperSize.x, 827 * 1000 / 100);
  EXPECT_EQ(setup.ptPaperSize.y, 1169 * 1000 / 100);
}

TEST_F(PrintSettings, TheChosenPageSetupTravelsWithTheSongFile) {
  // The answers are queued before the call, because PageSetup returns only once its dialog is
  // closed.
  Answer("key down\nkey enter\n");  // landscape, OK
  ASSERT_EQ(PageSetup(&document_), 0);
  ExpectScriptDone();
  EXPECT_TRUE(IsDocumentChanged(&document_));
  EXPECT_TRUE(LogHas("common-dialog page-setup \"Page Setup\""));
  host::PAGESETUPDLGA setup = PageSetupRecord();
  ASSERT_EQ(Orientation(setup.hDevMode), host::DMORIENT_LANDSCAPE);
  EXPECT_GT(setup.ptPaperSize.x, setup.ptPaperSize.y);
  host::PRINTDLGA print = PrintRecord();
  EXPECT_EQ(print.hDevMode, setup.hDevMode) << "the print record shares the handles";
  print.nFromPage = 3;
  print.nToPage = 7;
  print.nCopies = 4;
  // A flag is set on purpose here: after reopening, Flags must be 0 while the page range and
  // copies survive, which shows that only part of the print record is taken over.
  print.Flags = host::PD_COLLATE;
  PrinterSetupObjects().SetPrintRecord(print);
  // The blocks are stored at once...
  auto stored = PrinterSetupObjects().StoredBlock(kDevModeObject);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, Bytes(setup.hDevMode));
  // The 4 extra bytes are the object's header; the block's data begins at offset 4, the layout
  // that Store in the fixture below writes by hand.
  EXPECT_GE(ListItemRef(Object(kDevModeObject)).Size(), kDevModeReserve + 4);
  EXPECT_GE(ListItemRef(Object(kDevNamesObject)).Size(), kDevNamesReserve + 4);
  // The file as a save writes it; then the song's handles go with its
  // score caches.
  std::vector<uint8_t> image = FileImage(song);
  // The file image was taken before this call, which zeroes both handle fields. The order matters:
  // a names field of 0 makes InitPrintSettings ignore the stored names, as the case "no printer
  // saved" below shows.
  SavePrintSettings();
  EXPECT_EQ(PageSetupRecord().hDevMode, 0u);
  EXPECT_EQ(PageSetupRecord().hDevNames, 0u);
  // The local copy still holds the old handle value, and a size of 0 for it shows that the block
  // itself was released, not just the field cleared.
  EXPECT_EQ(host::GlobalSize(setup.hDevMode), 0u) << "freed";

  // The file opened again: the stored handle values mean nothing.
  SongPtr reopened = 0;
  ASSERT_NE(LoadBytes(image, &reopened), LoadResult::kRefused);
  SetCurrentSong(reopened);
  host::PAGESETUPDLGA again = PageSetupRecord();
  EXPECT_EQ(host::PrinterNameOf(again.hDevNames), "Virtual Printer");
  EXPECT_EQ(Orientation(again.hDevMode), host::DMORIENT_LANDSCAPE);
  EXPECT_EQ(again.ptPaperSize.x, setup.ptPaperSize.x);
  EXPECT_EQ(again.rtMargin, setup.rtMargin);
  host::PRINTDLGA printAgain = PrintRecord();
  EXPECT_EQ(printAgain.nFromPage, 3);
  EXPECT_EQ(printAgain.nToPage, 7);
  EXPECT_EQ(printAgain.nCopies, 4);
  EXPECT_EQ(printAgain.Flags, 0u) << "the rest of the print record is cleared";
  EXPECT_EQ(printAgain.hDevMode, again.hDevMode);
}

TEST_F(PrintSettings, CancelledPageSetupAnswersMinus128AndKeepsTheSong) {
  const host::PAGESETUPDLGA before = PageSetupRecord();
  Answer("cancel-dialog\n");
  EXPECT_EQ(PageSetup(&document_), -128);
  ExpectScriptDone();
  EXPECT_FALSE(IsDocumentChanged(&document_));
  EXPECT_EQ(PageSetupRecord().hDevMode, before.hDevMode);
  // Without a document the answer is the same as for a cancelled dialog, and no alert is raised.
  EXPECT_EQ(PageSetup(nullptr), -128);
  EXPECT_TRUE(alerts().empty());
}

// Writes stored objects 96/104 and the page setup record's stored handle
// fields, then reads the song's setup again.
class StoredPrinter : public PrintFixture {
 protected:
  // Writes a stored block by hand: the length as a 16-bit value at offset 2, the data from offset
  // 4. The length is passed apart from the data so that a case can store one that does not match.
  // The copy is cut to the object's size less its 4-byte header.
  void Store(int32_t object, const std::vector<uint8_t>& data, int16_t length, int32_t objectBytes) {
    ASSERT_NE(GetOrCreateObject(kGlobalObjectList, object, objectBytes), 0u);
    Ptr32 item = Object(object);
    host::Store16(item, 2, static_cast<uint16_t>(length));
    std::memcpy(host::HostPtr(item + 4), data.data(), std::min<size_t>(data.size(), objectBytes - 4));
  }
  // The song as saved: its handles freed, the record's handle fields as
  // the file holds them.
  void MarkSaved(host::HGLOBAL mode, host::HGLOBAL names) {
    // This has to come first, since it frees the handles found in the record. Made-up values
    // written before it would replace the real handles, which would then never be freed.
    SavePrintSettings();
    host::PAGESETUPDLGA setup = PageSetupRecord();
    setup.hDevMode = mode;
    setup.hDevNames = names;
    PrinterSetupObjects().SetPageSetupRecord(setup);
  }
};

TEST_F(StoredPrinter, DamagedOrMissingBlocksCountAsNoStoredPrinter) {
  std::vector<uint8_t> gone = host::BuildDevNames(host::DevNames{"winspool", "Gone Printer", "LPT1:", false});
  std::vector<uint8_t> brokenNames = gone;
  host::Store16(brokenNames.data() + 2, 500);  // the device name's offset beyond the block
  struct Case {
    const char* what;
    std::vector<uint8_t> names;
    int16_t length;
    int32_t objectBytes;
    host::HGLOBAL savedNames;
    std::string expected;
  };
  // An object of 268 bytes has room for 264 bytes of data after its header, so a length of 300
  // cannot be true. A names block starts with four 16-bit words, 8 bytes, so a length of 6 does
  // not even cover those. The value 0x1234 is no real handle; being nonzero, it only marks that a
  // printer was saved.
  const Case cases[] = {
      {"a stored printer", gone, static_cast<int16_t>(gone.size()), 268, 0x1234, "Gone Printer"},
      {"no printer saved", gone, static_cast<int16_t>(gone.size()), 268, 0, "Virtual Printer"},
      {"a length beyond the object", gone, 300, 268, 0x1234, "Virtual Printer"},
      {"a length of zero", gone, 0, 268, 0x1234, "Virtual Printer"},
      {"a negative length", gone, -4, 268, 0x1234, "Virtual Printer"},
      {"a length below the record", gone, 6, 268, 0x1234, "Virtual Printer"},
      {"names that do not parse", brokenNames, static_cast<int16_t>(brokenNames.size()), 268, 0x1234,
       "Virtual Printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order within a round is fixed: the handles of the round before are released, the damaged
    // block is written, and only then is the setup read. A mode handle of 0 leaves the names block
    // as the only thing under test.
    MarkSaved(0, c.savedNames);
    Store(kDevNamesObject, c.names, c.length, c.objectBytes);
    InitPrintSettings();
    host::PAGESETUPDLGA setup = PageSetupRecord();
    EXPECT_EQ(host::PrinterNameOf(setup.hDevNames), c.expected);
    // Fresh handles, never the stored values.
    EXPECT_NE(setup.hDevNames, c.savedNames);
    EXPECT_EQ(PrintRecord().hDevNames, setup.hDevNames);
    if (c.expected == "Virtual Printer") {
      EXPECT_NE(setup.hDevMode, 0u) << "the default printer's mode";
    }
  }
}

TEST_F(StoredPrinter, ADeviceModeTooShortIsDroppedWithItsPrinter) {
  std::vector<uint8_t> names = host::BuildDevNames(host::DevNames{"winspool", "Virtual Printer", "VIRTUAL:", true});
  MarkSaved(0x5678, 0x1234);
  Store(kDevNamesObject, names, static_cast<int16_t>(names.size()), 268);
  // Forty bytes are too few for a device mode. The stored names are valid and equal the default
  // printer's, so the name check below would pass either way; the size of the mode is what shows
  // that the stored block was dropped.
  Store(kDevModeObject, std::vector<uint8_t>(40, 7), 40, 1176);
  InitPrintSettings();
  host::PAGESETUPDLGA setup = PageSetupRecord();
  EXPECT_EQ(host::PrinterNameOf(setup.hDevNames), "Virtual Printer");
  EXPECT_GE(host::GlobalSize(setup.hDevMode), host::kDevModeSize) << "the default printer's own mode";
}

TEST_F(StoredPrinter, APrinterNoLongerInstalledGetsThePageSetupAgainWithTheDefault) {
  std::vector<uint8_t> gone = host::BuildDevNames(host::DevNames{"winspool", "Gone Printer", "LPT1:", false});
  MarkSaved(0, 0x1234);
  Store(kDevNamesObject, gone, static_cast<int16_t>(gone.size()), 268);
  InitPrintSettings();
  // Loading keeps the name of a printer that is not installed; it is replaced only when PageSetup
  // runs.
  ASSERT_EQ(PrinterOfSong(), "Gone Printer");
  // The script expects the default printer to be in the dialog already, so Enter alone accepts it.
  Answer("expect-dialog \"Page Setup\"\nexpect-text 1088 \"Virtual Printer\"\nkey enter\n");
  EXPECT_EQ(PageSetup(&document_), 0);
  ExpectScriptDone();
  EXPECT_EQ(PrinterOfSong(), "Virtual Printer");
  EXPECT_EQ(PrintRecord().hDevNames, PageSetupRecord().hDevNames);
  // The stored block must change along with the live handle, or the next load would bring the
  // missing printer back.
  auto stored = PrinterSetupObjects().StoredBlock(kDevNamesObject);
  ASSERT_TRUE(stored);
  EXPECT_EQ(host::ParseDevNames(*stored)->device, "Virtual Printer");
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][The printer \"Gone Printer\" is not there.|Choose the printer to "
                                               "print on.][OK]"});
}

TEST_F(PrintSettings, LoadPrintBlockAndDuplicate) {
  EXPECT_EQ(LoadPrintBlock(kDevModeObject + 400), 0u) << "a free object";
  std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  // The object gets room for 264 bytes but only 5 are data. The loaded block must have exactly 5,
  // so its size comes from the stored length and not from the object's size.
  ASSERT_TRUE(PrinterSetupObjects().StoreBlock(kDevNamesObject, data, 264));
  host::HGLOBAL block = LoadPrintBlock(kDevNamesObject);
  EXPECT_EQ(Bytes(block), data);
  host::HGLOBAL copy = DuplicateGlobalBlock(block);
  EXPECT_NE(copy, block);
  EXPECT_EQ(Bytes(copy), data);
  EXPECT_EQ(DuplicateGlobalBlock(0), 0u);
  // The duplicate is a block of its own, so both handles are freed.
  host::GlobalFree(block);
  host::GlobalFree(copy);
}

TEST_F(PrintSettings, PaperSizeFromTheDeviceModeOrThePrinter) {
  host::PAGESETUPDLGA setup = PageSetupRecord();
  std::vector<uint8_t> mode = Bytes(setup.hDevMode);
  // A4 in the device mode: 2100 x 2970 tenths of a millimetre.
  host::Store16(mode.data() + host::kDevModePaperWidth, 2100);
  host::Store16(mode.data() + host::kDevModePaperLength, 2970);
  std::vector<uint8_t> noPaper = mode;
  // Only the field bit is cleared; the width value 2100 stays in the block. The case therefore
  // shows that the bit decides whether the device mode's paper counts, not the value.
  host::Store32(noPaper.data() + host::kDevModeFields,
                host::Load32(noPaper.data() + host::kDevModeFields) & ~host::DM_PAPERWIDTH);
  struct Case {
    const char* what;
    std::vector<uint8_t> mode;
    host::DWORD units;
    host::POINT expected;
  };
  // Results are cut, not rounded. 2100 tenths of a millimetre are 2100 * 1000 / 254 = 8267.7
  // thousandths of an inch, giving 8267. From the printer, 827 pixels at 100 dpi are 827 * 2540 /
  // 100 = 21005.8 hundredths of a millimetre, giving 21005.
  const Case cases[] = {
      {"tenths of millimetres to thousandths of an inch", mode, 0, {8267, 11692}},
      {"to hundredths of a millimetre", mode, host::PSD_INHUNDREDTHSOFMILLIMETERS, {21000, 29700}},
      // Without a width the printer's physical paper: 827 x 1169 pixels at 100 dpi.
      {"from the printer, inches", noPaper, 0, {8270, 11690}},
      {"from the printer, millimetres", noPaper, host::PSD_INHUNDREDTHSOFMILLIMETERS, {21005, 29692}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::PAGESETUPDLGA r = setup;
    r.Flags = c.units;
    r.hDevMode = Block(c.mode);
    // A wrong size is planted first, so that a call which leaves the field alone cannot pass.
    r.ptPaperSize = host::POINT{1, 1};
    ASSERT_TRUE(ComputePaperSize(&r));
    EXPECT_EQ(r.ptPaperSize.x, c.expected.x);
    EXPECT_EQ(r.ptPaperSize.y, c.expected.y);
    host::GlobalFree(r.hDevMode);
  }
  // With neither a device mode nor printer names there is no source for a size, so the call fails
  // and no information context is made.
  host::PAGESETUPDLGA none = setup;
  none.hDevMode = 0;
  none.hDevNames = 0;
  EXPECT_FALSE(ComputePaperSize(&none));
  EXPECT_EQ(CreatePrinterIC(none), 0u);
}

TEST_F(PrintSettings, PrintableAreaInLayoutUnits) {
  // The virtual printer: 827 x 1169 pixels at 100 dpi, 20 and 25 pixels
  // unprintable on each side: 787 x 1119 printable.
  host::PAGESETUPDLGA base = PageSetupRecord();
  std::vector<uint8_t> portrait = Bytes(base.hDevMode);
  std::vector<uint8_t> landscape = portrait;
  host::Store16(landscape.data() + host::kDevModeOrientation, static_cast<uint16_t>(host::DMORIENT_LANDSCAPE));
  // Expected sizes are in units of 1024 to the inch, less 10. For the first case 8270 - 400 = 7870
  // thousandths, times 1024 / 1000 is 8058, less 10 is 8048. The millimetre case reaches the same
  // 8048 from 21005 - 1016 = 19989. In landscape the paper's sides swap but the margins do not:
  // 400 still comes off the width and 500 off the height.
  struct Case {
    const char* what;
    const std::vector<uint8_t>* mode;
    host::DWORD units;
    host::POINT paper;
    int width, height;
  };
  // paper 8270 x 11690 thousandths: printable = paper - 400 (or 500) x 1000 / 100.
  const Case cases[] = {
      {"stored paper, inches", &portrait, 0, {8270, 11690}, (8270 - 400) * 1024 / 1000 - 10, (11690 - 500) * 1024 / 1000 - 10},
      {"stored paper, millimetres", &portrait, host::PSD_INHUNDREDTHSOFMILLIMETERS, {21005, 29692},
       static_cast<int>((21005 - 40 * 2540 / 100) * 1024LL / 2540 - 10), static_cast<int>((29692 - 50 * 2540 / 100) * 1024LL / 2540 - 10)},
      {"no stored paper", &portrait, 0, {0, 0}, 787 * 10 * 1024 / 1000 - 10, 1119 * 10 * 1024 / 1000 - 10},
      // The landscape printer turns its paper (1169 x 827); the stored
      // portrait paper is turned to match.
      {"landscape", &landscape, 0, {8270, 11690}, (11690 - 400) * 1024 / 1000 - 10, (8270 - 500) * 1024 / 1000 - 10},
      {"no device mode, landscape paper", nullptr, 0, {11690, 8270}, (11690 - 400) * 1024 / 1000 - 10, (8270 - 500) * 1024 / 1000 - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::PAGESETUPDLGA r = base;
    r.Flags = c.units;
    r.ptPaperSize = c.paper;
    r.hDevMode = c.mode ? Block(*c.mode) : 0;
    // ComputePrintableArea takes no argument and works from the song's record, so each case is
    // stored there before the call. The result is then read through CurrentPrintablePage.
    PrinterSetupObjects().SetPageSetupRecord(r);
    ASSERT_TRUE(ComputePrintableArea());
    const PrintablePage& page = CurrentPrintablePage();
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.width, c.width);
    EXPECT_EQ(page.height, c.height);
    EXPECT_EQ(page.resolution, 100);
    if (r.hDevMode) host::GlobalFree(r.hDevMode);
  }
  // The device mode is left in place here; missing printer names alone are enough to make the
  // computation fail.
  host::PAGESETUPDLGA noPrinter = base;
  noPrinter.hDevNames = 0;
  PrinterSetupObjects().SetPageSetupRecord(noPrinter);
  EXPECT_FALSE(ComputePrintableArea());
}

TEST_F(PrintSettings, CommandsAreEnabledWithADocumentAndPrintWithAScoreInFront) {
  EXPECT_EQ(PageSetupCommand(0x100), 0) << "no document";
  EXPECT_EQ(PrintCommand(0x100), 0);
  Document* document = nullptr;
  ASSERT_EQ(NewDocument(&document), 0);
  // A document is enough for page setup, while printing also needs a score window in front, so the
  // two answers differ here.
  EXPECT_EQ(PageSetupCommand(0x100), 1);
  EXPECT_EQ(PrintCommand(0x100), 0) << "no score window in front";
}

}  // namespace
}  // namespace orvandel::testing
