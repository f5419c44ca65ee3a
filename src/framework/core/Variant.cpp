/*
 * Implements a tagged value: mType says which kind is stored, mValue holds a scalar's bits or a
 * block's address, and mSize counts the block's bytes. Setters release the old value through
 * ClearToEmpty before filling the fields, so input that may lie in the old block is copied out
 * first. Getters convert from whatever kind is stored instead of failing. A list is one block of
 * consecutive elements, each a header and its payload; WriteList builds it and GetListItem decodes
 * it, and SerializeElement and Deserialize use the same element form in a caller's memory. The
 * comparisons are built on these getters and on the raw blocks.
 */
#include "framework/core/Variant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "framework/core/Exception.h"

namespace BV {

// Copying 1, 2 or 4 bytes into the 64-bit field must put them in its low-order end, where the
// casts in Extended look for them.
static_assert(std::endian::native == std::endian::little,
              "the value field and the serialised form are little-endian");

namespace {

// Both powers are exact as doubles. The largest int64_t is not: it would round up to 2^63, so the
// range checks compare with these instead.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// The code each portable type code (the index) stands for.
constexpr int32_t kPortableCodes[] = {
    kVariantEmpty,  kVariantBool,        kVariantInt32,  kVariantInt64,  kVariantFloat, kVariantDouble,
    kVariantMemory, kVariantConstMemory, kVariantBuffer, kVariantString, kVariantList,
};

// The bytes a scalar code occupies in the value field; 0 for the other codes.
uint32_t ScalarWidth(int32_t code) {
  switch (code) {
  case kVariantBool:
  case kVariantInt8:
  case kVariantUInt8:
    return 1;
  case kVariantInt16:
  case kVariantUInt16:
    return 2;
  case kVariantInt32:
  case kVariantUInt32:
  case kVariantFloat:
    return 4;
  case kVariantDouble:
  case kVariantInt64:
  case kVariantUInt64:
    return 8;
  default:
    return 0;
  }
}

bool IsUnsignedCode(int32_t code) {
  return code == kVariantUInt8 || code == kVariantUInt16 || code == kVariantUInt32 || code == kVariantUInt64;
}

bool IsFloatingCode(int32_t code) { return code == kVariantFloat || code == kVariantDouble; }

// Half away from zero: a value below zero loses 0.5, any other (NaN too) gains 0.5; the caller
// truncates the sum.
template <class F>
F AddHalf(F value) {
  return value < 0 ? value - F(0.5) : value + F(0.5);
}

// A float or double plus or minus one half, in double precision.
double Rounded(double value) { return AddHalf(value); }

// Clamps before the cast, because converting a floating value outside the target's range is
// undefined in C++.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= 2147483648.0)
    return std::numeric_limits<int32_t>::max();
  // Truncation goes towards zero, so -2147483648.5 still fits; clamping starts a whole unit below
  // the minimum.
  if (value <= -2147483649.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= kTwoTo63)
    return std::numeric_limits<int64_t>::max();
  // Doubles of this size are more than one apart, so nothing lies between -2^63 - 1 and -2^63, and
  // -2^63 itself converts exactly.
  if (value < -kTwoTo63)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// A negative sum gives the two's complement of its truncation.
uint64_t TruncateToUInt64(double value) {
  if (std::isnan(value))
    return 0;
  // For example -3.5 truncates to -3 and comes back as 2^64 - 3.
  if (value < 0)
    return static_cast<uint64_t>(TruncateToInt64(value));
  if (value >= kTwoTo64)
    return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(value);
}

// Shorter first; equal sizes by the first differing byte, unsigned.
bool BytesLess(const uint8_t *a, uint32_t aSize, const uint8_t *b, uint32_t bSize) {
  if (aSize != bSize)
    return aSize < bSize;
  // Two empty blocks are equal, and the size test keeps their possibly null addresses away from
  // memcmp.
  return aSize != 0 && std::memcmp(a, b, aSize) < 0;
}

// Writes the header and the payload; the caller has checked the room.
uint32_t WriteElement(uint8_t *at, int32_t code, const void *data, uint32_t size) {
  // The length includes the header, so a reader reaches the next element by adding this one
  // number.
  const VariantListElement header{size + kVariantElementHeaderSize, kVariantEncodingNative,
                                  static_cast<uint32_t>(code)};
  std::memcpy(at, &header, sizeof header);
  if (data && size != 0)
    std::memcpy(at + kVariantElementHeaderSize, data, size);
  return header.length;
}

// The length of the element at `offset` of a list's `size` bytes, or 0 when no whole element
// starts there. `offset` is at most `size`.
uint32_t ElementLengthAt(const uint8_t *data, uint32_t size, uint32_t offset) {
  // Lengths are compared with the bytes that remain; adding them to the offset first could wrap
  // around.
  if (size - offset < kVariantElementHeaderSize)
    return 0;
  uint32_t length = 0;
  // Elements follow each other without padding, so a header may be unaligned and has to be copied
  // out.
  std::memcpy(&length, data + offset, sizeof length);
  // A length shorter than its own header is refused. Each accepted element therefore moves a walk
  // forward, and damaged data cannot make it loop forever.
  return length >= kVariantElementHeaderSize && length <= size - offset ? length : 0;
}

enum class Decoded { kValue, kBorrowedCopy, kRefused };

// Reads one element into `item`. Borrowed memory comes back as an owned copy (kBorrowedCopy).
Decoded DecodeElement(Variant &item, const void *source, uint32_t available) {
  // A refusal decided by the header or by a missing payload leaves `item` as it was; one decided
  // by SetRaw leaves it empty.
  if (!source || available < kVariantElementHeaderSize)
    return Decoded::kRefused;
  const auto *bytes = static_cast<const uint8_t *>(source);
  VariantListElement header;
  std::memcpy(&header, bytes, sizeof header);
  if (header.length < kVariantElementHeaderSize || header.length > available)
    return Decoded::kRefused;

  int32_t code = kVariantEmpty;
  if (header.encoding == kVariantEncodingNative && header.type <= kVariantList)
    code = static_cast<int32_t>(header.type);
  else if (header.encoding == kVariantEncodingPortable && header.type < std::size(kPortableCodes))
    code = kPortableCodes[header.type];
  else
    return Decoded::kRefused;

  // Cannot wrap, since the length was checked to cover the header.
  const uint32_t payloadSize = header.length - kVariantElementHeaderSize;
  // A bare header is accepted for the empty value and for a list without items; for the other
  // codes it is refused.
  if (payloadSize == 0) {
    if (code == kVariantEmpty) {
      item.ClearToEmpty();
      return Decoded::kValue;
    }
    if (code == kVariantList) {
      // The cast chooses between the two SetList overloads; with a count of 0 the pointer is not
      // read.
      item.SetList(static_cast<const Variant *>(nullptr), 0);
      return Decoded::kValue;
    }
    return Decoded::kRefused;
  }
  if (code == kVariantEmpty)
    return Decoded::kRefused;
  // SetRaw stores borrowed codes as an owned buffer, so their result differs from `code` even on
  // success. Any other difference means an unfit payload, such as 3 bytes for a 4-byte scalar.
  const int32_t stored = item.SetRaw(code, bytes + kVariantElementHeaderSize, payloadSize);
  if (stored == code)
    return Decoded::kValue;
  const bool borrowed = code == kVariantMemory || code == kVariantConstMemory;
  return borrowed && stored == kVariantBuffer ? Decoded::kBorrowedCopy : Decoded::kRefused;
}

}  // namespace

// Assign releases the old value first, so this relies on the members already describing an empty
// value.
Variant::Variant(const Variant &source) { Assign(source); }

Variant &Variant::operator=(const Variant &source) {
  Assign(source);
  return *this;
}

Variant::~Variant() { ClearToEmpty(); }

const uint8_t *Variant::Block() const {
  return reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(mValue));
}

