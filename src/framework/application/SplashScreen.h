#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "platform/splash/SplashThread.h"

namespace BV {

class LBitmap;

// The splash screen shown while the program starts: its image centred on the work area, with a
// progress bar that fills in steps, drawn by a thread of its own so that it keeps going while the
// UI thread loads the skin. Every failure is silent for the user: it writes one line to the debug
// output and start-up goes on. One splash screen per process.
class CSplashScreen {
public:
  explicit CSplashScreen(const Platform::SplashTiming &timing = {});
  // Stops the thread first.
  ~CSplashScreen();
  CSplashScreen(const CSplashScreen &) = delete;
  CSplashScreen &operator=(const CSplashScreen &) = delete;

  // Where the splash image `imageName` ("Splash.png") is for the resource folder: with the
  // embedded resources ("::") "::" + name when a "GDIPLUS" resource of that name exists, else
  // folder + "/" + name when that file exists; empty when there is no image.
  static WString GetImagePath(const WString &folder, const WString &imageName);
  // Starts a splash screen for the image at `imagePath` into `splash` unless one exists already,
  // the path is empty or the image cannot be loaded; its bar runs from 0 towards 100 over 8
  // seconds.
  static void Show(std::unique_ptr<CSplashScreen> &splash, const WString &imagePath,
                   const Platform::SplashTiming &timing = {});
  // Fills the bar, stops the thread and deletes the splash screen; nothing without one.
  static void Close(std::unique_ptr<CSplashScreen> &splash);

  // Keeps a copy of the whole image of the bitmap (or of the bitmap it is a part of) unless an
  // image is set already.
  void SetImage(const RCPtr<LBitmap> &bitmap);
  // Starts the thread and waits for its window; nothing when it runs already.
  void Start();
  // The bar's position, 0 to 100.
  void SetProgress(int32_t position);
  // Sets the bar to `start` and advances it towards `end` every 250 ms for `seconds`.
  void AnimateProgress(int32_t start, int32_t end, int32_t seconds);
  // Ends the thread, waiting for it at most 1000 ms; a thread still running then ends on its
  // own.
  void Stop();

private:
  Platform::SplashImage mImage;
  Platform::SplashThread mThread;
};

}  // namespace BV
