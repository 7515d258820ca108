#include "render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "core/SceneObject.h"
#include "render/GlyphAtlas.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/UiSystem.h"
#include "ui/UiText.h"

namespace engine::render_detail {
namespace {

// Screen pixels per canvas unit along the text's own x axis: glyphs are rasterized at the size
// they cover on screen so that they stay sharp under any canvas scale.
float TextScale(const Matrix4& m) { return std::max(glm::length(Vector3(m[0])), 1e-4f); }

// Positions in screen pixels from the bottom left; the shader maps them to clip space.
const char* UiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Images sample RGBA; text samples the glyph atlas, whose single channel is coverage and whose
// uvs come in atlas pixels (so that growing the atlas never invalidates them). One program each,
// so that no fragment pays for the other's branch where shading is done in software.
const char* UiImageFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

const char* UiCoverageFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  float coverage = texture(uTexture, vUv / vec2(textureSize(uTexture, 0))).r;
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// A program of the pass with the uniforms it sets.
struct UiProgram {
  GLuint id = 0;
  GLint screenSize = -1, texture = -1;
};

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

// Pixel bounds of a clip rectangle, for the scissor test; rounding outwards would let a row of
// a neighbour show, so edges round to the nearest pixel.
// A run of the frame's vertices drawn in one call: one texture, one mode, one clip.
struct Batch {
  GLuint texture = 0;
  bool coverage = false;
  std::optional<Scissor> clip;
  GLint first = 0;
  GLsizei count = 0;
  friend bool operator==(const Batch&, const Batch&) = default;
};

// What the canvases of one frame draw: every vertex in drawing order and the runs they form.
struct Overlay {
  int width = 0, height = 0;
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  // The pixels each run's quads can touch (none: no quad); not part of what is compared, since
  // quads that move in place leave the runs as they are.
  std::vector<std::optional<Scissor>> bounds;

  void Clear() {
    vertices.clear();
    batches.clear();
    bounds.clear();
  }
};

constexpr int VerticesPerQuad = 6;

// Grows `bounds` (none: empty) to the pixels a quad's triangles can touch, a pixel wider each way.
void Enclose(std::optional<Scissor>& bounds, const Vertex* quad) {
  float x0 = quad[0].x, y0 = quad[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < VerticesPerQuad; ++i) {
    x0 = std::min(x0, quad[i].x);
    x1 = std::max(x1, quad[i].x);
    y0 = std::min(y0, quad[i].y);
    y1 = std::max(y1, quad[i].y);
  }
  const int left = static_cast<int>(std::floor(x0)) - 1, bottom = static_cast<int>(std::floor(y0)) - 1;
  const int right = static_cast<int>(std::ceil(x1)) + 1, top = static_cast<int>(std::ceil(y1)) + 1;
  if (!bounds) {
    bounds = Scissor{left, bottom, right - left, top - bottom};
    return;
  }
  const int l = std::min(bounds->x, left), b = std::min(bounds->y, bottom);
  const int r = std::max(bounds->x + bounds->width, right), t = std::max(bounds->y + bounds->height, top);
  bounds = Scissor{l, b, r - l, t - b};
}

// Same when every vertex is; damaged where quads differ when the runs are the same (so only
// quads in place changed); neither when the runs differ.
OverlayChange Compare(const Overlay& now, const Overlay& drawn) {
  if (now.width != drawn.width || now.height != drawn.height || now.batches != drawn.batches ||
      now.vertices.size() != drawn.vertices.size())
    return {};
  std::optional<Scissor> damage;
  for (std::size_t at = 0; at + VerticesPerQuad <= now.vertices.size(); at += VerticesPerQuad) {
    const Vertex* a = &now.vertices[at];
    const Vertex* b = &drawn.vertices[at];
    if (std::memcmp(a, b, VerticesPerQuad * sizeof(Vertex)) == 0) continue;
    Enclose(damage, a);
    Enclose(damage, b);
  }
  if (!damage) return {true, std::nullopt};
  return {false, damage->Intersect({0, 0, now.width, now.height})};
}

Scissor ToScissor(const UiRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

struct UiPass::Impl {
  TextureCache* textures = nullptr;
  UiProgram programs[2];  // images, coverage
  GLuint vao = 0, vbo = 0, atlasTexture = 0;
  GlyphAtlas atlas;
  int atlasUploadedSize = 0;

  // This frame's overlay, being built and then drawn, and the last one drawn (none before the
  // first).
  Overlay overlay;
  std::optional<Overlay> drawnOverlay;
  long frame = 0;
  RenderStats* stats = nullptr;

  ~Impl() {
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (const UiProgram& program : programs)
      if (program.id) glDeleteProgram(program.id);
  }

  // Continues the last run when it has the same texture, mode and clip, else starts another.
  void Use(GLuint texture, bool coverage, const std::optional<Scissor>& clip) {
    auto& batches = overlay.batches;
    if (!batches.empty() && batches.back().count == 0) {
      batches.pop_back();
      overlay.bounds.pop_back();
    }
    if (!batches.empty() && batches.back().texture == texture && batches.back().coverage == coverage &&
        batches.back().clip == clip)
      return;
    batches.push_back({texture, coverage, clip, static_cast<GLint>(overlay.vertices.size()), 0});
    overlay.bounds.emplace_back();
  }

  // Every vertex goes up in one upload; each run is one draw call into it.
  void Submit(const Overlay& drawn, const std::optional<Scissor>& within) {
    for (const UiProgram& program : programs) {
      glUseProgram(program.id);
      glUniform2f(program.screenSize, static_cast<float>(drawn.width), static_cast<float>(drawn.height));
      glUniform1i(program.texture, 0);
    }
    bool coverageInUse = true;  // the program last used
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawn.vertices.size() * sizeof(Vertex)),
                 drawn.vertices.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < drawn.batches.size(); ++i) {
      const Batch& batch = drawn.batches[i];
      if (batch.count == 0) continue;
      std::optional<Scissor> clip = batch.clip;
      if (within) {
        // A run wholly outside is not drawn at all: a call costs a software rasterizer even when
        // the scissor leaves it nothing.
        if (drawn.bounds[i] && drawn.bounds[i]->Intersect(*within).Empty()) continue;
        clip = clip ? clip->Intersect(*within) : *within;
      }
      if (clip && clip->Empty()) continue;
      if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      if (batch.coverage != coverageInUse) {
        coverageInUse = batch.coverage;
        glUseProgram(programs[coverageInUse ? 1 : 0].id);
      }
      glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
      ++stats->drawCalls;
    }
  }