// Addresses are compared as integers because ordering pointers into unrelated objects is not
// defined by the language. Subtracting the start, instead of adding the size to it, keeps the test
// free of overflow.
bool Variant::LiesInBlock(const void *data) const {
  const auto at = reinterpret_cast<uintptr_t>(data);
  const auto start = static_cast<uintptr_t>(mValue);
  return OwnsBlock() && start != 0 && at >= start && at - start < mSize;
}

// Widens by the stored type's own sign. A uint64 from 2^63 up comes out negative, so callers that
// need its magnitude cast the result back to unsigned. Floating values and blocks give 0.
int64_t Variant::Extended() const {
  switch (mType) {
  case kVariantBool:
  case kVariantUInt8:
    return static_cast<uint8_t>(mValue);
  case kVariantInt8:
    return static_cast<int8_t>(mValue);
  case kVariantInt16:
    return static_cast<int16_t>(mValue);
  case kVariantUInt16:
    return static_cast<uint16_t>(mValue);
  case kVariantInt32:
    return static_cast<int32_t>(mValue);
  case kVariantUInt32:
    return static_cast<uint32_t>(mValue);
  case kVariantInt64:
  case kVariantUInt64:
    return static_cast<int64_t>(mValue);
  default:
    return 0;
  }
}

// memcpy is the defined way to read these bits as a float; a pointer cast would break the aliasing
// rules.
float Variant::FieldFloat() const {
  float value;
  std::memcpy(&value, &mValue, sizeof value);
  return value;
}

