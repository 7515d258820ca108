/*
 * Turns the stored skin into a usable one and keeps it for the builders. Get loads it on first use
 * through LoadUiSkin, where a SkinReader resolves the paths, names and lists. A bad entry doesn't
 * stop the load: it is logged, added to the caller's problem list if there is one, and leaves a
 * null, an empty optional or a default in its place.
 */
#include "UI/Kit/UiSkin.h"

#include <utility>

#include "UI/Kit/GiftCodePanelTemplate.h"
#include "core/Log.h"
#include "resources/Resources.h"

namespace quarvel {

std::shared_ptr<const UiSkin> UiSkin::cached;

std::shared_ptr<const UiSkin> UiSkin::Get() {
  // A failed load leaves the cache null, so the next call tries again. No problem list is passed,
  // so complaints go to the log alone.
  if (!cached) cached = LoadUiSkin(ResourcePath);
  return cached;
}

// Code that still holds the former skin keeps it alive through its own pointer, and texts and
// images already built keep the look they were given.
void UiSkin::SetCached(std::shared_ptr<const UiSkin> skin) { cached = std::move(skin); }

namespace {

class SkinReader {
 public:
  // A density of zero, the value of an absent field, or below is replaced by the engine's
  // reference value.
  SkinReader(float pixelsPerUnit, std::vector<std::string>* problems)
      : pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : engine::Sprite::ReferencePixelsPerUnit),
        problems_(problems) {}

  void Complain(const std::string& what) const {
    engine::Log::Warning("[UiSkin] " + what);
    if (problems_) problems_->push_back(what);
  }

  UiSkin::SpritePtr Sprite(const char* field, const UiSkinSprite& stored) const {
    if (stored.texture.empty()) {
      Complain(std::string(field) + " has no texture path");
      return nullptr;
    }
    auto texture = engine::Resources::LoadTexture(stored.texture);
    if (!texture || !texture->IsValid()) {
      Complain(std::string(field) + ": texture \"" + stored.texture + "\" is missing or unreadable");
      return nullptr;
    }
    engine::SpriteBorders borders;
    if (stored.borders.size() == 4) {
      borders = {stored.borders[0], stored.borders[1], stored.borders[2], stored.borders[3]};
    } else if (!stored.borders.empty()) {
      // The sprite is still made, with default borders, so a wrong count costs the slicing and not
      // the image.
      Complain(std::string(field) + ": borders need four numbers (left, bottom, right, top)");
    }
    auto sprite = engine::Sprite::FromTexture(std::move(texture), borders);
    sprite->pixelsPerUnit = pixelsPerUnit_;
    return sprite;
  }

  std::shared_ptr<const engine::FontAsset> Font(const char* field, const std::string& path) const {
    // An empty path means no font and raises no complaint here.
    if (path.empty()) return nullptr;
    const auto file = engine::Resources::FontFile(path);
    std::string error;
    auto font = file ? engine::FontAsset::Load(*file, error) : nullptr;
    if (!font) Complain(std::string(field) + ": font \"" + path + "\" " + (file ? error : "is missing"));
    return font;
  }

  std::optional<engine::FontMaterial> Material(const char* field, const std::string& name) const {
    // An empty name means none and is silent; an unknown one gives the same result with a
    // complaint. UiKit::Text has a fallback for both.
    if (name.empty()) return std::nullopt;
    if (name == "OnPanel") return engine::FontMaterial::OnPanel;
    if (name == "OnButton") return engine::FontMaterial::OnButton;
    if (name == "Default") return engine::FontMaterial::Default;
    Complain(std::string(field) + ": unknown material \"" + name + "\"");
    return std::nullopt;
  }

  void Colour(const char* field, const std::vector<float>& rgba, engine::Color& out) const {
    // An empty list or a wrong count leaves out at the default it came in with.
    if (rgba.empty()) return;
    if (rgba.size() != 4) {
      Complain(std::string(field) + ": a colour needs four numbers (r, g, b, a)");
      return;
    }
    out = {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  static void Size(float stored, float& out) {
    // A stored 0 leaves sizeButton at 84, for example.
    if (stored > 0) out = stored;
  }

 private:
  float pixelsPerUnit_;
  std::vector<std::string>* problems_;
};

}  // namespace

std::shared_ptr<const UiSkin> LoadUiSkin(std::string_view path, std::vector<std::string>* problems) {
  auto asset = engine::Resources::Load<UiSkinAsset>(path);
  if (!asset) return nullptr;
  const SkinReader read(asset->pixelsPerUnit, problems);
  auto skin = std::make_shared<UiSkin>();
  const UiSkinAsset& a = *asset;
  skin->panel = read.Sprite("panel", a.panel);
  skin->buttonPrimary = read.Sprite("buttonPrimary", a.buttonPrimary);
  skin->buttonRound = read.Sprite("buttonRound", a.buttonRound);
  skin->iconPlus = read.Sprite("iconPlus", a.iconPlus);
  skin->iconClose = read.Sprite("iconClose", a.iconClose);
  skin->iconCoin = read.Sprite("iconCoin", a.iconCoin);
  skin->iconMagnet = read.Sprite("iconMagnet", a.iconMagnet);
  skin->iconUndo = read.Sprite("iconUndo", a.iconUndo);
  skin->iconShuffle = read.Sprite("iconShuffle", a.iconShuffle);
  skin->iconCheck = read.Sprite("iconCheck", a.iconCheck);
  skin->toastBackground = read.Sprite("toastBackground", a.toastBackground);
  skin->titleRibbon = read.Sprite("titleRibbon", a.titleRibbon);
  skin->card = read.Sprite("card", a.card);
  skin->levelCurrent = read.Sprite("levelCurrent", a.levelCurrent);
  skin->legacyFont = read.Font("legacyFont", a.legacyFont);
  skin->font = read.Font("font", a.font);
  // Catches the empty path that Font passes over in silence; a font that fails to load is thus
  // reported twice, first with its cause.
  if (!skin->font) read.Complain("font is missing");
  skin->fontOnPanel = read.Material("fontOnPanel", a.fontOnPanel);
  skin->fontOnButton = read.Material("fontOnButton", a.fontOnButton);
  read.Colour("textOnPanel", a.textOnPanel, skin->textOnPanel);
  read.Colour("textOnButton", a.textOnButton, skin->textOnButton);
  SkinReader::Size(a.sizeTitle, skin->sizeTitle);
  SkinReader::Size(a.sizeButton, skin->sizeButton);
  SkinReader::Size(a.sizeBody, skin->sizeBody);
  SkinReader::Size(a.sizeCaption, skin->sizeCaption);
  // The asset holds just a name, and the layout itself is built in code. A name that doesn't
  // match, an empty one included, leaves giftCodePanel null.
  if (a.giftCodePanel == GiftCodePanelTemplateName) {
    skin->giftCodePanel = MakeGiftCodePanelTemplate();
  } else {
    read.Complain("giftCodePanel: unknown template \"" + a.giftCodePanel + "\"");
  }
  return skin;
}

}  // namespace quarvel
