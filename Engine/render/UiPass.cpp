#include "render/UiPass.h"

namespace engine::render_detail {

struct UiPass::Impl {
  TextureCache* textures = nullptr;
};

std::unique_ptr<UiPass> UiPass::Create(TextureCache& textures, std::string& /*error*/) {
  auto impl = std::make_unique<Impl>();
  impl->textures = &textures;
  return std::unique_ptr<UiPass>(new UiPass(std::move(impl)));
}

UiPass::UiPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiPass::~UiPass() = default;

void UiPass::Draw(int /*width*/, int /*height*/, long /*frame*/, RenderStats& /*stats*/) {}

}  // namespace engine::render_detail
