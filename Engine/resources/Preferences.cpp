#include "resources/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "resources/PersistentFolder.h"

namespace engine {
namespace {

using Value = std::variant<int, std::string>;

struct Store {
  std::mutex mutex;
  std::optional<std::filesystem::path> loadedFrom;  // the folder the values came from
  std::map<std::string, Value, std::less<>> values;
  bool dirty = false;
};

Store& Prefs() {
  static Store store;
  return store;
}

std::string Errno() { return std::strerror(errno); }

void ParseInto(const std::string& text, std::map<std::string, Value, std::less<>>& values) {
  const nlohmann::json root = nlohmann::json::parse(text);  // throws on malformed text
  if (!root.is_object()) throw std::runtime_error("not a JSON object");
  for (const auto& [key, value] : root.items()) {
    if (value.is_number_integer()) {
      const auto n = value.get<std::int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) values[key] = static_cast<int>(n);
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    }
  }
}

// Makes sure the store holds the file of the current persistent folder.
void EnsureLoaded(Store& s) {
  std::filesystem::path folder;
  try {
    folder = PersistentFolder::Path();
  } catch (const std::exception& e) {
    if (!s.loadedFrom) {
      Log::Error(std::string("[Preferences] persistent folder unavailable: ") + e.what());
      s.loadedFrom = std::filesystem::path();
    }
    return;
  }
  if (s.loadedFrom && *s.loadedFrom == folder) return;
  s.loadedFrom = folder;
  s.values.clear();
  s.dirty = false;
  const std::filesystem::path file = folder / std::string(Preferences::FileName);
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // no preferences yet
  std::ostringstream buffer;
  buffer << in.rdbuf();
  in.close();
  try {
    ParseInto(buffer.str(), s.values);
  } catch (const std::exception& e) {
    s.values.clear();
    Log::Warning("[Preferences] " + file.string() + " is corrupt (" + e.what() + "); starting with empty preferences");
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, ec);
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary file, fsync, rename over the old file, fsync of the folder: the rename is atomic,
// and the syncs make sure it is the new contents (not an empty file) that survive a power loss.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp.string() + ": " + Errno();
    return false;
  }
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    error = "cannot write " + temp.string() + ": " + Errno();
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + temp.string() + ": " + Errno();
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + Errno();
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.find(key) != s.values.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == Value(value)) return;
  s.values.insert_or_assign(std::string(key), value);
  s.dirty = true;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
  }
  s.values.insert_or_assign(std::string(key), std::string(value));
  s.dirty = true;
}

void Preferences::DeleteKey(std::string_view key) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void Preferences::DeleteAll() {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

bool Preferences::Save() {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (!s.dirty) return true;
  if (!s.loadedFrom || s.loadedFrom->empty()) {
    Log::Error("[Preferences] cannot save: no persistent folder");
    return false;
  }
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : s.values) {
    if (const int* n = std::get_if<int>(&value))
      root[key] = *n;
    else
      root[key] = std::get<std::string>(value);
  }
  // Replacement characters keep a stored text that is not UTF-8 from making the file unreadable.
  const std::string text = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string error;
  if (!WriteAtomically(*s.loadedFrom / std::string(FileName), text, error)) {
    Log::Error("[Preferences] save failed: " + error);
    return false;
  }
  s.dirty = false;
  return true;
}

void Preferences::Reset() {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  s.loadedFrom.reset();
  s.values.clear();
  s.dirty = false;
}

}  // namespace engine
