#pragma once

#include <cstdint>

// The block of a keyboard's complete setting: 133 one-byte parameters with the ids F to F + 132,
// F being the root module's first id. A parameter's offset is its id minus F; the modules own
// these offsets, in id order.
namespace BV::ParamLayout {

inline constexpr int32_t kParamCount = 133;

inline constexpr int32_t kKeybedOffset = 0;
inline constexpr int32_t kKeybedParamCount = 3;
inline constexpr int32_t kGlobalPadSettingsOffset = 3;
inline constexpr int32_t kGlobalPadSettingsParamCount = 1;
inline constexpr int32_t kPitchWheelOffset = 4;
inline constexpr int32_t kPitchWheelParamCount = 1;
inline constexpr int32_t kModWheelOffset = 5;
inline constexpr int32_t kModWheelParamCount = 4;
inline constexpr int32_t kSustainPedalOffset = 9;
inline constexpr int32_t kSustainPedalParamCount = 4;
// Knob k owns the offsets 13 + 4k to 16 + 4k.
inline constexpr int32_t kHardwareKnobOffset = 13;
inline constexpr int32_t kHardwareKnobParamCount = 4;
inline constexpr int32_t kHardwareKnobCount = 4;
// Pad p owns the offsets 29 + 13p to 41 + 13p.
inline constexpr int32_t kPadOffset = 29;
inline constexpr int32_t kPadParamCount = 13;
inline constexpr int32_t kPadCount = 8;

static_assert(kPadOffset + kPadCount * kPadParamCount == kParamCount);
static_assert(kHardwareKnobOffset + kHardwareKnobCount * kHardwareKnobParamCount == kPadOffset);

// Special parameters that have no place in the block.
inline constexpr int32_t kAvailabilityId = -2;
inline constexpr int32_t kLoopbackId = -4;
inline constexpr int32_t kDeviceValueId = -8;
inline constexpr int32_t kMakerNameId = -9;
inline constexpr int32_t kProductNameId = -10;
// Ids reserved for module-specific special parameters, which modules hand straight to the
// device communication.
inline constexpr int32_t kFirstModuleSpecialId = -256;
inline constexpr int32_t kLastModuleSpecialId = -129;

constexpr bool IsModuleSpecialId(int32_t id) { return id >= kFirstModuleSpecialId && id <= kLastModuleSpecialId; }

}  // namespace BV::ParamLayout
