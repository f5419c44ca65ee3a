#pragma once

#include <cstdint>

#include "framework/core/Result.h"

namespace BV {

// What a Variant holds. Codes 1 to 11 live in the value field; 12 and 13 point at memory somebody
// else owns; 14 to 16 own a block obtained through the Variant's Allocate.
enum VariantType : int32_t {
  kVariantEmpty = 0,
  kVariantBool = 1,
  kVariantInt8 = 2,
  kVariantUInt8 = 3,
  kVariantInt16 = 4,
  kVariantUInt16 = 5,
  kVariantInt32 = 6,
  kVariantUInt32 = 7,
  kVariantFloat = 8,
  kVariantDouble = 9,
  kVariantInt64 = 10,
  kVariantUInt64 = 11,
  kVariantMemory = 12,       // borrowed writable memory
  kVariantConstMemory = 13,  // borrowed read-only memory
  kVariantBuffer = 14,       // owned bytes
  kVariantString = 15,       // owned narrow text with its terminating zero
  kVariantList = 16,         // owned serialised elements, one after another
};

// The header of one serialised element, followed by length - 12 bytes of payload (the bytes
// GetData reports). All words are little-endian; elements sit at any byte offset, so they are
// read and written with memcpy.
struct VariantListElement {
  uint32_t length;    // the whole element, header included
  uint32_t encoding;  // kVariantEncodingNative or kVariantEncodingPortable
  uint32_t type;
};
static_assert(sizeof(VariantListElement) == 12);

inline constexpr uint32_t kVariantElementHeaderSize = sizeof(VariantListElement);
// The type word is a VariantType.
inline constexpr uint32_t kVariantEncodingNative = 1;
// The type word is a portable code (0 to 10), which readers map to a VariantType.
inline constexpr uint32_t kVariantEncodingPortable = 0;

// A tagged value: empty, a scalar, borrowed memory, an owned byte buffer, an owned narrow text or
// an owned list of serialised Variants. Conversions never fail: a value with no sensible reading
// converts to 0 or false. Rounding conversions of float and double round halves away from zero;
// values beyond the result's range saturate, NaN gives 0.
//
// A Variant is used by one thread at a time.
class Variant {
public:
  Variant() = default;
  Variant(const Variant &source);
  Variant &operator=(const Variant &source);
  virtual ~Variant();

  virtual bool GetBool() const;
  virtual int8_t GetInt8() const;
  virtual int16_t GetInt16() const;
  virtual int32_t GetInt32() const;
  virtual int64_t GetInt64() const;
  virtual uint8_t GetUInt8() const;
  virtual uint16_t GetUInt16() const;
  virtual uint32_t GetUInt32() const;
  virtual uint64_t GetUInt64() const;
  virtual float GetFloat() const;
  virtual double GetDouble() const;
  // The value's bytes: the low 1, 2, 4 or 8 bytes of the value field for codes 1 to 11, the data
  // for codes 12 to 16, null and 0 when empty.
  virtual const void *GetData(uint32_t &size) const;
  // As GetData, but null and 0 for codes 0, 13 and 16, which are not written in place.
  virtual void *GetMutableData(uint32_t &size);
  // The characters of a text, else null.
  virtual const char *GetString() const;
  // The storage hooks of the owned block of codes 14 to 16.
  virtual void *Allocate(uint32_t size);
  virtual void Free(void *block);

  VariantType GetType() const { return static_cast<VariantType>(mType); }

  // Makes this Variant a copy of `source` (an owned block is copied, a borrowed address is
  // not); returns the new code.
  int32_t Assign(const Variant &source);
  // Sets the value from the bytes GetData would report. Scalars need their exact width; borrowed
  // memory becomes an owned copy (14); a text is taken up to its first zero, which must lie
  // within `size`. Anything else leaves the Variant empty. Returns the code now held.
  int32_t SetRaw(int32_t code, const void *data, uint32_t size);
  // An owned copy of `size` bytes (left as allocated when `data` is null); returns 14.
  int32_t SetBuffer(const void *data, uint32_t size);
  // An owned copy of a zero-terminated text (null is the empty text); returns 15.
  int32_t SetString(const char *text);
  // Points at `size` bytes of memory that the caller owns and keeps alive: 12 writable, 13
  // read-only. Returns the code.
  int32_t SetMemory(void *data, uint32_t size);
  int32_t SetConstMemory(const void *data, uint32_t size);
  // A list of the items' serialised elements, in item order; returns 16. An item of code 12 or
  // 13 without bytes is written as a bare header, which readers refuse.
  int32_t SetList(const Variant *items, uint32_t count);
  int32_t SetList(const Variant *const *items, uint32_t count);
  void ClearToEmpty();

  // Same code and same contents (same address for borrowed memory; NaN equals nothing).
  bool Equals(const Variant &other) const;
  // The order of sorted arrays: empty first, numbers by value, blocks by size and then bytes,
  // lists item by item.
  bool IsLess(const Variant &other) const;
  bool IsNegative() const;

  // The number of whole elements at the front of a list; walking stops at the first element
  // whose length is below 12 or runs past the end. 0 for any other code.
  uint32_t GetListCount() const;
  // A copy of item `index` of a list: 0, or -1 (and `item` empty) when this is not a list, the
  // index is not below GetListCount or the item's bytes cannot be read. An item written from
  // borrowed memory arrives as an owned byte buffer (14).
  int32_t GetListItem(uint32_t index, Variant &item) const;

private:
  const uint8_t *Block() const;
  // The value field as the scalar of the code, widened to 64 bits.
  int64_t Extended() const;
  float FieldFloat() const;
  double FieldDouble() const;
  // The first `width` data bytes as a little-endian number, zero-extended when fewer exist.
  uint64_t LeadingData(uint32_t width) const;
  // Codes 12 to 15 read as the leading data (15: the text length); codes 1 to 11 as the scalar.
  // `width` is the result's width in bytes.
  int64_t Integer(uint32_t width) const;
  bool OwnsBlock() const { return mType > kVariantConstMemory; }
  bool LiesInBlock(const void *data) const;
  int32_t SetBorrowed(int32_t code, const void *data, uint32_t size);
  template <class ItemAt>
  int32_t SetListOf(uint32_t count, ItemAt itemAt);
  template <class ItemAt>
  int32_t WriteList(uint32_t count, ItemAt itemAt);
  bool IsLessSameType(const Variant &other) const;
  bool IsLessMixedIntegers(const Variant &other) const;

  uint64_t mValue = 0;
  uint32_t mSize = 0;
  int32_t mType = kVariantEmpty;
};

// Writes `item` as one element (header and payload) at `destination`. Returns the number of
// bytes written, or E_FAIL for a null destination, a capacity below 12 + the data size, or
// borrowed memory without bytes.
int32_t SerializeElement(const Variant &item, void *destination, uint32_t capacity);

// Reads one element from the `available` bytes at `source` into `item`: 0 or E_FAIL. It fails
// for fewer than 12 bytes, a length below 12 or beyond `available`, an unknown encoding or
// code, a missing payload (but code 0 and empty lists have none), a payload for code 0, a scalar
// payload of the wrong width and a text without its terminating zero; the item is then either
// untouched or empty. Borrowed memory is stored as an owned byte buffer (14) and reported as
// E_FAIL. Never reads outside the given bytes.
BVRESULT Deserialize(Variant &item, const void *source, uint32_t available);

}  // namespace BV
