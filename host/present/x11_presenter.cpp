// The X11 presenter.  Two connections to the X server keep the threads
// apart: the event thread owns the one that created the window (so it gets
// the window's input, exposures and the window manager's close request) and
// reads only events from it; the user-interface thread owns the other one and
// draws, sets the cursor and the title through it.  Composing the screen
// reads window state, so it happens on the user-interface thread, from the
// message loop's hook.
#ifdef ORVANDEL_HAVE_X11

#include "host/present/x11_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/gdi/cursor.h"
#include "host/gdi/icon.h"
#include "host/kernel/clock.h"
#include "host/kernel/text_encoding.h"
#include "host/present/frame_diff.h"
#include "host/present/frame_window.h"
#include "host/present/message_loop_hook.h"
#include "host/present/x11_input.h"
#include "host/user/compose.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"

// The X headers come last: they define macros (None, Bool, Status...).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef ORVANDEL_HAVE_XSHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace host::present {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// X reports errors asynchronously through one process-wide handler; Xlib's
// default one ends the program.  Ours notes the error (a failed shared
// memory attach, a window destroyed behind our back) and goes on.
std::atomic<int> xErrors{0};
std::atomic<int> xErrorsReported{0};

int NoteXError(Display* display, XErrorEvent* error) {
  xErrors.fetch_add(1);
  if (xErrorsReported.fetch_add(1) < 5) {
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "orvandel: X error: %s (request %d)\n", text, static_cast<int>(error->request_code));
  }
  return 0;
}

// A pixel of a surface (0x00RRGGBB) as the visual wants it.
class PixelFormat {
 public:
  void Init(const Visual* visual) {
    Channel(visual->red_mask, red_);
    Channel(visual->green_mask, green_);
    Channel(visual->blue_mask, blue_);
    identity_ = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  }
  unsigned long Pixel(uint32_t rgb) const {
    if (identity_) return rgb & 0xFFFFFF;
    return red_[(rgb >> 16) & 0xFF] | green_[(rgb >> 8) & 0xFF] | blue_[rgb & 0xFF];
  }

 private:
  static void Channel(unsigned long mask, std::array<unsigned long, 256>& table) {
    int shift = 0, bits = 0;
    if (mask) {
      while (!((mask >> shift) & 1)) ++shift;
      while ((mask >> (shift + bits)) & 1) ++bits;
    }
    unsigned long top = bits ? (1ul << bits) - 1 : 0;
    for (unsigned c = 0; c < 256; ++c) table[c] = ((c * top + 127) / 255) << shift;
  }
  std::array<unsigned long, 256> red_{}, green_{}, blue_{};
  bool identity_ = false;
};

class X11Presenter {
 public:
  ~X11Presenter() { Close(); }

  bool Open();
  void Close();
  int64_t Hook(bool idle);

 private:
  bool CreateImage(int width, int height);
  void DestroyImage();
  void StorePixels(const Surface& frame, const RECT& r);
  void PutRects(const std::vector<RECT>& rects);
  void Present();
  void UpdateCursor();
  void UpdateTitle();
  void PublishScreen(const RECT& screen);
  void EventLoop();
  void HandleEvent(XEvent& event, InputTranslator& input);
  void Wake();

  // The event thread's connection (it made the window) and the drawing one.
  Display* events_ = nullptr;
  Display* draw_ = nullptr;
  Window window_ = 0;
  Atom wmProtocols_ = 0, wmDelete_ = 0, netWmName_ = 0, utf8String_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  bool shm_ = false;
#ifdef ORVANDEL_HAVE_XSHM
  XShmSegmentInfo shmInfo_{};
#endif
  PixelFormat format_;
  Surface last_;  // the frame the desktop window shows
  bool haveFrame_ = false;
  Cursor cursor_ = 0;
  HCURSOR shownCursor_ = 0;
  bool cursorShown_ = false;
  bool cursorSet_ = false;
  std::string title_;
  bool titleSet_ = false;
  SteadyClock::time_point lastPresent_{};
  bool inHook_ = false;
  std::thread::id uiThread_;
  unsigned numLockMask_ = kXMod2Mask;

  // Between the threads.
  std::thread thread_;
  int wakePipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<RECT> exposed_;  // under mutex_
  std::atomic<bool> exposeWaiting_{false};
  std::atomic<bool> closeRequested_{false};
  std::atomic<bool> windowGone_{false};
  std::atomic<LONG> screenLeft_{0}, screenTop_{0}, screenWidth_{0}, screenHeight_{0};
};

