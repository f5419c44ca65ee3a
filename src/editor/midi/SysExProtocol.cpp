/*
 * Builds, frames, checks and unpacks the SysEx messages exchanged with the keyboard, and maps the
 * configured device model to port names and a model byte. Preset messages start as a header
 * without the start byte; FrameSysEx completes them just before LMidiManager sends them. Replies
 * go through IsValidPresetReply first and then UnpackPresetReply. Nothing is cached here: the
 * model is read from the settings at each call.
 */
#include "editor/midi/SysExProtocol.h"

#include <algorithm>
#include <iterator>

#include "framework/application/IniFileManager.h"
#include "framework/core/ApplicationServices.h"

namespace BV::SysEx {

namespace {

// MIDI data bytes have the top bit clear; from 0x80 up a byte is a status byte.
constexpr uint8_t kHighestDataByte = 0x7F;

// Index of the user settings file among the application's settings files.
constexpr int32_t kUserSettingsFile = 1;

// One port per direction: the keyboard's second port carries the protocol.
struct ModelPorts {
  int32_t deviceModel;
  const char16_t *input;
  const char16_t *output;
};

constexpr ModelPorts kModelPorts[] = {
    {86, u"MIDIIN2 (Ferros S Rev2)", u"MIDIOUT2 (Ferros S Rev2)"},
    {87, u"MIDIIN2 (Ferros M Rev2)", u"MIDIOUT2 (Ferros M Rev2)"},
    {88, u"MIDIIN2 (Ferros L Rev2)", u"MIDIOUT2 (Ferros L Rev2)"},
};

// Null for a model without a row, which the callers turn into an empty candidate list.
const ModelPorts *FindModelPorts(int32_t deviceModel) {
  const auto found = std::find_if(std::begin(kModelPorts), std::end(kModelPorts),
                                  [deviceModel](const ModelPorts &ports) { return ports.deviceModel == deviceModel; });
  return found == std::end(kModelPorts) ? nullptr : found;
}

// The start byte is left out, so a reply is compared with this header from its second byte on.
Bytes BuildHeader(uint8_t modelByte, const uint8_t (&command)[3]) {
  Bytes header(std::begin(kMakerId), std::end(kMakerId));
  header.push_back(modelByte);
  header.insert(header.end(), std::begin(command), std::end(command));
  return header;
}

bool IsDataByte(uint8_t byte) { return byte <= kHighestDataByte; }

// The single data byte of a parameter value, or the failure that refuses the
// whole send.
BVRESULT GetParamByte(const Variant &value, uint8_t &byte) {
  if (value.GetType() == kVariantList)
    return E_NOTIMPL;
  if (value.GetType() != kVariantBuffer)
    return E_FAIL;
  uint32_t size = 0;
  const auto *data = static_cast<const uint8_t *>(value.GetData(size));
  // A status byte inside the block would end or corrupt the SysEx message on
  // the wire.
  if (size != 1 || !IsDataByte(data[0]))
    return E_FAIL;
  byte = data[0];
  return S_OK;
}

} // namespace

int32_t GetDeviceModel() {
  // The default stands when there is no application or settings manager yet.
  int32_t deviceModel = kDefaultDeviceModel;
  IApplicationServices *application = GetApplication();
  IIniFileManager *settings = application ? application->GetSettingsManager() : nullptr;
  if (settings)
    settings->GetInt(application->GetSettingsFileId(kUserSettingsFile), u"DeviceModel", kDefaultDeviceModel,
                     deviceModel);
  return deviceModel;
}

uint8_t GetModelByte() { return static_cast<uint8_t>(GetDeviceModel() & 0xFF); }

std::vector<WString> GetInputPortCandidates(int32_t deviceModel) {
  const ModelPorts *ports = FindModelPorts(deviceModel);
  return ports ? std::vector<WString>{WString(ports->input)} : std::vector<WString>();
}

std::vector<WString> GetOutputPortCandidates(int32_t deviceModel) {
  const ModelPorts *ports = FindModelPorts(deviceModel);
  return ports ? std::vector<WString>{WString(ports->output)} : std::vector<WString>();
}

Bytes BuildPresetRequest(uint8_t modelByte) { return BuildHeader(modelByte, kPresetRequestCommand); }

Bytes BuildPresetHeader(uint8_t modelByte) { return BuildHeader(modelByte, kPresetSendCommand); }

// Unlike the preset builders' results this carries both frame bytes already, so FrameSysEx leaves
// it unchanged.
Bytes BuildIdentityRequest() { return {kSysExStart, 0x7E, 0x7F, 0x06, 0x01, kSysExEnd}; }

// Adds only the frame bytes that are missing, so framing a message twice does no harm.
BVRESULT FrameSysEx(Bytes &message) {
  if (message.empty())
    return E_INVALIDARG;
  // A lone start or end byte has no content to frame and is refused; any other single byte b
  // becomes start, b, end.
  if (message.size() == 1) {
    if (message[0] == kSysExStart || message[0] == kSysExEnd)
      return E_FAIL;
    message = {kSysExStart, message[0], kSysExEnd};
    return S_OK;
  }
  if (message.front() != kSysExStart)
    message.insert(message.begin(), kSysExStart);
  if (message.back() != kSysExEnd)
    message.push_back(kSysExEnd);
  return S_OK;
}

// Values go out in the order given, one byte each, so their position alone tells which parameter
// they set.
BVRESULT BuildPresetSendBody(const IIterable<ParamValue> &values, uint8_t modelByte, Bytes &body) {
  if (values.GetCount() != static_cast<uint32_t>(ParamLayout::kParamCount))
    return E_FAIL;
  Bytes built = BuildPresetHeader(modelByte);
  built.reserve(kPresetBodySize);
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    uint8_t byte = 0;
    const BVRESULT result = GetParamByte(values.ElementAt(i).mValue, byte);
    if (result != S_OK)
      return result;
    built.push_back(byte);
  }
  // Handed over only when every value was accepted; on failure the caller's body keeps its old
  // content.
  body = std::move(built);
  return S_OK;
}

bool IsValidPresetReply(std::span<const uint8_t> message, uint8_t modelByte) {
  // The size must be checked first: the header comparison and the block below read at fixed
  // offsets.
  if (message.size() != kPresetMessageSize || message[0] != kSysExStart)
    return false;
  const Bytes header = BuildHeader(modelByte, kPresetReplyCommand);
  if (!std::equal(header.begin(), header.end(), message.begin() + 1))
    return false;
  const auto block = message.subspan(kBlockOffset, ParamLayout::kParamCount);
  return std::all_of(block.begin(), block.end(), IsDataByte);
}

// Only the values are replaced, entry i from byte kBlockOffset + i; the caller fills the list from
// the engine beforehand, so each entry already names its parameter. Header and data bytes are not
// looked at here.
BVRESULT UnpackPresetReply(std::span<const uint8_t> message, IArray<ParamValue> &values) {
  if (message.size() != kPresetMessageSize || values.GetCount() != static_cast<uint32_t>(ParamLayout::kParamCount))
    return E_INVALIDARG;
  for (uint32_t i = 0; i < values.GetCount(); ++i)
    values.ElementAt(i).mValue.SetBuffer(&message[kBlockOffset + i], 1);
  return S_OK;
}

} // namespace BV::SysEx
