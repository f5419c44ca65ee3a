#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"

// One row of the model choice: a keyboard model id (86, 87 or 88, the value of "DeviceModel" and
// the model byte of every SysEx message) and the model's name, which the row shows.
class LDeviceModelEntry : public BV::LTaggableObject {
public:
  static constexpr int32_t kFerrosS = 86;
  static constexpr int32_t kFerrosM = 87;
  static constexpr int32_t kFerrosL = 88;

  static BV::RCPtr<LDeviceModelEntry> Create(int32_t modelId);

  // The model's name; empty for an id that names no model.
  BV::WString ToString() const override { return mName; }
  int32_t GetModelId() const { return mModelId; }
  // Whether the id names one of the three models.
  static bool IsKnownModel(int32_t modelId);

private:
  explicit LDeviceModelEntry(int32_t modelId);
  ~LDeviceModelEntry() override = default;

  BV::WString mName;
  int32_t mModelId;
};
