/*
 * Plays a movie in a child window, with its position worked out from the host clock rather than
 * counted in frames. RenderFile has to succeed first, as it supplies the source that playing and
 * showing need; put_Owner then creates the window and its timer, and Run starts the clock and the
 * sound. While running, a timer tick invalidates the window, and the paint that follows asks the
 * frame queue for the picture at the current position. The state and clock fields are shared
 * between threads under clockLock_.
 */
#include "host/dshow/filter_graph.h"

#include <algorithm>

#include "host/gdi/blit.h"
#include "host/gdi/gdi_types.h"
#include "host/kernel/clock.h"
#include "host/object_table.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"

namespace host {
namespace {

constexpr char kVideoClass[] = "OrvandelVideoRenderer";
constexpr UINT kFrameTimerId = 1;

// What the child window's extra long names: its graph.
struct VideoWindowLink {
  FilterGraph* graph = nullptr;
};

// The window holds an object-table handle, not a pointer. Messages sent while CreateWindowExA is
// still running arrive before the handle is set, so callers must be ready for null.
FilterGraph* GraphOf(HWND hwnd) {
  const auto handle = static_cast<ObjectHandle>(GetWindowLongA(hwnd, GWL_USERDATA));
  std::shared_ptr<VideoWindowLink> link = Objects().Get<VideoWindowLink>(handle);
  return link ? link->graph : nullptr;
}

LRESULT VideoWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    if (FilterGraph* g = GraphOf(hwnd)) {
      g->PaintVideo();
      return 0;
    }
  }
  if (msg == WM_TIMER && wParam == kFrameTimerId) {
    if (FilterGraph* g = GraphOf(hwnd)) g->VideoTimer();
    return 0;
  }
  // Reports the background as erased, so it isn't cleared between frames, which would flicker.
  if (msg == WM_ERASEBKGND) return 1;
  // The picture shows the movie and takes no input: a press on it is its
  // owner's (the video window's popup opens from there).
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterVideoClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc;
  wc.lpfnWndProc = VideoWindowProc;
  wc.lpszClassName = kVideoClass;
  done = RegisterClassA(&wc) != 0;
}

}  // namespace

HRESULT Pin::ConnectionMajorType(std::string* major) const {
  if (!connected_) return VFW_E_NOT_CONNECTED;
  if (major) *major = major_;
  return S_OK;
}

HRESULT Pin::Disconnect() {
  if (!connected_) return S_FALSE;
  // Cleared before the graph is told, so a second call answers S_FALSE and does not reach the
  // graph. major_ keeps its value, which PinDisconnected reads.
  connected_ = false;
  if (graph_) graph_->PinDisconnected(this);
  return S_OK;
}

std::vector<Pin*> BaseFilter::EnumPins() const {
  std::vector<Pin*> out;
  for (const auto& p : pins_) out.push_back(p.get());
  return out;
}

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph() {
  // The order matters: the queue's thread decodes from source_, so it is joined while the movie
  // still exists; StopTimer needs the window to kill its timer; and the link goes after the window
  // that looks it up.
  sound_.reset();
  frames_.reset();
  StopTimer();
  if (child_) DestroyWindow(child_);
  if (link_) Objects().Remove<VideoWindowLink>(link_);
}

std::unique_ptr<FilterGraph> CoCreateFilterGraph(HRESULT* result) {
  if (!MovieDecodingBuiltIn()) {
    if (result) *result = REGDB_E_CLASSNOTREG;
    return nullptr;
  }
  if (result) *result = S_OK;
  return std::make_unique<FilterGraph>();
}

HRESULT FilterGraph::RenderFile(const std::string& path) {
  if (source_) return E_UNEXPECTED;
  std::unique_ptr<MovieSource> source;
  const MovieOpenResult r = OpenMovieSource(path, &source);
  if (r == MovieOpenResult::kNotFound) return VFW_E_NOT_FOUND;
  if (r == MovieOpenResult::kNoDecoder) return VFW_E_CANNOT_RENDER;
  if (!source || r == MovieOpenResult::kUnsupported) return VFW_E_UNSUPPORTED_STREAM;
  // Stored after the failure checks, so a file that can't be opened leaves the graph empty and
  // RenderFile can be called again.
  source_ = std::move(source);
  auto add = [&](const char* name, std::initializer_list<std::pair<PIN_DIRECTION, const char*>> pins) {
    auto f = std::make_unique<BaseFilter>(name);
    for (const auto& [direction, major] : pins) {
      auto pin = std::make_unique<Pin>(direction, major);
      pin->graph_ = this;
      f->pins_.push_back(std::move(pin));
    }
    filters_.push_back(std::move(f));
  };
  const bool sound = source_->HasAudio();
  if (sound) sound_ = MovieSound::Open(path);
  if (sound)
    add("Source", {{PINDIR_OUTPUT, "vids"}, {PINDIR_OUTPUT, "auds"}});
  else
    add("Source", {{PINDIR_OUTPUT, "vids"}});
  add("Video Renderer", {{PINDIR_INPUT, "vids"}});
  if (sound) add("Audio Renderer", {{PINDIR_INPUT, "auds"}});
  return r == MovieOpenResult::kAudioNotRendered ? VFW_S_AUDIO_NOT_RENDERED : S_OK;
}

