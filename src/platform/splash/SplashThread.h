#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace BV::Platform {

namespace Detail {
struct SplashState;
struct SplashRequest;
}  // namespace Detail

// The image a splash window shows: straight-alpha pixels 0xAARRGGBB, row after row.
struct SplashImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// How long the splash thread's steps take: the bar's timer period, the longest wait for the window
// to appear and the longest wait for the thread to end.
struct SplashTiming {
  std::chrono::milliseconds tick{250};
  std::chrono::milliseconds startWait{5000};
  std::chrono::milliseconds stopWait{1000};
};

// A splash window on a thread of its own, so that it keeps drawing while the UI thread is busy:
// an override-redirect window with the image centred on the work area that the window manager
// publishes (_NET_WORKAREA, else the whole screen), with a progress bar drawn along its bottom
// edge once a position has been set. The thread has its own X connection and draws with Cairo;
// it never touches GTK. Under a compositing manager the window has an ARGB visual and the image
// keeps its transparency; without one it is drawn over black. The window's class is "SplashWnd".
//
// The thread and this object share the thread's state: the object may go at any time, also while
// the thread still runs, which then ends on its own.
class SplashThread {
public:
  enum class StartResult {
    Started,   // the window is up
    Failed,    // the thread ended without a window; see the error text
    TimedOut,  // the window did not come up within the start wait; the thread may still bring it
  };

  explicit SplashThread(const SplashTiming &timing = {});
  // Stops the thread (see Stop).
  ~SplashThread();
  SplashThread(const SplashThread &) = delete;
  SplashThread &operator=(const SplashThread &) = delete;

  // Starts the thread with the image and waits for its window; nothing when it runs already.
  // `error` gets the line that tells why a failed start failed ("Unable to create SplashWnd"
  // when there is no display); it stays empty without an image.
  StartResult Start(SplashImage image, std::string &error);
  bool IsRunning() const { return mThread.joinable(); }

  // Requests to the thread, carried out in order; nothing while it does not run.
  void SetProgress(int position);
  // Sets the bar to `start` and steps it towards `end` every tick for `seconds` (see
  // SplashProgress::Animate).
  void AnimateProgress(int start, int end, int seconds);
  // Asks the thread to end (after the requests before) and waits for it up to the stop wait.
  // True when it ended within the wait or did not run.
  bool Stop();

private:
  void Post(const Detail::SplashRequest &request);

  SplashTiming mTiming;
  std::shared_ptr<Detail::SplashState> mState;
  std::thread mThread;
};

}  // namespace BV::Platform
