// The object-list helpers: display names with aliases, the sorted order,
// the popup's stepping, the lookups and the job walker with its repair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/patch_names.h"
#include "engine/windows/environment_object_lists.h"
#include "forms/field_values.h"
#include "forms/popup_list_window.h"
#include "forms/small_icons.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/mem/bytes.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "platform/deferred_calls.h"
#include "platform/popup_choice.h"
#include "platform/preferences.h"
#include "platform/window_manager.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Every test gets a new song whose own objects are hidden, and makes its objects through Make.
// Objects are named by number, the byte offset of their slot in the object list, and Obj turns a
// number into the object's address each time it is needed.
class ObjectListTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ClearPreferencesRecord();
    // Layer 5 is also the default group in Make, so objects made without a group belong to the
    // current one and the group-bound jobs reach them.
    SetCurrentEnvironmentLayer(5);
    // With -1 no answer is kept, so the first delete job asks; a kept answer from an earlier test
    // would silence the question.
    SetKeptReplaceAnswer(-1);
    SetObjectJobValue(0);
    MarkObjectsUnsorted();
    // Every object the new song brings along leaves the walks (type 3), so
    // the tests see only the objects they make.
    for (int32_t n = 0; n < static_cast<int32_t>(ListSize(kEnvObjectList)); n += 4)
      if (GetObjectSlotState(n) == 0) EnvObjectRef(GetEnvObject(n)).SetType(3);
  }
  void TearDown() override {
    SetCurrentInstrumentNumber(-1);
    ReleaseScoreFontMem();
    SongFixture::TearDown();
  }
  // A new object of `type` named `name` (without the flag character) in
  // group `group`; its number.
  int32_t Make(const char* name, int type = 0, int group = 5, int cable = -1) {
    Ptr32 slot = AllocEnvironmentObject(type, cable, -1, 0);
    EXPECT_NE(slot, 0u);
    // The number is the slot's distance from the list start: the slot at start + 8 gives number 8.
    int32_t n = static_cast<int32_t>(slot - ListStart(song, kEnvObjectList));
    EnvObjectRef o(GetEnvObject(n));
    o.SetName(' ', name);
    o.SetLayer(static_cast<int16_t>(group));
    // All objects share icon 2, since the icon is compared before the name and would otherwise
    // decide the order.
    o.SetIcon(2);
    EnvObjectRef(o.Address()).SetFlags2(1);  // a user object
    return n;
  }
  Ptr32 Obj(int32_t n) { return GetEnvObject(n); }
  // The display name begins with the flag character, a space here, so an object made as "Bass"
  // reads " Bass".
  std::string Name(int32_t n) { return ObjectDisplayName(Obj(n)); }
  // Sorts first, then follows the walk from -1, which stands before the first object, until
  // kObjectListEnd.
  std::vector<std::string> SortedNames() {
    std::vector<std::string> names;
    PrepareObjectList();
    for (int32_t n = ObjectListStep(-1); n != kObjectListEnd; n = ObjectListStep(n)) names.push_back(Name(n));
    return names;
  }
  uint8_t ListFlags(int32_t n) { return EnvObjectRef(Obj(n)).ObjectFlags(); }
  void SetFlags2(int32_t n, int8_t v) { EnvObjectRef(Obj(n)).SetFlags2(v); }
};

