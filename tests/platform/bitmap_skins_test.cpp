// The bitmap descriptors, their load rule and cache, the tiled and masked
// drawers, and the skin pictures the build draws.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/drawing_objects.h"
#include "forms/skin_elements.h"
#include "host/gdi.h"
#include "host/resources.h"
#include "platform/preferences.h"
#include "tests/platform/widget_test_support.h"
#include "tools/skinart/skin_art.h"

namespace orvandel::testing {
namespace {

bool Exists(int id) {
  return host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::RT_BITMAP) != 0;
}

// The size of the id's bitmap resource, read from its header.
bool ResourceSize(int id, int* w, int* h, int* bits) {
  host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::RT_BITMAP);
  if (!found) return false;
  const uint8_t* data = host::LockResource(host::LoadResource(0, found));
  // The length is checked before the header is read, since the reads below reach up to byte 15.
  if (!data || host::SizeofResource(0, found) < 40) return false;
  auto u32 = [&](int at) { return static_cast<int>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | data[at + 3] << 24); };
  *w = u32(4);
  *h = u32(8);
  *bits = data[14] | data[15] << 8;
  return true;
}

// Reads the geometry source from the source tree. A file that can't be opened gives an empty text
// here, not an error.
std::string ReadGeometry() {
  std::ifstream in(std::string(ORVANDEL_SOURCE_DIR) + "/resources/skins/skin_geometry.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The bitmap cache, the mask blit record, the MaskBlt switch, the display options and the draw
// mode are shared by the whole process. They are put back on both sides of a test, except the draw
// mode, which is put back only afterwards, so that no test depends on which one ran before it.
class BitmapSkinsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ReleaseAllBitmaps();
    ResetMaskBlits();
    host::SetMaskBltSupported(true);
    Preferences().SetDisplayOptions(0);
  }
  // The base fixture is torn down last, so the bitmaps are released while it is still up; SetUp
  // mirrors this by starting the base first.
  void TearDown() override {
    ReleaseAllBitmaps();
    ResetMaskBlits();
    host::SetMaskBltSupported(true);
    Preferences().SetDisplayOptions(0);
    BitmapDrawMode() = kDrawModeTexture;
    WidgetTest::TearDown();
  }
  // The pixel of a bitmap.
  static host::COLORREF BitmapPixel(host::HBITMAP bitmap, int x, int y) {
    // The bitmap is selected into a memory context of its own and must not be selected into
    // another one at the time. Putting the previous object back before deleting the context leaves
    // the bitmap free for the caller to delete. The mask drops the top byte, so results compare
    // with plain 0x00BBGGRR values.
    host::HDC memory = host::CreateCompatibleDC(Port().dc);
    host::HGDIOBJ previous = host::SelectObject(memory, bitmap);
    const host::COLORREF c = host::GetPixel(memory, x, y) & 0x00FFFFFF;
    host::SelectObject(memory, previous);
    host::DeleteDC(memory);
    return c;
  }
};

