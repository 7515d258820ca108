#pragma once
// PNG files from RGBA8 pixels (screenshots, test evidence).
#include <filesystem>
#include <string>

#include "resources/Texture.h"

namespace engine {

// Writes the image (rows top first) as an RGBA PNG. False with `error` set when the image is
// empty or the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Texture& image, std::string& error);

}  // namespace engine
