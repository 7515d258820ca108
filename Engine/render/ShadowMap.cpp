#include "render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render_detail {

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

bool ShadowMap::Make() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits resolve the orthographic depth range of a scene to a few ten-thousandths of it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, Size, Size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // Linear comparison filtering gives each lookup a 2 × 2 blend; outside the map is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#if QUARVEL_GLES
  // ES has no border colour: lookups outside clamp to the edge texels, which the casters' bounds
  // keep clear of casters, so they are lit as well.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum noColour = GL_NONE;
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool ShadowMap::Begin(Vector3 lightDirection, Vector3 centre, float radius) {
  if (failed_) return false;
  if (!framebuffer_ && !Make()) {
    failed_ = true;
    return false;
  }
  // Whole steps of half a unit and centres on the texel grid keep the shadows of resting objects
  // from crawling while others fall and the bounds change.
  radius = std::max(0.5f, std::ceil(radius * 2.0f) / 2.0f);
  texelWorldSize_ = 2.0f * radius / static_cast<float>(Size);
  const Vector3 up = std::abs(lightDirection.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  const Matrix4 orient = glm::lookAt(Vector3(0), lightDirection, up);
  Vector3 snapped = Vector3(orient * Vector4(centre, 1.0f));
  snapped.x = std::round(snapped.x / texelWorldSize_) * texelWorldSize_;
  snapped.y = std::round(snapped.y / texelWorldSize_) * texelWorldSize_;
  const Vector3 lightCentre = Vector3(glm::inverse(orient) * Vector4(snapped, 1.0f));
  const Matrix4 view = glm::lookAt(lightCentre - lightDirection * (2.0f * radius), lightCentre, up);
  const Matrix4 projection = glm::ortho(-radius, radius, -radius, radius, radius, 3.0f * radius);
  lightViewProjection_ = projection * view;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, Size, Size);
  glDepthMask(GL_TRUE);
  ClearDepthToFar();
  glClear(GL_DEPTH_BUFFER_BIT);
  return true;
}

}  // namespace engine::render_detail
