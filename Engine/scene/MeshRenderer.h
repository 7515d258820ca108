#pragma once
// Draws a mesh at its scene object's transform, lit by the scene light, through the main camera.
//
// The component only describes what to draw; it holds no graphics resources, so scenes built
// headless (tests, tools) carry the same components and simply draw nothing.
#include <memory>

#include "core/Component.h"
#include "core/Math.h"
#include "resources/Mesh.h"
#include "resources/Texture.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, Color color = Color::White())
      : mesh_(std::move(mesh)), color_(color) {}

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  // What the renderer casts its shadow with: a coarser mesh of the same shape costs the shadow pass
  // less and, blurred over the shadow map's texels, looks the same; none casts with the mesh itself.
  const std::shared_ptr<const Mesh>& GetShadowMesh() const { return shadowMesh_; }
  void SetShadowMesh(std::shared_ptr<const Mesh> mesh) { shadowMesh_ = std::move(mesh); }

  // Multiplies the mesh's vertex colours (and texture); alpha below 1 draws it blended, after the
  // opaque meshes.
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // Sampled with the mesh's uvs; none draws the colours alone.
  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const Mesh> shadowMesh_;
  Color color_ = Color::White();
  std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