// The made order differs from the sorted one in each case. Case is ignored, so "bass" and "BASS2"
// differ only in length and the shorter comes first.
TEST_F(ObjectListTest, NamesSortByUpperCaseWithAPrefixFirst) {
  struct Case {
    std::vector<const char*> made;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{"bass", "Alto", "BASS2", "Bas"}, {" Alto", " Bas", " bass", " BASS2"}},
      {{"piano b", "Piano", "PIANO A"}, {" Piano", " PIANO A", " piano b"}},
      {{"zz", "Z", "a"}, {" a", " Z", " zz"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh song, or the objects of the case before would appear in the
    // sorted names.
    SetUp();
    for (const char* name : c.made) Make(name);
    EXPECT_EQ(SortedNames(), c.sorted);
    // CountObjects answers one less than the number of objects: four names give 3.
    EXPECT_EQ(CountObjects(), static_cast<int32_t>(c.sorted.size()) - 1);
    EXPECT_EQ(InstalledObjectStep(), &ObjectListStep);
    TearDown();
  }
}

// The names alone would put B after A throughout, so a negative result shows that the icon or the
// group has decided.
TEST_F(ObjectListTest, IconGroupAndAltDecideBeforeTheName) {
  int32_t b = Make("B");
  int32_t a = Make("A");
  EnvObjectRef(Obj(b)).SetIcon(1);  // icon 1 comes first
  EXPECT_LT(CompareObjects(Obj(b), Obj(a)), 0);
  EXPECT_GT(CompareObjects(Obj(b), Obj(a), true), 0) << "with Alt only the names count";
  EnvObjectRef(Obj(b)).SetIcon(9);
  EXPECT_GT(CompareObjects(Obj(b), Obj(a)), 0) << "a higher icon sorts later";
  Preferences().SetOptionBits337(0x80);
  EXPECT_GT(CompareObjects(Obj(b), Obj(a)), 0) << "icons ignored: by name";
  EnvObjectRef(Obj(a)).SetLayer(7);
  // 0x90 adds bit 0x10 to the bit that ignores icons, and with it the group counts: B in group 5
  // comes before A in group 7 although its name is later.
  Preferences().SetOptionBits337(0x90);
  EXPECT_LT(CompareObjects(Obj(b), Obj(a)), 0) << "lower groups first";
  EXPECT_EQ(CompareObjects(Obj(a), Obj(a)), 0);
}

// An object named with a leading @ shows the name of the object its cable leads to. The star in
// that name gives way to the channel, which is stored from 0, so 9 is shown as 10.
TEST_F(ObjectListTest, AnAliasShowsItsTargetsNameWithTheChannel) {
  int32_t target = Make("Synth *");
  InstrumentPartRef(Obj(target)).SetChannel(9);
  int32_t alias = Make("@alias", 0, 5, target);
  int32_t plain = Make("@nocable");
  Ptr32 named = 0;
  EXPECT_EQ(std::string(ObjectDisplayName(Obj(alias), &named)), " Synth 10");
  EXPECT_EQ(named, Obj(target));
  EXPECT_EQ(LastNamedObject(), Obj(target));
  EXPECT_EQ(Name(plain), " @nocable") << "no cable: its own name";
  EXPECT_EQ(LastNamedObject(), Obj(plain));

  InstrumentPartRef(Obj(target)).SetChannel(-1);
  EXPECT_EQ(Name(alias), " Synth *") << "no channel: the star stays";

  // Two aliases can be shown at once: the buffers alternate.
  InstrumentPartRef(Obj(target)).SetChannel(0);
  int32_t second = Make("Drums *");
  InstrumentPartRef(Obj(second)).SetChannel(15);
  int32_t alias2 = Make("@two", 0, 5, second);
  // Both pointers are fetched before either text is read; copying the first at once would hide a
  // second call that overwrites the same buffer.
  const char* first = ObjectDisplayName(Obj(alias));
  const char* other = ObjectDisplayName(Obj(alias2));
  EXPECT_EQ(std::string(first), " Synth 1");
  EXPECT_EQ(std::string(other), " Drums 16");
}

// The limit counts the leading flag character, and the channel is added before the cut: " Very
// long instrumen" is all that remains, so the 4 of the channel is lost.
TEST_F(ObjectListTest, ALongAliasIsCutToTwentyCharacters) {
  int32_t target = Make("Very long instrument name *");
  InstrumentPartRef(Obj(target)).SetChannel(3);
  int32_t alias = Make("@a", 0, 5, target);
  EXPECT_EQ(Name(alias), std::string(" Very long instrument name 4").substr(0, 20));
}

TEST_F(ObjectListTest, NextObjectAfterKeepsToTheGroup) {
  // C is made before A so that slot order and sorted order differ; the walk has to give A, B, C,
  // D.
  int32_t c = Make("C", 0, 6);
  int32_t a = Make("A", 0, 5);
  int32_t b = Make("B", 0, 1);  // group 1 belongs to every group
  int32_t d = Make("D", 0, 5);
  PrepareObjectList();
  struct Case {
    int32_t after;
    int group;
    int32_t want;
  };
  // Group 0 takes in every object. Group 6 sees C and the shared B, and stepping from B in group 5
  // passes over C to D.
  const Case cases[] = {
      {-1, 0, a}, {a, 0, b}, {b, 0, c}, {d, 0, kObjectListEnd},
      {-1, 6, b}, {b, 6, c}, {c, 6, kObjectListEnd}, {b, 5, d},
  };
  for (const Case& k : cases) EXPECT_EQ(NextObjectAfter(k.after, k.group), k.want) << k.after << " " << k.group;
}

// Slots are four bytes apart, so a + 2 falls inside a slot; -4 lies before the list and the last
// number beyond its end. All are refused with 0, and the lookup leaves the current song as it was.
TEST_F(ObjectListTest, ObjectInSongRefusesNonSongsAndNumbersOutsideTheList) {
  int32_t a = Make("A");
  EXPECT_EQ(ObjectInSong(song, a), Obj(a));
  EXPECT_EQ(ObjectInSong(0, a), 0u);
  EXPECT_EQ(ObjectInSong(song, a + 2), 0u);
  EXPECT_EQ(ObjectInSong(song, -4), 0u);
  EXPECT_EQ(ObjectInSong(song, static_cast<int32_t>(ListSize(kEnvObjectList)) + 64), 0u);
  EXPECT_EQ(CurrentSong(), song);
}

// Starting from 0x00 or 0xFF shows that a job changes its own bit and no other: 0xFF becomes 0xFB
// when only 0x04 is cleared. The object in group 1 has to follow the one in the current group in
// every case.
TEST_F(ObjectListTest, FlagJobsChangeTheirBitOnTheGroupsObjects) {
  int32_t in = Make("In", 0, 5);
  int32_t every = Make("Every", 0, 1);
  int32_t out = Make("Out", 0, 7);
  struct Case {
    int job;
    uint8_t before, inAfter, outAfter;
  };
  const Case cases[] = {
      // 279 keeps to the current group; the 10xx jobs carry the all-groups bit.
      {kJobSelect, 0x00, 0x04, 0x00},        {kJobDeselect, 0xFF, 0xFB, 0xFB},
      {kJobClearVisited, 0xFF, 0xF7, 0xF7},  {kJobClearPending, 0xFF, 0xEF, 0xEF},
      {kJobDeselect & ~kJobAllGroups, 0xFF, 0xFB, 0xFF}, {kJobSelect | kJobAllGroups, 0x00, 0x04, 0x04},
  };
  for (const Case& c : cases) {
    // The flags are written anew for each case, as the jobs before have changed them.
    for (int32_t n : {in, every, out}) EnvObjectRef(Obj(n)).SetObjectFlags(c.before);
    EXPECT_EQ(ginstMulti(c.job), 0u);
    EXPECT_EQ(ListFlags(in), c.inAfter) << c.job;
    EXPECT_EQ(ListFlags(every), c.inAfter) << c.job;
    EXPECT_EQ(ListFlags(out), c.outAfter) << c.job;
  }
  // The count is that of the last walk, an all-groups job, which reaches all three objects; a job
  // bound to the group as the last case would give 2.
  EXPECT_EQ(WalkedObjectCount(), 3);
}

// The second flags byte separates the kinds: 1 is a user object, 0 a program object and -128 a
// special one. The plain select job takes the first kind only, the ordinary one all but the last.
TEST_F(ObjectListTest, UserObjectJobsSkipProgramObjects) {
  int32_t program = Make("Program");
  SetFlags2(program, 0);
  int32_t special = Make("Special");
  SetFlags2(special, -128);
  int32_t user = Make("User");
  EXPECT_EQ(ginstMulti(kJobFindFirst), Obj(user));
  ginstMulti(kJobSelect);
  EXPECT_EQ(ListFlags(program) & kListFlagSelected, 0);
  EXPECT_EQ(ListFlags(special) & kListFlagSelected, 0);
  EXPECT_EQ(ListFlags(user) & kListFlagSelected, kListFlagSelected);
  // The 10xx jobs visit every object; 1084 selects all but the special ones.
  ginstMulti(kJobSelectOrdinary);
  EXPECT_EQ(ListFlags(program) & kListFlagSelected, kListFlagSelected);
  EXPECT_EQ(ListFlags(special) & kListFlagSelected, 0);
  EXPECT_EQ(WalkedObjectCount(), 3);
  // All three objects are walked, the special one too, though it is not selected; each has 132
  // bytes and no cable, 396 together.
  EXPECT_EQ(WalkedObjectBytes(), 3 * 132);
}

// These jobs end their walk at the first match and return it. Renaming keeps its place between
// calls, so the start job has to come before the first next job; taking a resend mark clears it,
// which is how the second call finds nothing.
TEST_F(ObjectListTest, FindingJobsReturnOneObjectPerCall) {
  EXPECT_EQ(ginstMulti(kJobFindFirst), 0u) << "an empty group";
  int32_t a = Make("A");
  int32_t b = Make("B");
  int32_t c = Make("C");
  EXPECT_EQ(ginstMulti(kJobFindFirst), Obj(a));
  // Rename: 260 once, then 265 until null, only the selected objects.
  EnvObjectRef(Obj(a)).SetObjectFlags(kListFlagSelected);
  EnvObjectRef(Obj(c)).SetObjectFlags(kListFlagSelected);
  EXPECT_EQ(ginstMulti(kJobRenameStart), 0u);
  std::vector<Ptr32> renamed;
  // The size limit ends the loop should the job never return null; the comparison below then fails
  // on the extra entries.
  for (Ptr32 o; (o = ginstMulti(kJobRenameNext)) != 0 && renamed.size() < 5;) renamed.push_back(o);
  EXPECT_EQ(renamed, (std::vector<Ptr32>{Obj(a), Obj(c)}));
  // Resend marks are taken one by one.
  EnvObjectRef(Obj(b)).SetObjectFlags(kListFlagResend);
  EXPECT_EQ(ginstMulti(kJobTakeResend), Obj(b));
  EXPECT_EQ(ListFlags(b) & kListFlagResend, 0);
  EXPECT_EQ(ginstMulti(kJobTakeResend), 0u);
}

TEST_F(ObjectListTest, GroupAndColourJobsGiveTheProgramWideValue) {
  // The value set beforehand goes to every object the job reaches. The colour takes only the low
  // seven bits: 0x85 with value 0x13 becomes 0x80 | 0x13 = 0x93.
  int32_t a = Make("A");
  EnvObjectRef(Obj(a)).SetColorIndex(0x85);
  SetObjectJobValue(0x13);
  ginstMulti(kJobSetColor);
  EXPECT_EQ(EnvObjectRef(Obj(a)).ColorIndex(), 0x93) << "bit 7 kept";
  SetObjectJobValue(9);
  // Sorting first clears the mark that Make has left, so the mark found below comes from the group
  // change.
  PrepareObjectList();
  ginstMulti(kJobSetGroup);
  EXPECT_EQ(EnvObjectRef(Obj(a)).Layer(), 9);
  EXPECT_TRUE(ObjectsNeedSorting());
}

// Only objects whose second flags byte is 3 can be deleted here; Keep has 1 and outlives both
// jobs. The first job ends after one deletion, the second carries on through the rest.
TEST_F(ObjectListTest, DeleteJobsTakeOnlyDeletablePlaceholders) {
  int32_t keep = Make("Keep");
  int32_t gone1 = Make("Gone1");
  int32_t gone2 = Make("Gone2");
  SetFlags2(gone1, 3);
  SetFlags2(gone2, 3);
  // Position and width differ from each other so that the words kept from the deleted object can
  // be told apart: Y gives the upper half and X the lower half of 0x11223344.
  EnvObjectRef(Obj(gone1)).SetX(0x3344);
  EnvObjectRef(Obj(gone1)).SetY(0x1122);
  EnvObjectRef(Obj(gone1)).SetWidth(77);

  // Asked, "No": nothing deleted and the answer kept.
  testing::AlertLog::Answers().push_back(1);
  ginstMulti(kJobDeleteFirst);
  EXPECT_EQ(GetObjectSlotState(gone1), 0);
  EXPECT_EQ(KeptReplaceAnswer(), 1);
  ASSERT_EQ(testing::AlertLog::Texts().size(), 1u);
  EXPECT_EQ(testing::AlertLog::Texts()[0], "[2][Replace Current Selection?][No|Replace]");

  SetKeptReplaceAnswer(0);
  ginstMulti(kJobDeleteFirst);
  EXPECT_NE(GetObjectSlotState(gone1), 0) << "the first deletable one";
  EXPECT_EQ(GetObjectSlotState(gone2), 0) << "the walk ended";
  EXPECT_EQ(DeletedObjectWord4(), 0x11223344u);
  EXPECT_EQ(DeletedObjectWord8(), 77);
  EXPECT_EQ(testing::AlertLog::Texts().size(), 1u) << "a kept answer does not ask";

  ginstMulti(kJobDelete);
  EXPECT_NE(GetObjectSlotState(gone2), 0);
  EXPECT_EQ(GetObjectSlotState(keep), 0);
}

// One object is made so that the walk has something to visit; the quiet end then still raises no
// alert, which sets it apart from an unknown job.
TEST_F(ObjectListTest, UnknownJobsAlertAndQuietEndDoesNot) {
  Make("A");
  EXPECT_EQ(ginstMulti(kJobEndQuietly), 0u);
  EXPECT_TRUE(testing::AlertLog::Texts().empty());
  for (int job : {0x105, 0x433, 0x1FF}) {
    // Cleared for each job, so that exactly one alert per job is proved, not a total.
    testing::AlertLog::Texts().clear();
    EXPECT_EQ(ginstMulti(job), 0u);
    ASSERT_EQ(testing::AlertLog::Texts().size(), 1u) << job;
    EXPECT_EQ(testing::AlertLog::Texts()[0], "[1][ginstMulti|Unknown job][EXIT]");
  }
}

TEST_F(ObjectListTest, RepairTurnsADamagedTypeIntoAPlaceholder) {
  // The inner Make runs first, since its number is the cable target of the outer one. The cable
  // makes the record longer than its fixed part, and repair must remove that difference.
  int32_t damaged = Make("Broken", 0, 5, Make("Target"));
  EnvObjectRef o(Obj(damaged));
  ASSERT_LT(o.FixedSize(), static_cast<int16_t>(o.Size())) << "the object has a cable";
  o.SetType(0x80);
  ginstMulti(kJobRepair);
  EnvObjectRef r(Obj(damaged));
  EXPECT_EQ(r.Type(), 3);
  // The byte is signed, so the stored -1 is cast to read as 255.
  EXPECT_EQ(static_cast<uint8_t>(EnvObjectRef(Obj(damaged)).Flags2()), 255);
  EXPECT_EQ(r.FixedSize(), static_cast<int16_t>(r.Size())) << "no cables";
  EXPECT_GE(r.Size(), 20);
  ASSERT_FALSE(testing::AlertLog::Texts().empty());
  EXPECT_EQ(testing::AlertLog::Texts()[0], "[1][Warning!|Damaged Song! (Ginst)][Exit]");
  // Repaired objects leave the walks.
  testing::AlertLog::Texts().clear();
  // A second repair passes over the object, now type 3; a repeated alert would mean it was still
  // being walked.
  ginstMulti(kJobRepair);
  EXPECT_TRUE(testing::AlertLog::Texts().empty());
}

// These corrections are made without an alert. An upper velocity of 0 becomes 127, 0x24 loses 0x20
// and keeps 0x04, and the word at 14 is cleared when it holds 0x8000 but left alone at 0x0010.
TEST_F(ObjectListTest, RepairMendsTheTypeFields) {
  int32_t inst = Make("Inst");
  InstrumentPartRef(Obj(inst)).SetVelocityHigh(0);
  EnvObjectRef(Obj(inst)).SetObjectFlags(0x24);
  EnvObjectRef(Obj(inst)).SetWord14(0x8000);
  int32_t keep14 = Make("Keep");
  EnvObjectRef(Obj(keep14)).SetWord14(0x0010);
  ginstMulti(kJobRepair);
  EXPECT_EQ(InstrumentPartRef(Obj(inst)).VelocityHigh(), 127);
  EXPECT_EQ(EnvObjectRef(Obj(inst)).ObjectFlags(), 0x04) << "bit 5 cleared";
  EXPECT_EQ(EnvObjectRef(Obj(inst)).Word14(), 0);
  EXPECT_EQ(EnvObjectRef(Obj(keep14)).Word14(), 0x0010);
  EXPECT_TRUE(testing::AlertLog::Texts().empty());
}

// A click record of 124 bytes is lengthened to 140, and the 16 added bytes must be zero. Byte 64
// ends as 0x0B, the low four bits of the 0x9B put at byte 80.
TEST_F(ObjectListTest, RepairGrowsAnOldClickRecord) {
  int32_t click = Make("Click");
  EnvObjectRef old(Obj(click));
  old.SetType(9);
  old.SetSize(124);
  old.SetFixedSize(124);
  host::Store8(Obj(click), 80, 0x9B);
  ginstMulti(kJobRepair);
  // The object is looked up again, so the checks hold whether or not the record moved while it
  // grew.
  EnvObjectRef grown(Obj(click));
  EXPECT_EQ(grown.Size(), 140);
  EXPECT_EQ(grown.FixedSize(), 140);
  for (uint32_t i = 124; i < 140; ++i) EXPECT_EQ(host::Load8(Obj(click), i), 0) << i;
  EXPECT_EQ(host::Load8(Obj(click), 64), 0x0B);
  // A current click record is left alone.
  ginstMulti(kJobRepair);
  EXPECT_EQ(EnvObjectRef(Obj(click)).Size(), 140);
}

// The limit at byte 81 becomes 127 only if bytes 76 and 79 are zero with it. The 5 at byte 76
// marks the second object as filled in, and its limit of 0 is then kept.
TEST_F(ObjectListTest, RepairSetsTheVolumeLimitOfAnEmptyType6) {
  int32_t six = Make("Six");
  EnvObjectRef(Obj(six)).SetType(6);
  for (uint32_t off : {76u, 79u, 81u}) host::Store8(Obj(six), off, 0);
  int32_t set = Make("Set");
  EnvObjectRef(Obj(set)).SetType(6);
  host::Store8(Obj(set), 76, 5);
  host::Store8(Obj(set), 81, 0);
  ginstMulti(kJobRepair);
  EXPECT_EQ(host::Load8(Obj(six), 81), 127);
  EXPECT_EQ(host::Load8(Obj(set), 81), 0);
}

// A slot that points to the song's record sequence instead of an object is redirected to the null
// object, so the number stays in the list, and a single alert reports the one correction.
TEST_F(ObjectListTest, RepairReplacesTheRecordSequenceInTheObjectList) {
  int32_t a = Make("A");
  Ptr32 slot = ListStart(song, kEnvObjectList) + static_cast<uint32_t>(a);
  ListSlotRef(slot).SetItem(PseqOf(song));
  ginstMulti(kJobRepair);
  EXPECT_EQ(ListSlotRef(slot).Item(), NullObjectOf(song));
  ASSERT_EQ(testing::AlertLog::Texts().size(), 1u);
  EXPECT_EQ(testing::AlertLog::Texts()[0], "[1][Minor correction of song|data has taken place. (1)][OK]");
}

TEST_F(ObjectListTest, IconRenumberingAndResendMarks) {
  int32_t high = Make("High");
  EnvObjectRef(Obj(high)).SetIcon(290);
  int32_t low = Make("Low");
  EnvObjectRef(Obj(low)).SetIcon(285);
  ginstMulti(kJobRenumberIcons);
  // Icon 290 moves up by 21 to 311 while 285 stays, so the renumbering begins somewhere above 285
  // and at or below 290.
  EXPECT_EQ(EnvObjectRef(Obj(high)).Icon(), 311);
  EXPECT_EQ(EnvObjectRef(Obj(low)).Icon(), 285);

  // The mark follows the current instrument: the job sets it on this object and takes it away from
  // the other, which had it before.
  SetCurrentInstrumentNumber(low);
  EnvObjectRef(Obj(high)).SetObjectFlags(kListFlagResend);
  ginstMulti(kJobMarkResend);
  EXPECT_EQ(ListFlags(low) & kListFlagResend, kListFlagResend) << "the thru object";
  EXPECT_EQ(ListFlags(high) & kListFlagResend, 0) << "another object from 64";
}

struct IconCall {
  int x, y, icon;
  friend bool operator==(const IconCall&, const IconCall&) = default;
};
// The observer is a plain function that can carry no state of its own, so its calls are collected
// in this shared list; each test that uses it clears the list first.
std::vector<IconCall>& IconCalls() {
  static std::vector<IconCall> calls;
  return calls;
}
void RecordIcon(int x, int y, int icon, int) { IconCalls().push_back({x, y, icon}); }

// A row of height 16 draws its icon 8 to the right of the row's x, and a row of height 14 draws
// none. After a blank the icon stands 16 to the right: 100 gives 116.
TEST_F(ObjectListTest, RowsShowTheIconInTallRowsOnly) {
  int32_t a = Make("A");
  EnvObjectRef(Obj(a)).SetIcon(42);
  IconCalls().clear();
  SetSmallIconObserver(RecordIcon);
  DrawObjectRow(10, 20, a, 16);
  DrawObjectRow(10, 40, a, 14);
  DrawIconAfterBlank(100, 5, 7);
  // The observer is shared by the whole program, so it is taken out again or later drawing would
  // still reach this list.
  SetSmallIconObserver(nullptr);
  EXPECT_EQ(IconCalls(), (std::vector<IconCall>{{18, 20, 42}, {116, 5, 7}}));
}

// The entry name comes from the type-18 object at the end of the instrument's cable, cut to the
// length stored there. An object without such a cable, or one that is no longer an instrument,
// gives an empty text.
TEST_F(ObjectListTest, AnInstrumentNamedByAType18ObjectShowsItsEntryName) {
  int32_t set = Make("Set *");
  EnvObjectRef(Obj(set)).SetType(18);
  std::string entry = DefaultInstrumentName(0, 0, 0);
  // The default name must be longer than the stored length of 4, or the test could not tell a cut
  // name from a whole one.
  ASSERT_GT(entry.size(), 4u);
  host::Store8(Obj(set), 102, 4);  // the type-18 entry name's length
  int32_t inst = Make("@inst", 0, 5, set);
  int32_t plain = Make("Plain");
  EXPECT_EQ(ObjectRowEntryName(inst), entry.substr(0, 4));
  EXPECT_EQ(ObjectRowEntryName(plain), "");
  EnvObjectRef(Obj(inst)).SetType(6);
  EXPECT_EQ(ObjectRowEntryName(inst), "") << "only instruments";
}

// The second call has to return the same handle; the fixture's TearDown releases it, so no other
// test inherits it.
TEST_F(ObjectListTest, ScoreFontMemoryIsMadeOnce) {
  Handle h = GetScoreFontMem();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 256u);
  EXPECT_EQ(GetScoreFontMem(), h);
}

