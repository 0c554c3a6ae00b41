// End to end: the event list opened with its key on the object of a
// one-track Standard MIDI File (a program change, a volume controller, a
// SysEx message and four notes).  A held press on a note's velocity,
// moved up, raises the velocity and plays the note to the output port
// (ended with its velocity-0 note-on at the release); the pencil and the
// eraser insert and delete, each undone from the Edit menu; the tempo list's
// Create adds a tempo row that is in the song again after it was saved
// and opened once more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "event_list_listing.h"
#include "program_run.h"
#include "scripted_run.h"

namespace event_list_edit_script_test {
namespace {

using orvandel::testing_support::ProgramRun;
using Bytes = std::vector<uint8_t>;

using Row = orvandel::testing_support::EventListRow;
using Listing = orvandel::testing_support::EventListListing;
Bytes SourceFile() { return orvandel::testing_support::EventListSourceFile(); }
std::vector<Listing> Listings(const std::string& output) { return orvandel::testing_support::EventListListings(output); }
int RowWith(const Listing& l, const std::string& word) { return orvandel::testing_support::EventListRowWith(l, word); }
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The channel messages `list-midi-out` printed between two logged lines,
// as "STATUS KEY VALUE".
std::vector<std::string> CapturedBetween(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  const size_t a = output.find(from + "\n");
  const size_t b = a == std::string::npos ? a : output.find(to + "\n", a);
  if (a == std::string::npos || b == std::string::npos) return out;
  std::istringstream in(output.substr(a, b - a));
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (line.rfind("  ", 0) == 0 && colon != std::string::npos) out.push_back(line.substr(colon + 2));
  }
  return out;
}

class EventListEditScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  EventListEditScriptTest() : ScriptedRunTest("orvandel-eventlistedit") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  // The object selected, the event list opened with Ctrl+2.
  const std::string open_ = "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
                            "key ctrl+2\nwait 300\nevent-list list\n";
};

// Ctrl+2 opens the same list as the Windows menu's item: every event of
// the file as its row.
TEST_F(EventListEditScriptTest, TheKeyOpensTheEventListOnTheSelectedObject) {
  ProgramRun byKey = RunScript(open_, "Lead.MID");
  ASSERT_EQ(byKey.exitCode, 0) << byKey.output;
  ProgramRun byMenu = RunScript("wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
                                "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n",
                                "Lead.MID");
  ASSERT_EQ(byMenu.exitCode, 0) << byMenu.output;
  const std::vector<Listing> key = Listings(byKey.output), menu = Listings(byMenu.output);
  ASSERT_EQ(key.size(), 1u) << byKey.output;
  ASSERT_EQ(menu.size(), 1u) << byMenu.output;
  EXPECT_EQ(key[0].rows, menu[0].rows);
  ASSERT_EQ(key[0].shown.size(), menu[0].shown.size());
  for (const auto& [n, r] : menu[0].shown) EXPECT_EQ(key[0].shown.at(n).text, r.text) << n;
  for (const char* kind : {"Program", "Control", "SysEx", "C3", "C#3", "D3", "D#3"})
    EXPECT_GE(RowWith(key[0], kind), 0) << kind << "\n" << byKey.output;
}

