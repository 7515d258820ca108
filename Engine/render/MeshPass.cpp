#include "render/MeshPass.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/FenceQueue.h"
#include "render/ShadowMap.h"
#include "render/TriangleBudget.h"
#include "resources/ClosedSurface.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "scene/RenderSettings.h"

namespace engine::render_detail {
namespace {

// Per vertex: position, normal, uv, colour. Per instance: the model matrix (four columns) and
// the renderer's colour.
enum Attribute : GLuint { Position, Normal, Uv, VertexColor, ModelColumn0, InstanceColor = ModelColumn0 + 4 };

// Shared by the colour and the shadow pass, so that both place every vertex alike.
#define QUARVEL_INSTANCE_INPUTS               \
  "layout(location = 0) in vec3 aPosition;\n" \
  "layout(location = 1) in vec3 aNormal;\n"   \
  "layout(location = 2) in vec2 aUv;\n"       \
  "layout(location = 3) in vec4 aColor;\n"    \
  "layout(location = 4) in mat4 aModel;\n"    \
  "layout(location = 8) in vec4 aTint;\n"

const char* ShadowVertexShader = QUARVEL_INSTANCE_INPUTS R"(
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

const char* ShadowFragmentShader = R"(
void main() {}
)";

// The normal matrix is the cofactor matrix of the model's upper 3 × 3: the inverse transpose
// times the determinant, so it needs no inverse, and normalising (after the determinant's sign)
// removes the factor. Receivers look up the shadow map from a point pushed out along the normal
// by a few texels, which keeps lit faces free of self-shadowing stripes.
const char* MeshVertexShader = QUARVEL_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightClip;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  mat3 m = mat3(aModel);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 normal = normalize(cofactor * aNormal) * sign(dot(m[0], cofactor[0]));
  vWorld = world.xyz;
  vNormal = normal;
  vUv = aUv;
  vColor = aColor * aTint;
  vLightClip = uLightViewProjection * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Key light (Lambert, shadowed, with a soft highlight so that round objects read as round), a
// fill light from the other side, a sky-to-ground ambient, and silhouettes darkened where the
// surface turns away from the eye, so that light objects keep an edge against light neighbours.
// Faces seen from behind (the inside of a bowl) are lit as their front.
const char* MeshFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightClip;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uKeyDirection;
uniform vec3 uKeyColor;
uniform vec3 uFillDirection;
uniform vec3 uFillColor;
uniform vec3 uAmbient;
uniform float uOutline;
uniform vec3 uCameraPosition;
out vec4 fragColor;

// Four filtered lookups (each a 2 × 2 blend) on the corners of a square two texels wide: an edge
// soft over about four texels for the price of four lookups.
float KeyLightReach() {
  vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
  if (uShadowStrength <= 0.0 || p.z >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-1.0, -1.0) * texel, p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(1.0, -1.0) * texel, p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-1.0, 1.0) * texel, p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(1.0, 1.0) * texel, p.z));
  return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;
  vec4 base = vColor;
  if (uTextured) base *= texture(uTexture, vUv);
  vec3 toKey = -uKeyDirection;
  float reach = KeyLightReach();
  float key = max(dot(n, toKey), 0.0) * reach;
  float fill = max(dot(n, -uFillDirection), 0.0);
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 halfway = normalize(toKey + toEye);
  float highlight = pow(max(dot(n, halfway), 0.0), 48.0) * 0.22 * reach;
  vec3 rgb = base.rgb * (ambient + uKeyColor * key + uFillColor * fill) + uKeyColor * highlight;
  float facing = max(dot(n, toEye), 0.0);
  rgb *= 1.0 - uOutline * (1.0 - smoothstep(0.0, 0.3, facing));
  fragColor = vec4(rgb, base.a);
}
)";

#undef QUARVEL_INSTANCE_INPUTS

struct Instance {
  float model[16];
  float color[4];
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // The mesh's bounding sphere in its own space, for the shadow bounds.
  Vector3 centre{0};
  float radius = 0;
  // The outside of solids: its inward-facing triangles are hidden, so they are culled.
  bool closed = false;
  // Tells uploads apart, even of meshes that land in the same entry.
  std::uint64_t upload = 0;
  std::weak_ptr<const Mesh> source;
  long lastUsed = 0;
};

// What a shadow map was drawn from: the same casters in the same places give the same map.
struct ShadowCasters {
  Vector3 light{0};
  std::vector<std::pair<std::uint64_t, GLsizei>> batches;  // mesh upload, instances
  std::vector<Matrix4> models;
  friend bool operator==(const ShadowCasters&, const ShadowCasters&) = default;
};

