/*
 * Drives file requests from start to outcome, with real files, missing ones and a pipe that
 * blocks. Two clocks are involved: the worker reads in wall time, which the tests wait out by
 * polling, while timeouts and waiting routines move only when the engine is stepped. A finished
 * read and a settled request are therefore separate states, and a request can be done while its
 * worker is still blocked.
 */
#include "resources/LocalFileRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "resources/AssetPaths.h"

namespace {

using namespace engine;

// Has no behaviour of its own; it is there because routines are started on a component.
class Host : public Component {};

// The request is taken by value so that the coroutine keeps it alive while suspended. The text is
// stored through a reference, so the caller's string must outlive the routine.
Routine ReadInto(std::shared_ptr<LocalFileRequest> request, std::string& out) {
  co_await WaitFor{request};
  out = request->Succeeded() ? request->Text() : "failed: " + request->Error();
}

class LocalFileRequestTest : public quarvel::testing::EngineFixture {
 protected:
  // Waits in wall time (the manual clock stands still) for the worker to settle the request.
  static bool WaitUntil(const std::function<bool()>& condition) {
    // Gives up after 5000 sleeps of a millisecond, at least five seconds, so a stuck worker fails
    // the test instead of hanging it. The condition is asked once more at the end.
    for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
  }

  quarvel::testing::TempFolder folder;
};

TEST_F(LocalFileRequestTest, ReadsAPackagedFileForAWaitingRoutine) {
  // Set with a trailing slash, which Path() must drop, since callers append "/config/..."
  // themselves.
  AssetPaths::SetStreamingAssetsFolder(folder.Path() / "StreamingAssets/");
  std::filesystem::create_directories(folder.Path() / "StreamingAssets/config");
  std::ofstream(folder.Path() / "StreamingAssets/config/settings.json", std::ios::binary) << "{\"a\":1}\n";
  EXPECT_EQ(StreamingAssets::Path(), (folder.Path() / "StreamingAssets").string());

  auto request = LocalFileRequest::Start(StreamingAssets::Path() + "/config/settings.json", 30);
  std::string seen;
  auto& host = SceneObject::Create("host").AddComponent<Host>();
  host.StartRoutine(ReadInto(request, seen));
  ASSERT_TRUE(WaitUntil([&] { return request->ReadFinished(); }));
  // The finished read alone does not resume the routine; the engine step does.
  Step();
  EXPECT_EQ(seen, "{\"a\":1}\n");
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Bytes().size(), 8u);

  // Releasing drops the text and turns success into the error "released", but the request stays
  // done, so nobody waits on it again.
  request->Release();
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->Text(), "");
  EXPECT_EQ(request->Error(), "released");
  AssetPaths::Reset();
}

TEST_F(LocalFileRequestTest, MissingFilesFailWithTheirErrorText) {
  // A file URL and a folder must give the same plain error as a missing path.
  const struct {
    const char* name;
    std::string path;
  } rows[] = {
      {"missing file", (folder.Path() / "nothing.json").string()},
      {"file url", "file://" + (folder.Path() / "nothing.json").string()},
      {"a folder", folder.Path().string()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto request = LocalFileRequest::Start(row.path, 5);
    ASSERT_TRUE(WaitUntil([&] { return request->IsDone(); }));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Error(), "file not found");
    EXPECT_EQ(request->Text(), "");
  }
}

TEST_F(LocalFileRequestTest, TimesOutOnEngineTimeAndStaysTimedOut) {
  // A pipe with no writer: opening it blocks the worker until the test writes to it.
  const auto fifo = folder.Path() / "slow.pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto request = LocalFileRequest::Start(fifo.string(), 1.0);
  Step(0.5);
  EXPECT_FALSE(request->IsDone());
  // 0.5 + 0.6 = 1.1 seconds of engine time passes the limit of 1.0, although hardly any wall time
  // has gone by.
  Step(0.6);
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "timed out");

  // Opening without blocking fails until the worker is waiting in its own open.
  int writer = -1;
  for (int i = 0; i < 5000 && writer < 0; ++i) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "late", 4), 4);
  ::close(writer);
  // Closing the pipe ends the worker's read. Its late bytes must not replace the outcome already
  // reported.
  ASSERT_TRUE(WaitUntil([&] { return request->ReadFinished(); }));
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->Error(), "timed out");
  EXPECT_EQ(request->Text(), "");
}

}  // namespace
