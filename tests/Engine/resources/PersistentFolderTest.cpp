/*
 * Checks where persistent data goes: a folder named by the program under the XDG data home, or one
 * set by an override. The chosen folder and default name are shared by the whole process, as is
 * the environment, so each test sets the name first and puts changed variables back through a
 * scope guard.
 */
#include "resources/PersistentFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "EngineFixture.h"

namespace {

using engine::PersistentFolder;

// Sets or unsets an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because the pointer from getenv may not survive the setenv below. An unset
    // variable leaves old_ empty, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PersistentFolderTest, DefaultFollowsTheXdgDataHome) {
  PersistentFolder::SetDefaultName("quarvel");
  const struct {
    const char* name;
    const char* xdg;
    const char* home;
    const char* expected;
  } rows[] = {
      {"xdg set", "/data/xdg", "/home/p", "/data/xdg/quarvel"},
      {"xdg unset", nullptr, "/home/p", "/home/p/.local/share/quarvel"},
      {"xdg empty", "", "/home/p", "/home/p/.local/share/quarvel"},
      {"xdg relative is ignored", "rel/dir", "/home/p", "/home/p/.local/share/quarvel"},
  };
  for (const auto& row : rows) {
    // The guards live for one row, so each row starts from the real environment.
    ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
    ScopedEnv home("HOME", row.home);
    EXPECT_EQ(PersistentFolder::DefaultPath(), std::filesystem::path(row.expected)) << row.name;
  }
}

TEST(PersistentFolderTest, OverrideIsCreatedOnFirstUseAndResetRestoresTheDefault) {
  PersistentFolder::SetDefaultName("quarvel");
  quarvel::testing::TempFolder temp;
  const auto folder = temp.Path() / "nested" / "data";
  PersistentFolder::Override(folder);
  // Override only records the path; asking for Path() creates the folder, missing parents
  // included.
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(PersistentFolder::Path(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  ScopedEnv xdg("XDG_DATA_HOME", (temp.Path() / "xdg").c_str());
  PersistentFolder::Reset();
  EXPECT_EQ(PersistentFolder::Path(), temp.Path() / "xdg" / "quarvel");
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "xdg" / "quarvel"));
  PersistentFolder::Reset();
}

}  // namespace