double Variant::FieldDouble() const {
  double value;
  std::memcpy(&value, &mValue, sizeof value);
  return value;
}

// A block shorter than `width` is filled up with zero bytes: the single byte 05 read as four gives
// 5, and 01 02 03 read as two gives 0x0201, or 513.
uint64_t Variant::LeadingData(uint32_t width) const {
  const uint32_t count = std::min(width, mSize);
  uint64_t value = 0;
  if (mValue != 0 && count != 0)
    std::memcpy(&value, Block(), count);
  return value;
}

// The width matters for memory and buffers alone; other values come back whole and the caller
// narrows them.
int64_t Variant::Integer(uint32_t width) const {
  switch (mType) {
  case kVariantMemory:
  case kVariantConstMemory:
  case kVariantBuffer:
    return static_cast<int64_t>(LeadingData(width));
  case kVariantString:
    // A string counts as its length without the terminator, and its digits are not parsed: "123"
    // occupies 4 bytes and gives 3.
    return mSize != 0 ? mSize - 1 : 0;
  default:
    return Extended();
  }
}

bool Variant::GetBool() const {
  switch (mType) {
  case kVariantFloat:
    return FieldFloat() != 0.0f;
  case kVariantDouble:
    return FieldDouble() != 0.0;
  // Borrowed memory is judged by its address and an owned buffer by its size, so a non-null
  // address with size 0 is still true.
  case kVariantMemory:
  case kVariantConstMemory:
    return mValue != 0;
  case kVariantBuffer:
  case kVariantList:
    return mSize != 0;
  case kVariantString:
    // The size includes the terminator, so "" has size 1 and is false, while "0" has size 2 and is
    // true.
    return mSize > 1;
  default:
    return Extended() != 0;
  }
}

int8_t Variant::GetInt8() const {
  // SetRaw can store any byte as a bool. A stored 200 becomes 1 here, whereas the wider getters
  // return 200.
  if (mType == kVariantBool)
    return Extended() != 0 ? 1 : 0;
  // Floating values are clamped to 32 bits and then cut to the low byte: 300.0 becomes 300 and
  // then 44. The qualified call keeps to this class's conversion even if a derived class overrides
  // it.
  if (IsFloatingCode(mType))
    return static_cast<int8_t>(Variant::GetInt32());
  return static_cast<int8_t>(Integer(1));
}

