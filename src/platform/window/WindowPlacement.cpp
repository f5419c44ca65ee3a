/*
 * Converts a placement to its fixed-length record and back, one field at a time through a cursor
 * that Put and Get advance. The order of calls is the layout, so both directions must list the
 * fields alike.
 */
#include "platform/window/WindowPlacement.h"

namespace BV::Platform {

namespace {

void Put(uint8_t *&out, int32_t value) {
  const auto bits = uint32_t(value);
  // Shifts put the low byte first on any host: 44 becomes 2C 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) *out++ = uint8_t(bits >> shift);
}

int32_t Get(const uint8_t *&in) {
  uint32_t bits = 0;
  // Widened first, since a byte of 0x80 or more shifted by 24 would overflow a promoted int.
  for (int shift = 0; shift < 32; shift += 8) bits |= uint32_t(*in++) << shift;
  return int32_t(bits);
}

}  // namespace

std::array<uint8_t, WindowPlacement::kSize> WindowPlacement::ToBytes() const {
  std::array<uint8_t, kSize> bytes{};
  uint8_t *out = bytes.data();
  for (int32_t value : {int32_t(kSize), int32_t(flags), int32_t(showCommand), minimizedPosition.x, minimizedPosition.y,
                        maximizedPosition.x, maximizedPosition.y, normalFrame.x, normalFrame.y,
                        normalFrame.x + normalFrame.width, normalFrame.y + normalFrame.height}) {
    Put(out, value);
  }
  return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(std::span<const uint8_t> bytes) {
  // Checked before any Get, which has no bounds check of its own.
  if (bytes.size() != kSize) return std::nullopt;
  const uint8_t *in = bytes.data();
  if (Get(in) != int32_t(kSize)) return std::nullopt;
  WindowPlacement placement;
  placement.flags = uint32_t(Get(in));
  placement.showCommand = Get(in);
  placement.minimizedPosition.x = Get(in);
  placement.minimizedPosition.y = Get(in);
  placement.maximizedPosition.x = Get(in);
  placement.maximizedPosition.y = Get(in);
  // In 64 bits the subtraction cannot overflow: edges -2000000000 and 2000000000 give 4000000000,
  // which is then refused.
  const int64_t left = Get(in);
  const int64_t top = Get(in);
  const int64_t width = Get(in) - left;
  const int64_t height = Get(in) - top;
  // A window has a size, and one that a window's frame can hold.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  placement.normalFrame = {int32_t(left), int32_t(top), int32_t(width), int32_t(height)};
  return placement;
}

}  // namespace BV::Platform
