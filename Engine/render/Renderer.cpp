#include "render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/GlResources.h"
#include "render/UiPass.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "scene/RenderSettings.h"

namespace engine {
namespace {

// Meshes and textures not drawn for this many frames give their GL objects back.
constexpr long KeepUnusedFrames = 600;

const char* MeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Lambert diffuse from one directional light plus ambient, and a soft highlight so that round
// objects read as round. Faces seen from behind (the inside of a bowl) are lit as their front.
const char* MeshFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;
  vec4 base = uColor * vColor;
  if (uTextured) base *= texture(uTexture, vUv);
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 halfway = normalize(toLight + toEye);
  float highlight = pow(max(dot(n, halfway), 0.0), 48.0) * 0.22;
  vec3 rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * highlight;
  fragColor = vec4(rgb, base.a);
}
)";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::weak_ptr<const Mesh> source;
  long lastUsed = 0;
};

void Release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

// Interleaved position, normal, uv, colour; meshes without colours get white.
void Upload(const Mesh& mesh, GpuMesh& gpu) {
  constexpr int Floats = 12;
  std::vector<float> data(mesh.VertexCount() * Floats);
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
    float* v = &data[i * Floats];
    const Vector3 p = mesh.positions[i];
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0, 0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    const float values[Floats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::copy(std::begin(values), std::end(values), v);
  }
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ibo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = Floats * sizeof(float);
  const int sizes[] = {3, 3, 2, 4};
  std::size_t offset = 0;
  for (GLuint attribute = 0; attribute < 4; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[attribute]);
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
}

}  // namespace

struct Renderer::Impl {
  GLuint meshProgram = 0;
  struct {
    GLint model, viewProjection, normalMatrix, color, textured, texture, lightDirection, lightColor, ambient,
        cameraPosition;
  } u{};
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  render_detail::TextureCache textures;
  std::unique_ptr<render_detail::UiPass> ui;
  RenderStats stats;
  long frame = 0;

  ~Impl() {
    for (auto& [mesh, gpu] : meshes) Release(gpu);
    if (meshProgram) glDeleteProgram(meshProgram);
  }

  GpuMesh* Resolve(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    GpuMesh& gpu = meshes[mesh.get()];
    // A freed mesh whose address was reused shows as an expired source.
    if (gpu.vao && gpu.source.expired()) Release(gpu);
    if (!gpu.vao) {
      Upload(*mesh, gpu);
      gpu.source = mesh;
      ++stats.uploads;
    }
    gpu.lastUsed = frame;
    return &gpu;
  }

  void DrawMeshes(const Camera& camera);
};

void Renderer::Impl::DrawMeshes(const Camera& camera) {
  struct Item {
    const MeshRenderer* renderer;
    GpuMesh* gpu;
    Matrix4 model;
    float distance;
  };
  std::vector<Item> opaque, blended;
  const Vector3 eye = camera.GetTransform().Position();
  for (const MeshRenderer* r : Runtime::Current().FindComponents<MeshRenderer>()) {
    if (!r->IsActiveAndEnabled() || r->GetColor().a <= 0) continue;
    GpuMesh* gpu = Resolve(r->GetMesh());
    if (!gpu) continue;
    const Matrix4 model = r->GetTransform().LocalToWorld();
    Item item{r, gpu, model, glm::length(Vector3(model[3]) - eye)};
    (r->GetColor().a < 1 ? blended : opaque).push_back(item);
  }
  // Blended meshes far to near, over the opaque ones, so that nearer ones cover farther ones.
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

  glUseProgram(meshProgram);
  const Matrix4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const Vector3 light = RenderSettings::LightDirection();
  const Color lc = RenderSettings::LightColor(), ac = RenderSettings::AmbientColor();
  glUniform3f(u.lightDirection, light.x, light.y, light.z);
  glUniform3f(u.lightColor, lc.r, lc.g, lc.b);
  glUniform3f(u.ambient, ac.r, ac.g, ac.b);
  glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
  glUniform1i(u.texture, 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  auto draw = [&](const Item& item) {
    const Color c = item.renderer->GetColor();
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(u.color, c.r, c.g, c.b, c.a);
    const auto& texture = item.renderer->GetTexture();
    const bool textured = texture && texture->IsValid();
    glUniform1i(u.textured, textured ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, textured ? textures.Get(*texture, frame, stats.uploads) : textures.White());
    glBindVertexArray(item.gpu->vao);
    glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    ++stats.meshes;
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Item& item : opaque) draw(item);
  if (!blended.empty()) {
    render_detail::UseStraightAlphaBlending();
    glDepthMask(GL_FALSE);
    for (const Item& item : blended) draw(item);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->meshProgram = render_detail::CompileProgram("mesh", MeshVertexShader, MeshFragmentShader, error);
  if (!impl->meshProgram) return nullptr;
  const GLuint p = impl->meshProgram;
  impl->u = {glGetUniformLocation(p, "uModel"),          glGetUniformLocation(p, "uViewProjection"),
             glGetUniformLocation(p, "uNormalMatrix"),   glGetUniformLocation(p, "uColor"),
             glGetUniformLocation(p, "uTextured"),       glGetUniformLocation(p, "uTexture"),
             glGetUniformLocation(p, "uLightDirection"), glGetUniformLocation(p, "uLightColor"),
             glGetUniformLocation(p, "uAmbient"),        glGetUniformLocation(p, "uCameraPosition")};
  impl->ui = render_detail::UiPass::Create(impl->textures, error);
  if (!impl->ui) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::DrawFrame(int width, int height) {
  Impl& r = *impl_;
  ++r.frame;
  r.stats = {};
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const Camera* camera = Camera::Main();
  const Color clear = camera ? camera->BackgroundColor() : RenderSettings::ClearColor();
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (camera && Runtime::HasCurrent()) r.DrawMeshes(*camera);
  if (Runtime::HasCurrent()) r.ui->Draw(width, height, r.frame, r.stats);

  if (r.frame % 60 == 0) {
    for (auto it = r.meshes.begin(); it != r.meshes.end();) {
      if (r.frame - it->second.lastUsed > KeepUnusedFrames) {
        Release(it->second);
        it = r.meshes.erase(it);
      } else {
        ++it;
      }
    }
    r.textures.Evict(r.frame, KeepUnusedFrames);
  }
}

Texture Renderer::ReadPixels(int width, int height) const {
  Texture image;
  image.name = "screenshot";
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::vector<std::uint8_t> bottomUp(image.pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  return image;
}

const RenderStats& Renderer::LastFrameStats() const { return impl_->stats; }
std::size_t Renderer::CachedMeshes() const { return impl_->meshes.size(); }
std::size_t Renderer::CachedTextures() const { return impl_->textures.Size(); }

}  // namespace engine