// The low seven bits hold the colour: 0x80 | 12 gives 12, and 0x80 alone is colour 0, which counts
// as none. Three rows are drawn and two icons expected, as the first row shows its patch.
TEST_F(ObjectListTest, ARowShowsTheColourPatchInPlaceOfTheIcon) {
  int32_t coloured = Make("Coloured"), plain = Make("Plain");
  EnvObjectRef(Obj(coloured)).SetIcon(42);
  EnvObjectRef(Obj(plain)).SetIcon(43);
  EnvObjectRef(Obj(coloured)).SetColorIndex(0x80 | 12);  // bit 7 is no part of the colour
  EnvObjectRef(Obj(plain)).SetColorIndex(0x80);
  EXPECT_EQ(ObjectRowColour(coloured), 12);
  EXPECT_EQ(ObjectRowColour(plain), -1) << "colour 0 shows the icon";
  IconCalls().clear();
  SetSmallIconObserver(RecordIcon);
  DrawObjectRow(10, 20, coloured, 16);
  DrawObjectRow(10, 40, plain, 16);
  SetObjectColoursShown(false);
  EXPECT_EQ(ObjectRowColour(coloured), -1);
  DrawObjectRow(10, 60, coloured, 16);
  // Showing colours is a program-wide setting, so it is put back for the tests that follow.
  SetObjectColoursShown(true);
  SetSmallIconObserver(nullptr);
  EXPECT_EQ(IconCalls(), (std::vector<IconCall>{{18, 40, 43}, {18, 60, 42}}))
      << "the coloured object draws its patch, no icon, while colours are shown";
}

