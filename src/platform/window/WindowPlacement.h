#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/draw/DrawTypes.h"
#include "platform/window/WindowTypes.h"

namespace BV::Platform {

// Where a window is and how it is shown, kept as a 44-byte record (eleven little-endian 32-bit
// fields: length 44, flags, show command, minimised and maximised positions, and the restored
// frame rectangle as left, top, right, bottom).
struct WindowPlacement {
  static constexpr size_t kSize = 44;

  uint32_t flags = 0;
  int showCommand = kShowNormal;  // kShowNormal, kShowMinimized or kShowMaximized
  WindowPoint minimizedPosition{-1, -1};
  WindowPoint maximizedPosition{-1, -1};
  RectI normalFrame;  // the frame of the restored window on the screen

  std::array<uint8_t, kSize> ToBytes() const;
  // None unless the bytes are a record of 44 bytes whose length field says 44 and whose frame
  // runs forwards, with a width and a height above 0 that fit a 32-bit int.
  static std::optional<WindowPlacement> FromBytes(std::span<const uint8_t> bytes);
};

}  // namespace BV::Platform
