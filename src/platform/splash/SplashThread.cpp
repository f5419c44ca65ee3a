#include "platform/splash/SplashThread.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>

#include "platform/splash/SplashProgress.h"

namespace BV::Platform {

namespace Detail {

struct SplashRequest {
  enum Kind { Position, Animation, Quit } kind = Quit;
  int start = 0;
  int end = 0;
  int seconds = 0;
};

// What the thread and its owner share. The owner only posts requests and waits; the thread keeps
// its window, bar and timer to itself.
struct SplashState {
  SplashState() {
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
      wake[0] = wake[1] = -1;
  }
  ~SplashState() {
    for (const int fd : wake)
      if (fd >= 0)
        ::close(fd);
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<SplashRequest> requests;
  bool started = false;
  bool ended = false;
  std::string error;
  // Written by the owner after each request, so that the thread's wait on its X connection ends.
  int wake[2];
  SplashImage image;
  SplashTiming timing;
};

}  // namespace Detail

namespace {

using Detail::SplashRequest;
using Detail::SplashState;

using Clock = std::chrono::steady_clock;

// The splash threads that have not ended yet, also those their owners stopped waiting for. A
// process that ends while one of them is still inside Xlib crashes as the libraries unload, so the
// end of the process waits for them, up to a second. Never destroyed: a thread that outlives even
// that wait still finds it.
class RunningThreads {
public:
  static RunningThreads &Get() {
    static RunningThreads *const threads = [] {
      auto *created = new RunningThreads;
      std::atexit([] { Get().WaitForAll(std::chrono::seconds(1)); });
      return created;
    }();
    return *threads;
  }

  void Add() {
    const std::lock_guard lock(mMutex);
    ++mCount;
  }
  void Remove() {
    {
      const std::lock_guard lock(mMutex);
      --mCount;
    }
    mEnded.notify_all();
  }

private:
  void WaitForAll(std::chrono::milliseconds wait) {
    std::unique_lock lock(mMutex);
    mEnded.wait_for(lock, wait, [this] { return mCount == 0; });
  }

