#include "support/PrivatePipeWireDaemon.h"

#include "support/ServerProcess.h"

namespace BV::Test {

PrivatePipeWireDaemon::PrivatePipeWireDaemon(const std::string &runtimeFolder) {
  // Its socket in the folder given, under the default name; kept from the display and the session
  // bus, which it would only use for the bell and the desktop portal.
  mPid = StartServerProcess({"pipewire"}, {{"PIPEWIRE_RUNTIME_DIR", runtimeFolder.c_str()},
                                           {"PIPEWIRE_CORE", nullptr},
                                           {"DISPLAY", nullptr},
                                           {"DBUS_SESSION_BUS_ADDRESS", nullptr}});
}

bool PrivatePipeWireDaemon::WaitUntilThere() const {
  return WaitUntilJackClientsJoin(mPid);
}

void PrivatePipeWireDaemon::Stop() {
  StopServerProcess(mPid);
  mPid = -1;
}

}  // namespace BV::Test
