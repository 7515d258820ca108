/*
 * Swaps the engine's log sink for one whose Write has an empty body; nothing here restores the
 * previous sink.
 */
#include "FuzzSupport.h"

#include <memory>
#include <string_view>

#include "core/Log.h"

namespace quarvel::fuzz {
namespace {

class DiscardLogSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

void SilenceLog() { engine::Log::SetSink(std::make_shared<DiscardLogSink>()); }

}  // namespace quarvel::fuzz
