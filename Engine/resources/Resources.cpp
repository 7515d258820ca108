/*
 * Turns resource paths into files, decodes them, and keeps the results in a store that threads
 * share. Resources::Load asks Find first, then runs the loader of the type, then passes the result
 * to Cache, which decides which object is handed out. The loaders here resolve the path with
 * FindFile and give null on failure. Registered and loaded assets sit in two maps under one mutex,
 * which is not held while a file is read or decoded, so a slow load does not block other lookups.
 */
#include "resources/Resources.h"

#include <map>
#include <mutex>
#include <utility>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "core/FileIo.h"
#include "core/Log.h"
#include "core/StateSystem.h"
#include "resources/AssetPaths.h"

namespace engine {
namespace resources_detail {

namespace {

// Resource paths come from content and code, but they still must not reach outside the
// resources folder: no absolute paths, no "..", no empty segments, '/' as the only separator.
bool IsSafeResourcePath(std::string_view path) {
  // A backslash separates folders on Windows, but the loop below splits at '/' alone, so
  // "a\\..\\b" would pass as a single segment.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The loop also runs with start equal to the size, which catches a trailing slash: "a/" leaves
  // start at 2, and the empty last segment is refused.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool HasExtension(std::string_view path, std::string_view extension) {
  // The path must be longer than the extension, so a bare ".png" does not count as having one.
  return path.size() > extension.size() && path.substr(path.size() - extension.size()) == extension;
}

}  // namespace

std::optional<std::filesystem::path> FindFile(std::string_view path,
                                              std::initializer_list<std::string_view> extensions) {
  if (!IsSafeResourcePath(path)) return std::nullopt;
  const std::filesystem::path base = AssetPaths::ResourcesFolder() / std::filesystem::path(std::string(path));
  std::error_code ec;
  // With .txt and .json, "a.json" is tried as "a.json.txt" and then as "a.json". The extension is
  // appended, not substituted, so a name with a dot such as "v1.2" stays whole.
  for (std::string_view extension : extensions) {
    // A path that already names its extension is accepted as well.
    std::filesystem::path file =
        HasExtension(path, extension) ? base : std::filesystem::path(base.string() + std::string(extension));
    // With an error code the check does not throw: a file that cannot be examined counts as absent
    // and the next extension is tried.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  try {
    return FileIo::ReadAll(file);
  } catch (const FileError&) {
    // No value, rather than empty text, lets the caller tell a failed read from an empty file.
    return std::nullopt;
  }
}

void WarnUnreadable(std::string_view path, std::string_view why) {
  Log::Warning("[Resources] cannot read resource \"" + std::string(path) + "\": " + std::string(why));
}

}  // namespace resources_detail

std::shared_ptr<const TextAsset> ResourceLoader<TextAsset>::Load(std::string_view path) {
  auto file = resources_detail::FindFile(path, {".txt", ".json"});
  if (!file) return nullptr;
  auto text = resources_detail::ReadFile(*file);
  if (!text) {
    resources_detail::WarnUnreadable(path, "read failed");
    return nullptr;
  }
  return std::make_shared<const TextAsset>(TextAsset{std::move(*text)});
}

namespace {

// RGBA8 pixels of a PNG held in memory; empty with `error` set when it cannot be decoded.
std::vector<std::uint8_t> DecodePng(std::string_view png, int& width, int& height, std::string& error) {
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count and
  // is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                                          &width, &height, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason();
    return {};
  }
  // Widening first keeps the product out of int arithmetic: 32768 x 32768 x 4 is 4294967296, more
  // than an int holds.
  std::vector<std::uint8_t> rgba(pixels, pixels + std::size_t(width) * height * 4);
  stbi_image_free(pixels);
  return rgba;
}

}  // namespace

