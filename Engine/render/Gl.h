#pragma once
// The OpenGL API the renderer draws with: OpenGL 3.3 core through libepoxy on desktops, OpenGL ES
// 3.0 in a browser (WebGL2). Shaders are written once, in what GLSL 3.30 and GLSL ES 3.00 share,
// and compiled with ShaderVersionHeader in front.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define QUARVEL_GLES 1
#else
#include <epoxy/gl.h>
#define QUARVEL_GLES 0
#endif

namespace engine::render_detail {

#if QUARVEL_GLES
// ES has no default float precision in fragment shaders and none for shadow samplers.
inline constexpr const char* ShaderVersionHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* ShaderVersionHeader = "#version 330 core\n";
#endif

// glClearDepth takes a double on desktop GL; ES has only the float form.
inline void ClearDepthToFar() {
#if QUARVEL_GLES
  glClearDepthf(1.0f);
#else
  glClearDepth(1.0);
#endif
}

}  // namespace engine::render_detail