// A held press on a note's velocity moved up raises it; the press plays the
// note (its new velocity as it changes) and the release ends it with a
// velocity-0 note-on of the same key and channel.  The other notes keep
// their velocity.
TEST_F(EventListEditScriptTest, DraggingAVelocityChangesItAndPlaysTheNote) {
  ProgramRun first = RunScript(open_, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 1u) << first.output;
  const int note = RowWith(placed[0], "C#3");
  ASSERT_GE(note, 0) << first.output;
  const Row& row = placed[0].shown.at(note);
  ASSERT_NE(row.text.find("C#3 100"), std::string::npos) << row.text;
  const int cw = row.w / 48;
  const int kindX = row.x + 16 * cw + cw / 2, velocityX = row.x + 30 * cw + cw / 2, y = row.y + row.h / 2;
  std::string drag = "down " + At(velocityX, y) + "\nwait 400\n";
  for (int k = 1; k <= 5; ++k) drag += "move " + At(velocityX, y - 4 * k) + "\nwait 40\n";
  drag += "up " + At(velocityX, y - 20) + "\nwait 300\n";
  ProgramRun run = RunScript(open_ + "click " + At(kindX, y) + "\nwait 600\nclear-midi-out 0\n" + drag +
                                 "log dragged\nlist-midi-out 0\nlog end of dragged\nevent-list list\n",
                             "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 2u) << run.output;
  const std::string& changed = listed[1].shown.at(note).text;
  int velocity = 0;
  const size_t at = changed.find("C#3");
  ASSERT_NE(at, std::string::npos) << changed;
  ASSERT_EQ(std::sscanf(changed.c_str() + at + 3, "%d", &velocity), 1) << changed;
  EXPECT_GT(velocity, 100) << "moved up raises the velocity: " << changed;
  EXPECT_LE(velocity, 127);
  for (const auto& [n, r] : listed[1].shown) {
    if (n == note || r.text.find("Note") == std::string::npos) continue;
    EXPECT_NE(r.text.find(" 100"), std::string::npos) << "only the pressed note changed: " << r.text;
  }

  const std::vector<std::string> sent = CapturedBetween(run.output, "dragged", "end of dragged");
  ASSERT_FALSE(sent.empty()) << "the press plays the note\n" << run.output;
  int sounding = 0;
  for (const std::string& m : sent)
    if (m.rfind("90 3D ", 0) == 0 && m != "90 3D 00") ++sounding;
  EXPECT_GT(sounding, 0) << run.output;
  // Whatever else was sent, the last message for the key ends the note.
  std::string last;
  for (const std::string& m : sent)
    if (m.rfind("90 3D ", 0) == 0 || m.rfind("80 3D ", 0) == 0) last = m;
  EXPECT_EQ(last, "90 3D 00") << run.output;
}

// The event list's toolbox (`toolbox list N`: 1 pencil, 2 eraser): the
// pencil in the list area below the rows inserts the default note at bar 1
// (its position open for typing, Enter keeps it), and Edit's "Undo Create
// Event" takes it out again; the eraser on a note's kind column deletes
// that note, and "Undo Delete" brings it back.  Each undo gives back the
// rows as they were.
TEST_F(EventListEditScriptTest, ThePencilInsertsAndTheEraserDeletesAndEachUndoes) {
  ProgramRun first = RunScript(open_ + "toolbox list 1\ntoolbox list 2\n", "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 1u) << first.output;
  std::vector<std::pair<int, int>> cells;
  {
    std::istringstream in(first.output);
    std::string line;
    int x = 0, y = 0;
    while (std::getline(in, line))
      if (std::sscanf(line.c_str(), "point %d %d", &x, &y) == 2) cells.emplace_back(x, y);
  }
  ASSERT_EQ(cells.size(), 2u) << first.output;
  const std::string pencil = At(cells[0].first, cells[0].second), eraser = At(cells[1].first, cells[1].second);
  const Listing& rows = placed[0];
  ASSERT_EQ(rows.rows, 7) << first.output;
  const Row& last = rows.shown.rbegin()->second;
  const int note = RowWith(rows, "C#3");
  ASSERT_GE(note, 0) << first.output;
  const Row& sharp = rows.shown.at(note);
  const int cw = sharp.w / 48;
  const std::string below = At(last.x + 10 * cw, last.y + 3 * last.h);
  const std::string kind = At(sharp.x + 16 * cw + cw / 2, sharp.y + sharp.h / 2);
  const std::string undo = "list-menu \"ORVANDEL \" \"Edit\"\nmenu-id \"ORVANDEL \" 3000\npress \"Undo\"\nwait 300\n";

  ProgramRun run = RunScript(open_ + "click " + pencil + "\nwait 300\nclick " + below + "\nwait 300\nkey enter\n" +
                                 "wait 300\nevent-list list\n" + undo + "event-list list\n",
                             "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 3u) << run.output;
  EXPECT_EQ(listed[1].rows, 8) << run.output;
  int inserted = 0;
  for (const auto& [n, r] : listed[1].shown)
    if (r.text.find("   1  1  1   1  Note    1  C3  80") == 0) {
      ++inserted;
      EXPECT_TRUE(r.selected) << "the new note is the selection";
    }
  EXPECT_EQ(inserted, 1) << run.output;
  EXPECT_NE(run.output.find("alert [2][Undo Create Event?][Cancel|Undo]"), std::string::npos) << run.output;
  EXPECT_EQ(listed[2].rows, 7) << run.output;
  std::vector<std::string> before, after;
  for (const auto& [n, r] : listed[0].shown) before.push_back(r.text);
  for (const auto& [n, r] : listed[2].shown) after.push_back(r.text);
  EXPECT_EQ(after, before) << "the undo gives back the rows";

  run = RunScript(open_ + "click " + eraser + "\nwait 300\nclick " + kind + "\nwait 300\nevent-list list\n" + undo +
                      "event-list list\n",
                  "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 3u) << run.output;
  EXPECT_EQ(listed[1].rows, 6) << run.output;
  EXPECT_EQ(RowWith(listed[1], "C#3"), -1) << run.output;
  EXPECT_GE(RowWith(listed[1], " D3"), 0) << "only the clicked note went\n" << run.output;
  EXPECT_NE(run.output.find("alert [2][Undo Delete?][Cancel|Undo]"), std::string::npos) << run.output;
  after.clear();
  for (const auto& [n, r] : listed[2].shown) after.push_back(r.text);
  EXPECT_EQ(after, before) << "the undo brings the note back in its row\n" << run.output;
}

// Options > Tempo > "Tempo List Editor...", Create: a tempo row more at
// the song position; the song saved under a new name (with the tempo list
// open) and opened again shows that row too: the window brought back with
// the song shows the tempo list, not the root folder's events.
TEST_F(EventListEditScriptTest, ATempoCreatedInTheTempoListIsThereAfterSavingAndReopening) {
  const std::string tempo = "menu \"ORVANDEL \" \"Options/Tempo/Tempo List Editor...\"\nwait 300\nevent-list tempo\n";
  ProgramRun first = RunScript(open_ + tempo, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 2u) << first.output;
  const int rows = placed[1].rows;
  ASSERT_GE(rows, 1) << first.output;
  const std::string create = At(placed[1].headerX + 5 + 26, placed[1].headerY + 63 + 9);
  ProgramRun run = RunScript(open_ + tempo + "transport locate 3\nwait 200\nclick " + create +
                                 "\nwait 500\nevent-list tempo\n"
                                 "menu \"ORVANDEL \" \"File/Save as...\"\nwait 200\n"
                                 "expect-dialog \"Save Document as:\"\nchoose-file \"Tempo.ZSG\"\nwait 300\n",
                             "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> created = Listings(run.output);
  ASSERT_EQ(created.size(), 3u) << run.output;
  EXPECT_EQ(created[2].rows, rows + 1) << run.output;
  for (const auto& [n, r] : created[2].shown) EXPECT_NE(r.text.find("Tempo"), std::string::npos) << r.text;
  // Created at the song position (bar 3) with the tempo there, selected.
  ASSERT_EQ(created[2].shown.count(1), 1u) << run.output;
  EXPECT_EQ(created[2].shown.at(1).text, "   3  1  1   1  Tempo  120.0000") << run.output;
  EXPECT_TRUE(created[2].shown.at(1).selected);

  ProgramRun reopened = RunScript("wait 300\n" + tempo, "Tempo.ZSG");
  ASSERT_EQ(reopened.exitCode, 0) << reopened.output;
  const std::vector<Listing> again = Listings(reopened.output);
  ASSERT_EQ(again.size(), 1u) << reopened.output;
  EXPECT_EQ(again[0].rows, rows + 1) << reopened.output;
  ASSERT_EQ(again[0].shown.size(), created[2].shown.size()) << reopened.output;
  for (const auto& [n, r] : created[2].shown) EXPECT_EQ(again[0].shown.at(n).text, r.text) << n;
}

}  // namespace
}  // namespace event_list_edit_script_test
