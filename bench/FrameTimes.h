#pragma once
// Frame times as a distribution: every timed frame is kept, and the benchmark reports its
// median, 99th percentile and maximum (milliseconds) as counters instead of a mean, so that a
// rare slow frame shows. The benchmark's own time is the sum of the frames (manual time).
//
// A frame that runs on the calling thread alone (headless) is timed by that thread's CPU time:
// the frame's own cost, without the time the machine gave other processes meanwhile, which on a
// shared machine adds whole milliseconds to a frame of one or two. A rendered frame, whose
// rasterizer may run on threads of its own, is timed by the wall clock, and so is anything of a
// few microseconds, which reading the CPU clock (a system call) would measurably add to.
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace bench {

enum class FrameClock { ThreadCpu, Wall };

class FrameTimes {
 public:
  explicit FrameTimes(FrameClock clock) : clock_(clock) {}

  // Times one call of frame, keeps the sample and returns its milliseconds.
  template <class Frame>
  double Time(Frame&& frame) {
    const double ms = Measure(clock_, frame);
    samples_.push_back(ms);
    return ms;
  }
  // The milliseconds of one call of frame, kept nowhere (for a caller that sorts frames into
  // distributions afterwards).
  template <class Frame>
  static double Measure(FrameClock clock, Frame&& frame) {
    const double start = NowMs(clock);
    frame();
    return NowMs(clock) - start;
  }
  void Add(double ms) { samples_.push_back(ms); }

  std::size_t Count() const { return samples_.size(); }
  double Sum() const {
    double sum = 0;
    for (double s : samples_) sum += s;
    return sum;
  }
  // The nearest-rank percentile (0..100) of the samples so far; 0 when there are none.
  double Percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[index];
  }

  // median_ms, p99_ms, max_ms and frames under prefix ("" or e.g. "choose_").
  void Report(benchmark::State& state, const std::string& prefix = "") const {
    state.counters[prefix + "median_ms"] = Percentile(50);
    state.counters[prefix + "p99_ms"] = Percentile(99);
    state.counters[prefix + "max_ms"] = Percentile(100);
    state.counters[prefix + "frames"] = static_cast<double>(samples_.size());
  }

 private:
  static double NowMs(FrameClock clock) {
    if (clock == FrameClock::Wall)
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
  }

  FrameClock clock_;
  std::vector<double> samples_;
};

}  // namespace bench
