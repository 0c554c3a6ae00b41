// Opening files that do not become the song they were asked for: a file
// that is no song, and the copy question's "New Document".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/song_document_commands.h"
#include "song/song_load_hooks.h"
#include "tests/platform/document_windows_fixture.h"

namespace orvandel::testing {
namespace {

// The recorded alert keeps its ^P placeholder unfilled, so the comparison is with the raw template
// text.
constexpr char kNotASongAlert[] = "[3][Read Error!|This is not a ^P song!][ABORT]";

class DocumentOpenTest : public DocumentWindowsFixture {};

TEST_F(DocumentOpenTest, AFileThatIsNoSongLeavesAnUntitledSong) {
  std::vector<uint8_t> noise(4000);
  // 131 is odd, so the bytes (7, 138, 13, ...) run through all 256 values before they repeat. The
  // fixed pattern lets the end of the test compare the file byte for byte.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
  WriteBytes(folder_ / "Noise.ZSG", noise);
  DocumentFileSpec spec{0, folder_.string() + "/", "Noise.ZSG", 0};
  // The refusal shows only in the alert: the open itself still answers 0, because an untitled song
  // takes the file's place.
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{kNotASongAlert});
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(IsSong(HandleData(doc->songHandle))) << "a new song in its place";
  EXPECT_FALSE(DocumentHasFile(doc));
  EXPECT_STREQ(doc->name, "Untitled") << "named as a new document, not after the refused file";
  EXPECT_NE(SongNameFromFile(), "Noise") << "the song is not named after it either";
  EXPECT_EQ(ReadBytes(folder_ / "Noise.ZSG"), noise);
}

TEST_F(DocumentOpenTest, TheCopyQuestionsNewDocumentMakesANewSong) {
  DocumentFileSpec spec = SongFile("Locked.ZSG");
  ASSERT_EQ(::chmod((folder_ / "Locked.ZSG").c_str(), 0444), 0);
  // Queued before the open, since the question is asked and answered inside that call; 1 picks the
  // first button.
  Answer(1);  // "New Document"
  EXPECT_EQ(OpenSongDocumentOfType(spec), 0) << "no internal code comes back to be shown";
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Open a copy of the Document \"^0\"?][New Document||Cancel|Open]");
  // Exactly one document: the locked song must not stay open beside the new one.
  ASSERT_EQ(OpenDocuments().size(), 1u);
  EXPECT_FALSE(DocumentHasFile(ActiveDocument()));
  EXPECT_STREQ(ActiveDocument()->name, "Untitled");
}

}  // namespace
}  // namespace orvandel::testing
