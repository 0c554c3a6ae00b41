/*
 * Plays one movie file through a DirectShow filter graph, at a position that may also lie before
 * the movie's start. Run with a requested position of zero or more starts the graph at once; with
 * a negative one it records a due time, and the worker thread starts the graph when the host clock
 * gets there. Pausing or stopping cancels such a pending start. An error found while opening stays
 * with the player, and its playback methods then do nothing. The plain functions that take a
 * player check the pointer first and then hand on to it.
 */
#include "media/movie_player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>

#include "host/kernel/arith.h"
#include "host/kernel/clock.h"
#include "host/kernel/handles.h"
#include "host/kernel/sync.h"
#include "host/user/message_box.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/debug_trace.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"

namespace orvandel {
namespace {

std::atomic<bool> movieOpen{false};
int32_t videoFrameRate = 250000;

void VideoTrace(const char* text) { DebugTrace(text, 1); }

int32_t NowMs() { return static_cast<int32_t>(host::timeGetTime()); }

}  // namespace

const char* VideoErrorText(int32_t code) {
  switch (code) {
    case 2: return "Invalid Pointer Argument";
    case 5: return "File not found";
    case 6:
      return "Could not open Audio track. Either use a DirectSound driver in both Varno and Windows, or disable "
             "Zorvix in the Audio Preferences.";
    case 7: return "Format not supported or other error.";
    case 8: return "Function not supported";
    case 9: return "Not enough memory";
    case 10: return "IGraphBuilder not supported";
    case 11: return "IVideoWindow not supported";
    case 12: return "IMediaControl not supported";
    case 13: return "IMediaSeeking not supported";
    case 14: return "IMediaPosition not supported";
    default: return "";
  }
}

// ---- the player -------------------------------------------------------------------

VideoPlayer::VideoPlayer(const std::string& path, bool audio) {
  // COM is set up per thread, so the thread that makes the player must also destroy it, where
  // CoUninitialize balances this call.
  host::CoInitialize(nullptr);
  startEvent_ = host::CreateEvent(nullptr, host::FALSE, host::FALSE, nullptr);
  settler_ = host::AddClockSettler([gate = gate_] { gate->Settle(); });
  worker_ = std::thread([this] { Worker(); });
  host::HRESULT created = host::E_FAIL;
  graph_ = host::CoCreateFilterGraph(&created);
  if (!graph_) {
    error_ = kVideoNoGraphBuilder;
    return;
  }
  const host::HRESULT rendered = graph_->RenderFile(path);
  if (rendered == host::VFW_E_NOT_FOUND) {
    error_ = kVideoFileNotFound;
  } else if (rendered == host::VFW_S_AUDIO_NOT_RENDERED) {
    if (audio) error_ = kVideoAudioFailed;
  } else if (rendered != host::S_OK) {
    error_ = kVideoUnsupported;
  }
  if (error_) return;
  graph_->SetTimeFormat(host::TIME_FORMAT_MEDIA_TIME);
  int64_t duration = 0;
  graph_->GetDuration(&duration);
  // Media time counts units of 100 ns, 10000 to the millisecond: 900000000 gives 90000 ms. Lengths
  // past the 32-bit range are held at INT32_MAX.
  durationMs_ = static_cast<int32_t>(std::min<int64_t>(duration / 10000, INT32_MAX));
  graph_->put_WindowStyle(host::WS_CHILD | host::WS_CLIPSIBLINGS | host::WS_CLIPCHILDREN);
  graph_->get_Width(&nativeWidth_);
  graph_->get_Height(&nativeHeight_);
  zoom_ = 1.0;
  const size_t cut = path.find_last_of("/\\");
  caption_ = cut == std::string::npos ? path : path.substr(cut + 1);
  if (caption_.size() > 259) caption_.resize(259);
  graph_->put_Caption(caption_);
  // Done before the first run, since DirectShow disconnects a pin only while its filter is
  // stopped.
  if (!audio) RemoveAudio();
  // Cued on the first frame.
  Run();
  Pause();
  SetPosition(0);
}

VideoPlayer::~VideoPlayer() {
  Stop();
  if (graph_ && owner_) {
    graph_->put_WindowState(host::SW_HIDE);
    graph_->put_Owner(0);
  }
  {
    std::lock_guard lock(lock_);
    ending_ = true;
    startPending_ = false;
  }
  // The order matters: clearing the gate lets go a Settle that waits for a start no longer coming,
  // and the worker must be joined before the graph and the event it uses are destroyed.
  host::RemoveClockSettler(settler_);
  gate_->Clear();
  WakeWorker();
  if (worker_.joinable()) worker_.join();
  graph_.reset();
  host::CloseHandle(startEvent_);
  host::CoUninitialize();
}

void VideoPlayer::RemoveAudio() {
  for (host::BaseFilter* f : graph_->EnumFilters()) {
    std::vector<host::Pin*> pins = f->EnumPins();
    // A filter whose single pin is an input is a renderer, the end of its chain; cutting off the
    // one fed with audio silences the movie and leaves the picture.
    if (pins.size() != 1 || pins[0]->Direction() != host::PINDIR_INPUT) continue;
    std::string major;
    if (pins[0]->ConnectionMajorType(&major) == host::S_OK && major.rfind("auds", 0) == 0) pins[0]->Disconnect();
  }
}

void VideoPlayer::Worker() {
  for (;;) {
    bool pending = false;
    int64_t due = 0;
    uint64_t seen = 0;
    {
      std::lock_guard lock(lock_);
      if (ending_) return;
      pending = startPending_;
      due = wakeAtMicros_;
      // Read under the lock together with the due time, so a wake that comes after the lock is
      // dropped changes the count and ends the wait at once.
      seen = wakes_.load(std::memory_order_acquire);
    }
    if (pending) {
      // Until the host clock reaches the start's own time (a span counted
      // from here would end later by as much as the clock moved on before
      // the wait began), or until a call changes the player.
      host::WaitUntilClock(due, [&] { return wakes_.load(std::memory_order_acquire) != seen; });
    } else {
      host::WaitForSingleObject(startEvent_, host::INFINITE);
    }
    std::lock_guard lock(lock_);
    if (ending_) return;
    // The start's time came and it is still wanted (a pause or stop
    // meanwhile cancelled it): from the beginning, exactly that late.
    if (startPending_ && host::ClockMicros() >= wakeAtMicros_) {
      startPending_ = false;
      // RunLocked would arm another delay if the negative request were still there.
      requested_ = 0;
      RunLocked(wakeAtMicros_);
      // Cleared only after the graph was started, so that Settle returns to a movie that runs.
      gate_->Clear();
    }
  }
}

void VideoPlayer::WakeWorker() {
  // Counted before the signals, so a worker woken by them sees a new count. The event ends the
  // wait without a pending start, the notify ends the wait on the clock.
  wakes_.fetch_add(1, std::memory_order_acq_rel);
  host::SetEvent(startEvent_);
  host::NotifyClockWaiters();
}

void VideoPlayer::LateStartGate::Set(int64_t micros) {
  std::lock_guard lock(mutex);
  dueMicros = micros;
}

void VideoPlayer::LateStartGate::Clear() {
  {
    std::lock_guard lock(mutex);
    dueMicros = INT64_MAX;
  }
  made.notify_all();
}

void VideoPlayer::LateStartGate::Settle() {
  std::unique_lock lock(mutex);
  // With nothing pending the due time is INT64_MAX and this returns at once. The limit runs on
  // steady_clock because the host clock can be virtual.
  made.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::seconds(30),
                  [&] { return dueMicros > host::ClockMicros(); });
}

