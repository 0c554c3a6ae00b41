// The alert dialog template: written as text, compiled to template bytes,
// and the one the program carries.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "host/kernel/resources.h"
#include "host/user/dialog_template.h"
#include "tools/rescomp/dialog_source.h"

namespace {

TEST(AlertDialogTemplate, TextSourcesCompileToTemplates) {
  std::string out, error;
  // The source mixes named style bits with a number, escapes quotes inside the title, gives one
  // control class by keyword and the other by quoted name, and leaves the last control without a
  // text.
  ASSERT_TRUE(rescomp::DialogTemplateFromSource("dialog 1 2 100 50\n"
                                                "style WS_POPUP|WS_CAPTION|0x80\n"
                                                "title \"Caf\xC3\xA9 \\\"x\\\"\"\n"
                                                "font 8 \"MS Sans Serif\"\n"
                                                "control button 101 5 6 40 14 WS_CHILD|BS_DEFPUSHBUTTON \"OK\"\n"
                                                "control \"MyClass\" 7 0 0 10 10 WS_CHILD\n",
                                                out, error))
      << error;
  host::DialogTemplate t;
  // The compiled template is binary data held in a string. The span only points into it, so out
  // must stay unchanged while it is parsed.
  auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  ASSERT_TRUE(host::ParseDialogTemplate(bytes, &t).ok());
  // WS_POPUP is 0x80000000 and WS_CAPTION 0x00C00000, which with the written 0x80 make 0x80C00080.
  // The 0x40 tells a reader of the template that a point size and face name follow the title.
  EXPECT_EQ(t.style, 0x80C00080u | 0x40u) << "the font line adds DS_SETFONT";
  EXPECT_EQ(t.x, 1);
  EXPECT_EQ(t.cy, 50);
  // The two UTF-8 bytes C3 A9 in the source become the single byte E9 in the parsed title.
  EXPECT_EQ(t.title, "Caf\xE9 \"x\"");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, "MS Sans Serif");
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].ClassName(), "Button");
  EXPECT_EQ(t.items[0].id, 101u);
  // WS_CHILD is 0x40000000 and BS_DEFPUSHBUTTON is 1. The compiler adds no bits of its own here,
  // such as WS_VISIBLE.
  EXPECT_EQ(t.items[0].style, 0x40000001u);
  EXPECT_EQ(t.items[0].title.name, "OK");
  EXPECT_EQ(t.items[1].ClassName(), "MyClass");
}

TEST(AlertDialogTemplate, MistakesAreReported) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Source lines are counted from 1. The third source gives the dialog three numbers instead of
  // four. The texts are looked for inside the error, so it may say more than the table does.
  const Case cases[] = {
      {"style WS_POPUP\n", "needs its dialog and style lines"},
      {"dialog 0 0 10 10\nstyle WS_NOTHING\n", "line 2: unknown style"},
      {"dialog 0 0 10\nstyle 0\n", "line 1: dialog X Y CX CY"},
      {"dialog 0 0 10 10\nstyle 0\ncontrol knob 1 0 0 1 1 0\n", "line 3: unknown control class"},
      {"dialog 0 0 10 10\nstyle 0\ntitle \"open\n", "line 3: a text without its closing quote"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(rescomp::DialogTemplateFromSource(c.source, out, error)) << c.source;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(AlertDialogTemplate, TheProgramsAlertDialogHasItsControls) {
  host::HRSRC found = host::FindResource(host::kProgramModule, "alertDialog", host::RT_DIALOG);
  ASSERT_NE(found, 0u);
  const uint8_t* bytes = host::LockResource(host::LoadResource(host::kProgramModule, found));
  host::DialogTemplate t;
  ASSERT_TRUE(host::ParseDialogTemplate(std::span<const uint8_t>(bytes, host::SizeofResource(host::kProgramModule, found)), &t).ok());
  EXPECT_EQ(t.faceName, "MS Sans Serif");
  EXPECT_EQ(t.pointSize, 8);
  int buttons = 0, lines = 0, icons = 0;
  for (const host::DialogItemTemplate& item : t.items) {
    if (item.ClassName() == "Button" && item.id >= 101 && item.id <= 110) ++buttons;
    // 0x80 is SS_NOPREFIX. Without it a static control would take an ampersand in an alert's text
    // as a mark to underline the next letter.
    if (item.ClassName() == "Static" && item.id >= 11 && item.id <= 30 && (item.style & 0x80)) ++lines;
    // The low bits of a static control's style hold its kind, and 3 is SS_ICON, so they are
    // compared as a number and not tested as single flags.
    if (item.ClassName() == "Static" && item.id == 31 && (item.style & 0xF) == 3) ++icons;
  }
  EXPECT_EQ(buttons, 10);
  EXPECT_EQ(lines, 20) << "twenty lines without prefix processing";
  EXPECT_EQ(icons, 1);
}

}  // namespace
