/*
 * Finds the splash image, copies its pixels into plain memory and hands them to a thread object
 * that draws them. The caller owns the splash screen through a unique_ptr: Show fills it, in the
 * order image, thread, bar, and Close empties it. The destructor stops the thread too, so dropping
 * the pointer without Close also ends it.
 */
#include "framework/application/SplashScreen.h"

#include <string>

#include "framework/core/DebugLog.h"
#include "framework/core/File.h"
#include "framework/renderer/Bitmap.h"
#include "platform/draw/Bitmap.h"
#include "platform/resources/EmbeddedResources.h"

namespace BV {

namespace {

constexpr char16_t kResourceFolder[] = u"::";

std::string ToUtf8(const WString &text) { return text.ToNarrowString().GetChars(); }

}  // namespace

CSplashScreen::CSplashScreen(const Platform::SplashTiming &timing) : mThread(timing) {}

CSplashScreen::~CSplashScreen() { Stop(); }

WString CSplashScreen::GetImagePath(const WString &folder, const WString &imageName) {
  // With the folder "::" and the name "Splash.png" the path is "::Splash.png"; Mid(2) takes the
  // two colons off again, as the resource lookup wants the bare name.
  if (folder.Left(2) == kResourceFolder) {
    const WString path = folder + imageName;
    const std::string name = Platform::EmbeddedResourceName(ToUtf8(path.Mid(2)));
    return Platform::FindEmbeddedResource("GDIPLUS", name).empty() ? WString() : path;
  }
  const WString path = folder + WString(u"/") + imageName;
  return File::FileExists(path) ? path : WString();
}

void CSplashScreen::Show(std::unique_ptr<CSplashScreen> &splash, const WString &imagePath,
                         const Platform::SplashTiming &timing) {
  if (imagePath.IsEmpty())
    return;
  const RCPtr<LBitmap> bitmap = LBitmap::Load(imagePath);
  if (!bitmap || splash)
    return;
  splash = std::make_unique<CSplashScreen>(timing);
  splash->SetImage(bitmap);
  splash->Start();
  // 32 steps of 3 every 250 ms: the bar stands at 96 after 8 seconds.
  splash->AnimateProgress(0, 100, 8);
}

void CSplashScreen::Close(std::unique_ptr<CSplashScreen> &splash) {
  if (!splash)
    return;
  // The full bar has to be asked for before Stop, since the thread is what draws it.
  splash->SetProgress(100);
  splash->Stop();
  splash.reset();
}

void CSplashScreen::SetImage(const RCPtr<LBitmap> &bitmap) {
  if (!mImage.pixels.empty() || !bitmap)
    return;
  Platform::Bitmap *image = bitmap->GetImage();
  if (!image)
    return;
  Platform::BitmapData data;
  const Platform::RectI whole{0, 0, image->GetWidth(), image->GetHeight()};
  if (image->LockBits(whole, Platform::LockMode::Read, data) != Platform::Status::Ok)
    return;
  // The copy is packed without gaps between rows: pixel (x, y) lies at y * width + x, so in an
  // image 300 wide (5, 2) is element 605.
  mImage.width = data.width;
  mImage.height = data.height;
  mImage.pixels.resize(static_cast<size_t>(data.width) * data.height);
  for (int y = 0; y < data.height; ++y) {
    // The stride counts bytes, so it is added to scan0 before the cast to 32-bit pixels; rows that
    // are padded beyond 4 * width are then still found.
    const auto *row = reinterpret_cast<const uint32_t *>(data.scan0 + static_cast<ptrdiff_t>(y) * data.stride);
    std::copy(row, row + data.width, mImage.pixels.begin() + static_cast<ptrdiff_t>(y) * data.width);
  }
  image->UnlockBits(data);
}

void CSplashScreen::Start() {
  if (mThread.IsRunning())
    return;
  std::string error;
  // A failed or late start ends in the common line below, after the thread's own reason if it gave
  // one. The caller is not told, and Show goes on to AnimateProgress either way.
  switch (mThread.Start(mImage, error)) {
    case Platform::SplashThread::StartResult::Started:
      return;
    case Platform::SplashThread::StartResult::Failed:
      if (!error.empty())
        DebugLog::Write(error + "\n");
      break;
    case Platform::SplashThread::StartResult::TimedOut:
      break;
  }
  DebugLog::Write("Error starting SplashThread\n");
}

void CSplashScreen::SetProgress(int32_t position) { mThread.SetProgress(position); }

void CSplashScreen::AnimateProgress(int32_t start, int32_t end, int32_t seconds) {
  mThread.AnimateProgress(start, end, seconds);
}

void CSplashScreen::Stop() { mThread.Stop(); }

}  // namespace BV