void Release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = {};
}

// Points the per-instance attributes of the bound vertex array at instance `first` onwards.
void PointInstances(GLuint instanceBuffer, GLint first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto at = [first](std::size_t offset) {
    return reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(Instance) + offset);
  };
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(ModelColumn0 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          at(offsetof(Instance, model) + column * 4 * sizeof(float)));
  glVertexAttribPointer(InstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
}

// Interleaved position, normal, uv, colour; meshes without colours get white.
void Upload(const Mesh& mesh, GLuint instanceBuffer, GpuMesh& gpu) {
  constexpr int Floats = 12;
  std::vector<float> data(mesh.VertexCount() * Floats);
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
    const Vector3 p = mesh.positions[i];
    const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0, 0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    const float values[Floats] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::copy(std::begin(values), std::end(values), &data[i * Floats]);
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
  for (GLuint attribute = Position; attribute <= VertexColor; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[attribute]);
  }
  for (GLuint attribute = ModelColumn0; attribute <= InstanceColor; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribDivisor(attribute, 1);
  }
  PointInstances(instanceBuffer, 0);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.centre = mesh.bounds.Center();
  for (const Vector3& p : mesh.positions) gpu.radius = std::max(gpu.radius, glm::length(p - gpu.centre));
  gpu.closed = IsClosedSurface(mesh);
}

struct Item {
  GpuMesh* gpu;
  GpuMesh* shadowGpu;  // what it casts its shadow with
  GLuint texture;      // 0: untextured
  Matrix4 model;
  Color color;
  float distance;  // from the eye, for blending order
  bool mirrored;   // the model turns the mesh inside out, so its triangles wind the other way
  friend bool operator==(const Item&, const Item&) = default;
};

// Everything the pass's picture is made from, to tell a frame that would draw the same picture
// as the last one. Meshes and textures count by entry: an upload in between makes it differ.
struct Scene {
  Matrix4 view{1.0f}, projection{1.0f};
  Vector3 eye{0}, key{0}, fill{0};
  Color keyColor, fillColor, ambient;
  float shadowStrength = 0, outline = 0;
  int width = 0, height = 0;
  std::vector<Item> opaque, blended;
  friend bool operator==(const Scene&, const Scene&) = default;
};

// Consecutive instances of one mesh and texture (any texture in the shadow pass), drawn in one call.
struct Batch {
  GpuMesh* gpu;
  GLuint texture;
  bool mirrored;
  GLint first;
  GLsizei count;
};

// Grows the sphere (centre, radius) to hold another; a negative radius is the empty sphere.
void Enclose(Vector3& centre, float& radius, Vector3 otherCentre, float otherRadius) {
  if (radius < 0) {
    centre = otherCentre;
    radius = otherRadius;
    return;
  }
  const float apart = glm::length(otherCentre - centre);
  if (apart + otherRadius <= radius) return;
  if (apart + radius <= otherRadius) {
    centre = otherCentre;
    radius = otherRadius;
    return;
  }
  const float grown = (apart + radius + otherRadius) * 0.5f;
  centre += (otherCentre - centre) * ((grown - radius) / apart);
  radius = grown;
}

// Grows the sphere (centre, radius) to hold every item's mesh where the item places it.
void EncloseItems(const std::vector<Item>& items, Vector3& centre, float& radius) {
  for (const Item& item : items) {
    const float scale = std::max({glm::length(Vector3(item.model[0])), glm::length(Vector3(item.model[1])),
                                  glm::length(Vector3(item.model[2]))});
    Enclose(centre, radius, Vector3(item.model * Vector4(item.gpu->centre, 1.0f)), item.gpu->radius * scale);
  }
}

// The camera's projection with its clip planes moved in to what is drawn (a sphere holding it),
// never past the camera's own. Depth precision goes with near / distance², so this is what lets a
// 16-bit depth buffer keep surfaces a thousandth of a unit apart in order at the bowl's distance.
Matrix4 FittedProjection(const Camera& camera, Vector3 centre, float radius) {
  const Transform& eye = camera.GetTransform();
  const float depth = glm::dot(centre - eye.Position(), eye.Forward());
  const float nearClip = std::max(camera.NearClipPlane(), (depth - radius) * 0.99f);
  const float farClip = std::min(camera.FarClipPlane(), (depth + radius) * 1.01f);
  return farClip > nearClip ? camera.ProjectionMatrix(nearClip, farClip) : camera.ProjectionMatrix();
}

}  // namespace

