// The program's choice of audio sink as a user starts it (headless, in real
// time, until a signal asks it to quit): each value of ORVANDEL_AUDIO says
// its line, on standard error and in the automation log, and a backend
// that is not there leaves the program silent, its exit status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "scripted_run.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

class AudioBackendRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  AudioBackendRunTest() : ScriptedRunTest("orvandel-audio-run") {}

  // Runs the program headless with `environment` (env's arguments) until
  // it serves its DDE service, then asks it to quit; answers its exit
  // status, its output in `output`.
  int RunUntilUp(const std::string& environment, std::string* output) {
    const fs::path out = dir_ / "out.txt";
    std::string command = "exec env " + environment + " ORVANDEL_HOME='" + (dir_ / "home").string() + "' '" +
                          ORVANDEL_PROGRAM + "' --print-log --headless > '" + out.string() + "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -2;
    for (int i = 0; i < 400 && !fs::exists(dir_ / "home" / "dde" / "orvandel.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(out);
    *output = std::string(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(AudioBackendRunTest, EachValueSaysItsLineAndABackendThatIsNotThereLeavesTheProgramSilent) {
  // An ALSA configuration of the test's own: a `file` device over `null`
  // (no sound card needed); "orvandel_missing" names nothing.
  const fs::path conf = dir_ / "asound.conf";
  std::ofstream(conf) << "pcm.orvandel_null { type null }\n"
                      << "pcm.orvandel_file { type file slave.pcm \"orvandel_null\" file \""
                      << (dir_ / "out.raw").string() << "\" format \"raw\" }\n";
  const std::string nobody = "orvandel-nobody-" + std::to_string(getpid());
  struct Case {
    const char* audio;
    const char* device;  // the key "AudioDevice"
    std::string line;
  };
  const Case cases[] = {
      {"null", "orvandel_file", "audio backend: null (ORVANDEL_AUDIO)"},
      {"alsa", "orvandel_file", "audio backend: alsa (ORVANDEL_AUDIO)"},
      {"jack", "orvandel_file",
       "audio backend: jack from ORVANDEL_AUDIO is not available (no JACK server answers as \"" + nobody +
           "\" (status N)); the program goes on silent"},
      {"alsa", "orvandel_missing",
       "audio backend: alsa from ORVANDEL_AUDIO is not available (the PCM device \"orvandel_missing\" cannot be "
       "opened: "},
      {"auto", "orvandel_file",
       "audio backend: alsa (auto from ORVANDEL_AUDIO: no JACK server answers as \"" + nobody +
           "\" (status N); the kernel has a PCM device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.audio) + " / " + c.device);
    std::ofstream(dir_ / "home" / "win.ini") << "[Orvandel]\nAudioDevice=" << c.device << "\n";
    std::string output;
    const int status = RunUntilUp("ORVANDEL_MIDI=virtual ORVANDEL_AUDIO=" + std::string(c.audio) +
                                      " JACK_DEFAULT_SERVER=" + nobody + " ALSA_CONFIG_PATH='" + conf.string() + "'",
                                  &output);
    EXPECT_EQ(status, 0) << output;
    // JACK's status bits are libjack's business.
    output = std::regex_replace(output, std::regex("\\(status 0x[0-9a-f]+\\)"), "(status N)");
    // Said on standard error ("orvandel: ...") and kept in the automation
    // log the run prints at its end.
    const size_t said = output.find("orvandel: " + c.line);
    ASSERT_NE(said, std::string::npos) << output;
    EXPECT_NE(output.find(c.line, said + 10 + c.line.size()), std::string::npos) << "in the log too:\n" << output;
    // The ALSA library's own messages stay off the terminal.
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
  }
}

}  // namespace
