#pragma once
// A perspective camera: the eye through which the world is drawn and pressed.
//
// The camera looks along its transform's forward axis (+z), with +y up and +x to the right, so
// camera space is left-handed. Viewport points run 0..1 on each axis from the bottom-left corner
// of the screen; screen points are in pixels from the same corner. In both, z is the distance in
// front of the camera along its forward axis (negative behind it).
//
// Renderers take ViewMatrix() and ProjectionMatrix(): the view matrix also flips z, so that the
// product is a standard OpenGL clip transform (eye looking down -z, depth -1..1). That flip
// mirrors the world, so front faces wind clockwise on screen.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {

// A half-line: origin plus a unit direction.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static constexpr float DefaultFieldOfView = 60.0f;

  // The first active and enabled camera marked main, in the order they became active;
  // null when there is none.
  static Camera* Main();
  // Every active and enabled camera, in the order they became active.
  static const std::vector<Camera*>& AllCameras();

  bool IsMain() const { return isMain_; }
  void SetMain(bool isMain) { isMain_ = isMain; }

  // Vertical field of view in degrees, kept within 1..179.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return nearClip_; }
  float FarClipPlane() const { return farClip_; }
  // Keeps 0 < near < far; a bad pair is refused with a logged error.
  void SetClipPlanes(float nearClip, float farClip);

  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }

  // Width over height of the screen.
  float Aspect() const;

  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;
  // The same view through other clip planes (a renderer fitting them to what it draws).
  Matrix4 ProjectionMatrix(float nearClip, float farClip) const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The world point at viewport (x, y) and distance z in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the camera's position through the viewport or screen point.
  Ray ViewportPointToRay(Vector2 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  bool isMain_ = false;
  float fieldOfView_ = DefaultFieldOfView;
  float nearClip_ = 0.3f;
  float farClip_ = 1000.0f;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
