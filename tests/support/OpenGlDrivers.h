#pragma once

namespace BV::Test {

// Keeps each OpenGL driver that the process has loaded by now loaded to its end.
//
// Mesa unloads its DRI driver when the last display that uses it closes. What the driver keeps in
// its globals for the life of the process (its record of the processor's caches, made when it
// first opens a screen) then looks lost to LeakSanitizer, with no frame left that could name the
// driver. A test calls this before it closes a display that it made GLX requests on (the driver
// comes with the first request that needs the display's screens); the handle is never closed.
void KeepOpenGlDriversLoaded();

}  // namespace BV::Test