std::vector<BaseFilter*> FilterGraph::EnumFilters() const {
  std::vector<BaseFilter*> out;
  for (const auto& f : filters_) out.push_back(f.get());
  return out;
}

void FilterGraph::PinDisconnected(Pin* pin) {
  // The audio renderer's input gone: the movie plays without its sound.
  if (pin->major_ == "auds" && source_) {
    sound_.reset();
    source_->RemoveAudio();
  }
}

// ---- the video window -------------------------------------------------------------

HRESULT FilterGraph::put_WindowStyle(DWORD style) {
  if (!source_) return E_UNEXPECTED;
  style_ = style;
  return S_OK;
}

HRESULT FilterGraph::get_Width(int32_t* width) const {
  if (!width) return E_POINTER;
  if (!source_) return E_UNEXPECTED;
  *width = source_->Width();
  return S_OK;
}

HRESULT FilterGraph::get_Height(int32_t* height) const {
  if (!height) return E_POINTER;
  if (!source_) return E_UNEXPECTED;
  *height = source_->Height();
  return S_OK;
}

// Changes owner by destroying the old child window and creating a new one. The timer is stopped
// first, because KillTimer needs the old window's handle.
HRESULT FilterGraph::put_Owner(HWND owner) {
  if (!source_) return E_UNEXPECTED;
  if (owner == owner_) return S_OK;
  StopTimer();
  if (child_) {
    DestroyWindow(child_);
    child_ = 0;
  }
  owner_ = owner;
  if (!owner) return S_OK;
  RegisterVideoClass();
  // If either side is still zero, the movie's native size is used for both. After
  // SetWindowPosition(10, 10, 0, 0), a 320 by 240 movie gets a window of that size at 10, 10.
  if (width_ <= 0 || height_ <= 0) {
    width_ = source_->Width();
    height_ = source_->Height();
  }
  child_ = CreateWindowExA(0, kVideoClass, kVideoWindowTitle, WS_CHILD | WS_CLIPSIBLINGS | (shown_ ? WS_VISIBLE : 0),
                           left_, top_, width_, height_, owner, 0, 0, 0);
  if (!child_) return E_FAIL;
  if (!link_) link_ = Objects().Add(std::make_shared<VideoWindowLink>(VideoWindowLink{this}));
  SetWindowLongA(child_, GWL_USERDATA, static_cast<LONG>(link_));
  StartTimer();
  return S_OK;
}

HRESULT FilterGraph::put_WindowState(int showCommand) {
  if (!source_) return E_UNEXPECTED;
  // Remembered so that a window put_Owner creates later starts shown or hidden to match.
  shown_ = showCommand != SW_HIDE;
  if (child_) ShowWindow(child_, showCommand);
  return S_OK;
}

HRESULT FilterGraph::SetWindowPosition(int left, int top, int width, int height) {
  if (!source_) return E_UNEXPECTED;
  if (width < 0 || height < 0 || width > kMovieMaxSide || height > kMovieMaxSide) return E_INVALIDARG;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (child_) MoveWindow(child_, left, top, width, height, TRUE);
  return S_OK;
}

HRESULT FilterGraph::put_Caption(const std::string& caption) {
  caption_ = caption;
  return S_OK;
}

// ---- media control -----------------------------------------------------------------

int64_t FilterGraph::PositionMicros() const {
  // While running, positionMicros_ is where the run began. With 2,000,000 held and the run started
  // at clock 10,000,000, the position at clock 10,500,000 is 2,500,000. It stops growing at the
  // duration, but the state stays kRunning there.
  std::lock_guard lock(clockLock_);
  if (state_ != FilterState::kRunning) return positionMicros_;
  const int64_t at = positionMicros_ + (ClockMicros() - runStartMicros_);
  return source_ ? std::min(at, source_->DurationMicros()) : at;
}

HRESULT FilterGraph::Run(int64_t startMicros) {
  if (!source_) return E_UNEXPECTED;
  {
    std::lock_guard lock(clockLock_);
    if (state_ == FilterState::kRunning) return S_OK;
    // A start that was due earlier counts from then: due at 9,900,000 with the clock at
    // 10,000,000, the movie is already 100,000 microseconds in. A start in the future is brought
    // back to now, so the elapsed time doesn't begin negative.
    runStartMicros_ = startMicros >= 0 ? std::min(startMicros, ClockMicros()) : ClockMicros();
    state_ = FilterState::kRunning;
  }
  if (sound_) sound_->Play(PositionMicros());
  return S_OK;
}