// Records what the picker hands to its popup routine and holds the answer to give back; the
// default answer stands for nothing chosen.
struct PopupCall {
  ObjectPopupPlacement placement;
  int32_t current = 0;
  int calls = 0;
  int32_t answer = kObjectListEnd;
};
PopupCall& Popup() {
  static PopupCall p;
  return p;
}
int32_t FakePopup(const ObjectPopupPlacement& placement, int32_t current) {
  Popup().placement = placement;
  Popup().current = current;
  ++Popup().calls;
  return Popup().answer;
}

// Five objects in rows of 16 make a list 80 high. With the mouse at 400 it opens at 400 - 80 =
// 320; with the mouse at 40 that would be -40, which is limited to 0.
TEST_F(ObjectListTest, ThePickerOpensAboveTheMouseWhenItIsBelow) {
  for (const char* name : {"A", "B", "C", "D", "E"}) Make(name);
  PrepareObjectList();
  struct Case {
    int y, mouseY, lineHeight;
    int expectY, expectRowHeight;
  };
  const Case cases[] = {
      {300, 200, 12, 300, 16},  // mouse above: opens at y, rows at least 16
      {300, 300, 20, 300, 20},  // mouse at y: stays
      {300, 400, 12, 400 - 5 * 16, 16},  // mouse below: ends at the mouse
      {10, 40, 12, 0, 16},      // never above the screen
  };
  for (const Case& c : cases) {
    ObjectPopupPlacement p = PlaceObjectPopup(50, c.y, c.mouseY, 7, c.lineHeight);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, c.expectY) << c.y << " " << c.mouseY;
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.rowHeight, c.expectRowHeight);
    EXPECT_EQ(p.height, 5 * c.expectRowHeight);
    EXPECT_EQ(p.width, 32 * 7) << "32 characters wide";
  }
}