struct MeshPass::Impl {
  TextureCache* textures = nullptr;
  GLuint program = 0, shadowProgram = 0;
  GLuint instanceBuffer = 0;
  struct {
    GLint viewProjection, lightViewProjection, shadowNormalOffset, textured, texture, shadowMap, shadowStrength,
        keyDirection, keyColor, fillDirection, fillColor, ambient, outline, cameraPosition;
  } u{};
  GLint shadowLightViewProjection = -1;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  ShadowMap shadowMap;
  // What this frame draws, and what the last drawn frame drew (none before the first).
  Scene scene;
  std::optional<Scene> drawnScene;
  std::vector<Item>& opaque = scene.opaque;
  std::vector<Item>& blended = scene.blended;
  std::vector<Instance> instances;
  std::vector<Batch> opaqueBatches, blendedBatches, shadowBatches;
  // Casters of the map as it was last drawn (none: not drawn), and of this frame.
  std::optional<ShadowCasters> shadowDrawn;
  ShadowCasters shadowWanted;
  render_detail::TriangleBudget triangles;
  // The scene being drawn and the one before it: a flush waits for the one before.
  FenceQueue scenes;
  std::uint64_t uploads = 0;
  long frame = 0;
  RenderStats* stats = nullptr;

  ~Impl() {
    for (auto& [mesh, gpu] : meshes) Release(gpu);
    glDeleteBuffers(1, &instanceBuffer);
    if (program) glDeleteProgram(program);
    if (shadowProgram) glDeleteProgram(shadowProgram);
  }

  GpuMesh* Resolve(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    GpuMesh& gpu = meshes[mesh.get()];
    // A freed mesh whose address was reused shows as an expired source.
    if (gpu.vao && gpu.source.expired()) Release(gpu);
    if (!gpu.vao) {
      Upload(*mesh, instanceBuffer, gpu);
      gpu.source = mesh;
      gpu.upload = ++uploads;
      ++stats->uploads;
    }
    gpu.lastUsed = frame;
    return &gpu;
  }

  void Collect(Vector3 eye);
  GLint AppendInstances(const std::vector<Item>& items);
  static void BatchItems(const std::vector<Item>& items, GLint first, GpuMesh* Item::*mesh, bool byTexture,
                         std::vector<Batch>& batches);
  void DrawBatches(const std::vector<Batch>& batches, bool textures, bool viewMirrors);
  void FlushScene();
  bool DrawShadows(Vector3 lightDirection);
};

