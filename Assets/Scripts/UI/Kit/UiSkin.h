#pragma once
// The look of every code-built screen: sprites, fonts, text colours and the four text sizes.
//
// The skin is content, read from the resource "UiSkin" (UiSkinAsset below) and cached for the
// life of the process; builders call Get() freely. The builders assume the skin is there: a
// missing skin asset is a broken build, not a state the screens handle.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "text/Font.h"
#include "ui/Sprite.h"
#include "ui/UiText.h"

namespace engine {
class Template;
}

namespace quarvel {

class UiSkin {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  SpritePtr panel;
  SpritePtr buttonPrimary;
  SpritePtr buttonRound;
  SpritePtr iconPlus;
  SpritePtr iconClose;
  SpritePtr iconCoin;
  SpritePtr iconMagnet;
  SpritePtr iconUndo;
  SpritePtr iconShuffle;
  SpritePtr iconCheck;
  SpritePtr toastBackground;
  SpritePtr titleRibbon;
  SpritePtr card;
  SpritePtr levelCurrent;
  std::shared_ptr<const engine::Template> giftCodePanel;
  std::shared_ptr<const engine::FontAsset> legacyFont;
  std::shared_ptr<const engine::FontAsset> font;
  std::optional<engine::FontMaterial> fontOnPanel;
  std::optional<engine::FontMaterial> fontOnButton;
  engine::Color textOnPanel{0.78f, 0.27f, 0.25f, 1};
  engine::Color textOnButton{1, 1, 1, 1};
  float sizeTitle = 132;
  float sizeButton = 84;
  float sizeBody = 60;
  float sizeCaption = 46;

  static constexpr std::string_view ResourcePath = "UiSkin";

  // The one loaded skin; loads "UiSkin" when none is cached. Null when the asset is missing.
  static std::shared_ptr<const UiSkin> Get();
  // Replaces the cached skin (null: load again on the next Get).
  static void SetCached(std::shared_ptr<const UiSkin> skin);

 private:
  static std::shared_ptr<const UiSkin> cached;
};

// One sprite of the skin file: a texture path and the nine-slice borders in pixels.
struct UiSkinSprite {
  std::string texture;
  std::vector<float> borders;  // left, bottom, right, top; empty for none
  template <class V>
  void VisitFields(V& v) {
    v("texture", texture);
    v("borders", borders);
  }
};

// The skin as stored: texture and font paths, material names ("OnPanel", "OnButton", "" for
// none), colours as RGBA lists. Absent sizes and colours keep the skin's defaults.
struct UiSkinAsset {
  UiSkinSprite panel, buttonPrimary, buttonRound, iconPlus, iconClose, iconCoin, iconMagnet, iconUndo, iconShuffle,
      iconCheck, toastBackground, titleRibbon, card, levelCurrent;
  std::string giftCodePanel;  // name of the template the game builds from the skin
  std::string legacyFont, font, fontOnPanel, fontOnButton;
  std::vector<float> textOnPanel, textOnButton;
  float sizeTitle = 0, sizeButton = 0, sizeBody = 0, sizeCaption = 0;
  float pixelsPerUnit = 0;
  template <class V>
  void VisitFields(V& v) {
    v("panel", panel);
    v("buttonPrimary", buttonPrimary);
    v("buttonRound", buttonRound);
    v("iconPlus", iconPlus);
    v("iconClose", iconClose);
    v("iconCoin", iconCoin);
    v("iconMagnet", iconMagnet);
    v("iconUndo", iconUndo);
    v("iconShuffle", iconShuffle);
    v("iconCheck", iconCheck);
    v("toastBackground", toastBackground);
    v("titleRibbon", titleRibbon);
    v("card", card);
    v("levelCurrent", levelCurrent);
    v("giftCodePanel", giftCodePanel);
    v("legacyFont", legacyFont);
    v("font", font);
    v("fontOnPanel", fontOnPanel);
    v("fontOnButton", fontOnButton);
    v("textOnPanel", textOnPanel);
    v("textOnButton", textOnButton);
    v("sizeTitle", sizeTitle);
    v("sizeButton", sizeButton);
    v("sizeBody", sizeBody);
    v("sizeCaption", sizeCaption);
    v("pixelsPerUnit", pixelsPerUnit);
  }
};

// Builds the skin from its stored form; every unresolvable path is named in problems (and
// logged). Null when the asset itself is missing.
std::shared_ptr<const UiSkin> LoadUiSkin(std::string_view path, std::vector<std::string>* problems = nullptr);

}  // namespace quarvel
