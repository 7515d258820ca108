#include "render/EdgeSmoothing.h"

#include "render/GlResources.h"

namespace engine::render_detail {
namespace {

// One triangle over the whole screen, from the vertex index alone.
const char* VertexShader = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The edge direction is the luminance gradient of the four diagonal neighbours turned by 90
// degrees, stretched so that its shorter side is a pixel and clamped to eight; two taps along it
// at ±1/6 give a narrow blend, two more at ±1/2 a wide one. The wide one is taken unless it leaves
// the range of the neighbourhood, which means it reached across into another edge.
const char* FragmentShader = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
const vec3 Luma = vec3(0.299, 0.587, 0.114);
const float SpanMax = 8.0;
const float ReduceMul = 1.0 / 8.0;
const float ReduceMin = 1.0 / 128.0;
void main() {
  vec4 centre = texture(uPicture, vUv);
  float lumaNW = dot(texture(uPicture, vUv + vec2(-1.0, -1.0) * uTexel).rgb, Luma);
  float lumaNE = dot(texture(uPicture, vUv + vec2(1.0, -1.0) * uTexel).rgb, Luma);
  float lumaSW = dot(texture(uPicture, vUv + vec2(-1.0, 1.0) * uTexel).rgb, Luma);
  float lumaSE = dot(texture(uPicture, vUv + vec2(1.0, 1.0) * uTexel).rgb, Luma);
  float lumaM = dot(centre.rgb, Luma);
  float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
  float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
  vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
  float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * ReduceMul, ReduceMin);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-SpanMax), vec2(SpanMax)) * uTexel;
  vec3 narrow = 0.5 * (texture(uPicture, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                       texture(uPicture, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 wide = narrow * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb + texture(uPicture, vUv + dir * 0.5).rgb);
  float lumaWide = dot(wide, Luma);
  fragColor = vec4(lumaWide < lumaMin || lumaWide > lumaMax ? narrow : wide, centre.a);
}
)";

}  // namespace

std::unique_ptr<EdgeSmoothing> EdgeSmoothing::Create(std::string& error) {
  std::unique_ptr<EdgeSmoothing> pass(new EdgeSmoothing());
  pass->program_ = CompileProgram("edge smoothing", VertexShader, FragmentShader, error);
  if (!pass->program_) return nullptr;
  pass->texelUniform_ = glGetUniformLocation(pass->program_, "uTexel");
  glUseProgram(pass->program_);
  glUniform1i(glGetUniformLocation(pass->program_, "uPicture"), 0);
  glUseProgram(0);
  glGenVertexArrays(1, &pass->vao_);
  return pass;
}

EdgeSmoothing::~EdgeSmoothing() {
  glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

void EdgeSmoothing::Draw(GLuint picture, int width, int height) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniform2f(texelUniform_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine::render_detail