// Works outside the resource store: it takes a real file path, caches nothing, reports through
// error instead of the log, and returns decoded pixels the caller may change.
std::shared_ptr<Texture> LoadPngFile(const std::filesystem::path& file, std::string& error) {
  std::optional<std::string> bytes;
  try {
    bytes = FileIo::ReadAll(file);
  } catch (const FileError& e) {
    error = e.what();
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->name = file.stem().string();
  std::string why;
  texture->pixels = DecodePng(*bytes, texture->width, texture->height, why);
  if (texture->pixels.empty()) {
    error = file.string() + " is not a PNG image (" + why + ")";
    return nullptr;
  }
  return texture;
}

std::vector<std::uint8_t> DecodePixels(const Texture& texture) {
  if (!texture.IsEncoded()) return texture.pixels;
  int width = 0, height = 0;
  std::string error;
  std::vector<std::uint8_t> pixels = DecodePng(texture.png, width, height, error);
  // Pixels of another size would not fit the width and height the texture states, so a mismatch
  // counts as failure.
  if (width != texture.width || height != texture.height) return {};
  return pixels;
}

std::shared_ptr<const Texture> ResourceLoader<Texture>::Load(std::string_view path) {
  auto file = resources_detail::FindFile(path, {".png"});
  if (!file) return nullptr;
  auto bytes = resources_detail::ReadFile(*file);
  if (!bytes) {
    resources_detail::WarnUnreadable(path, "read failed");
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->name = std::string(path);
  std::string error;
  // Decoded once to know that it can be, then kept as the file (a tenth of the pixels' size or less).
  if (DecodePng(*bytes, texture->width, texture->height, error).empty()) {
    resources_detail::WarnUnreadable(path, file->string() + " is not a PNG image (" + error + ")");
    return nullptr;
  }
  // Moved only now, because the decode above still had to read the bytes.
  texture->png = std::move(*bytes);
  return texture;
}

namespace {

using Key = std::pair<std::string, std::type_index>;

// The type in the key lets one path hold both a text and a texture, and makes the cast back from
// void valid. A shared_ptr to void keeps the original deleter, so assets are still destroyed as
// their own type.
struct Store {
  std::mutex mutex;
  std::map<Key, std::shared_ptr<const void>> registered;
  std::map<Key, std::shared_ptr<const void>> cached;
};

using StoreSystem = StateSystem<Store>;

}  // namespace

void Resources::Install(Runtime& runtime) { StoreSystem::Install(runtime); }

std::optional<std::filesystem::path> Resources::FontFile(std::string_view path) {
  return resources_detail::FindFile(path, {".ttf", ".otf"});
}

std::shared_ptr<const void> Resources::Find(std::string_view path, std::type_index type) {
  Store* store = StoreSystem::Live();
  if (!store) return nullptr;
  Store& s = *store;
  std::lock_guard lock(s.mutex);
  const Key key{std::string(path), type};
  // Registrations are looked up first, so one made after the file was cached still hides it; once
  // it is removed, the cached copy shows again.
  if (auto it = s.registered.find(key); it != s.registered.end()) return it->second;
  if (auto it = s.cached.find(key); it != s.cached.end()) return it->second;
  return nullptr;
}

std::shared_ptr<const void> Resources::Cache(std::string_view path, std::type_index type,
                                             std::shared_ptr<const void> asset) {
  Store* store = StoreSystem::Live();
  if (!store) return asset;
  Store& s = *store;
  std::lock_guard lock(s.mutex);
  // emplace leaves an existing entry alone. When two threads load the same path at once, both read
  // the file, but the second gets the first one's object and its own copy is dropped.
  auto [it, inserted] = s.cached.emplace(Key{std::string(path), type}, std::move(asset));
  return it->second;
}

void Resources::RegisterErased(std::string_view path, std::type_index type, std::shared_ptr<const void> asset) {
  Store* store = StoreSystem::Live();
  if (!store) return;
  Store& s = *store;
  std::lock_guard lock(s.mutex);
  Key key{std::string(path), type};
  // A null asset means unregister; erasing a key that is not there does nothing.
  if (asset)
    s.registered[std::move(key)] = std::move(asset);
  else
    s.registered.erase(key);
}

void Resources::ClearCache() {
  StoreSystem::Modify([](Store& s) {
    std::lock_guard lock(s.mutex);
    // Drops the store's references only; assets that callers still hold stay alive.
    s.cached.clear();
  });
}

void Resources::Reset() {
  StoreSystem::Modify([](Store& s) {
    // One lock covers both maps, so no lookup sees them half cleared.
    std::lock_guard lock(s.mutex);
    s.cached.clear();
    s.registered.clear();
  });
}

}  // namespace engine