int16_t Variant::GetInt16() const {
  if (IsFloatingCode(mType))
    return static_cast<int16_t>(Variant::GetInt32());
  return static_cast<int16_t>(Integer(2));
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A float is widened before the half is
// added, so the sum is not rounded to float precision.
int32_t Variant::GetInt32() const {
  if (mType == kVariantFloat)
    return TruncateToInt32(Rounded(FieldFloat()));
  if (mType == kVariantDouble)
    return TruncateToInt32(Rounded(FieldDouble()));
  return static_cast<int32_t>(Integer(4));
}

// For the float 8388609 adding the half is a tie in float precision and gives 8388610, where
// GetInt32 gives 8388609.
int64_t Variant::GetInt64() const {
  // Rounded in the value's own precision.
  if (mType == kVariantFloat)
    return TruncateToInt64(AddHalf(FieldFloat()));
  if (mType == kVariantDouble)
    return TruncateToInt64(AddHalf(FieldDouble()));
  return Integer(8);
}

uint8_t Variant::GetUInt8() const { return static_cast<uint8_t>(GetInt8()); }

uint16_t Variant::GetUInt16() const {
  // A signed byte is not sign-extended here: -1 gives 255.
  if (mType == kVariantInt8)
    return static_cast<uint8_t>(mValue);
  if (IsFloatingCode(mType))
    return static_cast<uint16_t>(Variant::GetInt32());
  return static_cast<uint16_t>(Integer(2));
}

uint32_t Variant::GetUInt32() const {
  if (mType == kVariantFloat)
    return static_cast<uint32_t>(TruncateToInt64(Rounded(FieldFloat())));
  if (mType == kVariantDouble)
    return static_cast<uint32_t>(TruncateToInt64(Rounded(FieldDouble())));
  return static_cast<uint32_t>(Integer(4));
}

uint64_t Variant::GetUInt64() const {
  if (mType == kVariantFloat)
    return TruncateToUInt64(AddHalf(FieldFloat()));
  if (mType == kVariantDouble)
    return TruncateToUInt64(AddHalf(FieldDouble()));
  return static_cast<uint64_t>(Integer(8));
}

// Memory and buffers are read as an integer of up to four leading bytes, not as the bits of a
// float, and a string gives its length.
float Variant::GetFloat() const {
  switch (mType) {
  case kVariantFloat:
    return FieldFloat();
  case kVariantDouble:
    return static_cast<float>(FieldDouble());
  case kVariantMemory:
  case kVariantConstMemory:
  case kVariantBuffer:
  case kVariantString:
    return static_cast<float>(GetInt32());
  default:
    // Without the cast back to unsigned, the largest uint64 would come out as -1.
    return IsUnsignedCode(mType) ? static_cast<float>(static_cast<uint64_t>(Extended()))
                                 : static_cast<float>(Extended());
  }
}

// Works as GetFloat does, but takes up to eight leading bytes of a block.
double Variant::GetDouble() const {
  switch (mType) {
  case kVariantFloat:
    return FieldFloat();
  case kVariantDouble:
    return FieldDouble();
  case kVariantMemory:
  case kVariantConstMemory:
  case kVariantBuffer:
  case kVariantString:
    return static_cast<double>(GetInt64());
  default:
    return IsUnsignedCode(mType) ? static_cast<double>(static_cast<uint64_t>(Extended()))
                                 : static_cast<double>(Extended());
  }
}

// The pointer leads into this Variant or to its block, so it holds only until the value is changed
// or destroyed. The empty value gives null and size 0.
const void *Variant::GetData(uint32_t &size) const {
  if (const uint32_t width = ScalarWidth(mType)) {
    size = width;
    return &mValue;
  }
  // Relies on the codes from kVariantMemory to kVariantList being consecutive block types.
  if (mType >= kVariantMemory && mType <= kVariantList) {
    size = mSize;
    return Block();
  }
  size = 0;
  return nullptr;
}

// Constant memory must not be written to, and writing into a list could break the element lengths
// its walk depends on. Both are answered with null.
void *Variant::GetMutableData(uint32_t &size) {
  if (mType == kVariantConstMemory || mType == kVariantList) {
    size = 0;
    return nullptr;
  }
  return const_cast<void *>(GetData(size));
}

const char *Variant::GetString() const {
  return mType == kVariantString ? reinterpret_cast<const char *>(Block()) : nullptr;
}

// An array new of size 0 still returns a block, so an empty buffer owns one too. Allocate and Free
// must stay a matching pair.
void *Variant::Allocate(uint32_t size) { return new uint8_t[size]; }

void Variant::Free(void *block) { delete[] static_cast<uint8_t *>(block); }

// The block is released while the fields still describe it. A borrowed address is merely
// forgotten, and an empty list's null address is harmless to delete[].
void Variant::ClearToEmpty() {
  if (OwnsBlock())
    Free(const_cast<uint8_t *>(Block()));
  mValue = 0;
  mSize = 0;
  mType = kVariantEmpty;
}

int32_t Variant::Assign(const Variant &source) {
  // Clearing this Variant would otherwise wipe the source before it is read.
  if (&source == this)
    return mType;
  if (source.OwnsBlock()) {
    // An owned block is copied through this Variant's own hooks, so that it owns the copy.
    SetBuffer(source.Block(), source.mSize);
    // SetBuffer has marked the copy as a buffer, but the source may be a string or a list.
    mType = source.mType;
    return mType;
  }
  // A borrowed address is copied as it is: both Variants then refer to the same memory, which its
  // owner must keep alive.
  ClearToEmpty();
  mValue = source.mValue;
  mSize = source.mSize;
  mType = source.mType;
  return mType;
}

int32_t Variant::SetRaw(int32_t code, const void *data, uint32_t size) {
  if (const uint32_t width = ScalarWidth(code)) {
    // Read before clearing: the bytes may lie in this Variant's own block.
    uint64_t value = 0;
    // The size must match exactly; nothing is widened or cut, so 4 bytes offered for a 64-bit code
    // leave the value empty.
    const bool fits = data && size == width;
    if (fits)
      std::memcpy(&value, data, width);
    ClearToEmpty();
    if (!fits)
      return kVariantEmpty;
    mValue = value;
    mType = code;
    return code;
  }
  switch (code) {
  // Raw bytes given under a borrowed code are copied, so the result does not depend on `data`
  // staying alive. The returned kVariantBuffer tells the caller so.
  case kVariantMemory:
  case kVariantConstMemory:
  case kVariantBuffer:
    return SetBuffer(data, size);
  case kVariantString: {
    // The text ends at its first zero byte, and what follows is dropped: the 6 bytes "ab\0cd\0"
    // are stored as 3. Without a zero in range the value becomes empty, since GetString hands out
    // terminated text.
    const void *zero = data && size != 0 ? std::memchr(data, 0, size) : nullptr;
    if (!zero) {
      ClearToEmpty();
      return kVariantEmpty;
    }
    SetBuffer(data, static_cast<uint32_t>(static_cast<const char *>(zero) - static_cast<const char *>(data)) + 1);
    mType = kVariantString;
    return mType;
  }
  case kVariantList:
    // The elements are not checked here; ElementLengthAt judges each one when the list is walked.
    SetBuffer(data, size);
    mType = kVariantList;
    return mType;
  default:
    ClearToEmpty();
    return kVariantEmpty;
  }
}

// Null data with a non-zero size still allocates the block but copies nothing into it;
// GetMutableData then gives access for filling it.
int32_t Variant::SetBuffer(const void *data, uint32_t size) {
  if (data && size != 0 && LiesInBlock(data)) {
    // The old block is freed first, so bytes taken from it are copied out beforehand.
    const auto *bytes = static_cast<const uint8_t *>(data);
    const std::vector<uint8_t> copy(bytes, bytes + size);
    // The copy lies outside the block, so this second call takes the ordinary path.
    return SetBuffer(copy.data(), size);
  }
  // Clearing comes before allocating, so that a failed allocation leaves an empty value and not
  // the address of a freed block.
  ClearToEmpty();
  void *block = Allocate(size);
  if (data && size != 0)
    std::memcpy(block, data, size);
  mValue = reinterpret_cast<uintptr_t>(block);
  mSize = size;
  mType = kVariantBuffer;
  return mType;
}

// Null is stored as "", which is a string of size 1 and not the empty value.
int32_t Variant::SetString(const char *text) {
  if (!text)
    text = "";
  SetBuffer(text, static_cast<uint32_t>(std::strlen(text)) + 1);
  mType = kVariantString;
  return mType;
}

int32_t Variant::SetMemory(void *data, uint32_t size) { return SetBorrowed(kVariantMemory, data, size); }

int32_t Variant::SetConstMemory(const void *data, uint32_t size) {
  return SetBorrowed(kVariantConstMemory, data, size);
}

// Nothing is copied: the memory must outlive its use here, and it must not lie in this Variant's
// own block, which is freed first. A null address forces the size to 0.
int32_t Variant::SetBorrowed(int32_t code, const void *data, uint32_t size) {
  ClearToEmpty();
  mValue = reinterpret_cast<uintptr_t>(data);
  mSize = data ? size : 0;
  mType = code;
  return code;
}

int32_t Variant::SetList(const Variant *items, uint32_t count) {
  return SetListOf(count, [items](uint32_t i) -> const Variant & { return items[i]; });
}

int32_t Variant::SetList(const Variant *const *items, uint32_t count) {
  return SetListOf(count, [items](uint32_t i) -> const Variant & { return *items[i]; });
}

template <class ItemAt>
int32_t Variant::SetListOf(uint32_t count, ItemAt itemAt) {
  for (uint32_t i = 0; i < count; ++i) {
    // WriteList clears this Variant between measuring and writing, so an item that is this Variant
    // would be measured with its old value and written as empty.
    if (&itemAt(i) == this) {
      // Setting frees the old value first, so a list that contains this Variant is written
      // from a copy of it.
      const Variant self(*this);
      return WriteList(count, [&](uint32_t j) -> const Variant & {
        const Variant &item = itemAt(j);
        return &item == this ? self : item;
      });
    }
  }
  return WriteList(count, itemAt);
}

// Makes two passes over the items, one to measure and one to write, so `itemAt` must give the same
// items in the same order both times.
template <class ItemAt>
int32_t Variant::WriteList(uint32_t count, ItemAt itemAt) {
  // Summed in 64 bits so that a total beyond 32 bits is noticed below and does not wrap to a small
  // one.
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    itemAt(i).GetData(size);
    total += uint64_t{size} + kVariantElementHeaderSize;
  }
  // Cleared ahead of the size check, so a list that is too large leaves the value empty when the
  // failure is thrown.
  ClearToEmpty();
  // A list's size is a 32-bit count of bytes.
  if (total > std::numeric_limits<uint32_t>::max())
    ThrowAllocationFailure();
  // A list without items has no block; its type alone tells it from the empty value.
  if (count != 0) {
    auto *block = static_cast<uint8_t *>(Allocate(static_cast<uint32_t>(total)));
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const Variant &item = itemAt(i);
      uint32_t size = 0;
      const void *data = item.GetData(size);
      // An item's bytes go into the list even when they are borrowed, and a nested list goes in as
      // one payload with its own elements inside.
      offset += WriteElement(block + offset, item.mType, data, size);
    }
    mValue = reinterpret_cast<uintptr_t>(block);
    mSize = static_cast<uint32_t>(total);
  }
  mType = kVariantList;
  return mType;
}

