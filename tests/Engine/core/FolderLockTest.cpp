/*
 * Checks that a folder's lock has one holder at a time, even within one process, and that a failed
 * attempt explains itself in the error string.
 */
#include "core/FolderLock.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace engine {
namespace {

TEST(FolderLockTest, OneHolderAtATimeUntilItLetsGo) {
  quarvel::testing::TempFolder folder;
  std::unique_ptr<FolderLock> first, second;
  std::string error;
  ASSERT_EQ(FolderLock::TryAcquire(folder.Path(), first, error), FolderLock::Outcome::Locked) << error;
  EXPECT_EQ(FolderLock::TryAcquire(folder.Path(), second, error), FolderLock::Outcome::HeldElsewhere);
  EXPECT_EQ(second, nullptr);
  // Destroying the holder is what releases the lock; there is no separate unlock call here.
  first.reset();
  EXPECT_EQ(FolderLock::TryAcquire(folder.Path(), second, error), FolderLock::Outcome::Locked) << error;
}

TEST(FolderLockTest, AFolderThatCannotHoldTheLockFileSaysWhy) {
  quarvel::testing::TempFolder folder;
  std::unique_ptr<FolderLock> lock;
  std::string error;
  // The parent folder does not exist, so opening the lock file fails, which is a different outcome
  // from HeldElsewhere.
  EXPECT_EQ(FolderLock::TryAcquire(folder.Path() / "missing", lock, error), FolderLock::Outcome::Failed);
  EXPECT_EQ(error, "cannot open " + (folder.Path() / "missing" / FolderLock::FileName).string() +
                       ": No such file or directory");
}

}  // namespace
}  // namespace engine
