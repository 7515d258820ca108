#pragma once
// The gift-code panel's template, part of the skin: a full-screen canvas of its own with a dimmed
// backdrop and the panel under "OpenAnim", holding the code field at "RedeemCodePanel/Bg" and the
// buttons "ClaimBtn" and "CloseBtn". The panel's behaviour is added to an instance by the game;
// the template only lays it out with the kit.
#include <memory>
#include <string_view>

namespace engine {
class Template;
}

namespace quarvel {

// The name the skin file gives for this template.
inline constexpr std::string_view GiftCodePanelTemplateName = "GiftCodePanel";

std::shared_ptr<const engine::Template> MakeGiftCodePanelTemplate();

}  // namespace quarvel
