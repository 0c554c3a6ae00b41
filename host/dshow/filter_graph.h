// A filter graph shaped as the program's movie player expects of the
// platform's media framework: one object answering the builder's
// RenderFile, the video window's, media control's and media seeking's
// calls, with filters and pins to enumerate (a source, a video renderer
// and, for a movie with sound, an audio renderer whose one input pin
// carries the "auds" major type and can be disconnected).
//
// The movie comes from host/dshow/movie_source (FFmpeg); a build without
// it makes no graph (CoCreateFilterGraph answers REGDB_E_CLASSNOTREG).
// The movie's sound (host/dshow/movie_sound) plays through the host's sound
// layer while the graph runs, from the position it runs from; a pause, a
// stop and a seek follow it, and disconnecting the audio renderer's pin
// takes it out.  The position follows the host clock while running
// (virtual in tests),
// and the video window is a child window of its owner that paints the
// frame of the current position, scaled to its size; a timer at the
// movie's frame rate repaints it while running.  User-interface thread,
// except Run, Pause, Stop, State and the position calls, which another
// thread may make (the player's late start).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/dshow/frame_queue.h"
#include "host/dshow/movie_sound.h"
#include "host/dshow/movie_source.h"
#include "host/dsound/com.h"
#include "host/types.h"

namespace host {

inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
inline constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = static_cast<HRESULT>(0x00040258u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

// Media seeking.
inline constexpr int AM_SEEKING_NoPositioning = 0;
inline constexpr int AM_SEEKING_AbsolutePositioning = 1;
// The one time format: 100-nanosecond units.
inline constexpr int TIME_FORMAT_MEDIA_TIME = 1;

// Media control states.
enum class FilterState { kStopped = 0, kPaused = 1, kRunning = 2 };

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// The title of the child window that shows the picture (never drawn: it
// names the window for the automation).
inline constexpr char kVideoWindowTitle[] = "Movie Picture";

class FilterGraph;

// A pin: its direction, the major type of its connection ("vids",
// "auds"; empty while not connected).
class Pin {
 public:
  Pin(PIN_DIRECTION direction, const char* majorType) : direction_(direction), major_(majorType) {}
  PIN_DIRECTION Direction() const { return direction_; }
  bool Connected() const { return connected_; }
  // S_OK with the major type's four characters, VFW_E_NOT_CONNECTED.
  HRESULT ConnectionMajorType(std::string* major) const;
  HRESULT Disconnect();

 private:
  friend class FilterGraph;
  PIN_DIRECTION direction_;
  std::string major_;
  bool connected_ = true;
  FilterGraph* graph_ = nullptr;
};

class BaseFilter {
 public:
  explicit BaseFilter(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  std::vector<Pin*> EnumPins() const;

 private:
  friend class FilterGraph;
  std::string name_;
  std::vector<std::unique_ptr<Pin>> pins_;
};

class FilterGraph {
 public:
  FilterGraph();
  ~FilterGraph();
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // ---- the builder
  // S_OK; VFW_S_AUDIO_NOT_RENDERED (the video plays, its sound cannot);
  // VFW_E_NOT_FOUND; VFW_E_UNSUPPORTED_STREAM for anything else we do not
  // play; E_UNEXPECTED for a second file.
  HRESULT RenderFile(const std::string& path);
  std::vector<BaseFilter*> EnumFilters() const;

  // ---- the video window
  HRESULT put_WindowStyle(DWORD style);
  HRESULT get_Width(int32_t* width) const;
  HRESULT get_Height(int32_t* height) const;
  // The owner (0: none); the video's child window lives in it.
  HRESULT put_Owner(HWND owner);
  HRESULT put_WindowState(int showCommand);
  HRESULT SetWindowPosition(int left, int top, int width, int height);
  HRESULT put_Caption(const std::string& caption);
  // The child window showing the frames (0 without an owner).
  HWND VideoWindow() const { return child_; }

  // ---- media control
  // Running from the position held, counted from the host clock now or
  // from `startMicros` (a start that was due then).
  HRESULT Run(int64_t startMicros = -1);
  HRESULT Pause();
  HRESULT Stop();
  FilterState State() const;

  // ---- media seeking, in 100 ns units
  HRESULT SetTimeFormat(int format);
  HRESULT GetDuration(int64_t* duration) const;
  HRESULT GetCurrentPosition(int64_t* position) const;
  // The current position (held to 0..duration) with AbsolutePositioning;
  // the stop position is not used.
  HRESULT SetPositions(int64_t* current, int currentFlags, int64_t* stop, int stopFlags);

  // The frame the window shows at the current position, at the window's
  // size (or the native size without a window); false without a movie.
  // The frames come from a queue decoded ahead on a thread of the graph
  // (host/dshow/frame_queue), started by the first call.
  bool CurrentFrame(MovieFrame* out);
  // The queue (null before the first frame; figures).
  FrameQueue* Frames() const { return frames_.get(); }
  // The movie (tests, benchmarks): its description at any time, its
  // decoding only while no frame was asked for (the queue's thread owns it
  // from then on).
  MovieSource* Source() const { return source_.get(); }
  // The movie's sound; null without one (or once taken out).
  MovieSound* Sound() const { return sound_.get(); }

  // The child window's paint and timer (its window procedure's).
  void PaintVideo();
  void VideoTimer();

 private:
  friend class Pin;
  void PinDisconnected(Pin* pin);
  int64_t PositionMicros() const;
  void StartTimer();
  void StopTimer();
  void Hold(FilterState state);

  std::unique_ptr<MovieSource> source_;
  std::unique_ptr<MovieSound> sound_;
  std::unique_ptr<FrameQueue> frames_;  // after source_: ends before it
  // Guards the state and the clock fields below.
  mutable std::mutex clockLock_;
  std::vector<std::unique_ptr<BaseFilter>> filters_;
  FilterState state_ = FilterState::kStopped;
  int64_t positionMicros_ = 0;  // while not running; at the run's start when running
  int64_t runStartMicros_ = 0;  // the host clock at the run's start
  DWORD style_ = 0;
  HWND owner_ = 0;
  HWND child_ = 0;
  uint32_t link_ = 0;  // the child window's object-table handle
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool shown_ = false;
  bool timer_ = false;
  std::string caption_;
  MovieFrame frame_;  // the frame last painted
};

// The builder: a new graph, or null with REGDB_E_CLASSNOTREG when the
// build has no movie decoding.
std::unique_ptr<FilterGraph> CoCreateFilterGraph(HRESULT* result);

}  // namespace host
