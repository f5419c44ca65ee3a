/*
 * Translates the platform layer's answers into the framework's own types. Font, work area and
 * clock are asked for again at each call, whereas the icon is built once and kept.
 */
#include "framework/application/SystemServices.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/EmbeddedResources.h"
#include "platform/system/LocalClock.h"
#include "platform/window/IconSet.h"
#include "platform/window/Screen.h"

namespace BV {

namespace {

WString FromUtf8(const std::string &text) {
  WString wide;
  Utf8ToUtf16(wide, text.c_str(), int32_t(text.size()));
  return wide;
}

}  // namespace

IconHandle GetProgramIcon() {
  // Initialised by the first call only and kept until the statics are destroyed, so callers borrow
  // the pointer and must not delete it. A null result is kept as well.
  static const std::unique_ptr<Platform::IconSet> icon = [] {
    std::vector<std::span<const uint8_t>> images;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
      // Size 16 looks for "2002_16_PNG". A size without an image is left out, so the list may be
      // shorter than the sizes, or empty.
      const std::span<const uint8_t> image =
          Platform::FindEmbeddedResource("ICON", "2002_" + std::to_string(size) + "_PNG");
      if (!image.empty()) images.push_back(image);
    }
    return Platform::IconSet::FromImages(images);
  }();
  return icon.get();
}

BVRESULT GetSystemDefaultFont(WString &faceName, float &pointSize, int32_t &styleFlags) {
  const Platform::UiFont font = Platform::GetDefaultUiFont();
  faceName = FromUtf8(font.face);
  pointSize = font.points;
  styleFlags = font.style;
  return S_OK;
}

RectT<int32_t> GetSystemWorkArea() {
  const Platform::RectI area = Platform::GetWorkArea();
  return {area.x, area.y, area.width, area.height};
}

LocalTime GetSystemLocalTime() {
  const Platform::LocalDateTime now = Platform::GetLocalDateTime();
  return {now.year, now.month, now.dayOfWeek, now.day, now.hour, now.minute, now.second, now.milliseconds};
}

}  // namespace BV
