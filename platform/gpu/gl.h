#pragma once

// The OpenGL calls, for use while a platform::gpu::Context is current.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