  std::mutex mMutex;
  std::condition_variable mEnded;
  int mCount = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The work area of the current desktop as the window manager publishes it; the screen without one.
Rect WorkArea(Display *display) {
  const int screen = DefaultScreen(display);
  Rect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  const Window root = RootWindow(display, screen);
  auto readCardinals = [&](const char *name, std::vector<long> &values) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None || XGetWindowProperty(display, root, atom, 0, 1024, False, XA_CARDINAL, &type, &format, &count,
                                           &after, &data) != Success)
      return;
    if (type == XA_CARDINAL && format == 32)
      values.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    if (data)
      XFree(data);
  };
  std::vector<long> desktop;
  std::vector<long> areas;
  readCardinals("_NET_CURRENT_DESKTOP", desktop);
  readCardinals("_NET_WORKAREA", areas);
  const size_t index = desktop.empty() ? 0 : static_cast<size_t>(desktop[0]);
  if (areas.size() >= (index + 1) * 4 && areas[index * 4 + 2] > 0 && areas[index * 4 + 3] > 0)
    area = {static_cast<int>(areas[index * 4]), static_cast<int>(areas[index * 4 + 1]),
            static_cast<int>(areas[index * 4 + 2]), static_cast<int>(areas[index * 4 + 3])};
  return area;
}

// Whether a compositing manager runs on the screen: it owns the selection _NET_WM_CM_S<screen>.
bool IsComposited(Display *display) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

// The image premultiplied, as Cairo draws it.
cairo_surface_t *ImageSurface(const SplashImage &image) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  cairo_surface_flush(surface);
  unsigned char *rows = cairo_image_surface_get_data(surface);
  if (!rows)
    return surface;  // an image too large for memory: Cairo draws nothing of a surface in error
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(rows + y * stride);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
      const uint32_t alpha = pixel >> 24;
      auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
      row[x] = alpha << 24 | scale(pixel >> 16 & 0xFF) << 16 | scale(pixel >> 8 & 0xFF) << 8 | scale(pixel & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The splash window on the thread's X connection.
class SplashWindow {
public:
  SplashWindow(Display *display, const SplashImage &image) : mDisplay(display) {
    const int screen = DefaultScreen(display);
    const Rect work = WorkArea(display);
    // The image centred on the work area, a half pixel rounded down.
    const int left = (work.x + work.x + work.width - image.width) / 2;
    const int top = (work.y + work.y + work.height - image.height) / 2;

    XVisualInfo argb{};
    mTranslucent = IsComposited(display) && XMatchVisualInfo(display, screen, 32, TrueColor, &argb);
    Visual *visual = mTranslucent ? argb.visual : DefaultVisual(display, screen);
    const int depth = mTranslucent ? 32 : DefaultDepth(display, screen);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask;
    attributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
    mColormap = attributes.colormap;
    attributes.cursor = XCreateFontCursor(display, XC_watch);
    mCursor = attributes.cursor;
    mWindow = XCreateWindow(display, RootWindow(display, screen), left, top, static_cast<unsigned>(image.width),
                            static_cast<unsigned>(image.height), 0, depth, InputOutput, visual,
                            CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask | CWColormap | CWCursor,
                            &attributes);
    char className[] = "SplashWnd";
    XClassHint hint{className, className};
    XSetClassHint(display, mWindow, &hint);

    mImage = ImageSurface(image);
    mSurface = cairo_xlib_surface_create(display, mWindow, visual, image.width, image.height);
    mWidth = image.width;
    mHeight = image.height;
  }

  ~SplashWindow() {
    cairo_surface_destroy(mSurface);
    cairo_surface_destroy(mImage);
    XDestroyWindow(mDisplay, mWindow);
    XFreeCursor(mDisplay, mCursor);
    XFreeColormap(mDisplay, mColormap);
    XSync(mDisplay, False);
  }

  SplashWindow(const SplashWindow &) = delete;
  SplashWindow &operator=(const SplashWindow &) = delete;

  // Shown without taking the focus: an override-redirect window is never given it.
  void Show() {
    XMapRaised(mDisplay, mWindow);
    XSync(mDisplay, False);
  }

  void Draw(const SplashProgress &progress) {
    // Composed aside and put on the window in one step, so that it never shows half drawn.
    cairo_t *cr = cairo_create(mSurface);
    cairo_push_group(cr);
    if (!mTranslucent) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
    cairo_set_source_surface(cr, mImage, 0, 0);
    cairo_paint(cr);
    if (progress.IsVisible())
      DrawBar(cr, progress.GetPosition());
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mSurface);
    XFlush(mDisplay);
  }

private:
  // The bar along the bottom edge: inset by a 25th of the width at both sides, 16 pixels high,
  // 4 above the edge; a grey frame and track, filled in green by the position.
  void DrawBar(cairo_t *cr, int position) {
    const int margin = mWidth / 25;
    const double x = margin;
    const double y = mHeight - 20;
    const double width = mWidth - 2 * margin;
    const double height = 16;
    cairo_set_source_rgb(cr, 0.74, 0.74, 0.74);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_rectangle(cr, x + 1, y + 1, width - 2, height - 2);
    cairo_fill(cr);
    const double filled = (width - 2) * position / 100;
    if (filled > 0) {
      cairo_set_source_rgb(cr, 0.024, 0.69, 0.145);
      cairo_rectangle(cr, x + 1, y + 1, filled, height - 2);
      cairo_fill(cr);
    }
  }

  Display *mDisplay;
  Window mWindow = 0;
  Colormap mColormap = 0;
  Cursor mCursor = 0;
  bool mTranslucent = false;
  int mWidth = 0;
  int mHeight = 0;
  cairo_surface_t *mImage = nullptr;
  cairo_surface_t *mSurface = nullptr;
};

// Carries out the requests in order; false after a Quit.
bool Apply(const std::deque<SplashRequest> &requests, SplashProgress &progress, Clock::time_point &nextTick,
           std::chrono::milliseconds tick) {
  for (const SplashRequest &request : requests) {
    switch (request.kind) {
      case SplashRequest::Position:
        progress.SetPosition(request.start);
        break;
      case SplashRequest::Animation:
        progress.Animate(request.start, request.end, request.seconds);
        nextTick = Clock::now() + tick;
        break;
      case SplashRequest::Quit:
        return false;
    }
  }
  return true;
}

// Waits for an X event, a request or the timer. A timeout below 0 waits without end.
void Wait(Display *display, int wake, int timeoutMs) {
  pollfd entries[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake, POLLIN, 0}};
  ::poll(entries, 2, timeoutMs);
  char drained[64];
  while (::read(wake, drained, sizeof(drained)) > 0) {
  }
}

void RunWindow(SplashState &state, Display *display) {
  SplashWindow window(display, state.image);
  window.Show();
  // Whoever waits for the start sees the image, never an empty window.
  SplashProgress progress;
  window.Draw(progress);
  XSync(display, False);
  {
    const std::lock_guard lock(state.mutex);
    state.started = true;
  }
  state.changed.notify_all();

  Clock::time_point nextTick{};
  bool running = true;
  bool dirty = false;
  while (running) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose && event.xexpose.count == 0)
        dirty = true;
    }
    std::deque<SplashRequest> requests;
    {
      const std::lock_guard lock(state.mutex);
      requests.swap(state.requests);
    }
    if (!requests.empty()) {
      running = Apply(requests, progress, nextTick, state.timing.tick);
      dirty = true;
    }
    if (progress.IsAnimating() && Clock::now() >= nextTick) {
      progress.Tick();
      nextTick += state.timing.tick;
      dirty = true;
    }
    if (dirty) {
      window.Draw(progress);
      dirty = false;
    }
    if (running) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTick - Clock::now());
      Wait(display, state.wake[0], progress.IsAnimating() ? static_cast<int>(std::max<int64_t>(left.count(), 0)) : -1);
    }
  }
}