  // Corners bottom-left, top-left, top-right, bottom-right; uvs likewise.
  void Quad(const std::array<Vector2, 4>& p, const std::array<Vector2, 4>& uv, Color c) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) overlay.vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
    overlay.batches.back().count += VerticesPerQuad;
    Enclose(overlay.bounds.back(), &overlay.vertices[overlay.vertices.size() - VerticesPerQuad]);
    ++stats->uiQuads;
  }

  void DrawImage(const Image& image, const std::optional<Scissor>& clip) {
    const Color color = image.DrawColor();
    if (color.a <= 0) return;
    const Texture* texture = image.DrawTexture();
    Use(texture ? textures->Get(*texture, frame, stats->uploads) : textures->White(), false, clip);
    for (const ScreenQuad& q : image.ScreenQuads()) {
      const Vector2 bl = q.uvBottomLeft, tr = q.uvTopRight;
      Quad(q.corners, {bl, Vector2(bl.x, tr.y), tr, Vector2(tr.x, bl.y)}, color);
    }
  }

  void DrawText(const UiText& text, const std::optional<Scissor>& clip);
  void PrepareGlyphs(const UiText& text);

  // Every text's glyphs into the atlas before anything is drawn, so that the atlas is uploaded
  // once and never changes under a batch. If the atlas had to be cleared on the way, the glyphs
  // placed before the clear are placed again.
  void PrepareAtlas(const std::vector<Canvas*>& canvases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int generation = atlas.Generation();
      for (Canvas* canvas : canvases)
        for (const UiText* text : canvas->Owner().GetComponentsInChildren<UiText>())
          if (text->IsActiveAndEnabled()) PrepareGlyphs(*text);
      if (atlas.Generation() == generation) break;
    }
    UploadAtlas();
  }

  // Depth first in child order: what comes later in the hierarchy is drawn over what comes before.
  void Walk(const SceneObject& object, std::optional<UiRect> clip) {
    if (!object.ActiveInHierarchy()) return;
    std::optional<Scissor> scissor;
    if (clip) {
      scissor = ToScissor(*clip);
      if (scissor->width == 0 || scissor->height == 0) return;  // clipped away entirely
    }
    for (const Image* image : object.GetComponents<Image>())
      if (image->IsActiveAndEnabled()) DrawImage(*image, scissor);
    for (const UiText* text : object.GetComponents<UiText>())
      if (text->IsActiveAndEnabled()) DrawText(*text, scissor);
    // A mask clips what is under it, not its own graphic.
    std::optional<UiRect> childClip = clip;
    for (const Mask* mask : object.GetComponents<Mask>())
      if (mask->IsActiveAndEnabled())
        childClip = childClip ? childClip->Intersect(mask->WorldClipRect()) : mask->WorldClipRect();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Walk(object.Child(i), childClip);
  }

  void UploadAtlas() {
    if (!atlas.TakeDirty() && atlasUploadedSize == atlas.Size()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Size(), atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    atlasUploadedSize = atlas.Size();
    ++stats->uploads;
  }
};

void UiPass::Impl::PrepareGlyphs(const UiText& text) {
  const TextLayoutResult& layout = text.Layout();
  if (layout.glyphs.empty() || text.DrawColor().a <= 0) return;
  const float scale = TextScale(text.Rectangle().LocalToWorld());
  for (const PositionedGlyph& g : layout.glyphs)
    if (g.font) atlas.Get(*g.font, g.glyphIndex, g.pixelSize * scale);
}

