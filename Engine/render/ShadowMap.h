#pragma once
// The key light's shadow map (internal to Engine/render): a depth texture drawn from the light
// with an orthographic projection that covers the bounds of what casts shadows.
#include "render/Gl.h"

#include "core/Math.h"

namespace engine::render_detail {

class ShadowMap {
 public:
  static constexpr int Size = 1024;

  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Aims the light's view at a sphere holding every caster and binds the depth target, cleared.
  // False (nothing bound) when the depth target cannot be made.
  bool Begin(Vector3 lightDirection, Vector3 centre, float radius);
  // Light view-projection of the last Begin, mapping world points to clip space.
  const Matrix4& LightViewProjection() const { return lightViewProjection_; }
  // World units covered by one texel, for the receivers' depth bias.
  float TexelWorldSize() const { return texelWorldSize_; }
  GLuint Texture() const { return texture_; }

 private:
  bool Make();

  GLuint framebuffer_ = 0, texture_ = 0;
  bool failed_ = false;
  Matrix4 lightViewProjection_{1.0f};
  float texelWorldSize_ = 0;
};

}  // namespace engine::render_detail