void FilterGraph::Hold(FilterState state) {
  if (sound_) sound_->Stop();
  // Read while the state is still the old one, so a run's elapsed time is included, and before
  // locking, because PositionMicros takes the same lock. Pause and Stop both keep this position;
  // Stop does not rewind.
  const int64_t at = PositionMicros();
  std::lock_guard lock(clockLock_);
  positionMicros_ = at;
  state_ = state;
}

HRESULT FilterGraph::Pause() {
  if (!source_) return E_UNEXPECTED;
  Hold(FilterState::kPaused);
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  if (!source_) return E_UNEXPECTED;
  Hold(FilterState::kStopped);
  return S_OK;
}

FilterState FilterGraph::State() const {
  std::lock_guard lock(clockLock_);
  return state_;
}

void FilterGraph::StartTimer() {
  if (!child_ || timer_ || !source_) return;
  const double rate = source_->FrameRate() > 0 ? source_->FrameRate() : 25.0;
  // 25 frames a second gives 40 ms and 30 gives 33, the fraction dropped. A rate of 0.5 would give
  // 2000 and is held to 1000.
  const UINT ms = static_cast<UINT>(std::clamp(1000.0 / rate, 1.0, 1000.0));
  timer_ = SetTimer(child_, kFrameTimerId, ms, nullptr) != 0;
}

void FilterGraph::StopTimer() {
  if (timer_ && child_) KillTimer(child_, kFrameTimerId);
  timer_ = false;
}

// ---- media seeking ----------------------------------------------------------------

HRESULT FilterGraph::SetTimeFormat(int format) { return format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_NOTIMPL; }

HRESULT FilterGraph::GetDuration(int64_t* duration) const {
  if (!duration) return E_POINTER;
  if (!source_) return E_UNEXPECTED;
  // In 100-nanosecond units, which a movie's longest duration fits.
  *duration = std::clamp<int64_t>(source_->DurationMicros(), 0, kMovieMaxDurationMicros) * 10;
  return S_OK;
}

HRESULT FilterGraph::GetCurrentPosition(int64_t* position) const {
  if (!position) return E_POINTER;
  if (!source_) return E_UNEXPECTED;
  *position = PositionMicros() * 10;
  return S_OK;
}

HRESULT FilterGraph::SetPositions(int64_t* current, int currentFlags, int64_t*, int) {
  if (!source_) return E_UNEXPECTED;
  // The low two bits choose the kind of positioning; for any but absolute the call succeeds and
  // changes nothing, even with a null `current`.
  if ((currentFlags & 3) != AM_SEEKING_AbsolutePositioning) return S_OK;
  if (!current) return E_POINTER;
  // From 100-nanosecond units to microseconds: 15,000,000 becomes 1,500,000, or 1.5 seconds.
  const int64_t at = std::clamp<int64_t>(*current / 10, 0, source_->DurationMicros());
  {
    std::lock_guard lock(clockLock_);
    positionMicros_ = at;
    // Counts elapsed time afresh from the new position; otherwise a running movie would add the
    // time played before the seek.
    runStartMicros_ = ClockMicros();
  }
  if (sound_ && State() == FilterState::kRunning) sound_->Play(at);
  // The timer asks for repaints just while running, so a paused movie needs this to show the new
  // frame.
  if (child_) InvalidateRect(child_, nullptr, FALSE);
  return S_OK;
}

// ---- frames -------------------------------------------------------------------------

bool FilterGraph::CurrentFrame(MovieFrame* out) {
  if (!source_ || !out) return false;
  int w = source_->Width(), h = source_->Height();
  if (child_) {
    RECT r{};
    GetClientRect(child_, &r);
    // The queue refuses a zero side, so a window with no area asks for at least one pixel each
    // way.
    w = std::max<int>(1, r.right);
    h = std::max<int>(1, r.bottom);
  }
  if (!frames_) frames_ = std::make_unique<FrameQueue>(source_.get());
  return frames_->FrameAt(PositionMicros(), w, h, out);
}

void FilterGraph::PaintVideo() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(child_, &ps);
  if (dc && CurrentFrame(&frame_)) {
    // The header with room behind it for the colour table the DIB calls
    // may read (none for 32-bit rows).
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info{};
    info.header.biWidth = frame_.width;
    // A negative height marks the rows as running from the top down.
    info.header.biHeight = -frame_.height;
    info.header.biBitCount = 32;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame_.width), static_cast<DWORD>(frame_.height), 0, 0, 0,
                      static_cast<UINT>(frame_.height), frame_.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
  }
  // Reached with or without a frame, since BeginPaint must be matched by EndPaint.
  EndPaint(child_, &ps);
}

void FilterGraph::VideoTimer() {
  if (child_ && State() == FilterState::kRunning) InvalidateRect(child_, nullptr, FALSE);
}

}  // namespace host
