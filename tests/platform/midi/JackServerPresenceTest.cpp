/*
 * Checks which socket path JackServerPresence::ServerSocketPath gives for each libjack
 * implementation under made-up environments. Each row of a table pairs an environment with the two
 * paths expected from it; SocketUnder puts that environment in place around a single call and
 * hands the path back. Only strings are compared, so neither jackd nor PipeWire has to run and the
 * folders named need not exist.
 */
#include "platform/midi/JackServerPresence.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

using Test::ScopedVariable;

// The environment a socket is looked for under: every variable that may name it, unset unless given.
struct Environment {
  const char *jackServer = nullptr;
  const char *jackPromiscuous = nullptr;
  const char *remote = nullptr;
  // Null and "" differ here: null passes the search on to the next folder variable, while "" is
  // taken as the folder.
  const char *pipeWireRuntime = nullptr;
  const char *xdgRuntime = nullptr;
  const char *userProfile = nullptr;
};

// The variables are named locals because each must last until the return expression has been
// evaluated. All six are passed on, the null ones too, so that the session running the tests
// cannot change a result.
std::string SocketUnder(const Environment &environment, JackImplementation implementation) {
  const ScopedVariable server("JACK_DEFAULT_SERVER", environment.jackServer);
  const ScopedVariable promiscuous("JACK_PROMISCUOUS_SERVER", environment.jackPromiscuous);
  const ScopedVariable remote("PIPEWIRE_REMOTE", environment.remote);
  const ScopedVariable pipeWireRuntime("PIPEWIRE_RUNTIME_DIR", environment.pipeWireRuntime);
  const ScopedVariable xdgRuntime("XDG_RUNTIME_DIR", environment.xdgRuntime);
  const ScopedVariable userProfile("USERPROFILE", environment.userProfile);
  return JackServerPresence::ServerSocketPath(implementation);
}

struct SocketCase {
  const char *what;
  Environment environment;
  std::string jackd;     // the socket jackd's libjack connects to
  // Empty when no folder variable is set and the remote is not a path itself.
  std::string pipeWire;  // the socket PipeWire's libjack connects to
};

// Each libjack looks for its server where it connects to: jackd's by JACK_DEFAULT_SERVER in
// /dev/shm, PipeWire's by PIPEWIRE_REMOTE in the daemon's runtime folder, each deaf to the other's
// variables.
TEST(JackServerSocket, IsWhereTheLoadedLibjackConnects) {
  const std::string uid = std::to_string(::geteuid());
  // The runtime folder comes from PIPEWIRE_RUNTIME_DIR, then XDG_RUNTIME_DIR, then USERPROFILE.
  // The remote's name is appended to it, so "pipewire-1" under /run/user/7 gives
  // /run/user/7/pipewire-1, but a remote that is an absolute path stands alone.
  const std::vector<SocketCase> cases = {
      {"nothing set", {}, "/dev/shm/jack_default_" + uid + "_0", ""},
      {"a desktop session", {.xdgRuntime = "/run/user/7"}, "/dev/shm/jack_default_" + uid + "_0",
       "/run/user/7/pipewire-0"},
      {"a named jackd",
       {.jackServer = "studio", .xdgRuntime = "/run/user/7"},
       "/dev/shm/jack_studio_" + uid + "_0",
       "/run/user/7/pipewire-0"},
      {"a jackd open to every user", {.jackServer = "studio", .jackPromiscuous = "1"}, "/dev/shm/jack_studio_0", ""},
      {"PipeWire's own runtime folder first",
       {.pipeWireRuntime = "/tmp/pw", .xdgRuntime = "/run/user/7", .userProfile = "/home/u"},
       "/dev/shm/jack_default_" + uid + "_0",
       "/tmp/pw/pipewire-0"},
      {"the last runtime folder", {.userProfile = "/home/u"}, "/dev/shm/jack_default_" + uid + "_0",
       "/home/u/pipewire-0"},
      {"an empty runtime folder counts", {.pipeWireRuntime = "", .xdgRuntime = "/run/user/7"},
       "/dev/shm/jack_default_" + uid + "_0", "/pipewire-0"},
      {"another daemon", {.remote = "pipewire-1", .xdgRuntime = "/run/user/7"},
       "/dev/shm/jack_default_" + uid + "_0", "/run/user/7/pipewire-1"},
      {"an empty remote is the default", {.remote = "", .xdgRuntime = "/run/user/7"},
       "/dev/shm/jack_default_" + uid + "_0", "/run/user/7/pipewire-0"},
      {"a daemon by its socket's path", {.remote = "/srv/pw/socket"}, "/dev/shm/jack_default_" + uid + "_0",
       "/srv/pw/socket"},
  };
  for (const SocketCase &test : cases) {
    SCOPED_TRACE(test.what);
    // Both are asked under the same environment, so a variable that wrongly swayed the other
    // implementation would show.
    EXPECT_EQ(SocketUnder(test.environment, JackImplementation::Jackd), test.jackd);
    EXPECT_EQ(SocketUnder(test.environment, JackImplementation::PipeWire), test.pipeWire);
  }
}

}  // namespace
}  // namespace BV::Platform
