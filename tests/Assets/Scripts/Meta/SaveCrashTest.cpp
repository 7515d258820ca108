// A process killed in the middle of saving must leave a file that loads, holding at least the
// last save that had returned before the kill. The suite kills 50 times; QUARVEL_SAVE_KILLS sets
// another number for a long run (the README has the command).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "Meta/SaveManager.h"
#include "PlayerDataFixture.h"
#include "core/DiskSync.h"

namespace quarvel {
namespace {

class SaveCrashTest : public testing::PlayerDataFixture {};

int Kills() {
  const char* text = std::getenv("QUARVEL_SAVE_KILLS");
  const int kills = text ? std::atoi(text) : 0;
  return kills > 0 ? kills : 50;
}

// Child: load, then save forever, each save one coin more, reporting every completed save. Its
// flushes run on DiskSync's worker, as in the game, so kills also land between a save and its
// flush.
[[noreturn]] void SaveForever(int reportFd) {
  engine::DiskSync::Start();
  SaveManager::Load();
  for (;;) {
    SaveManager::Data()->coins += 1;
    if (!SaveManager::Save("crash_test")) _exit(3);
    const std::int32_t done = SaveManager::Data()->coins;
    if (::write(reportFd, &done, sizeof done) != sizeof done) _exit(4);
  }
}

TEST_F(SaveCrashTest, KilledWhileSavingLeavesTheLastCompletedSaveOrNewer) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  std::int32_t lastReported = 0;
  const int kills = Kills();
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(fds[1]);
    }
    ::close(fds[1]);
    // Wait for the first completed save, so that however busy the machine is, the kill lands
    // in the saving loop rather than before it.
    std::int32_t done = 0;
    ASSERT_EQ(::read(fds[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
    lastReported = done;
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);

    while (::read(fds[0], &done, sizeof done) == static_cast<ssize_t>(sizeof done)) lastReported = done;
    ::close(fds[0]);

    SaveManager::Reset();
    SaveManager::Load();
    const std::int32_t loaded = SaveManager::Data()->coins;
    // One more than reported when the kill came between a save and its report.
    EXPECT_GE(loaded, lastReported);
    EXPECT_LE(loaded, lastReported + 1);
    lastReported = loaded;
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace quarvel
