// The movie player: a `VideoPlayer` over the host's filter graph
// (host/dshow) playing one movie file, with a worker thread that starts
// the movie late when the song position lies before the movie's start;
// the plain functions the video window calls; the error alert; the frame
// rate of the song's SMPTE format; and the video-open flag the main loop
// reads (while a movie is open the loop waits in GetMessage even while the
// song plays).
//
// User-interface thread, except the worker thread, which only waits and
// starts the movie.  The fields both touch are guarded by the player's
// lock.  In virtual time an advance of the clock past a late start's time
// returns only once the worker has made the start (a clock settler, see
// host/kernel/clock.h), so that what follows sees the movie running however
// slowly the threads run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/dshow/filter_graph.h"
#include "host/types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Error codes (ShowVideoError shows their texts).
inline constexpr int32_t kVideoOk = 0;
inline constexpr int32_t kVideoInvalidPointer = 2;
inline constexpr int32_t kVideoFileNotFound = 5;
inline constexpr int32_t kVideoAudioFailed = 6;
inline constexpr int32_t kVideoUnsupported = 7;
inline constexpr int32_t kVideoFunctionUnsupported = 8;
inline constexpr int32_t kVideoNoMemory = 9;
inline constexpr int32_t kVideoNoGraphBuilder = 10;
inline constexpr char kVideoErrorCaption[] = "Video - Error !";
// The text of a code (2, 5 .. 14; "" for the others).
const char* VideoErrorText(int32_t code);

class VideoPlayer {
 public:
  VideoPlayer(const std::string& path, bool audio);
  virtual ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  int32_t Error() const { return error_; }
  void Run();
  void Pause();
  void Stop();
  void SetPosition(int32_t ms);
  int32_t GetPosition();
  int32_t SetZoom(double zoom);
  void SetOwner(host::HWND window);
  // 0 stopped, 1 paused, 2 running (a pending late start counts as running).
  int State() const;
  int32_t DurationMs() const { return durationMs_; }
  int32_t NativeWidth() const { return nativeWidth_; }
  int32_t NativeHeight() const { return nativeHeight_; }
  double Zoom() const { return zoom_; }
  const std::string& Caption() const { return caption_; }
  host::FilterGraph* Graph() const { return graph_.get(); }

 private:
  // Runs now, or as from the host clock's `dueMicros` (a late start).
  void RunLocked(int64_t dueMicros = -1);
  void PauseLocked();
  void RemoveAudio();
  void Worker();
  // Wakes the worker to look at the player again (the lock held or not).
  void WakeWorker();

  // The host clock of the late start the worker has yet to make
  // (INT64_MAX: none), shared with the clock settler, which may outlive the
  // player by a settle that had already taken it.
  struct LateStartGate {
    std::mutex mutex;
    std::condition_variable made;
    int64_t dueMicros = INT64_MAX;  // under mutex
    void Set(int64_t micros);
    void Clear();
    // Waits while the start's time has come and the worker has not made
    // it yet; at most a generous real-time bound, for a worker that hangs.
    void Settle();
  };

  std::unique_ptr<host::FilterGraph> graph_;
  int32_t durationMs_ = 0;
  int32_t error_ = 0;
  int32_t nativeWidth_ = 0, nativeHeight_ = 0;
  double zoom_ = 1.0;
  std::string caption_;
  host::HWND owner_ = 0;

  // Shared with the worker.
  mutable std::mutex lock_;
  host::HANDLE startEvent_ = 0;  // auto-reset: wakes the worker while no start is pending
  std::atomic<uint64_t> wakes_{0};  // counts the wakes: ends the wait for a start's time
  bool startPending_ = false;  // a late start waits for its time
  bool ending_ = false;
  int64_t wakeAtMicros_ = 0;   // the host clock of the late start
  int32_t requested_ = 0;      // the requested position in ms
  int32_t startTime_ = 0;      // timeGetTime at the last run, 0 while not running
  int32_t positionAtStart_ = 0;
  int state_ = 0;
  std::shared_ptr<LateStartGate> gate_ = std::make_shared<LateStartGate>();
  int settler_ = 0;
  std::thread worker_;
};

// The plain functions; each answers 2 without a player.
int32_t OpenVideo(const std::string& path, bool audio, VideoPlayer** out);
int32_t CloseVideo(VideoPlayer** slot);
int32_t StartVideo(VideoPlayer* player);
int32_t StopVideo(VideoPlayer* player);
int32_t SetVideoPosition(VideoPlayer* player, int32_t ms);
int32_t GetVideoPosition(VideoPlayer* player, int32_t* ms);
int32_t SetVideoZoom(VideoPlayer* player, double zoom);
int32_t SetVideoOwner(VideoPlayer* player, host::HWND window);
int32_t GetVideoState(VideoPlayer* player, bool* running);
// The message box "Video - Error !" with the code's text and OK; nothing
// for 0 and 1; answers the code.
int32_t ShowVideoError(int32_t code);

// Song time (1/80 frame) to milliseconds for an SMPTE format, rounded:
// formats 0 to 3 at 1920, 2000, 2400, 2400 units a second; 4 and 5 at
// 23976 units in 10 seconds.
int32_t FrameTimeToMs(int32_t frameTime, int smpteFormat);

// The movie player's frame rate (frames per second x 10000) from an SMPTE
// format: 240000, 250000, 300000, 300000, 299700, 299700; nothing when
// unchanged.  The engine's time code follows the format itself.
void SetVideoFrameRate(int smpteFormat);
int32_t VideoFrameRate();

// The video-open flag.
bool MovieOpen();
void SetMovieOpen(bool open);

// What a video window keeps with its record: its player and a copy of
// the SMPTE start.
struct VideoWindowState {
  VideoPlayer* player = nullptr;
  int32_t smpteStart = 0;
  bool closing = false;  // its close is queued: no movie could be opened
  int32_t positionAtStart = 0;  // the movie position its last start reached
  ~VideoWindowState();
};
// For a window of type WT_VIDEO: its player closed and the flag cleared;
// nothing for other windows.
void CloseVideoOfWindow(EditorWindowPtr window);

}  // namespace orvandel