// Started, used and stopped on the user-interface thread; the hook answers
// nothing on any other thread.
std::unique_ptr<X11Presenter> presenter;
std::atomic<bool> running{false};
std::atomic<std::thread::id> presenterThread{};

int64_t PresenterHook(bool idle) {
  if (!running.load() || presenterThread.load() != std::this_thread::get_id()) return INT64_MAX;
  return presenter ? presenter->Hook(idle) : INT64_MAX;
}

unsigned FindNumLockMask(Display* display) {
  unsigned mask = kXMod2Mask;
  KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return mask;
  if (numLock) {
    for (int mod = 0; mod < 8; ++mod) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        if (map->modifiermap[mod * map->max_keypermod + k] == numLock) mask = 1u << mod;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

bool X11Presenter::Open() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  XSetErrorHandler(&NoteXError);
  events_ = XOpenDisplay(nullptr);
  draw_ = events_ ? XOpenDisplay(nullptr) : nullptr;
  if (!events_ || !draw_) return false;
  int screen = DefaultScreen(events_);
  visual_ = DefaultVisual(events_, screen);
  depth_ = DefaultDepth(events_, screen);
  // Only true-colour visuals: the screen's pixels are direct RGB.
  if (!visual_ || visual_->c_class != TrueColor || depth_ < 15) {
    std::fprintf(stderr, "orvandel: the X display has no true-colour visual; running headless\n");
    return false;
  }
  format_.Init(visual_);
  uiThread_ = std::this_thread::get_id();

  RECT v = VirtualScreenRect();
  int width = std::max<LONG>(1, v.right - v.left), height = std::max<LONG>(1, v.bottom - v.top);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(events_, screen);
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | FocusChangeMask | StructureNotifyMask;
  window_ = XCreateWindow(events_, RootWindow(events_, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, depth_, InputOutput, visual_,
                          CWBackPixel | CWEventMask, &attributes);
  if (!window_) return false;

  wmProtocols_ = XInternAtom(events_, "WM_PROTOCOLS", False);
  wmDelete_ = XInternAtom(events_, "WM_DELETE_WINDOW", False);
  netWmName_ = XInternAtom(events_, "_NET_WM_NAME", False);
  utf8String_ = XInternAtom(events_, "UTF8_STRING", False);
  XSetWMProtocols(events_, window_, &wmDelete_, 1);
  char className[] = "orvandel";
  XClassHint classHint{className, className};
  XSetClassHint(events_, window_, &classHint);
  // The virtual screen has a fixed size: the window manager should keep it.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(events_, window_, hints);
    XFree(hints);
  }
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(events_, True, &detectable);
  numLockMask_ = FindNumLockMask(events_);
  XMapWindow(events_, window_);
  XFlush(events_);

  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(draw_, window_, GCGraphicsExposures, &values);
  if (!CreateImage(width, height)) return false;
  PublishScreen(v);

  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  thread_ = std::thread([this] { EventLoop(); });
  UpdateTitle();
  UpdateCursor();
  XFlush(draw_);
  return true;
}

void X11Presenter::Close() {
  if (thread_.joinable()) {
    char stop = 1;
    ssize_t written = ::write(wakePipe_[1], &stop, 1);
    (void)written;
    thread_.join();
  }
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (draw_) {
    DestroyImage();
    if (gc_) XFreeGC(draw_, gc_);
    gc_ = nullptr;
    if (cursor_) XFreeCursor(draw_, cursor_);
    cursor_ = 0;
    XSync(draw_, False);
    XCloseDisplay(draw_);
    draw_ = nullptr;
  }
  if (events_) {
    if (window_ && !windowGone_.load()) XDestroyWindow(events_, window_);
    window_ = 0;
    XSync(events_, False);
    XCloseDisplay(events_);
    events_ = nullptr;
  }
}

bool X11Presenter::CreateImage(int width, int height) {
  DestroyImage();
#ifdef ORVANDEL_HAVE_XSHM
  const char* useShm = std::getenv("ORVANDEL_X11_SHM");
  if (XShmQueryExtension(draw_) && !(useShm && std::strcmp(useShm, "0") == 0)) {
    image_ = XShmCreateImage(draw_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shmInfo_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_) {
      size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height);
      shmInfo_.shmid = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      void* address = shmInfo_.shmid >= 0 ? ::shmat(shmInfo_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (address != reinterpret_cast<void*>(-1)) {
        shmInfo_.shmaddr = image_->data = static_cast<char*>(address);
        shmInfo_.readOnly = False;
        int before = xErrors.load();
        XShmAttach(draw_, &shmInfo_);
        XSync(draw_, False);
        // Marked for removal now: it goes when both sides have detached.
        ::shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
        if (xErrors.load() == before) {
          shm_ = true;
          return true;
        }
        ::shmdt(address);
      } else if (shmInfo_.shmid >= 0) {
        ::shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
      }
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
  }
#endif
  int pad = 32;
  image_ = XCreateImage(draw_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), pad, 0);
  if (!image_) return false;
  // XDestroyImage frees the data with free().
  image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), static_cast<size_t>(height)));
  if (!image_->data) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  return true;
}

