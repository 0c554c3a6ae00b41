// The event data, note name, range and velocity types: what each draws
// (the pixels of the value display it stands for), its texts typed back,
// and the velocity of a note that cannot be changed to 0.
#include "forms/standard_value_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;

// An event cell: status, position bytes (continuation bit in the fourth),
// second data byte, first data byte.
struct EventValueCell {
  uint8_t bytes[6] = {};
  // The second data byte lies before the first in memory, although the arguments come in the order
  // of a message.
  EventValueCell(uint8_t status, uint8_t data1, uint8_t data2, bool continuation = false) {
    bytes[0] = status;
    bytes[3] = continuation ? 0x80 : 0;
    bytes[4] = data2;
    bytes[5] = data1;
  }
  // The drawing and change routines receive only the address of a data byte. They find the status
  // from its place in the cell, five bytes before the first data byte and four before the second,
  // so a test has to pass a pointer into a whole cell.
  DataPtr Data1() { return bytes + 5; }
  DataPtr Data2() { return bytes + 4; }
};

class EventValueTypesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetValueParserForTesting();
    // Fixes the octave numbering, on which the note names typed and shown in these tests depend.
    Preferences().SetNotesOctaveHigher(false);
    SetFontSize(2);
  }
  // The text and change routines take the field from the walk context and not from arguments, so
  // this must run before them. The context keeps pointers to the type and the data, and both must
  // outlive the calls that follow.
  static void MakeCurrent(CustomValueType* t, DataPtr data) {
    Walk().currentItem = t->spec();
    Walk().fieldData = data;
    Walk().x = 0;
    Walk().y = 0;
    Walk().w = 80;
    Walk().h = 16;
  }
  // The pixels a drawing routine leaves on a fresh canvas.
  template <class Draw>
  static std::vector<uint32_t> Drawn(Draw draw) {
    // Each drawing gets its own canvas, so two results can be compared pixel by pixel. The size
    // index is put out of step first, so that choosing size 2 counts as a change on the new
    // canvas.
    PortCanvas canvas(120, 24);
    Port().fontSizeIndex = -1;
    SetFontSize(2);
    draw();
    return canvas.Pixels();
  }
};

