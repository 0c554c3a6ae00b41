// Window titles and the text helpers they are built with: folder depths,
// name lengths, window types and modes; titles stay bounded and
// terminated, and a cyclic parent chain ends.
#include "editors/common/window_titles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/common/window_sequences.h"
#include "platform/window_types.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class WindowTitlesTest : public EventSongFixture {
 protected:
  int32_t Named(const std::string& name, int32_t parent) {
    int32_t n = NewSequence();
    EXPECT_GT(n, 0);
    SequenceRef(GetSeqPtr(n)).SetMarkedName(' ', name);
    SequenceRef(GetSeqPtr(n)).SetParent(parent);
    return n;
  }
  std::string Title(uint16_t type, int32_t sequence, uint8_t view3 = 0, uint16_t viewWord = 0) {
    TestEditorWindow w(static_cast<int16_t>(sequence), type);
    w.SetViewByte(3, view3);
    EditorWindowRef(w.address()).SetViewWord(viewWord);
    char out[kTitleBufferSize];
    std::memset(out, 'Z', sizeof out);
    BuildWindowTitle(out, sizeof out, w.address());
    EXPECT_LE(strnlen(out, sizeof out), static_cast<size_t>(kTitleWidth));
    return out;
  }
};

TEST_F(WindowTitlesTest, TextHelpers) {
  char b[80] = "Name     ";
  EXPECT_EQ(TrimRight(62, b), ' ');
  EXPECT_STREQ(b, "Name ");
  char c[80] = "Seq";
  EXPECT_FALSE(PutTextFront(62, 1, c, Text(":")));
  EXPECT_TRUE(PutTextFront(62, 12, c, Text("A forty character long parent folder name")));
  EXPECT_STREQ(c, "A forty cha_:Seq");
  char d[80] = "One*Three";
  PutTextAtStar(62, d, Text("Two"));
  EXPECT_STREQ(d, "OneTworee");
  char e[80] = "Tail   ";
  PutTextAtStar(62, e, Text("End"));
  EXPECT_STREQ(e, "Tail End");
  // Held within the width, always terminated.
  char f[80];
  std::memset(f, 0, sizeof f);
  std::memset(f, 'x', 60);
  PutTextAtStar(62, f, Text("123456"));
  EXPECT_EQ(std::strlen(f), 62u);
  // The text goes in whole; the buffer's end falls off the width.
  EXPECT_FALSE(PutTextFront(62, 62, f, Text("yyyy")));
  EXPECT_EQ(std::strlen(f), 62u);
  EXPECT_EQ(std::string(f, 4), "yyyy");
  char z[8] = "abcdefg";
  ZeroMem(3, z);
  EXPECT_EQ(z[2], 0);
  EXPECT_EQ(z[3], 'd');
}

TEST_F(WindowTitlesTest, FolderDepthsNameTheParents) {
  SequenceRef(GetSeqPtr(root)).SetMarkedName(' ', "SONG");
  const int32_t a = Named("Verse", root);
  const int32_t b = Named("A forty character long parent folder name", a);
  const int32_t c = Named("Drums", b);
  const int32_t d = Named("Kick", c);
  struct Case {
    int32_t sequence;
    const char* title;
  };
  const Case cases[] = {
      {root, "SONG"},
      {a, "SONG:Verse"},
      {b, "SONG:Verse:A forty character long parent f"},  // 31 characters stored
      {c, "SONG:Verse:A forty cha_:Drums"},
      {d, "...:Verse:A forty cha_:Drums:Kick"},  // four deep: no suffix
  };
  for (const Case& k : cases) EXPECT_EQ(Title(WT_EVENT_LIST, k.sequence), k.title) << k.sequence;
  EXPECT_EQ(Title(WT_ARRANGE, d, 0, WT_MATRIX), "...:Verse:A forty cha_:Drums:Kick");
  // A cycle in a damaged song ends all the same.
  SequenceRef(GetSeqPtr(a)).SetParent(c);
  EXPECT_EQ(Title(WT_EVENT_LIST, c).substr(0, 4), "...:");
}

