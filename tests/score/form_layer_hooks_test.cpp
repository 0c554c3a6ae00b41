// The forms reach the windows, the editors and the score through the slots
// they register: the editor frame's zoom range is the editors', the print
// job prints the score's pages, and with nothing registered the forms
// answer as they do while nothing above them is built.
#include "forms/form_layer_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "editors/form_layer_hook_registration.h"
#include "forms/frame_editor_calls.h"
#include "forms/print_job.h"
#include "score/window/form_layer_score_hook_registration.h"
#include "score/window/score_printing.h"

namespace orvandel {
namespace {

class FormLayerHooksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetFormLayerHooksForTesting();
    RegisterFormLayerHooks();
    RegisterFormLayerScoreHooks();
    SetPrintPageNumber(0);
  }
};

TEST_F(FormLayerHooksTest, TheFrameTakesTheVerticalZoomRangeOfTheRegisteredEditors) {
  struct Case {
    uint16_t type;
    int least, most;
  };
  // The editors' own ranges: a score, the environment, a list and a type
  // they give no range of their own.
  for (const Case& c : {Case{28738, 5, 12}, Case{4182, 0, 64}, Case{30, 0, 9}, Case{1, 0, 30}}) {
    const ZoomRange range = VerticalZoomRange(c.type);
    EXPECT_EQ(range.least, c.least) << c.type;
    EXPECT_EQ(range.most, c.most) << c.type;
  }
  // Nothing registered: every type zooms over the frame's whole range.
  ResetFormLayerHooksForTesting();
  const ZoomRange range = VerticalZoomRange(28738);
  EXPECT_EQ(range.least, 0);
  EXPECT_EQ(range.most, 30);
}

TEST_F(FormLayerHooksTest, ThePrintJobRendersTheScoresPagesOnlyOnceTheScoreRegisteredItsPrinter) {
  SetPageRenderer(nullptr);
  EXPECT_EQ(CurrentPageRenderer(), &PrintScorePage);
  // Nothing registered: the renderer finds nothing to print, so a job's
  // layout pass ends it before its first page.
  ResetFormLayerHooksForTesting();
  const PageRenderer unregistered = CurrentPageRenderer();
  ASSERT_NE(unregistered, nullptr);
  EXPECT_NE(unregistered, &PrintScorePage);
  SetPrintPageNumber(-1);
  PageRequest request;
  unregistered(0, request);
  EXPECT_EQ(PrintPageNumber(), 0);
  // The editors' registration leaves the printer to the score's, which
  // brings it back.
  RegisterFormLayerHooks();
  EXPECT_EQ(CurrentPageRenderer(), unregistered);
  RegisterFormLayerScoreHooks();
  EXPECT_EQ(CurrentPageRenderer(), &PrintScorePage);
}

}  // namespace
}  // namespace orvandel
