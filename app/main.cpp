// The program's entry point.
//
//   orvandel [--headless] [--script FILE] [--print-log] [--help] [FILE]
//
// (the options: platform/program_options.h).
// Starts the program in its fixed order and runs its message loop until
// Quit, WM_QUIT, the end of the script, or SIGINT/SIGTERM (which ask the
// program to quit through its normal quit path).  With --script the script
// drives the program in virtual time and its exit code becomes the
// program's; the automation log is printed at the end (with --print-log
// and no script, as it is written).
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/dsound/audio_output.h"
#include "host/gdi/printer.h"
#include "host/kernel/folders.h"
#include "host/kernel/text_encoding.h"
#include "host/mm/midi_backend_choice.h"
#include "host/present/presenter.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_constants.h"
#include "platform/frame_window.h"
#include "platform/main_loop.h"
#include "platform/program_options.h"
#include "platform/single_instance.h"

namespace {

// Set by the signal handler; the message loop's thread turns it into the
// normal quit path (the frame's WM_CLOSE).
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

// Watches for the signal on the loop's thread: WM_CLOSE to the frame asks
// every changed document its question and ends the loop as Quit does.
// While a dialog or an alert is up no document can be asked: every open
// dialog is cancelled as Escape cancels it, and the signal stays until the
// ticks after, when none is left.
void CheckQuitSignal(host::HWND, host::UINT, host::UINT, host::DWORD) {
  if (!quitSignal) return;
  if (host::InModalDialogLoop()) {
    host::CancelModalDialogs();
    return;
  }
  quitSignal = 0;
  if (host::HWND frame = orvandel::FrameWindow()) host::PostMessageA(frame, host::WM_CLOSE, 0, 0);
  else orvandel::RequestQuit();
}

}  // namespace

int main(int argc, char** argv) {
  orvandel::ProgramOptions options = orvandel::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "orvandel: %s\n%s", options.error.c_str(), orvandel::ProgramUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(orvandel::ProgramUsage().c_str(), stdout);
    return 0;
  }

  // The program makes its own folder the current one as it starts, and a
  // first instance the file is handed to runs in a folder of its own: a
  // file named relative to where the user started it is made absolute now.
  // argv is already split, so the name is taken byte for byte ('"' and all);
  // it becomes the program's spelling of that host path only at the end.
  std::string name = options.file;
  if (!name.empty() && name.front() != '/') {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (!error) name = absolute.lexically_normal().string();
  }
  std::string commandLine = host::HostPathToProgram(name);

  // Without a script the program runs in real time until it is asked to
  // quit; a signal is noticed by a thread timer of the loop.  The handlers
  // go in before the hand-over, which makes this instance the one that
  // listens: a signal from then on must take the quit path, which removes
  // the socket, not kill the process and leave the socket behind.
  if (options.script.empty()) {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
  }

  // A second start hands its file to the running instance before anything
  // else: it shows nothing, chooses no MIDI backend and reads or writes no
  // settings file of the running instance's home.
  orvandel::HandOverResult handOver = orvandel::HandOverToRunningInstance(commandLine.c_str());
  if (handOver.ended) return handOver.exitCode;
  orvandel::NoteHandOverMade();

  std::unique_ptr<host::automation::Script> script;
  if (!options.script.empty()) {
    script = host::automation::StartScriptFile(options.script);
    if (!script) return 2;
  } else {
    // A signal that came before the loop existed is seen at the first tick.
    host::SetTimer(0, 0, 100, CheckQuitSignal);
    // Without a script the program may run until a signal ends it: the log
    // is printed as it is written.
    if (options.printLog) host::automation::EchoLog(stdout);
  }
  bool presenter = host::present::StartDesktopPresenter(options.headless || script != nullptr);
  if (!presenter && !script) {
    // Headless in real time the program has no end of its own: say so, and
    // how to end it.
    const char* display = std::getenv("DISPLAY");
    orvandel::HeadlessReason reason = options.headless           ? orvandel::HeadlessReason::Asked
                                      : display && display[0]    ? orvandel::HeadlessReason::DisplayUnavailable
                                                                 : orvandel::HeadlessReason::NoDisplay;
    std::fputs(orvandel::HeadlessNote(reason, display).c_str(), stderr);
    std::fflush(stderr);
  }

  // The MIDI backend, once, before the engine opens its ports (in virtual
  // time, with a script, always the virtual ports).
  host::ChooseMidiBackend();
  // The audio sink, once, before the sample player makes its buffers.
  host::StartAudioOutput();
  // The program prints on the host's real printers; the virtual one is
  // for the tests that read pages back.
  host::SetVirtualPrinterInstalled(false);

  int result = orvandel::WinMain(host::kProgramModule, 0, commandLine.c_str(), host::SW_SHOWNORMAL);

  host::StopAudioOutput();
  if (presenter) host::present::StopDesktopPresenter();
  if (script) {
    for (const std::string& line : host::automation::LogLines()) std::printf("%s\n", line.c_str());
  } else {
    host::automation::EchoLog(nullptr);
  }
  return script ? script->ExitCode() : result;
}