void MeshPass::Impl::Collect(Vector3 eye) {
  for (const MeshRenderer* r : Runtime::Current().FindComponents<MeshRenderer>()) {
    if (!r->IsActiveAndEnabled() || r->GetColor().a <= 0) continue;
    GpuMesh* gpu = Resolve(r->GetMesh());
    if (!gpu) continue;
    // Without a shadow mesh it can draw, a renderer casts its shadow with its mesh.
    GpuMesh* shadowGpu = Resolve(r->GetShadowMesh());
    const auto& texture = r->GetTexture();
    const GLuint textureId = texture && texture->IsValid() ? textures->Get(*texture, frame, stats->uploads) : 0;
    const Matrix4 model = r->GetTransform().LocalToWorld();
    const Item item{gpu,
                    shadowGpu ? shadowGpu : gpu,
                    textureId,
                    model,
                    r->GetColor(),
                    glm::length(Vector3(model[3]) - eye),
                    glm::determinant(glm::mat3(model)) < 0};
    (item.color.a < 1 ? blended : opaque).push_back(item);
  }
  // State sorted: opaque draws need no order, so grouping by texture then mesh (then the mesh of
  // the shadow) gives the fewest changes and the longest instanced runs. Blended ones go far to
  // near, so that nearer ones cover farther ones; the stable sort keeps scene order between equals.
  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    return std::tie(a.texture, a.gpu, a.shadowGpu, a.mirrored) < std::tie(b.texture, b.gpu, b.shadowGpu, b.mirrored);
  });
  std::stable_sort(blended.begin(), blended.end(),
                   [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

GLint MeshPass::Impl::AppendInstances(const std::vector<Item>& items) {
  const auto first = static_cast<GLint>(instances.size());
  for (const Item& item : items) {
    Instance instance{};
    std::copy_n(glm::value_ptr(item.model), 16, instance.model);
    const float color[4] = {item.color.r, item.color.g, item.color.b, item.color.a};
    std::copy_n(color, 4, instance.color);
    instances.push_back(instance);
  }
  return first;
}

// Runs of items drawn with the same `mesh` (and texture, when it counts) and winding become one
// batch each, of the items' instances from `first` on.
void MeshPass::Impl::BatchItems(const std::vector<Item>& items, GLint first, GpuMesh* Item::*mesh, bool byTexture,
                                std::vector<Batch>& batches) {
  batches.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const GLuint texture = byTexture ? item.texture : 0;
    if (!batches.empty() && batches.back().gpu == item.*mesh && batches.back().texture == texture &&
        batches.back().mirrored == item.mirrored)
      ++batches.back().count;
    else
      batches.push_back({item.*mesh, texture, item.mirrored, first + static_cast<GLint>(i), 1});
  }
}

// Meshes wind their outside counter-clockwise in a right-handed frame; a mirroring view (the
// camera's, into the left-handed world) or model turns that around, and both together cancel.
void MeshPass::Impl::DrawBatches(const std::vector<Batch>& batches, bool withTextures, bool viewMirrors) {
  for (const Batch& batch : batches) {
    if (withTextures) {
      glUniform1i(u.textured, batch.texture ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture : textures->White());
    }
    if (batch.gpu->closed) {
      glEnable(GL_CULL_FACE);
      glFrontFace(batch.mirrored != viewMirrors ? GL_CW : GL_CCW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(batch.gpu->vao);
    const long perInstance = batch.gpu->indexCount / 3;
    for (GLsizei drawn = 0; drawn < batch.count;) {
      const GLsizei count = triangles.InstancesToDraw(perInstance, batch.count - drawn);
      PointInstances(instanceBuffer, batch.first + drawn);
      glDrawElementsInstanced(GL_TRIANGLES, batch.gpu->indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats->drawCalls;
      drawn += count;
      if (triangles.Submitted(perInstance * count)) FlushScene();
    }
  }
}

void MeshPass::Impl::FlushScene() {
  scenes.Push();
  glFlush();
  scenes.WaitForRoom();
  ++stats->flushes;
}

bool MeshPass::Impl::DrawShadows(Vector3 lightDirection) {
  // At rest nothing that casts a shadow moves, and the map of the last frame still holds.
  shadowWanted.light = lightDirection;
  shadowWanted.batches.clear();
  for (const Batch& batch : shadowBatches) shadowWanted.batches.emplace_back(batch.gpu->upload, batch.count);
  shadowWanted.models.clear();
  for (const Item& item : opaque) shadowWanted.models.push_back(item.model);
  if (shadowDrawn == shadowWanted) return true;
  shadowDrawn.reset();

  Vector3 centre(0);
  float radius = -1;
  EncloseItems(opaque, centre, radius);
  if (radius < 0 || !shadowMap.Begin(lightDirection, centre, radius)) return false;
  glUseProgram(shadowProgram);
  glUniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(shadowMap.LightViewProjection()));
  // Depths pushed back by the slope keep faces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  DrawBatches(shadowBatches, false, false);  // the light's view is a plain look-at
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowDrawn = shadowWanted;
  ++stats->shadowPasses;
  return true;
}

std::unique_ptr<MeshPass> MeshPass::Create(TextureCache& textures, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->textures = &textures;
  impl->program = CompileProgram("mesh", MeshVertexShader, MeshFragmentShader, error);
  if (!impl->program) return nullptr;
  impl->shadowProgram = CompileProgram("mesh shadow", ShadowVertexShader, ShadowFragmentShader, error);
  if (!impl->shadowProgram) return nullptr;
  const GLuint p = impl->program;
  const auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  impl->u = {at("uViewProjection"), at("uLightViewProjection"), at("uShadowNormalOffset"), at("uTextured"),
             at("uTexture"),        at("uShadowMap"),           at("uShadowStrength"),     at("uKeyDirection"),
             at("uKeyColor"),       at("uFillDirection"),       at("uFillColor"),          at("uAmbient"),
             at("uOutline"),        at("uCameraPosition")};
  impl->shadowLightViewProjection = glGetUniformLocation(impl->shadowProgram, "uLightViewProjection");
  glGenBuffers(1, &impl->instanceBuffer);
  return std::unique_ptr<MeshPass>(new MeshPass(std::move(impl)));
}

MeshPass::MeshPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MeshPass::~MeshPass() = default;

bool MeshPass::Prepare(const Camera* camera, int width, int height, long frame, RenderStats& stats) {
  Impl& p = *impl_;
  p.frame = frame;
  p.stats = &stats;
  const int uploadsBefore = stats.uploads;
  Scene& scene = p.scene;
  scene.opaque.clear();
  scene.blended.clear();
  if (camera) {
    scene.eye = camera->GetTransform().Position();
    p.Collect(scene.eye);
    scene.view = camera->ViewMatrix();
    scene.projection = camera->ProjectionMatrix();
  }
  scene.key = RenderSettings::LightDirection();
  scene.fill = RenderSettings::FillLightDirection();
  scene.keyColor = RenderSettings::LightColor();
  scene.fillColor = RenderSettings::FillLightColor();
  scene.ambient = RenderSettings::AmbientColor();
  scene.shadowStrength = RenderSettings::ShadowStrength();
  scene.outline = RenderSettings::OutlineStrength();
  scene.width = width;
  scene.height = height;
  stats.meshes += static_cast<int>(scene.opaque.size() + scene.blended.size());
  return stats.uploads == uploadsBefore && p.drawnScene == scene;
}

void MeshPass::Draw(const Camera* camera, GLuint framebuffer) {
  Impl& p = *impl_;
  const int width = p.scene.width, height = p.scene.height;
  p.drawnScene = p.scene;
  if (!camera || (p.opaque.empty() && p.blended.empty())) return;
  const Vector3 eye = p.scene.eye;

  // Every instance of the frame goes up in one upload; batches point into it.
  p.instances.clear();
  const GLint opaqueFirst = p.AppendInstances(p.opaque);
  Impl::BatchItems(p.opaque, opaqueFirst, &Item::gpu, true, p.opaqueBatches);
  Impl::BatchItems(p.opaque, opaqueFirst, &Item::shadowGpu, false, p.shadowBatches);
  Impl::BatchItems(p.blended, p.AppendInstances(p.blended), &Item::gpu, true, p.blendedBatches);
  glBindBuffer(GL_ARRAY_BUFFER, p.instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.instances.size() * sizeof(Instance)), p.instances.data(),
               GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  const Vector3 key = p.scene.key;
  const float shadowStrength = p.scene.shadowStrength;
  const bool shadowed = shadowStrength > 0 && p.DrawShadows(key);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);

  glUseProgram(p.program);
  Vector3 centre(0);
  float radius = -1;
  EncloseItems(p.opaque, centre, radius);
  EncloseItems(p.blended, centre, radius);
  const Matrix4 viewProjection = FittedProjection(*camera, centre, radius) * p.scene.view;
  glUniformMatrix4fv(p.u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(p.u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(p.shadowMap.LightViewProjection()));
  glUniform1f(p.u.shadowNormalOffset, 2.0f * p.shadowMap.TexelWorldSize());
  glUniform1f(p.u.shadowStrength, shadowed ? shadowStrength : 0.0f);
  const Vector3 fill = p.scene.fill;
  const Color kc = p.scene.keyColor, fc = p.scene.fillColor, ac = p.scene.ambient;
  glUniform3f(p.u.keyDirection, key.x, key.y, key.z);
  glUniform3f(p.u.keyColor, kc.r, kc.g, kc.b);
  glUniform3f(p.u.fillDirection, fill.x, fill.y, fill.z);
  glUniform3f(p.u.fillColor, fc.r, fc.g, fc.b);
  glUniform3f(p.u.ambient, ac.r, ac.g, ac.b);
  glUniform1f(p.u.outline, p.scene.outline);
  glUniform3f(p.u.cameraPosition, eye.x, eye.y, eye.z);
  // The shadow map on unit 1 even when unused: a shadow sampler must never see a colour texture.
  glUniform1i(p.u.texture, 0);
  glUniform1i(p.u.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, p.shadowMap.Texture());
  glActiveTexture(GL_TEXTURE0);

  glDepthMask(GL_TRUE);
  const bool viewMirrors = glm::determinant(glm::mat3(p.scene.view)) < 0;
  p.DrawBatches(p.opaqueBatches, true, viewMirrors);
  if (!p.blendedBatches.empty()) {
    UseStraightAlphaBlending();
    glDepthMask(GL_FALSE);
    p.DrawBatches(p.blendedBatches, true, viewMirrors);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
}

void MeshPass::Evict(long frame, long keepFrames) {
  auto& meshes = impl_->meshes;
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > keepFrames) {
      Release(it->second);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshPass::SetFlushTriangles(long triangles) { impl_->triangles = render_detail::TriangleBudget(triangles); }
long MeshPass::FlushTriangles() const { return impl_->triangles.Budget(); }

std::size_t MeshPass::CachedMeshes() const { return impl_->meshes.size(); }

}  // namespace engine::render_detail
