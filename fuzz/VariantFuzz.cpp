// Reads arbitrary bytes as one serialised Variant. When that succeeds, the value is written again
// and read back (the second writing must give the same bytes), its conversions are taken, and
// every item of a list is read and written the same way. Reads outside the input,
// hangs and undefined behaviour show under the sanitizers; a broken round trip traps.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/core/Variant.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

std::vector<uint8_t> Written(const BV::Variant &value) {
  uint32_t size = 0;
  value.GetData(size);
  std::vector<uint8_t> bytes(size + size_t{BV::kVariantElementHeaderSize});
  Check(BV::SerializeElement(value, bytes.data(), static_cast<uint32_t>(bytes.size())) ==
        static_cast<int32_t>(bytes.size()));
  return bytes;
}

// Writing a value that was read, reading that back and writing again gives the same bytes.
void CheckRoundTrip(const BV::Variant &value) {
  const std::vector<uint8_t> first = Written(value);
  BV::Variant again;
  Check(BV::Deserialize(again, first.data(), static_cast<uint32_t>(first.size())) == S_OK);
  Check(again.GetType() == value.GetType());
  Check(Written(again) == first);
}

void TouchConversions(const BV::Variant &value) {
  volatile uint64_t sink = 0;
  sink = sink + value.GetBool() + static_cast<uint64_t>(value.GetInt8()) + value.GetUInt8() +
         static_cast<uint64_t>(value.GetInt16()) + value.GetUInt16() + static_cast<uint64_t>(value.GetInt32()) +
         value.GetUInt32() + static_cast<uint64_t>(value.GetInt64()) + value.GetUInt64() +
         static_cast<uint64_t>(value.IsNegative());
  volatile double real = value.GetFloat() + value.GetDouble();
  (void)real;
}

void CheckList(const BV::Variant &list) {
  const uint32_t count = list.GetListCount();
  for (uint32_t i = 0; i < count; ++i) {
    BV::Variant item;
    if (list.GetListItem(i, item) == 0) {
      CheckRoundTrip(item);
      TouchConversions(item);
    } else {
      Check(item.GetType() == BV::kVariantEmpty);
    }
  }
  BV::Variant beyond = list;
  Check(list.GetListItem(count, beyond) == -1 && beyond.GetType() == BV::kVariantEmpty);
  Check(!list.IsLess(list) && list.Equals(list));
  // Reading the first item into the list itself gives the same item.
  BV::Variant first;
  BV::Variant self = list;
  Check(list.GetListItem(0, first) == self.GetListItem(0, self));
  Check(Written(first) == Written(self));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX)
    return 0;
  BV::Variant value;
  if (BV::Deserialize(value, data, static_cast<uint32_t>(size)) != S_OK)
    return 0;

  CheckRoundTrip(value);
  // A native element other than a text is written back as it was read.
  BV::VariantListElement header;
  std::memcpy(&header, data, sizeof header);
  if (header.encoding == BV::kVariantEncodingNative && value.GetType() != BV::kVariantString) {
    const std::vector<uint8_t> written = Written(value);
    Check(written.size() == header.length && std::memcmp(written.data(), data, written.size()) == 0);
  }

  TouchConversions(value);
  if (value.GetType() == BV::kVariantList)
    CheckList(value);
  return 0;
}
