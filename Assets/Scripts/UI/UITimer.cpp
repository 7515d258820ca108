/*
 * Passes the time through the shared formatter to the text, if one is set.
 */
#include "UI/UITimer.h"

#include "Util/Utils.h"
#include "ui/UiText.h"

namespace quarvel {

void UITimer::UpdateText(float time) {
  if (timer) timer->SetText(Utils::TimeToText(time));
}

}  // namespace quarvel
