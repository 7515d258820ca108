#pragma once
// Content loaded by resource path: "Levels/Level01" names Levels/Level01.json under the
// resources folder (AssetPaths::ResourcesFolder()), "Store/store_fallback" a text file, "Fonts/X"
// a font file. Paths use '/' and carry no extension.
//
//   auto level = Resources::Load<Level>("Levels/Level01");      // a plain record from JSON
//   auto text  = Resources::LoadText("Store/store_fallback");   // raw text of .txt or .json
//   auto tex   = Resources::LoadTexture("Sprites/apple");       // PNG, kept encoded (Texture.h)
//   auto font  = FontAsset::Load(*Resources::FontFile("Fonts/DejaVuSans"), error);
//
// A missing or unreadable resource gives null, never an exception; a file that exists but cannot
// be decoded also logs a warning naming it. Loaded assets are cached by (path, type) and shared,
// so a second load returns the same object. Code-built content and tests can register an asset
// under a path; a registered asset hides the file of the same path and type until unregistered.
//
// Load<T> picks its loader from ResourceLoader<T>: records (types with VisitFields, see
// RecordSerializer.h) come from JSON, and TextAsset and Texture have loaders here. Another
// facility adds a kind of content by specializing ResourceLoader for its type.
//
// The cache and the registrations are a system of the runtime. Like the runtime's other systems,
// a missing one does nothing: without it nothing is kept or registered, so every load reads its
// file afresh and a registration is dropped. Safe to call from any thread.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "resources/RecordSerializer.h"
#include "resources/Texture.h"

namespace engine {

class Runtime;

// The raw text of a .txt or .json resource.
struct TextAsset {
  std::string text;
};

namespace resources_detail {
// The file of a resource path with one of the extensions (tried in order), or none when the path
// is unsafe (absolute, empty, or stepping out with "..") or no such file exists.
std::optional<std::filesystem::path> FindFile(std::string_view path,
                                              std::initializer_list<std::string_view> extensions);
std::optional<std::string> ReadFile(const std::filesystem::path& file);
void WarnUnreadable(std::string_view path, std::string_view why);
}  // namespace resources_detail

// Primary loader: a plain record read from <path>.json with the record serializer.
template <class T>
struct ResourceLoader {
  static std::shared_ptr<const T> Load(std::string_view path) {
    static_assert(SerializableRecord<T>, "Resources::Load<T> needs a record (VisitFields) or a ResourceLoader<T>");
    auto file = resources_detail::FindFile(path, {".json"});
    if (!file) return nullptr;
    auto text = resources_detail::ReadFile(*file);
    if (!text) return nullptr;
    try {
      return std::make_shared<const T>(RecordSerializer::FromJson<T>(*text));
    } catch (const RecordFormatError& e) {
      resources_detail::WarnUnreadable(path, e.what());
      return nullptr;
    }
  }
};

template <>
struct ResourceLoader<TextAsset> {
  static std::shared_ptr<const TextAsset> Load(std::string_view path);
};

template <>
struct ResourceLoader<Texture> {
  static std::shared_ptr<const Texture> Load(std::string_view path);
};

// Decodes a PNG file to RGBA8; null (and `error` set when given) if it is missing or not a PNG.
std::shared_ptr<Texture> LoadPngFile(const std::filesystem::path& file, std::string& error);

// The RGBA8 pixels of a texture, decoded from its PNG when it is kept encoded; empty when that
// fails.
std::vector<std::uint8_t> DecodePixels(const Texture& texture);

class Resources {
 public:
  // Gives the runtime an empty cache with nothing registered.
  static void Install(Runtime& runtime);

  template <class T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    const std::type_index type(typeid(T));
    if (auto found = Find(path, type)) return std::static_pointer_cast<const T>(found);
    std::shared_ptr<const T> loaded = ResourceLoader<T>::Load(path);
    if (!loaded) return nullptr;
    return std::static_pointer_cast<const T>(Cache(path, type, loaded));
  }

  static std::shared_ptr<const TextAsset> LoadText(std::string_view path) { return Load<TextAsset>(path); }
  static std::shared_ptr<const Texture> LoadTexture(std::string_view path) { return Load<Texture>(path); }

  // The font file (.ttf or .otf) of a resource path such as "Fonts/DejaVuSans"; the text facility
  // loads fonts from files, so resolving the path is all this layer does for them.
  static std::optional<std::filesystem::path> FontFile(std::string_view path);

  template <class T>
  static void Register(std::string_view path, std::shared_ptr<const T> asset) {
    RegisterErased(path, std::type_index(typeid(T)), std::move(asset));
  }
  template <class T>
  static void Register(std::string_view path, T asset) {
    Register<T>(path, std::make_shared<const T>(std::move(asset)));
  }
  template <class T>
  static void Unregister(std::string_view path) {
    RegisterErased(path, std::type_index(typeid(T)), nullptr);
  }

  // Forgets loaded assets (files are read again on the next load); registrations stay.
  static void ClearCache();
  // Forgets loaded assets and registrations.
  static void Reset();

 private:
  static std::shared_ptr<const void> Find(std::string_view path, std::type_index type);
  // Stores a loaded asset; if another thread cached one first, returns that one. Without a cache,
  // returns the asset as it is.
  static std::shared_ptr<const void> Cache(std::string_view path, std::type_index type,
                                           std::shared_ptr<const void> asset);
  static void RegisterErased(std::string_view path, std::type_index type, std::shared_ptr<const void> asset);
};

}  // namespace engine
