/*
 * Turns the tray's danger into the glow's alpha every frame; the phase restarts at 0, so each
 * warning begins alike.
 */
#include "UI/UITrayWarning.h"

#include <cmath>
#include <numbers>

#include "Logic/MatchingPad.h"
#include "core/Time.h"
#include "ui/Image.h"

namespace quarvel {

void UITrayWarning::OnFrame() {
  if (!tray || !glow) return;
  warning_ = tray->IsInDanger();
  phase_ = warning_ ? phase_ + engine::Time::DeltaTime() * PulsesPerSecond : 0.0f;
  engine::Color color = glow->GetColor();
  // Pulses between 0.15 and 0.95.
  color.a = warning_ ? 0.55f + 0.4f * std::sin(2.0f * std::numbers::pi_v<float> * phase_) : 0.0f;
  glow->SetColor(color);
}

}  // namespace quarvel