// Types must match before values count, so an int32 5 does not equal an int64 5. A floating NaN
// does not equal even itself.
bool Variant::Equals(const Variant &other) const {
  if (mType != other.mType)
    return false;
  switch (mType) {
  case kVariantEmpty:
    return true;
  case kVariantFloat:
    return FieldFloat() == other.FieldFloat();
  case kVariantDouble:
    return FieldDouble() == other.FieldDouble();
  // Borrowed memory is equal when it is the same memory; equal bytes at two addresses do not
  // count.
  case kVariantMemory:
  case kVariantConstMemory:
    return mValue == other.mValue && mSize == other.mSize;
  case kVariantBuffer:
  case kVariantString:
  case kVariantList:
    return mSize == other.mSize && (mSize == 0 || std::memcmp(Block(), other.Block(), mSize) == 0);
  default:
    // Every setter clears the bits above a scalar.
    return mValue == other.mValue;
  }
}

bool Variant::IsLessSameType(const Variant &other) const {
  switch (mType) {
  case kVariantFloat:
    return FieldFloat() < other.FieldFloat();
  case kVariantDouble:
    return FieldDouble() < other.FieldDouble();
  // Kept apart from the default case, where values from 2^63 up would turn negative and sort
  // first.
  case kVariantUInt64:
    return mValue < other.mValue;
  case kVariantMemory:
  case kVariantConstMemory:
    return mSize != other.mSize ? mSize < other.mSize : mValue < other.mValue;
  case kVariantBuffer:
    return BytesLess(Block(), mSize, other.Block(), other.mSize);
  // Length decides first, so "z" is less than "ab". At equal length bytes compare as signed, which
  // puts those from 0x80 up before ASCII.
  case kVariantString: {
    if (mSize != other.mSize)
      return mSize < other.mSize;
    const auto *a = reinterpret_cast<const signed char *>(Block());
    const auto *b = reinterpret_cast<const signed char *>(other.Block());
    for (uint32_t i = 0; i < mSize; ++i)
      if (a[i] != b[i])
        return a[i] < b[i];
    return false;
  }
  case kVariantList: {
    const uint32_t count = GetListCount();
    const uint32_t otherCount = other.GetListCount();
    // The first unequal pair decides; when one list is a prefix of the other, the shorter one is
    // less. Borrowed items are decoded as buffers and so compare by content.
    for (uint32_t i = 0; i < std::min(count, otherCount); ++i) {
      Variant item;
      Variant otherItem;
      GetListItem(i, item);
      other.GetListItem(i, otherItem);
      if (!item.Equals(otherItem))
        return item.IsLess(otherItem);
    }
    return count < otherCount;
  }
  default:
    // Codes 0 to 7 and 10: the scalar widened with its sign (the empty value never less).
    return Extended() < other.Extended();
  }
}