TEST_F(ObjectListTest, APickedObjectIsAppliedToTheField) {
  int32_t a = Make("A"), b = Make("B");
  ValueItem field{ValueHead{SpecItem{kKindNumber}, 0, 32767, 0, 0, 15}};
  uint8_t data[4] = {};
  PutFieldValue(field.spec(), data, a);
  ObjectPopupRoutine old = SetObjectPopupRoutine(FakePopup);
  Popup() = PopupCall{};
  Popup().answer = b;
  // Marked again after the objects were made, so the check below proves that the picker itself
  // sorts.
  MarkObjectsUnsorted();
  EXPECT_TRUE(PickInstrument(field.spec(), data, 20, 30, a));
  EXPECT_FALSE(ObjectsNeedSorting()) << "the list is sorted before it opens";
  EXPECT_EQ(Popup().current, a);
  EXPECT_EQ(GetFieldValue(field.spec(), data), b);
  // Nothing chosen, or a number that names no object, leaves the field.
  for (int32_t answer : {kObjectListEnd, b + 2, 4 * 4000}) {
    Popup().answer = answer;
    EXPECT_FALSE(PickInstrument(field.spec(), data, 20, 30, b)) << answer;
    EXPECT_EQ(GetFieldValue(field.spec(), data), b) << answer;
  }
  // The routine is program-wide, so the former one is restored.
  SetObjectPopupRoutine(old);
}

