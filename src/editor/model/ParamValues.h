#pragma once

#include <cstdint>

#include "framework/core/Variant.h"

namespace BV {

class ParamRanges;

// Names one parameter: its id and a qualifier, empty for every parameter of the keyboard's
// setting. Negative ids are special parameters that the root module and the device
// communication answer themselves; ids 0 and up are the parameters of the module tree.
struct ParamDescriptor {
  explicit ParamDescriptor(int32_t id = -1) : mId(id) {}
  ParamDescriptor(int32_t id, const Variant &qualifier) : mId(id), mQualifier(qualifier) {}

  // Builds the list entry [id (code 6), qualifier] into `entry`.
  void ToVariant(Variant &entry) const;

  int32_t mId;
  Variant mQualifier;
};

// A parameter and its value.
struct ParamValue : ParamDescriptor {
  ParamValue() = default;
  ParamValue(const ParamDescriptor &descriptor, const Variant &value) : ParamDescriptor(descriptor), mValue(value) {}

  // Builds the list entry [value, id (code 6), qualifier] into `entry`.
  void ToVariant(Variant &entry) const;

  Variant mValue;
};

// A run of consecutive parameter ids.
struct ParamRange {
  int32_t mFirstId = 0;
  int32_t mCount = 0;

  // Builds the list entry [first id (code 6), count (code 6)] into `entry`.
  void ToVariant(Variant &entry) const;
};

// A batch of parameter values packed into one list (code 16) of entries [value, id, qualifier],
// so that it can cross the device-control library's plain function interface, be queued between
// threads and be copied without knowing its contents. An empty batch may also be code 0.
//
// The readers answer -4 for a value that is not a list or an index beyond the last entry and -7
// for an entry of the wrong shape.
class ParamValues : public Variant {
public:
  ParamValues();
  // A copy of a batch held in a plain Variant.
  explicit ParamValues(const Variant &values);
  ParamValues(const ParamValues &values) = default;
  ParamValues &operator=(const ParamValues &values) = default;
  ~ParamValues() override;

  // The batch becomes one entry for `descriptor` and `value`; 0.
  int32_t SetSingle(const ParamDescriptor &descriptor, const Variant &value);
  // One entry per record, in record order: 0, or -4 (the batch unchanged) for no records.
  int32_t Set(const ParamValue *records, uint32_t count);
  // Builds the entry [value, id, qualifier] into `entry` and returns it.
  static Variant &MakeEntry(int32_t id, const Variant &qualifier, const Variant &value, Variant &entry);
  // Entry `index`: 0, -4 or -7. The value is emptied and the id set to -1 first.
  int32_t GetEntry(uint32_t index, Variant &value, int32_t &id, Variant &qualifier) const;
  // Empty, or a list whose every entry is a list of three items with a 32-bit integer id.
  bool IsWellFormed() const;
};

// A list of entries [id, qualifier]: the parameters whose values are requested.
class ParamDescriptors : public Variant {
public:
  ParamDescriptors();
  // One entry for every id of the range, ascending, each with an empty qualifier.
  explicit ParamDescriptors(const ParamRange &range);
  ~ParamDescriptors() override;

  // One entry per record: 0, or -4 (the list unchanged) for no records.
  int32_t Set(const ParamDescriptor *records, uint32_t count);
  // One entry per id of every range, in list order and ascending within a range; 0.
  int32_t SetFromRanges(const ParamRanges &ranges);
  // Entry `index`: 0, -4 or -7. The qualifier is emptied and the id set to -1 first.
  int32_t GetDescriptor(uint32_t index, int32_t &id, Variant &qualifier) const;
};

// A list of entries [first id, count]: the id ranges a device offers.
class ParamRanges : public Variant {
public:
  ParamRanges();
  ~ParamRanges() override;

  // One entry per record: 0, or -4 (the list unchanged) for no records.
  int32_t Set(const ParamRange *records, uint32_t count);
  // Entry `index`: 0, -4 (first id -1 and count 0) or -7 (the outputs unchanged).
  int32_t GetRange(uint32_t index, int32_t &firstId, int32_t &count) const;
};

}  // namespace BV
