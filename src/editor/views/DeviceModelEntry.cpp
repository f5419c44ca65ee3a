/*
 * Maps keyboard model ids to names through one table, which both the constructor and IsKnownModel
 * search, so a row added there serves both.
 */
#include "editor/views/DeviceModelEntry.h"

namespace {

struct Model {
  int32_t id;
  const char16_t *name;
};

constexpr Model kModels[] = {
    {LDeviceModelEntry::kFerrosS, u"Ferros S Rev2"},
    {LDeviceModelEntry::kFerrosM, u"Ferros M Rev2"},
    {LDeviceModelEntry::kFerrosL, u"Ferros L Rev2"},
};

}  // namespace

BV::RCPtr<LDeviceModelEntry> LDeviceModelEntry::Create(int32_t modelId) {
  return BV::RCPtr<LDeviceModelEntry>(new LDeviceModelEntry(modelId));
}

// Keeps an unknown id as given, so creating an entry proves nothing about its id.
LDeviceModelEntry::LDeviceModelEntry(int32_t modelId) : mModelId(modelId) {
  for (const Model &model : kModels)
    if (model.id == modelId)
      mName = model.name;
}

bool LDeviceModelEntry::IsKnownModel(int32_t modelId) {
  for (const Model &model : kModels)
    if (model.id == modelId)
      return true;
  return false;
}
