/*
 * Encodes an RGBA8 image with stb_image_write into a C file stream. The encoder hands its bytes to
 * a callback that returns nothing, so a failed write surfaces afterwards, through the stream's
 * error flag, a flush and a checked close.
 */
#include "render/PngWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

// Static so that another library may compile its own copy of the writer without a clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

void AppendToFile(void* context, void* data, int size) {
  auto* out = static_cast<std::FILE*>(context);
  std::fwrite(data, 1, static_cast<std::size_t>(size), out);
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const Texture& image, std::string& error) {
  // Tested before fopen, whose "wb" mode would already have emptied an existing file.
  if (!image.IsValid()) {
    error = fmt::format("cannot write '{}': the image is empty", file.string());
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) {
    error = fmt::format("cannot write '{}': {}", file.string(), std::strerror(errno));
    return false;
  }
  const int ok = stbi_write_png_to_func(&AppendToFile, out.get(), image.width, image.height, 4, image.pixels.data(),
                                        image.width * 4);
  // ferror also reports a short fwrite in AppendToFile, because the flag stays set on the stream.
  const bool flushed = std::fflush(out.get()) == 0 && !std::ferror(out.get());
  if (!ok || !flushed) {
    error = fmt::format("cannot write '{}': {}", file.string(), flushed ? "encoding failed" : std::strerror(errno));
    return false;
  }
  // release keeps the deleter from closing the stream a second time; the result is checked because
  // closing can still fail.
  if (std::fclose(out.release()) != 0) {
    error = fmt::format("cannot write '{}': {}", file.string(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