// IsLess calls this for two different numeric types of which at least one is an integer coded
// above kVariantDouble.
bool Variant::IsLessMixedIntegers(const Variant &other) const {
  const bool negative = IsNegative();
  const bool otherNegative = other.IsNegative();
  // With differing signs settled here, two values below zero can meet as int64 and two others as
  // uint64, without wrapping.
  if (negative != otherNegative)
    return negative;
  // Comparing as 64-bit integers keeps digits a double would lose, but the floating side is
  // rounded first: 2.5 becomes 3 and is not less than an integer 3.
  if (IsFloatingCode(mType)) {
    const double d = GetDouble();
    if (d >= 0)
      return d > kTwoTo64 ? false : GetUInt64() < other.GetUInt64();
    return d < -kTwoTo63 ? true : GetInt64() < other.GetInt64();
  }
  if (IsFloatingCode(other.mType)) {
    const double e = other.GetDouble();
    if (e >= 0)
      return e > kTwoTo64 ? true : GetUInt64() < other.GetUInt64();
    return e < -kTwoTo63 ? false : GetInt64() < other.GetInt64();
  }
  // Two integers of different types meet as doubles, which is exact up to 2^53; beyond that,
  // neighbours can tie.
  return GetDouble() < other.GetDouble();
}

bool Variant::IsLess(const Variant &other) const {
  if (mType == other.mType)
    return IsLessSameType(other);
  // The empty value sorts before every other type.
  if (mType == kVariantEmpty || other.mType == kVariantEmpty)
    return mType == kVariantEmpty;
  // These tests depend on the numeric order of the type codes, so a new code has to fit into it.
  if (mType <= kVariantDouble && other.mType <= kVariantDouble)
    return GetDouble() < other.GetDouble();
  if (mType > kVariantUInt64 || other.mType > kVariantUInt64) {
    // Compared as byte strings: a scalar contributes its whole value field.
    const bool block = mType > kVariantUInt64;
    const bool otherBlock = other.mType > kVariantUInt64;
    // Since shorter byte strings come first, "abc" with its 4 bytes is less than a scalar's 8, and
    // a 9-byte buffer is greater. Borrowed memory is compared by content here, not by address.
    return BytesLess(block ? Block() : reinterpret_cast<const uint8_t *>(&mValue), block ? mSize : 8,
                     otherBlock ? other.Block() : reinterpret_cast<const uint8_t *>(&other.mValue),
                     otherBlock ? other.mSize : 8);
  }
  return IsLessMixedIntegers(other);
}