void VideoPlayer::RunLocked(int64_t dueMicros) {
  if (error_) return;
  positionAtStart_ = requested_;
  state_ = 2;
  if (requested_ < 0) {
    // The movie starts that many milliseconds later.
    startPending_ = true;
    // A request of -1500 puts the due time 1500000 microseconds ahead.
    wakeAtMicros_ = host::ClockMicros() - static_cast<int64_t>(requested_) * 1000;
    gate_->Set(wakeAtMicros_);
    startTime_ = NowMs();
    // 0 is kept for "not running", so a clock reading of 0 is stored as 1.
    if (startTime_ == 0) startTime_ = 1;
    WakeWorker();
    return;
  }
  const int32_t before = NowMs();
  graph_->Run(dueMicros);
  char text[48];
  std::snprintf(text, sizeof text, "Delay: %ld\n", static_cast<long>(NowMs() - before));
  VideoTrace(text);
  // A late start counts from its due time, not from when the worker got here, so positions carry
  // on without a jump. This relies on the host clock and timeGetTime sharing one zero.
  startTime_ = dueMicros >= 0 ? static_cast<int32_t>(dueMicros / 1000) : before;
  if (startTime_ == 0) startTime_ = 1;
}

void VideoPlayer::Run() {
  std::lock_guard lock(lock_);
  RunLocked();
}

