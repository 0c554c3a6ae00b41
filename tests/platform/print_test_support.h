// Shared pieces of the printing tests: a song made the way a new document
// makes it (so its printer setup is read as after a load), a document for
// the dialogs, scripts that answer the dialogs, the virtual printer at a
// small resolution, and a scratch folder for PDF files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/print_job.h"
#include "forms/print_settings.h"
#include "forms/print_setup_objects.h"
#include "host/automation.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/gdi/cups_printers.h"
#include "host/gdi/pdf_writer.h"
#include "host/gdi/printer.h"
#include "host/mem/global_heap.h"
#include "host/user/common_dialogs.h"
#include "host/user/message_queue.h"
#include "song/documents.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {

class PrintFixture : public SongFileFixture {
 protected:
  void SetUp() override {
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    host::automation::ClearLog();
    host::ClearPrintedDocuments();
    host::SetVirtualPrinterInstalled(true);
    host::VirtualPrinter printer;
    printer.dpi = 100;
    printer.paperWidth = 827;   // A4 at 100 dpi
    printer.paperHeight = 1169;
    printer.offsetX = 20;
    printer.offsetY = 25;
    savedPrinter_ = host::GetVirtualPrinter();
    host::SetVirtualPrinter(printer);
    // The machine's own CUPS queues stay out of the tests.
    host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, nullptr);
    ResetPrintSettingsForTesting();
    ResetPrintJobForTesting();
    SongFileFixture::SetUp();
  }
  void TearDown() override {
    if (script_) host::SetIdleWaitHandler(nullptr);
    script_.reset();
    ResetPrintJobForTesting();
    // The printable page the test computed (a landscape one) would lay out
    // the page view of a later test's score.
    ResetPrintSettingsForTesting();
    host::SetVirtualPrinter(savedPrinter_);
    host::SetVirtualPrinterInstalled(true);
    host::FailPdfWritesAfterForTesting(-1, 0);
    host::SetCupsForTesting(nullptr, nullptr);
    SongFileFixture::TearDown();
  }

  // The script answers the dialogs the next calls open.
  void Answer(const std::string& text) {
    std::string error;
    script_ = host::automation::Script::Parse(text, &error);
    ASSERT_TRUE(script_) << error;
    script_->InstallAsIdleHandler();
  }
  void ExpectScriptDone() {
    ASSERT_TRUE(script_);
    EXPECT_FALSE(script_->Failed());
    for (const std::string& line : script_->LogLines()) ADD_FAILURE() << line;
  }
  static bool LogHas(const std::string& part) {
    for (const std::string& l : host::automation::LogLines()) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  host::PAGESETUPDLGA PageSetupRecord() {
    auto r = PrinterSetupObjects().PageSetupRecord();
    EXPECT_TRUE(r.has_value());
    return r.value_or(host::PAGESETUPDLGA{});
  }
  host::PRINTDLGA PrintRecord() {
    auto r = PrinterSetupObjects().PrintRecord();
    EXPECT_TRUE(r.has_value());
    return r.value_or(host::PRINTDLGA{});
  }
  std::string PrinterOfSong() { return host::PrinterNameOf(PageSetupRecord().hDevNames); }

  Document document_;
  std::unique_ptr<host::automation::Script> script_;
  host::VirtualPrinter savedPrinter_;
};

}  // namespace orvandel::testing
