#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/core/Variant.h"

// Short ways to make the variants and byte strings that tests compare against.
namespace BV::Test {

using Bytes = std::vector<uint8_t>;

// A one-byte buffer value: how every keyboard parameter is held.
inline Variant Byte(uint8_t byte) {
  Variant v;
  v.SetBuffer(&byte, 1);
  return v;
}

inline Variant Int32(int32_t value) {
  Variant v;
  v.SetRaw(kVariantInt32, &value, sizeof value);
  return v;
}

inline Variant Text(const char *text) {
  Variant v;
  v.SetString(text);
  return v;
}

inline Variant List(std::initializer_list<Variant> items) {
  const std::vector<Variant> all(items);
  Variant v;
  v.SetList(all.data(), static_cast<uint32_t>(all.size()));
  return v;
}

// The payload bytes of a value.
inline Bytes DataOf(const Variant &v) {
  uint32_t size = 0;
  const auto *data = static_cast<const uint8_t *>(v.GetData(size));
  return data ? Bytes(data, data + size) : Bytes();
}

// The little-endian bytes of 32-bit words.
inline Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (const uint32_t word : words)
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(word >> shift));
  return bytes;
}

}  // namespace BV::Test