TEST_F(WindowTitlesTest, TypesAndModesGiveTheirSuffixes) {
  SequenceRef(GetSeqPtr(root)).SetMarkedName(' ', "A very long song name");
  const int32_t s = Named("Bass", root);
  struct Case {
    uint16_t type;
    int32_t sequence;
    uint8_t view3;
    uint16_t viewWord;
    const char* title;
  };
  const Case cases[] = {
      {WT_TRANSPORT, 0, 0, 0, "A very long song name Transport"},
      {WT_SMALL, 0, 0, 0, "A very long song name Transport"},
      {4112, 0, 0, 0, "A very long song name Environment"},
      {4114, 0, 0, 0, "A very long song name Text Styles"},
      {8198, s, 0, 0, "Transform of A very long_:Bass"},
      {WT_EVENT_LIST, s, 1, 0, "A very long_:Bass Tempo"},
      {WT_TEMPO_LIST, 0, 1, 0, "Tempo"},
      {WT_ARRANGE, root, 0, WT_MATRIX, "A very long song name (Matrix)"},
      {WT_ARRANGE, root, 0, WT_HYPER, "A very long song name (Hyper)"},
      {WT_ARRANGE, root, 0, 0, "A very long song name"},
      {WT_SCORE, 0, 0, 0, "A very lo_: (Score)"},
      {4111, -1, 0, 0, "A very lo_:Style Overview"},
  };
  for (const Case& c : cases) EXPECT_EQ(Title(c.type, c.sequence, c.view3, c.viewWord), c.title) << c.type;
}

TEST_F(WindowTitlesTest, SequenceChecksAndTheRootFallBack) {
  const int32_t s = NewSequence();
  SequenceRef(GetSeqPtr(s)).SetParent(root);
  EXPECT_EQ(CheckWindowSeq(s), 0);
  EXPECT_EQ(CheckWindowSeq(root), 0);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(CheckWindowSeq(5), -1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kIllegalSequenceAlert);
  EXPECT_EQ(CheckWindowSeq(s + 400), -1);  // no such sequence
  // In the trash: the last recorded sequence stands in when usable.
  const int32_t take = NewSequence();
  SequenceRef(GetSeqPtr(take)).SetParent(root);
  SongHeaderRef(song).SetLastLaunchSequence(static_cast<uint32_t>(take));
  SequenceRef(GetSeqPtr(s)).SetParent(0);
  EXPECT_EQ(CheckWindowSeq(s), take);
  SongHeaderRef(song).SetLastLaunchSequence(static_cast<uint32_t>(s));
  EXPECT_EQ(CheckWindowSeq(s), -1);
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), 0u);
  // A cyclic chain ends: not usable.
  const int32_t x = NewSequence(), y = NewSequence();
  SequenceRef(GetSeqPtr(x)).SetParent(y);
  SequenceRef(GetSeqPtr(y)).SetParent(x);
  EXPECT_EQ(CheckWindowSeq(x), -1);
  // Windows of one sequence fall back to the root folder.
  TestEditorWindow trashed(static_cast<int16_t>(s), WT_EVENT_LIST);
  EXPECT_EQ(FallBackToRootSeq(trashed.address(), false), 1);
  EXPECT_EQ(EditorWindowRef(trashed.address()).Sequence(), root);
  EXPECT_EQ(FallBackToRootSeq(trashed.address(), false), 0);
  TestEditorWindow transport(static_cast<int16_t>(s), WT_TRANSPORT);
  EXPECT_EQ(FallBackToRootSeq(transport.address(), false), 0);
  EXPECT_EQ(GetParentSeq(root), -1);
  EXPECT_EQ(GetParentSeq(0), -1);
  EXPECT_EQ(GetParentSeq(y), x);
}

