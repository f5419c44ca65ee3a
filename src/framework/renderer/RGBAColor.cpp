/*
 * Converts colours between four float channels, packed 0xAARRGGBB integers and hexadecimal text.
 * Text is read into an integer first and then goes through the same byte scaling as SetARGB, so
 * both routes give identical channels. Clamping happens on the way back, in GetARGB.
 */
#include "framework/renderer/RGBAColor.h"

#include <cstring>

namespace BV {
namespace {

// 1/255 in single precision, so that 255 gives 1.0 within float rounding.
constexpr float kByteScale = 0.003921569f;
constexpr size_t kMaxDigits = 8;

float ByteToChannel(uint32_t value) { return static_cast<float>(value & 0xFF) * kByteScale; }

uint32_t ChannelToByte(float channel) {
  float v = channel * 255.0f;
  // The cast below truncates, so adding half rounds: 0.5 becomes 127.5, then 128.0, and packs as
  // 128.
  v = v < 0.0f ? v - 0.5f : v + 0.5f;
  // Written so that not-a-number, too, ends at 0.
  if (!(v >= 1.0f))
    return 0;
  // Must come before the cast, since converting a float beyond the range of uint32_t is undefined.
  if (v >= 255.0f)
    return 255;
  return static_cast<uint32_t>(v);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The leading hexadecimal digits of `text`, at most eight of them; 0 when there are none.
uint32_t ReadHex(const char *text) {
  uint32_t value = 0;
  for (size_t i = 0; i < kMaxDigits; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0)
      break;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

void RGBAColor::SetARGB(uint32_t argb) {
  a = ByteToChannel(argb >> 24);
  r = ByteToChannel(argb >> 16);
  g = ByteToChannel(argb >> 8);
  b = ByteToChannel(argb);
}

uint32_t RGBAColor::GetARGB() const {
  return ChannelToByte(a) << 24 | ChannelToByte(r) << 16 | ChannelToByte(g) << 8 | ChannelToByte(b);
}

RGBAColor &RGBAColor::Parse(const char *text) {
  if (!text)
    return *this;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text += 2;
  // The length picks the channels even if the digits run out earlier: "12345g" counts as six but
  // reads 0x12345, giving red 0x01, green 0x23 and blue 0x45.
  const size_t length = std::strlen(text);
  const uint32_t value = ReadHex(text);
  switch (length) {
  case 2:
    a = ByteToChannel(value);
    break;
  case 6:
    r = ByteToChannel(value >> 16);
    g = ByteToChannel(value >> 8);
    b = ByteToChannel(value);
    break;
  case 8:
    SetARGB(value);
    break;
  default:
    break;
  }
  return *this;
}

}  // namespace BV
