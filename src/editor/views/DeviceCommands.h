#pragma once

#include <cstdint>

// The keyboard commands of the device view. Each asks the application's MIDI manager, then shows
// the result box: the success box for a result of 0 or more; for a negative result the error box,
// with the firmware text for -2 and the MIDI error text for every other. Both return the
// manager's result (E_FAIL without a MIDI manager, which shows the error box). `presetIndex` is
// handed to the manager; the device view passes -1.
int32_t GetPresetFromDeviceCommand(int32_t presetIndex);
int32_t SendPresetToDeviceCommand(int32_t presetIndex);