// Every picture the skin kinds, knobs, plates, fader and textures name, in
// the depths the load rule reaches, at the sizes of their elements.
TEST_F(BitmapSkinsTest, EveryNamedPictureExistsAtItsElementSizeAndStripLength) {
  struct Art {
    int id;        // the id the descriptor loads (its replacement when set)
    int w, h;      // the whole picture
    bool low;      // a 256-colour picture at id
    bool high;     // a high-colour picture at id + 4000
  };
  const std::vector<Art> arts = {
      {11060, 15, 90, false, true}, {11062, 15, 90, false, true}, {11064, 15, 90, false, true},
      {11068, 15, 90, false, true}, {11066, 15, 90, false, true}, {11028, 15, 28, false, true},
      {1029, 15, 28, true, true},   {1110, 15, 90, true, true},   {1065, 15, 90, true, true},
      {1111, 15, 90, true, true},   {1075, 15, 90, true, true},   {1076, 15, 90, true, true},
      {1100, 25, 26 * 28, true, true}, {1101, 32, 32 * 20, true, true}, {1103, 32, 32 * 8, true, true},
      {1102, 42, 42 * 12, true, true}, {1104, 42, 42 * 16, true, true}, {1105, 13, 26, true, true},
      {1106, 17, 34, true, true},   {1107, 21, 42, true, true},   {1128, 65, 240, true, true},
      {1120, 65, 192, true, true},  {1121, 65, 120, true, true},  {1122, 65, 96, true, true},
      {1123, 48, 84, true, true},   {1124, 48, 72, true, true},   {1125, 48, 60, true, true},
      {1126, 48, 48, true, true},   {1093, 22, 44, true, true},   {1094, 22, 44, true, true},
      {11055, 39, 30, false, true}, {1127, 39, 30, true, true},   {1035, 19, 17, true, true},
      {11001, 34, 136, false, true}, {11012, 17, 68, false, true}, {1008, 5, 5, true, true},
      {1014, 4, 5, true, true},     {11072, 68, 19, false, true}, {11070, 32, 19, false, true},
      {11071, 34, 19, false, true}, {11085, 28, 431, false, true}, {11000, 64, 64, false, true},
      {1002, 64, 64, true, true},   {1003, 64, 64, true, true},   {1004, 64, 50, true, true}};
  for (const Art& a : arts) {
    // This checks absence as well as presence: a row with low false fails as soon as a 256-colour
    // picture is added under that id. The high-colour picture is asserted because its header is
    // read next.
    EXPECT_EQ(Exists(a.id), a.low) << a.id;
    ASSERT_TRUE(Exists(a.id + kHighColourIdOffset)) << a.id + kHighColourIdOffset;
    int w = 0, h = 0, bits = 0;
    ASSERT_TRUE(ResourceSize(a.id + kHighColourIdOffset, &w, &h, &bits));
    EXPECT_EQ(w, a.w) << a.id;
    EXPECT_EQ(h, a.h) << a.id;
    EXPECT_GT(bits, 8) << a.id;
    if (a.low) {
      ASSERT_TRUE(ResourceSize(a.id, &w, &h, &bits));
      EXPECT_EQ(w, a.w) << a.id;
      EXPECT_EQ(h, a.h) << a.id;
      EXPECT_EQ(bits, 8) << a.id;
    }
  }
  // Each skin kind's element fits its picture a whole number of times.
  for (int kind = 0; kind < kSkinKindCount; ++kind) {
    SkinElement* e = SkinKind(kind);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(LoadBitmapDesc(&e->image)) << kind;
    // Kinds without a positive width are left out, which also keeps 0 from being the divisor.
    if (e->width > 0) {
      EXPECT_EQ(e->image.width % e->width, 0) << kind;
    }
    EXPECT_EQ(e->image.height % e->height, 0) << kind;
  }
  EXPECT_EQ(SkinKind(33), nullptr);
}

// The masks are one-bit pictures of their images' sizes: black where the
// image is copied (the knob's disc, the dot without its corners, the lit
// plate's frame).
TEST_F(BitmapSkinsTest, TheMasksMatchTheirImages) {
  struct Pair {
    int mask, image;
    int x, y;  // a point outside the image's shape (white in the mask)
  };
  // The first four shapes leave their corner free, so (0, 0) is white in the mask. The plate
  // copies only its frame, so its white point lies inside it: (20, 9) in a picture of 68 by 19.
  for (Pair p : {Pair{4001, 11001, 0, 0}, Pair{4012, 11012, 0, 0}, Pair{4008, 1008, 0, 0}, Pair{4014, 1014, 0, 0},
                 Pair{14072, 11072, 20, 9}}) {
    int mw = 0, mh = 0, mbits = 0, iw = 0, ih = 0, ibits = 0;
    ASSERT_TRUE(ResourceSize(p.mask, &mw, &mh, &mbits)) << p.mask;
    EXPECT_FALSE(Exists(p.mask + kHighColourIdOffset)) << p.mask;
    // The image is read at its high-colour id because 11001, 11012 and 11072 have no 256-colour
    // picture; the masks are the other way round and exist only at their own id.
    ASSERT_TRUE(ResourceSize(p.image + kHighColourIdOffset, &iw, &ih, &ibits)) << p.image;
    EXPECT_EQ(mbits, 1);
    EXPECT_EQ(mw, iw) << p.mask;
    EXPECT_EQ(mh, ih) << p.mask;
    host::HBITMAP mask = LoadDIBResource(0, p.mask, Port().dc);
    ASSERT_NE(mask, 0u);
    host::BITMAP info{};
    host::GetObject(mask, sizeof(info), &info);
    // The mask must still have one bit a pixel once loaded, not be converted to the depth of the
    // context passed in.
    EXPECT_EQ(info.bmBitsPixel, 1) << p.mask;
    EXPECT_EQ(BitmapPixel(mask, p.x, p.y), 0x00FFFFFFu) << p.mask;
    EXPECT_EQ(BitmapPixel(mask, mw / 2, 1), 0u) << p.mask;
    // LoadDIBResource bypasses the descriptor cache here, so the handle belongs to the test and is
    // deleted by it.
    host::DeleteObject(mask);
  }
}