// Without a routine of its own the picker opens the field's popup value
// list: its entries are the sorted objects, the field's object selected;
// the entry chosen with Return is applied to the field after the list
// closed, and Escape leaves the field.
TEST_F(ObjectListTest, ThePickerOpensTheFieldsPopupListOfTheSortedObjects) {
  // B is made first, so slot order differs from list order: the entries are A at 0, B at 1 and C
  // at 2.
  const int32_t b = Make("B"), a = Make("A"), c = Make("C");
  ValueItem field{ValueHead{SpecItem{kKindNumber}, 0, 32767, 0, 0, 15}};
  uint8_t data[4] = {};
  PutFieldValue(field.spec(), data, b);
  const ObjectPopupRoutine old = SetObjectPopupRoutine(nullptr);
  // The list opens over no window (an earlier test's window may have been
  // left current, in the window layer and in the walk context).
  SetCurrentWindowRecord(nullptr);
  Walk().currentWindow = 0;
  // The key closes the list, but the choice reaches the field through a deferred call. The
  // messages are run first, then the deferred calls, then whatever messages those have caused.
  auto settle = [] {
    host::automation::RunUntilIdle();
    RunDeferredCalls();
    host::automation::RunUntilIdle();
  };
  struct Case {
    int select;  // the entry selected before the key (-1: none)
    uint32_t key;
    int32_t value;  // the field after
  };
  // The cases build on each other: the field starts at B, Return on entry 0 makes it A, Escape on
  // entry 2 leaves A, and Return on entry 2 makes it C. Reordering them changes the expected
  // values.
  const Case cases[] = {{0, host::VK_RETURN, a}, {2, host::VK_ESCAPE, a}, {2, host::VK_RETURN, c}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    const int32_t before = GetFieldValue(field.spec(), data);
    // False here only says that the field has not changed yet, as the list is still open when the
    // call returns.
    EXPECT_FALSE(PickInstrument(field.spec(), data, 20, 30, before)) << "the choice comes later";
    ASSERT_TRUE(IsPopupListOpen());
    const host::HWND list = PopupListBox();
    EXPECT_EQ(host::SendMessageA(list, host::LB_GETCOUNT, 0, 0), 3);
    const int32_t current = before == a ? 0 : before == b ? 1 : 2;
    EXPECT_EQ(host::SendMessageA(list, host::LB_GETCURSEL, 0, 0), current) << "the field's object";
    host::SendMessageA(list, host::LB_SETCURSEL, static_cast<host::WPARAM>(k.select), 0);
    host::automation::KeyPress(k.key);
    settle();
    EXPECT_FALSE(IsPopupListOpen());
    EXPECT_EQ(GetFieldValue(field.spec(), data), k.value);
    // No choice may stay pending, after Escape either, or it could be applied to a field later on.
    EXPECT_FALSE(ListChoicePending());
  }
  SetObjectPopupRoutine(old);
}

}  // namespace
}  // namespace orvandel