void ThreadMain(std::shared_ptr<SplashState> state) {
  std::string error;
  if (Display *display = XOpenDisplay(nullptr)) {
    try {
      RunWindow(*state, display);
    } catch (const std::exception &e) {
      error = e.what();
    }
    XCloseDisplay(display);
  } else {
    error = "Unable to create SplashWnd";
  }
  {
    const std::lock_guard lock(state->mutex);
    state->error = error;
    state->ended = true;
  }
  state->changed.notify_all();
  state.reset();
  RunningThreads::Get().Remove();
}

}  // namespace

SplashThread::SplashThread(const SplashTiming &timing) : mTiming(timing) {}

SplashThread::~SplashThread() { Stop(); }

SplashThread::StartResult SplashThread::Start(SplashImage image, std::string &error) {
  if (mThread.joinable())
    return StartResult::Started;
  XInitThreads();
  mState = std::make_shared<SplashState>();
  mState->image = std::move(image);
  mState->timing = mTiming;
  // Without an image the thread would end at once.
  if (mState->image.width <= 0 || mState->image.height <= 0 || mState->wake[0] < 0) {
    error = mState->wake[0] < 0 ? "Unable to create SplashWnd" : "";
    mState.reset();
    return StartResult::Failed;
  }
  RunningThreads::Get().Add();
  mThread = std::thread(ThreadMain, mState);
  std::unique_lock lock(mState->mutex);
  if (!mState->changed.wait_for(lock, mTiming.startWait, [this] { return mState->started || mState->ended; }))
    return StartResult::TimedOut;
  if (mState->started)
    return StartResult::Started;
  error = mState->error;
  lock.unlock();
  mThread.join();
  mState.reset();
  return StartResult::Failed;
}

void SplashThread::SetProgress(int position) { Post({SplashRequest::Position, position, 0, 0}); }

void SplashThread::AnimateProgress(int start, int end, int seconds) {
  Post({SplashRequest::Animation, start, end, seconds});
}

bool SplashThread::Stop() {
  if (!mThread.joinable())
    return true;
  Post({SplashRequest::Quit, 0, 0, 0});
  bool ended = false;
  {
    std::unique_lock lock(mState->mutex);
    ended = mState->changed.wait_for(lock, mTiming.stopWait, [this] { return mState->ended; });
  }
  if (ended)
    mThread.join();
  else
    mThread.detach();  // it ends on its own and then drops its share of the state
  mState.reset();
  return ended;
}

void SplashThread::Post(const SplashRequest &request) {
  if (!mThread.joinable())
    return;
  {
    const std::lock_guard lock(mState->mutex);
    mState->requests.push_back(request);
  }
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = ::write(mState->wake[1], &wake, 1);
}

}  // namespace BV::Platform
