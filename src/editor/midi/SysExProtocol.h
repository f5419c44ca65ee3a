#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/model/ParamLayout.h"
#include "editor/model/ParamValues.h"
#include "framework/core/Array.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

// The keyboard's SysEx protocol: its whole setting, 133 one-byte parameters in
// id order, travels as one system-exclusive message each way. These functions
// build, frame and check the messages; they touch neither ports nor the engine,
// so the MIDI manager decides when to send and where to store. Every function
// that depends on the model takes the model byte, which the caller reads anew
// (GetModelByte) each time a message is built or checked.
namespace BV::SysEx {

// The maker's id in the three-byte form; FERROS_SYSEX_MAKER_ID is set by the
// build.
inline constexpr uint8_t kMakerId[] = {FERROS_SYSEX_MAKER_ID};
static_assert(sizeof(kMakerId) == 3, "the maker's SysEx id has three bytes");

inline constexpr uint8_t kSysExStart = 0xF0;
inline constexpr uint8_t kSysExEnd = 0xF7;

// The three command bytes that follow the model byte.
inline constexpr uint8_t kPresetRequestCommand[] = {0x02, 0x00, 0x01};
inline constexpr uint8_t kPresetSendCommand[] = {0x01, 0x01, 0x07};
inline constexpr uint8_t kPresetReplyCommand[] = {0x03, 0x01, 0x07};

// The maker id, the model byte and the command: the unframed start of every
// maker message.
inline constexpr size_t kHeaderSize = 7;
// A framed preset reply or send message: F0, header, parameter block, F7.
inline constexpr size_t kPresetMessageSize = 1 + kHeaderSize + ParamLayout::kParamCount + 1;
// The unframed body of a preset send message: header and parameter block.
inline constexpr size_t kPresetBodySize = kHeaderSize + ParamLayout::kParamCount;
// Where the parameter block starts in a framed message.
inline constexpr size_t kBlockOffset = 1 + kHeaderSize;

// The "DeviceModel" setting when it is missing; the three keyboards are 86, 87
// and 88.
inline constexpr int32_t kDefaultDeviceModel = 86;

using Bytes = std::vector<uint8_t>;

// The setting "DeviceModel" of the user settings file, read now; 86 when the
// key is missing or no settings store is available.
int32_t GetDeviceModel();
// The low 8 bits of GetDeviceModel(): the model byte of every maker message.
uint8_t GetModelByte();

// The keyboard's port names for a model (86, 87, 88); none for any other model.
std::vector<WString> GetInputPortCandidates(int32_t deviceModel);
std::vector<WString> GetOutputPortCandidates(int32_t deviceModel);

// The 7-byte unframed preset request: maker id, model byte, 02 00 01.
Bytes BuildPresetRequest(uint8_t modelByte);
// The 7-byte header of a preset send message: maker id, model byte, 01 01 07.
Bytes BuildPresetHeader(uint8_t modelByte);
// The framed identity request, addressed to every device: F0 7E 7F 06 01 F7.
Bytes BuildIdentityRequest();

// Makes `message` a complete SysEx message in place: F0 is put in front unless
// it starts with one, F7 appended unless it ends with one; a single byte other
// than F0 and F7 becomes F0 byte F7. S_OK; E_FAIL (the message unchanged) for a
// single F0 or F7; E_INVALIDARG when empty.
BVRESULT FrameSysEx(Bytes &message);

// The 140-byte unframed preset send body for `modelByte` from the 133 parameter
// values in id order. Every value must be a one-byte buffer (code 14) holding a
// MIDI data byte (0 to 7F): a list value (code 16) gives E_NOTIMPL; any other
// code, any other size, a byte above 7F or a count other than 133 gives E_FAIL.
// `body` is left untouched on failure, so nothing can be sent from it.
BVRESULT BuildPresetSendBody(const IIterable<ParamValue> &values, uint8_t modelByte, Bytes &body);

// Whether `message` is a preset reply for `modelByte`: exactly 142 bytes, F0,
// the maker id, the model byte, 03 01 07, and a parameter block of MIDI data
// bytes (0 to 7F). The last byte is not examined.
bool IsValidPresetReply(std::span<const uint8_t> message, uint8_t modelByte);

// Puts the reply's parameter bytes into `values`, which hold the 133 parameters
// in id order (their descriptors are kept): value i becomes a one-byte buffer
// of message byte 8 + i. S_OK, or E_INVALIDARG (nothing changed) when the
// message is not 142 bytes long or the count is not 133. The reply should have
// passed IsValidPresetReply.
BVRESULT UnpackPresetReply(std::span<const uint8_t> message, IArray<ParamValue> &values);

} // namespace BV::SysEx