// Notices against the link bits: what a linked window takes.
TEST_F(WindowTitlesTest, LinkTargetsByLinkBit) {
  const int32_t folder = NewFolder(1);
  SequenceRef(GetSeqPtr(folder)).SetParent(root);
  const int32_t plain = NewSequence();
  const int32_t other = NewSequence();
  const int32_t launcher = NewSeqWith({{0x960020, 0}, {0x80000000u, 0}, {0x80000000u, 0}});
  Ptr32 launch = EventAt(launcher, 0);
  ASSERT_NE(launch, 0u);
  LaunchRef(launch).SetSequence(other);
  TestEditorWindow poster(static_cast<int16_t>(root), WT_ARRANGE);
  uint8_t bytes[26] = {};
  NoticeRef n(bytes);
  auto notice = [&](NoticeCode code, uint32_t window, int32_t value, Ptr32 first) {
    std::memset(bytes, 0, sizeof bytes);
    n.setCode(code);
    n.setSize(26);
    n.setWindow(window);
    n.setValue(value);
    n.setFirst(first);
    return n;
  };
  struct Case {
    uint8_t link;
    NoticeCode code;
    bool selected;
    int mode;
    int32_t expected;
  };
  const Case cases[] = {
      {0x02, CN_SELECTION, false, 0, plain},   // arrange selection only: the value at once
      {0x00, CN_SELECTION, true, 0, -1},       // no link bit: keep
      {0x06, CN_LINK, true, 0, -1},            // keep on a link notice
      {0x04, CN_SELECTION, false, 0, -1},      // the event is not selected
      {0x04, CN_SELECTION, true, 0, other},    // the sequence the Launch plays
      {0x06, CN_SELECTION, true, 0, other},
      {0x02, CN_EVENT_SELECTION, true, 0, -1}, // never on an event selection
  };
  for (const Case& c : cases) {
    TestEditorWindow w(static_cast<int16_t>(root), WT_EVENT_LIST);
    w.SetViewByte(4, c.link);
    SetCellSelected(launch, c.selected);
    EXPECT_EQ(LinkTargetSeqEx(w.address(), notice(c.code, poster.address(), plain, launch), c.mode), c.expected)
        << int(c.link) << " " << c.code;
  }
  // A notice without a window, or posted by the window itself, is kept.
  TestEditorWindow self(static_cast<int16_t>(root), WT_EVENT_LIST);
  self.SetViewByte(4, 0x02);
  EXPECT_EQ(LinkTargetSeq(self.address(), notice(CN_SELECTION, 0, plain, launch)), -1);
  EXPECT_EQ(LinkTargetSeq(self.address(), notice(CN_SELECTION, self.address(), plain, launch)), -1);
  // An arrange window without in-place view does not take a plain sequence
  // through a Launch.
  TestEditorWindow arrange(static_cast<int16_t>(root), WT_ARRANGE);
  arrange.SetViewByte(4, 0x04);
  SetCellSelected(launch, true);
  EXPECT_EQ(LinkTargetSeqEx(arrange.address(), notice(CN_SELECTION, poster.address(), root, launch), 1), -1);
  LaunchRef(launch).SetSequence(folder);
  EXPECT_EQ(LinkTargetSeqEx(arrange.address(), notice(CN_SELECTION, poster.address(), root, launch), 1), folder);
  // Following the arrange selection: the chosen sequence of the song.
  SongHeaderRef(song).SetLastChosenSequence(static_cast<uint32_t>(folder));
  EXPECT_EQ(LinkToArrangeSelection(arrange.address()), 0);  // bit 0x04: the last recorded, none
  arrange.SetViewByte(4, 0x02);
  EXPECT_EQ(LinkToArrangeSelection(arrange.address()), 1);
  EXPECT_EQ(EditorWindowRef(arrange.address()).Sequence(), folder);
  SongHeaderRef(song).SetLastChosenSequence(static_cast<uint32_t>(plain));
  EXPECT_EQ(LinkToArrangeSelection(arrange.address()), 0);  // another kind: the arrange stays
}

}  // namespace
}  // namespace orvandel::testing
