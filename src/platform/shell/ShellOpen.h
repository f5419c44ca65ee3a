#pragma once

#include <functional>
#include <string>

namespace BV::Platform {

// Hands a document (a path, UTF-8, made a file URI) or an address with a URI scheme to the
// desktop's default application for it, which is started directly, never through a shell.
// With the window system up it starts on the same display. False for an empty text, text that is
// no UTF-8, a path that does not convert to the GLib file-name encoding, no default application or
// a failed start. UI thread only.
bool OpenWithDefaultApplication(const std::string &pathOrAddress);

// What opens a text from now on in place of the desktop (tests stand in for it); empty: the
// desktop. Returns the one used before.
using DefaultApplicationOpener = std::function<bool(const std::string &pathOrAddress)>;
DefaultApplicationOpener SetDefaultApplicationOpener(DefaultApplicationOpener opener);

}  // namespace BV::Platform
