// A song saved with its transport at a size level and options of its own
// reopens the transport with them, whatever the template the next new
// transport would open from holds by then.
#include <gtest/gtest.h>

#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "engine/song_activation.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "host/automation.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/environment_objects.h"
#include "tests/platform/document_windows_fixture.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

class TransportScreensetTest : public DocumentWindowsFixture {
 protected:
  void SetUp() override {
    SongFileFixture::SetUp();
    ResetWindowing();
    TransportState() = TransportWindowState{};
    OpenFrame();
  }
  void TearDown() override {
    CloseDocuments();
    SetTransportRedrawSink(nullptr);
    SetTransportResizeRoutine(nullptr);
    TransportState() = TransportWindowState{};
    CloseFrame();
    host::ResetMessageQueueForTesting();
    // The opened song made its objects the engine's input and record
    // targets: the tests after this one start without them.
    ResetSequencerInput();
    ResetRecordArea();
    ResetInputRing();
    ResetInputParsers();
    SetCurrentInstrumentNumber(-1);
    SongFileFixture::TearDown();
  }
  static TransportWindowState StateOf(WindowRecord* r) {
    TransportWindowState s;
    ReadTransportRecord(FindEditorWindow(r), s);
    return s;
  }
  static host::RECT Client(WindowRecord* r) {
    host::RECT c{};
    host::GetClientRect(r->window, &c);
    return c;
  }
};

TEST_F(TransportScreensetTest, ASavedSongReopensItsTransportAtItsOwnLevelAndOptions) {
  DocumentFileSpec spec = SongFile("Levels.ZSG");
  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  host::automation::RunUntilIdle();
  WindowRecord* transport = TransportWindowRecord();
  ASSERT_NE(transport, nullptr) << "the song opens with its transport";
  // Level 19 (three times larger from 2) with the slider and without the legend.
  TransportSizeMenuCommand(kTransportLarger);
  TransportSizeMenuCommand(kTransportLarger);
  TransportSizeMenuCommand(kTransportLarger);
  TransportSizeMenuCommand(kTransportSlider);
  TransportSizeMenuCommand(kTransportLegend);
  host::automation::RunUntilIdle();
  ASSERT_EQ(StateOf(transport).sizeLevel, 19);
  ASSERT_EQ(StateOf(transport).options, kTransportSlider);
  const host::RECT saved = Client(transport);

  doc->changed = 1;
  ASSERT_EQ(SaveDocument(doc, kSavePlain), 0);
  CloseDocument(doc);
  host::automation::RunUntilIdle();
  ASSERT_EQ(TransportWindowRecord(), nullptr);
  // The template moves on: a new transport would open at level 0 with the legend.
  TransportWindowState other;
  other.sizeLevel = 0;
  other.options = kTransportLegend;
  WriteTransportRecord(WindowTypeTemplate(WT_TRANSPORT), other);

  ASSERT_EQ(OpenSongDocumentOfType(spec), 0);
  host::automation::RunUntilIdle();
  WindowRecord* reopened = TransportWindowRecord();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(StateOf(reopened).sizeLevel, 19);
  EXPECT_EQ(StateOf(reopened).options, kTransportSlider);
  EXPECT_EQ(Client(reopened).right, saved.right);
  EXPECT_EQ(Client(reopened).bottom, saved.bottom);
  EXPECT_EQ(TransportLevelMenuCommand(kTransportQuery | 19), 1) << "its menu checks its own level";
}

}  // namespace
}  // namespace orvandel::testing
