#pragma once
// Every sound the game ships, as a recipe for the synthesiser (SoundSynth.h): the effects and
// the two music loops. `quarvel-sounds bake DIR` renders each to DIR/<name>.wav, and
// tools/bake-sounds.sh encodes them into Assets/Resources/Audio.
#include <functional>
#include <string_view>
#include <vector>

#include "App/SoundSynth.h"

namespace quarvel::sounds {

struct Recipe {
  std::string_view name;
  std::function<Track()> render;
};

const std::vector<Recipe>& Recipes();

}  // namespace quarvel::sounds
