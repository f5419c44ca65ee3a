#pragma once

#include <GL/gl.h>

namespace BV {

// Turns texturing of the target on or off unless it already is. A software renderer pays far
// more for switching it than for a draw, so textured drawing leaves it on and untextured drawing
// turns it off only when it finds it on. The state is read back from OpenGL, which also answers
// rightly while a display list is recorded (the query is never recorded).
inline void UseTexturing(GLenum target, bool on) {
  if ((glIsEnabled(target) == GL_TRUE) == on)
    return;
  if (on)
    glEnable(target);
  else
    glDisable(target);
}

}  // namespace BV
