// The save file: every balance change rewrites it whole, then flushes it to the disk with two
// fsyncs (the file, then the folder). Measured for a new record and for a full one (500
// transaction keys and a few pending records): the whole save with its flushes on the calling
// thread (no DiskSync worker), what the main thread pays when the worker flushes (the game's
// case, a distribution of single saves), and the text conversion alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FrameTimes.h"
#include "Meta/SaveManager.h"
#include "core/DiskSync.h"
#include "resources/PersistentFolder.h"

namespace {

using quarvel::SaveData;
using quarvel::SaveManager;

SaveData FullRecord() {
  SaveData data;
  data.coins = 123456;
  data.magnets = 12;
  data.unlockedLevels = 140;
  data.bestBeatenLevel = 138;
  for (int i = 0; i < 500; ++i) {
    data.grantedTransactions.push_back("gc_" + std::to_string(1000000 + i) + "_4f1c9a7e2b8d4c3a");
  }
  for (int i = 0; i < 3; ++i) {
    data.pendingPurchases.push_back({"0123456789abcdef0123456789abcde" + std::to_string(i),
                                     "player-1",
                                     "pack-1",
                                     {{1, 500}, {100, 2}},
                                     1734450000000 + i});
    data.pendingRedeems.push_back(
        {"gift-" + std::to_string(i), "player-1", "[{\"itemId\":1,\"amount\":50}]", 1734450000000 + i});
  }
  return data;
}

SaveData Record(bool full) { return full ? FullRecord() : SaveData(); }

// A save folder of its own under the system's temporary folder (the disk the fsyncs reach).
class BenchFolder {
 public:
  BenchFolder() : path_(std::filesystem::temp_directory_path() / ("quarvel-save-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    engine::PersistentFolder::Override(path_);
  }
  ~BenchFolder() {
    SaveManager::Reset();
    engine::PersistentFolder::Reset();
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_;
};

void BM_Save(benchmark::State& state) {
  BenchFolder folder;
  SaveManager::Load();
  SaveManager::ReplaceAll(Record(state.range(0) != 0), "bench");
  const std::size_t bytes = SaveManager::ToJson().size();
  for (auto _ : state) {
    SaveManager::Data()->coins += 1;
    benchmark::DoNotOptimize(SaveManager::Save("bench"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

// One save as a frame of the game pays for it while DiskSync's worker flushes: the text, the
// write of the temporary file, the backup link and the rename. A save every 2 ms keeps the
// worker busy, so some saves land while a flush runs and share it.
void BM_SaveMainThread(benchmark::State& state) {
  BenchFolder folder;
  SaveManager::Load();
  SaveManager::ReplaceAll(Record(state.range(0) != 0), "bench");
  engine::DiskSync::Start();
  bench::FrameTimes saves(bench::FrameClock::Wall);
  for (auto _ : state) {
    SaveManager::Data()->coins += 1;
    const double ms = saves.Time([] { benchmark::DoNotOptimize(SaveManager::Save("bench")); });
    state.SetIterationTime(ms / 1e3);
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state.ResumeTiming();
  }
  engine::DiskSync::Stop();
  saves.Report(state);
}
BENCHMARK(BM_SaveMainThread)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("full")
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

void BM_ToJson(benchmark::State& state) {
  const SaveData data = Record(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = SaveManager::ToJson(data);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ToJson)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

void BM_FromJson(benchmark::State& state) {
  const std::string text = SaveManager::ToJson(Record(state.range(0) != 0));
  for (auto _ : state) {
    auto data = SaveManager::FromJson(text);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FromJson)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

}  // namespace