void VideoPlayer::PauseLocked() {
  if (error_) return;
  startTime_ = 0;
  startPending_ = false;  // a late start waiting for its time is cancelled
  gate_->Clear();
  graph_->Pause();
  state_ = 1;
  WakeWorker();
}

void VideoPlayer::Pause() {
  std::lock_guard lock(lock_);
  PauseLocked();
}

void VideoPlayer::Stop() {
  std::lock_guard lock(lock_);
  if (error_ || state_ == 0) return;
  startPending_ = false;
  gate_->Clear();
  startTime_ = 0;
  graph_->Stop();
  state_ = 0;
  WakeWorker();
}

int VideoPlayer::State() const {
  std::lock_guard lock(lock_);
  return state_;
}

void VideoPlayer::SetPosition(int32_t ms) {
  std::lock_guard lock(lock_);
  if (error_) return;
  // Kept unclamped and with its sign: Run reads the delay from it, while the graph is only sent to
  // places between 0 and the duration.
  requested_ = ms;
  if (ms < 0) {
    // A running movie's delay starts again from here.
    if (state_ == 2) {
      PauseLocked();
      RunLocked();
    }
    ms = 0;
  }
  ms = std::min(ms, durationMs_);
  int64_t at = static_cast<int64_t>(ms) * 10000;
  graph_->SetPositions(&at, host::AM_SEEKING_AbsolutePositioning, &at, host::AM_SEEKING_NoPositioning);
}

// While not running, the answer is the last requested position, not the graph's. While a delay
// from -1500 runs, the graph still stands at 0, so after 400 ms the fallback gives 400 - 1500 =
// -1100.
int32_t VideoPlayer::GetPosition() {
  std::lock_guard lock(lock_);
  if (error_) return 0;
  int64_t at = 0;
  graph_->GetCurrentPosition(&at);
  int32_t v = static_cast<int32_t>(at / 10000);
  if (startTime_ == 0) return requested_;
  // Running: before the movie starts (and at its end) the answer runs on
  // from the position at start.
  if (v <= 0 || v >= durationMs_) v = NowMs() - startTime_ + positionAtStart_;
  return v;
}

int32_t VideoPlayer::SetZoom(double zoom) {
  if (error_) return error_;
  // Written so that a NaN is refused too.
  if (!(zoom > 0.0) || zoom > 16.0) return kVideoFunctionUnsupported;
  if (owner_) {
    const int w = static_cast<int>(nativeWidth_ * zoom), h = static_cast<int>(nativeHeight_ * zoom);
    host::SetWindowPos(owner_, 0, 0, 0, w, h, host::SWP_NOMOVE | host::SWP_FRAMECHANGED | host::SWP_NOZORDER);
    host::RECT client{};
    host::GetClientRect(owner_, &client);
    if (graph_->SetWindowPosition(0, 0, client.right, client.bottom) != host::S_OK) return kVideoFunctionUnsupported;
  }
  zoom_ = zoom;
  return 0;
}

void VideoPlayer::SetOwner(host::HWND window) {
  if (error_) return;
  if (!window) {
    Pause();
    graph_->put_WindowState(host::SW_HIDE);
    graph_->put_Owner(0);
    owner_ = 0;
  } else {
    graph_->put_Owner(window);
    // Set before SetZoom, which sizes the window only when there is an owner; the movie is shown
    // once it has its size.
    owner_ = window;
    SetZoom(zoom_);
    graph_->put_WindowState(host::SW_SHOW);
    host::SetWindowTextA(window, caption_.c_str());
  }
  // The current frame drawn again.
  int64_t at = 0;
  graph_->GetCurrentPosition(&at);
  graph_->SetPositions(&at, host::AM_SEEKING_AbsolutePositioning, &at, host::AM_SEEKING_NoPositioning);
}

