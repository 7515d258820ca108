// quarvel-sounds: renders the game's sounds from their recipes (SoundRecipes.cpp).
//
//   quarvel-sounds bake DIR   write DIR/<name>.wav for every sound (16-bit mono PCM)
//   quarvel-sounds list       print the names, one a line
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "App/SoundRecipes.h"
#include "audio/WavHeader.h"

namespace {

// A file that cannot be opened leaves the stream in a failed state, so the writes do nothing and
// the result is false, which makes main stop.
bool WriteWav(const std::filesystem::path& file, const quarvel::sounds::Track& track) {
  const auto pcm = track.Pcm16();
  // The header takes the number of samples; the data write below needs bytes, hence its factor of
  // the sample size.
  const auto header = engine::WavHeader(1, quarvel::sounds::SampleRate, static_cast<long>(pcm.size()));
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(pcm[0])));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) {
    for (const auto& recipe : quarvel::sounds::Recipes())
      std::printf("%.*s\n", int(recipe.name.size()), recipe.name.data());
    return 0;
  }
  if (command != "bake" || argc != 3) {
    std::fputs("usage: quarvel-sounds bake DIR | list\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  // The error is dropped because a folder that could not be made shows up below as a file that
  // cannot be written.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (const auto& recipe : quarvel::sounds::Recipes()) {
    const auto file = folder / (std::string(recipe.name) + ".wav");
    // The first failure ends the run; files written before it stay in the folder.
    if (!WriteWav(file, recipe.render())) {
      std::fprintf(stderr, "quarvel-sounds: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