TEST_F(BitmapSkinsTest, TheGeneratorGivesTheSameBytesOnEveryRun) {
  std::vector<skinart::SkinImage> images;
  std::string error;
  ASSERT_TRUE(skinart::ParseGeometry(ReadGeometry(), images, error)) << error;
  // Both runs start from the same parsed images, so a difference can only come from the generator
  // itself, such as state kept from the first run.
  const std::vector<skinart::ArtFile> first = skinart::GenerateSkinArt(images);
  const std::vector<skinart::ArtFile> second = skinart::GenerateSkinArt(images);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    // Compared inside EXPECT_TRUE, so a mismatch prints the file's name and not two whole
    // pictures.
    EXPECT_TRUE(first[i].text == second[i].text) << first[i].name;
  }
  // And the build's own files are those bytes.
  for (const skinart::ArtFile& f : first) {
    // Opened as binary so that line ends aren't translated before the comparison. After a change
    // to the geometry or the generator, the build has to draw its files again or this fails. A
    // file that can't be opened reads as empty and fails as well.
    std::ifstream in(std::string(ORVANDEL_BINARY_DIR) + "/resources/skins/" + f.name, std::ios::binary);
    std::ostringstream built;
    built << in.rdbuf();
    EXPECT_TRUE(built.str() == f.text) << f.name;
  }
}