void X11Presenter::DestroyImage() {
  if (!image_) return;
#ifdef ORVANDEL_HAVE_XSHM
  if (shm_) {
    XShmDetach(draw_, &shmInfo_);
    XSync(draw_, False);
    ::shmdt(shmInfo_.shmaddr);
    image_->data = nullptr;
    shm_ = false;
  }
#endif
  XDestroyImage(image_);
  image_ = nullptr;
  haveFrame_ = false;
}

void X11Presenter::StorePixels(const Surface& frame, const RECT& r) {
  bool direct = image_->bits_per_pixel == 32 && image_->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  for (LONG y = r.top; y < r.bottom; ++y) {
    if (direct) {
      auto* row = reinterpret_cast<uint32_t*>(image_->data + static_cast<size_t>(y) * static_cast<size_t>(image_->bytes_per_line));
      for (LONG x = r.left; x < r.right; ++x) row[x] = static_cast<uint32_t>(format_.Pixel(frame.At(x, y)));
    } else {
      for (LONG x = r.left; x < r.right; ++x) XPutPixel(image_, x, y, format_.Pixel(frame.At(x, y)));
    }
  }
}

void X11Presenter::PutRects(const std::vector<RECT>& rects) {
  if (rects.empty() || windowGone_.load()) return;
  for (RECT r : rects) {
    r.left = std::clamp<LONG>(r.left, 0, image_->width);
    r.right = std::clamp<LONG>(r.right, r.left, image_->width);
    r.top = std::clamp<LONG>(r.top, 0, image_->height);
    r.bottom = std::clamp<LONG>(r.bottom, r.top, image_->height);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    auto w = static_cast<unsigned>(r.right - r.left), h = static_cast<unsigned>(r.bottom - r.top);
#ifdef ORVANDEL_HAVE_XSHM
    if (shm_) {
      XShmPutImage(draw_, window_, gc_, image_, r.left, r.top, r.left, r.top, w, h, False);
      continue;
    }
#endif
    XPutImage(draw_, window_, gc_, image_, r.left, r.top, r.left, r.top, w, h);
  }
  // With shared memory the server reads the image when it runs the request:
  // wait for that before the image is written again.
  if (shm_) {
    XSync(draw_, False);
  } else {
    XFlush(draw_);
  }
}

void X11Presenter::PublishScreen(const RECT& v) {
  screenLeft_.store(v.left);
  screenTop_.store(v.top);
  screenWidth_.store(v.right - v.left);
  screenHeight_.store(v.bottom - v.top);
}

void X11Presenter::Present() {
  Surface frame = ComposeScreen();
  if (frame.width <= 0 || frame.height <= 0) return;
  RECT v = VirtualScreenRect();
  if (frame.width != image_->width || frame.height != image_->height) {
    // The monitors changed: the desktop window follows the virtual screen.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
      hints->flags = PMinSize | PMaxSize;
      hints->min_width = hints->max_width = frame.width;
      hints->min_height = hints->max_height = frame.height;
      XSetWMNormalHints(draw_, window_, hints);
      XFree(hints);
    }
    XResizeWindow(draw_, window_, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
    if (!CreateImage(frame.width, frame.height)) {
      windowGone_.store(true);
      return;
    }
  }
  PublishScreen(v);
  std::vector<RECT> rects = haveFrame_ ? ChangedRects(last_, frame) : std::vector<RECT>{RECT{0, 0, frame.width, frame.height}};
  for (const RECT& r : rects) StorePixels(frame, r);
  PutRects(rects);
  last_ = std::move(frame);
  haveFrame_ = true;
}