// Negative zero and NaN count as not negative, and so does each unsigned value.
bool Variant::IsNegative() const {
  switch (mType) {
  case kVariantInt8:
  case kVariantInt16:
  case kVariantInt32:
  case kVariantInt64:
    return Extended() < 0;
  case kVariantFloat:
    return FieldFloat() < 0.0f;
  case kVariantDouble:
    return FieldDouble() < 0.0;
  default:
    return false;
  }
}

// No count is stored, so each call walks the headers from the start. It ends at the first place
// where no whole element fits, and bytes left there are not counted.
uint32_t Variant::GetListCount() const {
  if (mType != kVariantList)
    return 0;
  uint32_t count = 0;
  for (uint32_t offset = 0, length = 0; (length = ElementLengthAt(Block(), mSize, offset)) != 0;
       offset += length)
    ++count;
  return count;
}

// Returns 0, or -1 with `item` emptied when the index is past the end or the element cannot be
// decoded. Borrowed memory that comes back as an owned copy counts as success.
int32_t Variant::GetListItem(uint32_t index, Variant &item) const {
  if (mType == kVariantList) {
    const uint8_t *data = Block();
    uint32_t offset = 0;
    uint32_t length = ElementLengthAt(data, mSize, 0);
    for (uint32_t i = 0; i < index && length != 0; ++i) {
      offset += length;
      length = ElementLengthAt(data, mSize, offset);
    }
    // Decoding copies the item out before `item` lets go of its old value, so `item` may be
    // this list itself.
    if (length != 0 && DecodeElement(item, data + offset, mSize - offset) != Decoded::kRefused)
      return 0;
  }
  item.ClearToEmpty();
  return -1;
}

// Returns the number of bytes written, header included, or E_FAIL with nothing written.
int32_t SerializeElement(const Variant &item, void *destination, uint32_t capacity) {
  uint32_t size = 0;
  const void *data = item.GetData(size);
  const int32_t code = item.GetType();
  if ((code == kVariantMemory || code == kVariantConstMemory) && size == 0)
    return E_FAIL;
  const uint64_t length = uint64_t{size} + kVariantElementHeaderSize;
  // The length is held in 64 bits so that adding the header cannot wrap, and it must fit an
  // int32_t because a negative result means failure.
  if (!destination || capacity < length || length > uint64_t{std::numeric_limits<int32_t>::max()})
    return E_FAIL;
  return static_cast<int32_t>(WriteElement(static_cast<uint8_t *>(destination), code, data, size));
}

// An element of a borrowed code is answered with E_FAIL, although `item` then holds an owned copy
// of its bytes. After any failure the caller cannot count on `item` still having its old value.
BVRESULT Deserialize(Variant &item, const void *source, uint32_t available) {
  return DecodeElement(item, source, available) == Decoded::kValue ? S_OK : E_FAIL;
}

}  // namespace BV
