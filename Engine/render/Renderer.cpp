/*
 * Decides how much of each frame must be drawn again and drives the 3D and overlay passes to do
 * it. Both passes first prepare their content and compare it with the last drawn frame; the
 * outcome is no drawing, a damaged rectangle, the overlay over a kept 3D layer, or a full redraw.
 * The passes share one texture cache and report into one set of statistics. The caller presents
 * the frame and then calls FramePresented, which queues the entry that a later frame's WaitForRoom
 * counts.
 */
#include "render/Renderer.h"

#include "render/Gl.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/Runtime.h"
#include "render/FenceQueue.h"
#include "render/FrameTarget.h"
#include "render/GlResources.h"
#include "render/MeshPass.h"
#include "render/UiPass.h"
#include "scene/Camera.h"
#include "scene/RenderSettings.h"

namespace engine {
namespace {

// Meshes and textures not drawn for this many frames give their GL objects back.
constexpr long KeepUnusedFrames = 600;

}  // namespace

// Members are destroyed in reverse order, so the texture cache outlives the passes created with a
// reference to it. Moving the Impl pointer into the Renderer leaves the cache's address unchanged.
struct Renderer::Impl {
  render_detail::TextureCache textures;
  std::unique_ptr<render_detail::MeshPass> meshes;
  std::unique_ptr<render_detail::UiPass> ui;
  render_detail::FrameTarget target;
  render_detail::FenceQueue frames;
  RenderStats stats;
  Color drawnClear{-1, -1, -1, -1};  // the background of the last frame drawn
  long frame = 0;
};

// Matches case-sensitive substrings, so extra text around a listed name does no harm: "llvmpipe
// (LLVM)" counts as software. An empty name matches nothing and gets the GPU defaults.
bool Renderer::IsSoftwareRasterizer(std::string_view rendererName) {
  constexpr std::string_view Software[] = {
      "llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer", "GDI Generic", "Apple Software Renderer"};
  return std::any_of(std::begin(Software), std::end(Software),
                     [&](std::string_view name) { return rendererName.find(name) != std::string_view::npos; });
}

#if defined(__EMSCRIPTEN__)
EM_JS(char*, quarvel_webgl_renderer, (), {
  const info = GLctx.getExtension('WEBGL_debug_renderer_info');
  return allocateUTF8(String(GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER)));
});
#endif

std::string Renderer::ContextRendererName() {
#if defined(__EMSCRIPTEN__)
  // The script returns a heap copy, which has to be freed here once the string holds the text.
  char* name = quarvel_webgl_renderer();
  std::string text = name;
  std::free(name);
  return text;
#else
  // glGetString gives null on failure, and a std::string must not be built from null.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
#endif
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  const bool software = IsSoftwareRasterizer(ContextRendererName());
  impl->target.SetAntialiasing(software ? Antialiasing::EdgeSmoothing : Antialiasing::Multisample);
  impl->frames.SetMaxQueued(software ? 1 : 2);
  impl->meshes = render_detail::MeshPass::Create(impl->textures, error);
  if (!impl->meshes) return nullptr;
  impl->meshes->SetFlushTriangles(software ? SoftwareFlushTriangles : 0);
  impl->ui = render_detail::UiPass::Create(impl->textures, error);
  if (!impl->ui) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;

void Renderer::DrawFrame(int width, int height) { Draw(width, height, false); }

bool Renderer::DrawFrameIfChanged(int width, int height) { return Draw(width, height, true); }

bool Renderer::Draw(int width, int height, bool onlyIfChanged) {
  Impl& r = *impl_;
  ++r.frame;
  // The overlay pass keeps the address of this local from Prepare and counts into it during Draw,
  // so both calls must happen while it lives.
  RenderStats stats;
  // What the frame would draw is gathered first, so that it can be told from the last one.
  const Camera* camera = Runtime::HasCurrent() ? Camera::Main() : nullptr;
  const Color clear = camera ? camera->BackgroundColor() : RenderSettings::ClearColor();
  // Prepare stands left of && so that it runs even when the background changed; the drawing below
  // relies on what it gathered.
  const bool same3d = r.meshes->Prepare(camera, width, height, r.frame, stats) && r.drawnClear == clear;
  const render_detail::OverlayChange overlay = r.ui->Prepare(width, height, r.frame, stats);
  // Leaves the stored statistics, background and drawn overlay alone, so the next comparison is
  // still with the last frame really drawn. The frame number has advanced all the same.
  if (onlyIfChanged && same3d && overlay.same) return false;

  r.frames.WaitForRoom();
  r.target.Begin(width, height);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor test and the depth mask, so leftovers of either would keep it from
  // clearing the whole target.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Where only some of the overlay changed, only that part of the last frame is drawn again; where
  // the 3D picture stayed, the overlay is drawn on a copy of the kept one.
  const bool has3d = stats.meshes > 0;
  const bool partial = same3d && overlay.damage && r.target.BeginPartial(*overlay.damage, has3d, clear);
  if (partial) {
    // A damaged area of 40 × 20 pixels counts as 800.
    stats.partialPixels = overlay.damage->width * overlay.damage->height;
    // Each branch calls the overlay's Draw exactly once, even if there are no quads, because that
    // call also makes the prepared overlay the one the next frame is compared with.
    r.ui->Draw(overlay.damage);
  } else if (same3d && has3d && r.target.ReuseLayer()) {
    r.ui->Draw();
  } else {
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    render_detail::ClearDepthToFar();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.meshes->Draw(camera, r.target.DrawFramebuffer());
    r.target.BeginOverlay(has3d, clear);
    r.ui->Draw();
  }
  r.drawnClear = clear;
  r.target.End();
  r.stats = stats;

  if (r.frame % 60 == 0) {
    r.meshes->Evict(r.frame, KeepUnusedFrames);
    r.textures.Evict(r.frame, KeepUnusedFrames);
  }
  return true;
}

// Nonpositive sizes give a named image without pixels, before any GL call.
Texture Renderer::ReadPixels(int width, int height) const {
  Texture image;
  image.name = "screenshot";
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel, widened before multiplying so that large sizes do not overflow int: 2 ×
  // 3 pixels take 24 bytes.
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::vector<std::uint8_t> bottomUp(image.pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->target.ResolvedFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  return image;
}

void Renderer::FramePresented() { impl_->frames.Push(); }

void Renderer::SetAntialiasing(Antialiasing mode) { impl_->target.SetAntialiasing(mode); }
Antialiasing Renderer::DrawnAntialiasing() const { return impl_->target.Drawn(); }
int Renderer::MultisampleCount() const { return impl_->target.Samples(); }
void Renderer::SetFlushTriangles(long triangles) { impl_->meshes->SetFlushTriangles(triangles); }
long Renderer::FlushTriangles() const { return impl_->meshes->FlushTriangles(); }

const RenderStats& Renderer::LastFrameStats() const { return impl_->stats; }
std::size_t Renderer::CachedMeshes() const { return impl_->meshes->CachedMeshes(); }
std::size_t Renderer::CachedTextures() const { return impl_->textures.Size(); }

}  // namespace engine
