#pragma once

#include <GL/gl.h>

namespace BV {

// Empties the OpenGL error queue so the next caller starts clean. The errors are dropped: a
// texture or list the driver refused simply draws nothing.
inline void DrainGLErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace BV