TEST_F(BitmapSkinsTest, TheGeometryReaderRefusesBadLines) {
  std::vector<skinart::SkinImage> images;
  std::string error;
  for (const char* bad : {"1000 face 10 10 1 z both", "1000 blob 10 10 1 y both", "1000 face 0 10 1 y both",
                          "1000 face 10 10 200 y both", "1000 knobmask 10 10 1 y both", "1000 face 10 10 1 y mask",
                          "62000 face 10 10 1 y both", "1000 face 10"}) {
    EXPECT_FALSE(skinart::ParseGeometry(bad, images, error)) << bad;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // the line number is fixed, the wording after it is free.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
}

// On a 16-bit screen 1060 with replacement 11060 loads 15060; on an 8-bit
// screen 11060 is missing and 15060 is loaded as well.  A picture with both
// depths loads the one of the screen's depth.
TEST_F(BitmapSkinsTest, TheLoadRuleTakesTheScreensDepthFirstAndTheOtherAsFallback) {
  for (int bits : {8, 16, 32}) {
    host::SetDisplayBitsPixel(bits);
    BitmapDesc replaced(1060, 11060);
    ASSERT_TRUE(LoadBitmapDesc(&replaced)) << bits;
    // The depth recorded is the screen's, not the picture's: on 8 bits the high-colour fallback is
    // loaded and the descriptor still says 8. The reload on a depth change compares against the
    // screen, so recording the picture's depth would upset it.
    EXPECT_EQ(replaced.depthAtLoad, bits);
    EXPECT_EQ(replaced.valid[0], 1);
    EXPECT_EQ(replaced.width, 15);
    EXPECT_EQ(replaced.height, 90);
    // A picture in both depths: the 256-colour one on 8 bits, whose pixels
    // have fewer colours than the high-colour one's.
    BitmapDesc both(1100, 0);
    ASSERT_TRUE(LoadBitmapDesc(&both));
    // Made after the depth was set, so the two reference bitmaps are loaded for the same screen as
    // the descriptor's. The pair is 1100 and 1100 + 4000 = 5100.
    host::HDC screen = host::CreateCompatibleDC(0);
    host::HBITMAP low = LoadDIBResource(0, 1100, screen), high = LoadDIBResource(0, 5100, screen);
    host::DeleteDC(screen);
    host::Surface got, lowPixels, highPixels;
    host::GetBitmapPixels(both.bitmap, &got);
    host::GetBitmapPixels(low, &lowPixels);
    host::GetBitmapPixels(high, &highPixels);
    // The pixels tell which picture was taken: the low one for 8 bits, the high one for 16 and 32.
    EXPECT_TRUE(got.pixels == (bits <= 8 ? lowPixels.pixels : highPixels.pixels)) << bits;
    // Without a difference between the two pictures the comparison above would pass whichever one
    // was loaded.
    EXPECT_FALSE(lowPixels.pixels == highPixels.pixels);
    host::DeleteObject(low);
    host::DeleteObject(high);
  }
  // Loaded in colour at the screen's depth: the texture is grey, neither
  // black nor white.
  host::SetDisplayBitsPixel(32);
  BitmapDesc bar(kBarTextureId, 0);
  ASSERT_TRUE(LoadBitmapDesc(&bar));
  host::BITMAP info{};
  host::GetObject(bar.bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  const host::COLORREF grey = BitmapPixel(bar.bitmap, 10, 25);
  EXPECT_NE(grey, 0u);
  EXPECT_NE(grey, 0x00FFFFFFu);
  // The lowest byte of a COLORREF is red and the next is green; equal values are taken as the sign
  // of grey.
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF) << std::hex << grey;
  // Id 0 names no picture and 999 has none in the resources; both must make the load answer false.
  BitmapDesc none(0, 0), missing(999, 0);
  EXPECT_FALSE(LoadBitmapDesc(&none));
  EXPECT_FALSE(LoadBitmapDesc(&missing));
}

TEST_F(BitmapSkinsTest, ADepthChangeReloadsEveryDescriptorAtItsNextUse) {
  host::SetDisplayBitsPixel(32);
  BitmapDesc* knob = GetBitmapById(1100);
  ASSERT_NE(knob, nullptr);
  BitmapDesc& texture = BackgroundTexture(0);
  ASSERT_TRUE(LoadBitmapDesc(&texture));
  // Only the handle is remembered. Asking again at the same depth must give back this same handle,
  // which shows that nothing was loaded a second time.
  const host::HBITMAP before = knob->bitmap;
  EXPECT_EQ(GetBitmapById(1100), knob) << "cached";
  EXPECT_EQ(knob->bitmap, before) << "kept while the depth stays";
  host::SetDisplayBitsPixel(8);
  // The reload happens inside the same descriptor: the pointer a caller holds stays good, while
  // the bitmap in it is replaced. A caller that kept the handle instead would be left with the old
  // one.
  EXPECT_EQ(GetBitmapById(1100), knob);
  EXPECT_EQ(knob->depthAtLoad, 8);
  ASSERT_TRUE(LoadBitmapDesc(&texture));
  EXPECT_EQ(texture.depthAtLoad, 8);
  // A validity word cleared forces a load as well.
  knob->valid[1] = 0;
  EXPECT_EQ(GetBitmapById(1100), knob);
  EXPECT_EQ(knob->valid[1], 1);
}

TEST_F(BitmapSkinsTest, TheCacheFreesWhatItAllocatedAndKeepsEachDescriptorOnce) {
  host::SetDisplayBitsPixel(32);
  // A failed lookup must leave no empty descriptor behind, or the list would not be empty on the
  // next line.
  EXPECT_EQ(GetBitmapById(999), nullptr);
  EXPECT_TRUE(CachedBitmaps().empty());
  BitmapDesc* a = GetBitmapById(1101);
  BitmapDesc* b = GetBitmapById(1102);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->allocatedByCache, 1);
  // This descriptor lives on the test's stack, yet loading it enters it in the same list as the
  // two the cache allocated. Loading it twice must not list it twice: 1101, 1102 and 1103 make
  // three entries.
  BitmapDesc own(1103, 0);
  ASSERT_TRUE(LoadBitmapDesc(&own));
  ASSERT_TRUE(LoadBitmapDesc(&own));
  std::vector<const BitmapDesc*> cached = CachedBitmaps();
  ASSERT_EQ(cached.size(), 3u);
  EXPECT_EQ(cached[0], &own) << "the latest first";
  // The cache allocated this descriptor, so the pointer is not used again after the release.
  ReleaseBitmap(a);
  EXPECT_EQ(CachedBitmaps().size(), 2u);
  {
    // The list goes from 2 to 3 and back to 2 when the block ends. The list holds plain pointers,
    // so a descriptor that stayed in it after its destruction would dangle.
    BitmapDesc scoped(1104, 0);
    ASSERT_TRUE(LoadBitmapDesc(&scoped));
    EXPECT_EQ(CachedBitmaps().size(), 3u);
  }
  EXPECT_EQ(CachedBitmaps().size(), 2u) << "a descriptor that goes leaves the list";
  // The descriptors the cache allocated go away, so b is not touched from here on. The one on the
  // stack survives with its handle cleared to 0, which is what makes its next use load again.
  ReleaseAllBitmaps();
  EXPECT_TRUE(CachedBitmaps().empty());
  EXPECT_EQ(own.bitmap, 0u);
  EXPECT_TRUE(LoadBitmapDesc(&own)) << "loaded again at its next use";
}