void X11Presenter::UpdateCursor() {
  HCURSOR current = GetCursor();
  bool shown = IsCursorShown();
  if (cursorSet_ && current == shownCursor_ && shown == cursorShown_) return;
  IconImage image;
  bool visible = shown && current && GetIconImage(current, &image) && image.width > 0 && image.height > 0 &&
                 image.mask.width == image.width && image.color.width == image.width &&
                 image.mask.height == image.height && image.color.height == image.height;
  int width = visible ? image.width : 1, height = visible ? image.height : 1;
  size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  std::vector<char> source(rowBytes * static_cast<size_t>(height), 0), mask(source.size(), 0);
  if (visible) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t andBit = image.mask.At(x, y) & 0xFFFFFF, color = image.color.At(x, y) & 0xFFFFFF;
        // Kept screen (mask white, no colour) is transparent; an inverting
        // pixel (mask white with colour) has no X equivalent and shows black.
        bool opaque = andBit == 0 || color != 0;
        if (!opaque) continue;
        int luminance = static_cast<int>(((color >> 16) & 0xFF) * 30 + ((color >> 8) & 0xFF) * 59 + (color & 0xFF) * 11) / 100;
        bool black = andBit != 0 || luminance < 128;
        size_t byte = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
        char bit = static_cast<char>(1 << (x % 8));
        mask[byte] = static_cast<char>(mask[byte] | bit);
        if (black) source[byte] = static_cast<char>(source[byte] | bit);
      }
    }
  }
  Pixmap sourceMap = XCreateBitmapFromData(draw_, window_, source.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  Pixmap maskMap = XCreateBitmapFromData(draw_, window_, mask.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  black.flags = white.flags = DoRed | DoGreen | DoBlue;
  unsigned hotX = 0, hotY = 0;
  if (visible) {
    POINT hot = image.icon ? POINT{image.width / 2, image.height / 2} : image.hotspot;
    hotX = static_cast<unsigned>(std::clamp<LONG>(hot.x, 0, width - 1));
    hotY = static_cast<unsigned>(std::clamp<LONG>(hot.y, 0, height - 1));
  }
  Cursor made = (sourceMap && maskMap) ? XCreatePixmapCursor(draw_, sourceMap, maskMap, &black, &white, hotX, hotY) : 0;
  if (sourceMap) XFreePixmap(draw_, sourceMap);
  if (maskMap) XFreePixmap(draw_, maskMap);
  if (made && !windowGone_.load()) {
    XDefineCursor(draw_, window_, made);
    if (cursor_) XFreeCursor(draw_, cursor_);
    cursor_ = made;
  } else if (made) {
    XFreeCursor(draw_, made);
  }
  XFlush(draw_);
  shownCursor_ = current;
  cursorShown_ = shown;
  cursorSet_ = true;
}

void X11Presenter::UpdateTitle() {
  HWND frame = DesktopFrameWindow();
  std::string title = frame ? WindowText(frame) : std::string();
  if (title.empty()) title = "orvandel";
  if (titleSet_ && title == title_) return;
  title_ = title;
  titleSet_ = true;
  if (windowGone_.load()) return;
  // WM_NAME is Latin-1; the window manager prefers _NET_WM_NAME in UTF-8.
  std::string latin1;
  for (unsigned char c : title) {
    char32_t cp = Cp1252ToCodePoint(c);
    latin1.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
  }
  XStoreName(draw_, window_, latin1.c_str());
  std::string utf8 = Cp1252ToUtf8(title);
  XChangeProperty(draw_, window_, netWmName_, utf8String_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XFlush(draw_);
}

int64_t X11Presenter::Hook(bool idle) {
  if (std::this_thread::get_id() != uiThread_ || inHook_) return INT64_MAX;
  inHook_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inHook_};

  if (closeRequested_.exchange(false)) {
    // The desktop's close button asks the program's frame to close, as its
    // own close box does; without a frame the program ends.
    HWND frame = DesktopFrameWindow();
    if (frame) {
      PostMessageA(frame, WM_CLOSE, 0, 0);
    } else {
      PostQuitMessage(0);
    }
  }
  if (windowGone_.load()) return INT64_MAX;
  if (exposeWaiting_.exchange(false)) {
    std::vector<RECT> rects;
    {
      std::lock_guard lock(mutex_);
      rects.swap(exposed_);
    }
    // What the window showed is still in the image.
    if (haveFrame_) PutRects(rects);
  }
  UpdateCursor();
  auto now = SteadyClock::now();
  if (now - lastPresent_ < kFrameInterval) {
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(lastPresent_ + kFrameInterval - now).count();
    // In virtual time the loop's idle handler decides when time moves.
    return idle && !IsVirtualClock() ? ClockMicros() + wait : INT64_MAX;
  }
  lastPresent_ = now;
  Present();
  UpdateTitle();
  return INT64_MAX;
}

void X11Presenter::Wake() {
  // An empty thread message: the loop wakes and runs the hook.
  PostThreadMessageA(0, WM_NULL, 0, 0);
}

void X11Presenter::EventLoop() {
  HostInputSink sink;
  InputTranslator input(sink, numLockMask_);
  for (;;) {
    while (XPending(events_) > 0) {
      XEvent event;
      XNextEvent(events_, &event);
      input.SetScreen(RECT{screenLeft_.load(), screenTop_.load(), screenLeft_.load() + screenWidth_.load(),
                           screenTop_.load() + screenHeight_.load()});
      HandleEvent(event, input);
    }
    pollfd fds[2] = {{ConnectionNumber(events_), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    int n = ::poll(fds, 2, -1);
    if (n < 0) continue;
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      std::fprintf(stderr, "orvandel: the X connection was lost\n");
      windowGone_.store(true);
      return;
    }
  }
}

void X11Presenter::HandleEvent(XEvent& event, InputTranslator& input) {
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      {
        std::lock_guard lock(mutex_);
        exposed_.push_back(RECT{e.x, e.y, e.x + e.width, e.y + e.height});
      }
      if (e.count == 0) {
        exposeWaiting_.store(true);
        Wake();
      }
      break;
    }
    case MotionNotify: {
      // Only the latest position of a burst matters.
      while (XCheckTypedWindowEvent(events_, window_, MotionNotify, &event)) {
      }
      input.Motion(event.xmotion.x, event.xmotion.y, event.xmotion.state);
      break;
    }
    case EnterNotify:
      input.Motion(event.xcrossing.x, event.xcrossing.y, event.xcrossing.state);
      break;
    case ButtonPress:
    case ButtonRelease:
      input.Button(event.xbutton.button, event.type == ButtonPress, event.xbutton.x, event.xbutton.y,
                   event.xbutton.state);
      break;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent& key = event.xkey;
      if (event.type == KeyRelease && XEventsQueued(events_, QueuedAfterReading) > 0) {
        // Without detectable auto-repeat a held key sends release and press
        // with the same time: keep the key down, the press repeats it.
        XEvent next;
        XPeekEvent(events_, &next);
        if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time) break;
      }
      auto plain = static_cast<uint32_t>(XLookupKeysym(&key, 0));
      auto shifted = static_cast<uint32_t>(XLookupKeysym(&key, 1));
      input.Key(plain, shifted, event.type == KeyPress, key.state);
      break;
    }
    case FocusOut:
      input.FocusLost();
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      input.SetNumLockMask(FindNumLockMask(events_));
      break;
    case ClientMessage:
      if (event.xclient.message_type == wmProtocols_ && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
        closeRequested_.store(true);
        Wake();
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) {
        // Someone else destroyed the window: nothing is shown any more, and
        // the program is asked to close as if the window had been closed.
        windowGone_.store(true);
        closeRequested_.store(true);
        Wake();
      }
      break;
    default:
      break;
  }
}

}  // namespace

bool StartX11Presenter() {
  if (presenter) return true;
  auto made = std::make_unique<X11Presenter>();
  if (!made->Open()) return false;  // the destructor closes what was opened
  presenter = std::move(made);
  presenterThread.store(std::this_thread::get_id());
  running.store(true);
  SetMessageLoopHook(&PresenterHook);
  // A program that ends without stopping the presenter must stop its event
  // thread before the host's input state it feeds is destroyed; registered
  // now, this runs before the destructors of what exists already.
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit([] { StopX11Presenter(); });
  }
  return true;
}

void StopX11Presenter() {
  if (!presenter) return;
  SetMessageLoopHook(nullptr);
  running.store(false);
  presenter.reset();
}

bool X11PresenterRunning() { return running.load(); }

}  // namespace host::present

#endif  // ORVANDEL_HAVE_X11
