#pragma once
// OpenGL 3.3 core entry points. glvnd's libOpenGL exports every core
// function, so the prototypes are used directly, without a loader.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