void UiPass::Impl::DrawText(const UiText& text, const std::optional<Scissor>& clip) {
  const Color color = text.DrawColor();
  if (color.a <= 0) return;
  const TextLayoutResult& layout = text.Layout();
  if (layout.glyphs.empty()) return;
  const RectangleTransform& rt = text.Rectangle();
  const Matrix4 m = rt.LocalToWorld();
  const float scale = TextScale(m);
  const UiRect& box = rt.Rect();
  // Layout coordinates run from the box's top-left corner with y down.
  auto place = [&](float bx, float by) { return Vector2(m * Vector4(box.x + bx, box.y + box.height - by, 0, 1)); };
  Use(atlasTexture, true, clip);
  // Texts on panels and buttons get a drop shadow (in screen pixels) that lifts them off the
  // surface; plain texts are drawn once.
  struct Pass {
    Vector2 offset;
    Color color;
  };
  std::vector<Pass> passes;
  if (text.Material() == FontMaterial::OnPanel) passes.push_back({{1.0f, -1.0f}, {0, 0, 0, color.a * 0.25f}});
  if (text.Material() == FontMaterial::OnButton) passes.push_back({{0.0f, -2.0f}, {0, 0, 0, color.a * 0.4f}});
  passes.push_back({{0, 0}, color});
  for (const Pass& pass : passes) {
    for (const PositionedGlyph& g : layout.glyphs) {
      if (!g.font) continue;
      const AtlasGlyph& a = atlas.Get(*g.font, g.glyphIndex, g.pixelSize * scale);
      if (a.width == 0 || a.height == 0) continue;
      // The bitmap's top-left is bearing pixels right of and above the pen origin.
      const float left = g.position.x + static_cast<float>(a.bearingX) / scale;
      const float top = g.position.y - static_cast<float>(a.bearingY) / scale;
      const float right = left + static_cast<float>(a.width) / scale;
      const float bottom = top + static_cast<float>(a.height) / scale;
      const float u0 = static_cast<float>(a.x), v0 = static_cast<float>(a.y);
      const float u1 = u0 + static_cast<float>(a.width), v1 = v0 + static_cast<float>(a.height);
      const Vector2 d = pass.offset;
      Quad({place(left, bottom) + d, place(left, top) + d, place(right, top) + d, place(right, bottom) + d},
           {Vector2(u0, v1), Vector2(u0, v0), Vector2(u1, v0), Vector2(u1, v1)}, pass.color);
    }
  }
}

std::unique_ptr<UiPass> UiPass::Create(TextureCache& textures, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->textures = &textures;
  const char* names[2] = {"ui image", "ui text"};
  const char* fragmentShaders[2] = {UiImageFragmentShader, UiCoverageFragmentShader};
  for (int i = 0; i < 2; ++i) {
    UiProgram& program = impl->programs[i];
    program.id = CompileProgram(names[i], UiVertexShader, fragmentShaders[i], error);
    if (!program.id) return nullptr;
    program.screenSize = glGetUniformLocation(program.id, "uScreenSize");
    program.texture = glGetUniformLocation(program.id, "uTexture");
  }
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glBindVertexArray(impl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  glGenTextures(1, &impl->atlasTexture);
  glBindTexture(GL_TEXTURE_2D, impl->atlasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return std::unique_ptr<UiPass>(new UiPass(std::move(impl)));
}

UiPass::UiPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiPass::~UiPass() = default;

Scissor Scissor::Intersect(const Scissor& other) const {
  const int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
  const int x1 = std::min(x + width, other.x + other.width), y1 = std::min(y + height, other.y + other.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

OverlayChange UiPass::Prepare(int width, int height, long frame, RenderStats& stats) {
  Impl& p = *impl_;
  p.frame = frame;
  p.stats = &stats;
  p.overlay.Clear();
  p.overlay.width = width;
  p.overlay.height = height;
  const int uploadsBefore = stats.uploads;
  const auto canvases = Canvas::RootCanvasesInOrder();
  if (!canvases.empty()) {
    UpdateUiLayout();
    p.PrepareAtlas(canvases);
    for (Canvas* canvas : canvases) p.Walk(canvas->Owner(), std::nullopt);
  }
  // An upload can change what unchanged quads show (a texture made again, glyphs placed anew).
  if (stats.uploads != uploadsBefore || !p.drawnOverlay) return {};
  return Compare(p.overlay, *p.drawnOverlay);
}

void UiPass::Draw(const std::optional<Scissor>& within) {
  Impl& p = *impl_;
  if (!p.drawnOverlay) p.drawnOverlay.emplace();
  std::swap(*p.drawnOverlay, p.overlay);  // the next Prepare starts the overlay afresh
  const Overlay& overlay = *p.drawnOverlay;
  if (overlay.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  UseStraightAlphaBlending();
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(p.vao);
  p.Submit(overlay, within);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::render_detail