TEST_F(EventValueTypesTest, EventDataShowsANoteNameForNoteKindsAndANumberOtherwise) {
  struct Case {
    const char* name;
    uint8_t status;
    int32_t tag;  // the walk's status for the second type
    bool walkStatus;
    int code;  // the display the field stands for
  };
  // Display 214 is the note name and display 11 the plain number. The last two rows set the walk's
  // status against the cell's own, and the walk's status decides.
  const Case cases[] = {
      {"a note", 0x90, 0, false, 214},
      {"a note off", 0x80, 0, false, 214},
      {"polyphonic pressure", 0xA5, 0, false, 214},
      {"a control change", 0xB0, 0, false, 11},
      {"System Exclusive without the hexadecimal view", 0xF0, 0, false, 11},
      {"the walk's status: a note over a control cell", 0xB0, 0x90, true, 214},
      {"the walk's status: a program over a note cell", 0x90, 0xC0, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventValueCell cell(c.status, 60, 100);
    CustomValueType t = c.walkStatus ? WalkStatusEventData1Type() : EventData1Type();
    Walk().tag = c.tag;
    const auto shown = Drawn([&] { t.draw(t.spec(), 2, 2, cell.Data1()); });
    const auto expected = Drawn([&] { DrawValue(60, c.code, 2, 2); });
    // The value is also drawn in the other display and must differ. Without this, two blank
    // canvases would pass as equal.
    const auto other = Drawn([&] { DrawValue(60, c.code == 214 ? 11 : 214, 2, 2); });
    EXPECT_EQ(shown, expected);
    EXPECT_NE(shown, other);
  }
  Walk().tag = 0;
}

TEST_F(EventValueTypesTest, EventDataTextsTypeBackToTheSameValue) {
  CustomValueType t = EventData1Type();
  for (int32_t v = 0; v <= 127; ++v) {
    EventValueCell cell(0x90, static_cast<uint8_t>(v), 64);
    MakeCurrent(&t, cell.Data1());
    char text[21] = {};
    // Mode 0 writes the text and answers 5 for a name of four characters; mode 1 reads the text
    // and answers the value. Running all 128 values checks that no two notes share a name.
    ASSERT_EQ(EventData1Text(0, text, sizeof text), 5) << v;
    EXPECT_EQ(std::strlen(text), 4u) << v;
    EXPECT_EQ(EventData1Text(1, text, sizeof text), v) << text;
  }
  // A control change leaves its text to the generic number.
  EventValueCell control(0xB0, 7, 100);
  MakeCurrent(&t, control.Data1());
  char text[21] = {};
  // The negative answer tells the caller that no note name was written. Reading still works for
  // such an event, both for digits and for a name: D#2 is 51, three semitones above the 48 at
  // which octave 2 starts.
  EXPECT_EQ(EventData1Text(0, text, sizeof text), -5);
  std::strcpy(text, "64");
  EXPECT_EQ(EventData1Text(1, text, sizeof text), 64);
  std::strcpy(text, "D#2");
  EXPECT_EQ(EventData1Text(1, text, sizeof text), 51) << "a note name typed into any event's data";
}

TEST_F(EventValueTypesTest, NoteNamesAndRangesDrawTheirPartsSideBySide) {
  const int cell = Port().charWidth;
  uint8_t pair[2] = {36, 72};
  CustomValueType note = NoteNameType();
  EXPECT_EQ(Drawn([&] { note.draw(note.spec(), 2, 2, pair); }), Drawn([&] { DrawValue(36, 214, 2, 2); }));
  CustomValueType notes = NoteRangeType();
  // The second name starts four character cells and 4 pixels to the right of the first. The number
  // range below leaves three cells and uses display 10 for its first part.
  EXPECT_EQ(Drawn([&] { notes.draw(notes.spec(), 2, 2, pair); }), Drawn([&] {
              DrawValue(36, 214, 2, 2);
              DrawValue(72, 214, 2 + 4 * cell + 4, 2);
            }));
  CustomValueType numbers = NumberRangeType();
  EXPECT_EQ(Drawn([&] { numbers.draw(numbers.spec(), 2, 2, pair); }), Drawn([&] {
              DrawValue(36, 10, 2, 2);
              DrawValue(72, 11, 2 + 3 * cell, 2);
            }));
}

TEST_F(EventValueTypesTest, ANotesVelocityStopsAt1AndAStoredZeroShowsOff) {
  struct Case {
    const char* name;
    uint8_t status;
    bool continuation;
    uint8_t velocity;
    int32_t step;
    uint8_t after;
  };
  // The change is added first and then held in range: 64 - 100 falls below the floor and gives 1
  // for a note, 0 for other cells, and 120 + 50 gives 127. A floor of 1 applies only to a note
  // whose stored velocity is not 0, so a stored 0 with no step stays 0.
  const Case cases[] = {
      {"a note dragged down stops at 1", 0x90, false, 64, -100, 1},
      {"a note typed to 0 stays at 1", 0x93, false, 20, -20, 1},
      {"a note off goes to 0", 0x80, false, 64, -100, 0},
      {"a controller goes to 0", 0xB0, false, 64, -100, 0},
      {"a note's continuation cell goes to 0", 0x90, true, 64, -100, 0},
      {"a note stored with 0 may stay there", 0x90, false, 0, 0, 0},
      {"a note stored with 0 steps up", 0x90, false, 0, 5, 5},
      {"held in the byte's range", 0x90, false, 120, 50, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomValueType t = VelocityType();
    EventValueCell cell(c.status, 60, c.velocity, c.continuation);
    MakeCurrent(&t, cell.Data2());
    ChangeVelocity(kSetRelative, c.step);
    EXPECT_EQ(cell.bytes[4], c.after);
    EXPECT_EQ(cell.bytes[5], 60) << "the note byte beside it is left alone";
  }
  // Shown: a stored 0 of a note reads OFF; other values their number.
  CustomValueType t = VelocityType();
  EventValueCell off(0x90, 60, 0);
  static const char kOff[] = {static_cast<char>(kHardSpace), 'O', 'F', 'F', 0};
  EXPECT_EQ(Drawn([&] { t.draw(t.spec(), 2, 2, off.Data2()); }), Drawn([&] { DrawTextRun(2, 2, kOff); }));
  // The stored byte is 228; without bit 7 it is shown as 100.
  EventValueCell loud(0x90, 60, 0x80 | 100);  // bit 7 is not the velocity's
  EXPECT_EQ(Drawn([&] { t.draw(t.spec(), 2, 2, loud.Data2()); }), Drawn([&] { DrawValue(100, 11, 2, 2); }));
}

}  // namespace
}  // namespace orvandel
