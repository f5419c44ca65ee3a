#pragma once

#include <cstdint>

namespace BV {

// A colour of four float channels, nominally 0 to 1 each. Nothing clamps the channels; only
// packing into 0xAARRGGBB does. A new colour is transparent black.
struct RGBAColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Every channel from its byte of 0xAARRGGBB, scaled by 1/255.
  void SetARGB(uint32_t argb);
  // The packed 0xAARRGGBB value: each channel times 255, rounded half away from zero and held
  // within 0 to 255.
  uint32_t GetARGB() const;
  // Reads hexadecimal colour text with an optional "0x" or "0X": 8 digits set all four channels
  // from 0xAARRGGBB, 6 digits red, green and blue, 2 digits alpha only; the count is that of
  // the whole rest of the text, and reading stops at the first character that is not a
  // hexadecimal digit, keeping what was read (nothing read is 0). Any other length, and a null
  // text, change nothing.
  RGBAColor &Parse(const char *text);

  // All four floats equal; a channel that is not a number makes colours unequal.
  friend bool operator==(const RGBAColor &, const RGBAColor &) = default;
};

}  // namespace BV