// ---- the plain functions -------------------------------------------------------------

int32_t OpenVideo(const std::string& path, bool audio, VideoPlayer** out) {
  if (!out) return kVideoInvalidPointer;
  *out = new (std::nothrow) VideoPlayer(path, audio);
  if (!*out) return kVideoNoMemory;
  // A player that failed to open is handed out all the same, so the caller still has to close it.
  return (*out)->Error();
}

int32_t CloseVideo(VideoPlayer** slot) {
  if (!slot || !*slot) return kVideoInvalidPointer;
  delete *slot;
  *slot = nullptr;
  return 0;
}

int32_t StartVideo(VideoPlayer* player) {
  if (!player) return kVideoInvalidPointer;
  player->Run();
  VideoTrace("Start\n");
  return player->Error();
}

int32_t StopVideo(VideoPlayer* player) {
  if (!player) return kVideoInvalidPointer;
  // Pauses instead of stopping, so the current frame stays up.
  player->Pause();
  VideoTrace("Stop\n");
  return player->Error();
}

int32_t SetVideoPosition(VideoPlayer* player, int32_t ms) {
  if (!player) return kVideoInvalidPointer;
  player->SetPosition(ms);
  char text[48];
  std::snprintf(text, sizeof text, "SetPosition %ld\n", static_cast<long>(ms));
  VideoTrace(text);
  return player->Error();
}

int32_t GetVideoPosition(VideoPlayer* player, int32_t* ms) {
  if (!player || !ms) return kVideoInvalidPointer;
  *ms = player->GetPosition();
  return player->Error();
}

int32_t SetVideoZoom(VideoPlayer* player, double zoom) {
  if (!player) return kVideoInvalidPointer;
  return player->SetZoom(zoom);
}

int32_t SetVideoOwner(VideoPlayer* player, host::HWND window) {
  if (!player) return kVideoInvalidPointer;
  player->SetOwner(window);
  return player->Error();
}

int32_t GetVideoState(VideoPlayer* player, bool* running) {
  if (!player || !running) return kVideoInvalidPointer;
  *running = player->State() == 2;
  return player->Error();
}

int32_t ShowVideoError(int32_t code) {
  if (code <= 1 || code > 14) return code;
  const char* text = VideoErrorText(code);
  // Codes 3 and 4 have no text and get no box.
  if (!*text) return code;
  host::MessageBoxA(0, text, kVideoErrorCaption, host::MB_OK);
  return code;
}

// ---- time and rate ---------------------------------------------------------------------

int32_t FrameTimeToMs(int32_t t, int format) {
  switch (format) {
    case 0: return host::MulDiv(t, 1000, 1920);
    case 1: return host::MulDiv(t, 1000, 2000);
    case 2:
    case 3: return host::MulDiv(t, 1000, 2400);
    // 2400 units give 1001 ms here against 1000 in formats 2 and 3. MulDiv holds the product in 64
    // bits, so late song times do not overflow.
    default: return host::MulDiv(t, 10000, 23976);
  }
}

void SetVideoFrameRate(int format) {
  static constexpr int32_t kRates[] = {240000, 250000, 300000, 300000, 299700, 299700};
  const int32_t rate = kRates[std::clamp(format, 0, 5)];
  if (rate != videoFrameRate) videoFrameRate = rate;
}

int32_t VideoFrameRate() { return videoFrameRate; }

bool MovieOpen() { return movieOpen.load(std::memory_order_acquire); }
void SetMovieOpen(bool open) { movieOpen.store(open, std::memory_order_release); }

// ---- the video window's part ---------------------------------------------------------------

VideoWindowState::~VideoWindowState() {
  if (player) CloseVideo(&player);
}

void CloseVideoOfWindow(EditorWindowPtr window) {
  if (!window || !IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_VIDEO) return;
  if (WindowNativeState* native = NativeStateOf(window)) {
    if (VideoWindowState* state = native->Find<VideoWindowState>()) {
      // Closing through the slot sets it to null, so the state's destructor does not close the
      // player again.
      if (state->player) CloseVideo(&state->player);
    }
  }
  SetMovieOpen(false);
}

}  // namespace orvandel