// A packed DIB: header, colour table, rows.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bits, uint32_t colours, size_t tableEntries, size_t rowBytes) {
  std::vector<uint8_t> d(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  d[12] = 1;
  d[14] = static_cast<uint8_t>(bits);
  put32(32, colours);
  // An entry is four bytes, blue, green, red and a zero, which is why red for entry 0 is pushed
  // third.
  for (size_t i = 0; i < tableEntries; ++i) {
    // Entry 0 red, entry 1 blue, the rest green.
    d.push_back(i == 1 ? 0xFF : 0);
    d.push_back(i > 1 ? 0xFF : 0);
    d.push_back(i == 0 ? 0xFF : 0);
    d.push_back(0);
  }
  // The second byte is 1 and the others 0, so at 8 bits a pixel the first row starts with entry 0
  // and then entry 1: a red pixel and a blue one.
  for (size_t i = 0; i < rowBytes; ++i) d.push_back(i == 1 ? 1 : 0);
  return d;
}

// The header's colour count is honoured and every field is checked against
// the resource's length: a malformed bitmap loads nothing and draws nothing.
TEST_F(BitmapSkinsTest, AMalformedBitmapResourceLoadsNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  static std::vector<Case> cases;  // registered resources keep pointing at their bytes
  // A refused case is wrong in one respect. Without a count, 8 bits need 256 entries, 40 + 1024 +
  // 4 = 1068 bytes, but only 52 are stored. With 257 colours the bytes are there and the count
  // itself is too high. Two rows of two pixels need 2 * 4 = 8 bytes after padding, and 4 are
  // stored.
  cases = {
      {"two colours counted, two stored", Dib(2, 1, 8, 2, 2, 4), true},
      {"no count: all 256 stored", Dib(2, 1, 8, 0, 256, 4), true},
      {"no count and only two stored", Dib(2, 1, 8, 0, 2, 4), false},
      {"more colours than 8 bits hold", Dib(2, 1, 8, 257, 257, 4), false},
      {"rows cut short", Dib(2, 2, 8, 2, 2, 4), false},
      {"width 0", Dib(0, 1, 8, 2, 2, 4), false},
      {"3 bits a pixel", Dib(2, 1, 3, 2, 2, 4), false},
      {"header only", Dib(2, 1, 8, 2, 0, 0), false},
      {"shorter than a header", std::vector<uint8_t>(20, 0), false},
  };
  // The last case so far is the one of 20 bytes. Its first field now claims a full header of 40,
  // so it must be refused for its real length. This has to come before the next cases are
  // appended.
  cases.back().bytes[0] = 40;
  Case planes{"two planes", Dib(2, 1, 8, 2, 2, 4), false};
  // Byte 12 is the low byte of the plane count, which must be 1; byte 16, set in the next case, is
  // the low byte of the compression field, which must be 0.
  planes.bytes[12] = 2;
  cases.push_back(planes);
  Case compressed{"compressed", Dib(2, 1, 8, 2, 2, 4), false};
  compressed.bytes[16] = 1;
  cases.push_back(compressed);
  for (size_t i = 0; i < cases.size(); ++i) {
    // The eleven cases take the ids 40100 to 40110.
    const int id = 40100 + static_cast<int>(i);
    host::RegisterResource(host::RT_BITMAP, host::ResName::Id(static_cast<host::WORD>(id)), cases[i].bytes.data(),
                           static_cast<uint32_t>(cases[i].bytes.size()));
    host::HDC screen = host::CreateCompatibleDC(0);
    host::HBITMAP bitmap = LoadDIBResource(0, id, screen);
    host::DeleteDC(screen);
    EXPECT_EQ(bitmap != 0, cases[i].loads) << cases[i].what;
    if (bitmap && i == 0) {
      EXPECT_EQ(BitmapPixel(bitmap, 0, 0), host::RGB(255, 0, 0)) << "entry 0, red";
      EXPECT_EQ(BitmapPixel(bitmap, 1, 0), host::RGB(0, 0, 255)) << "entry 1, blue";
    }
    if (bitmap) host::DeleteObject(bitmap);
    // The same bytes go through three routes, the plain loader, the descriptor and the tiled
    // drawer, and the three must agree. The descriptor goes out of scope with each pass and leaves
    // the cache list then.
    BitmapDesc desc(static_cast<uint16_t>(id), 0);
    EXPECT_EQ(LoadBitmapDesc(&desc), cases[i].loads) << cases[i].what;
    Clear();
    EXPECT_EQ(DrawBitmapTiled(&desc, 10, 10, 20, 20, 0, 0) != 0, cases[i].loads) << cases[i].what;
    if (!cases[i].loads) {
      // The area looked at contains the whole target, 10 to 29 both ways, and was cleared just
      // before, so any ink would come from this draw.
      EXPECT_EQ(InkIn(0, 0, 60, 60), 0) << cases[i].what;
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
