#include "openal/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "audio/Mixer.h"

namespace engine {
namespace {

// While a device is probed, the sound libraries below OpenAL (ALSA above all) print a page of
// errors of their own on a machine without sound; the caller reports the outcome in one line.
// Probing happens before the program starts any thread that logs.
class QuietStandardError {
 public:
  QuietStandardError() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStandardError() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  [[maybe_unused]] int saved_ = -1;  // unused where stderr is left alone (the browser)
};

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(std::string& error) {
  ALCdevice* device = nullptr;
  {
    QuietStandardError quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the sound device refused a context";
    return nullptr;
  }
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the sound device has no source to play on";
    return nullptr;
  }
  // The mix is already placed: no distance model, no panning by position.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, source));
}

OpenAlOutput::~OpenAlOutput() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  for (const Queued& q : queued_) alDeleteBuffers(1, &q.buffer);
  if (!spare_.empty()) alDeleteBuffers(static_cast<ALsizei>(spare_.size()), spare_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenAlOutput::Reclaim() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint buffer = queued_.front().buffer;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    spare_.push_back(buffer);
    queued_.pop_front();
  }
}

void OpenAlOutput::Enqueue(std::span<const std::int16_t> frames) {
  ALuint buffer = 0;
  if (spare_.empty()) {
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
  } else {
    buffer = spare_.back();
    spare_.pop_back();
  }
  alBufferData(buffer, AL_FORMAT_STEREO16, frames.data(), static_cast<ALsizei>(frames.size_bytes()), Mixer::SampleRate);
  alSourceQueueBuffers(source_, 1, &buffer);
  queued_.push_back({buffer, static_cast<long>(frames.size() / Mixer::Channels)});
}

void OpenAlOutput::Write(std::span<const std::int16_t> frames) {
  if (paused_ || frames.empty()) return;
  Reclaim();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  const bool starved = state != AL_PLAYING;
  if (starved) {
    const std::vector<std::int16_t> silence(
        static_cast<std::size_t>(std::lround(PrefillSeconds * Mixer::SampleRate)) * Mixer::Channels, 0);
    Enqueue(silence);
  }
  Enqueue(frames);
  if (starved) alSourcePlay(source_);
}

std::optional<long> OpenAlOutput::QueuedFrames() const {
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && state != AL_PAUSED) return 0;  // ran dry: every buffer was heard
  const long total =
      std::accumulate(queued_.begin(), queued_.end(), 0L, [](long sum, const Queued& q) { return sum + q.frames; });
  // Counted from the start of the first buffer still queued, heard or not.
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  return std::max(0L, total - offset);
}

void OpenAlOutput::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (paused)
    alSourcePause(source_);
  else if (!queued_.empty())
    alSourcePlay(source_);
}

}  // namespace engine
