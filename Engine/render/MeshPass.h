#pragma once
// The 3D pass of the renderer (internal to Engine/render): every mesh renderer through the main
// camera, lit by the key light (with its shadow map), a fill light and the ambient, with darkened
// silhouettes. Renderers sharing a mesh and texture are drawn in one instanced call; opaque
// batches are sorted by texture and mesh, blended ones drawn after them from far to near. The
// opaque ones cast shadows, each with its renderer's shadow mesh where it has one.
//
// Meshes are uploaded on first use and keyed by address: a shared mesh is uploaded once however
// many renderers use it. An entry whose source is gone is uploaded again; entries unused for a
// while are freed.
#include <memory>
#include <string>

#include "render/GlResources.h"
#include "render/Renderer.h"

namespace engine {
class Camera;
}

namespace engine::render_detail {

class MeshPass {
 public:
  static std::unique_ptr<MeshPass> Create(TextureCache& textures, std::string& error);
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  // Gathers what `camera` (none: nothing) sees in a frame of width × height pixels, uploading the
  // meshes and textures met for the first time. True when that is exactly the picture the last
  // Draw drew: the same renderers in the same places, the same camera, lights and size.
  bool Prepare(const Camera* camera, int width, int height, long frame, RenderStats& stats);
  // Draws what Prepare gathered through the same camera into the bound framebuffer (the shadow
  // pass binds its own target in between and binds `framebuffer` back).
  void Draw(const Camera* camera, GLuint framebuffer);
  // Triangles submitted between two flushes (see TriangleBudget.h); 0, the default, never flushes.
  void SetFlushTriangles(long triangles);
  long FlushTriangles() const;
  // Frees meshes not drawn in the last `keepFrames` frames.
  void Evict(long frame, long keepFrames);
  std::size_t CachedMeshes() const;

 private:
  struct Impl;
  explicit MeshPass(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render_detail
