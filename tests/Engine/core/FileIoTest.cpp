/*
 * Checks reading, atomic replacement and renaming of files against a real temporary folder. Writes
 * go through a neighbouring file with .tmp added to its name, which must be gone after success.
 * Failures arrive as FileError, which carries the system's error code, the path concerned and a
 * message built from the failed step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "core/FileIo.h"

namespace {

using engine::FileError;
using engine::FileIo;

class FileIoTest : public ::testing::Test {
 protected:
  // Must stay above file, whose initializer calls folder.Path(); members are initialized in the
  // order they are declared.
  quarvel::testing::TempFolder folder;
  std::filesystem::path file = folder.Path() / "data.bin";
};

TEST_F(FileIoTest, WrittenBytesReadBackExactly) {
  // Longer than one read buffer, with bytes a text read could mangle.
  std::string bytes(40000, 'x');
  bytes[7] = '\0';
  bytes[20000] = '\r';
  bytes.back() = '\xff';
  FileIo::WriteAtomically(file, bytes);
  EXPECT_EQ(FileIo::ReadAll(file), bytes);
  // An empty write must replace the 40000 bytes with an existing file of length zero.
  FileIo::WriteAtomically(file, "");
  EXPECT_EQ(FileIo::ReadAll(file), "");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data.bin.tmp"));
}

TEST_F(FileIoTest, FailuresNameTheStepAndTheFile) {
  const struct {
    const char* name;
    std::filesystem::path file;
    std::string step;
    std::errc error;
  } cases[] = {
      {"missing file", folder.Path() / "nope", "cannot open", std::errc::no_such_file_or_directory},
      {"a folder", folder.Path(), "cannot read", std::errc::is_a_directory},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    try {
      FileIo::ReadAll(row.file);
      // Reached only when ReadAll returns; without it a read that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "read did not fail";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code(), row.error);
      EXPECT_EQ(e.File(), row.file);
      EXPECT_EQ(std::string(e.what()), row.step + " " + row.file.string() + ": " + e.code().message());
      EXPECT_EQ(e.Reason(), row.step + ": " + e.code().message());
    }
  }
}

TEST_F(FileIoTest, AFailedRenameNamesBothFiles) {
  const auto from = folder.Path() / "main.json", to = folder.Path() / "main.json.bak";
  FileIo::WriteAndSync(from, "{}");
  // A folder that is not empty stands at the target, so a plain file cannot be renamed over it.
  std::filesystem::create_directories(to / "inside");
  try {
    FileIo::Rename(from, to);
    ADD_FAILURE() << "rename did not fail";
  } catch (const FileError& e) {
    // File() gives the target of the rename, while the message has both paths.
    EXPECT_EQ(e.File(), to);
    EXPECT_EQ(std::string(e.what()),
              "cannot rename " + from.string() + " to " + to.string() + ": " + e.code().message());
  }
}

TEST_F(FileIoTest, AFailedAtomicWriteLeavesTheOldContents) {
  FileIo::WriteAtomically(file, "old");
  // A folder occupies the temporary name, so the write fails before it touches data.bin.
  std::filesystem::create_directory(folder.Path() / "data.bin.tmp");  // the temporary file cannot be made
  EXPECT_THROW(FileIo::WriteAtomically(file, "new"), FileError);
  EXPECT_EQ(FileIo::ReadAll(file), "old");
}

TEST_F(FileIoTest, AWriteIntoAMissingFolderFailsWithoutCreatingIt) {
  const auto inside = folder.Path() / "gone" / "file";
  EXPECT_THROW(FileIo::WriteAtomically(inside, "text"), FileError);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone"));
}

}  // namespace
