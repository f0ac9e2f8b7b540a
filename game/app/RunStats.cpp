#include "game/app/RunStats.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/ProcessStats.h"
#include "engine/render/RenderSystem.h"
#include "game/bots/ParkourBotManager.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/rider/Biker.h"

namespace game {

using engine::ProcessStats;

void RunStats::BeginFrame() {
  frameStart = ProcessStats::SecondsSinceLaunch();
  if (loopStart < 0) loopStart = frameStart;
  cpuStart = ProcessStats::ThreadCpuSeconds();
}

void RunStats::EndFrame(const engine::RenderSystem* renderer) {
  lastEnd = ProcessStats::SecondsSinceLaunch();
  frameSeconds.push_back(lastEnd - frameStart);
  cpuTotal += ProcessStats::ThreadCpuSeconds() - cpuStart;
  if (firstFrameAt < 0) firstFrameAt = lastEnd;
  if (playAt < 0) {
    GameplayManagerB* gameplay = GameplayManagerB::instance();
    Biker* rider = gameplay ? gameplay->Player() : nullptr;
    if (rider && rider->IsActivated()) {
      playAt = lastEnd;
      // Said at once too: a page's run never reaches the report at exit.
      engine::Log::Info(engine::Str("stats: playing ", std::round(playAt * 1000.0), " ms after launch"));
    }
  }
  if (renderer) {
    drawCalls += renderer->lastDrawCalls();
    visibleRenderers += renderer->lastVisibleRenderers();
    drawCallsMax = std::max(drawCallsMax, renderer->lastDrawCalls());
    ++renderedFrames;
  }
}

void RunStats::Print(std::ostream& out) const {
  const size_t n = frameSeconds.size();
  std::vector<double> sorted = frameSeconds;
  std::sort(sorted.begin(), sorted.end());
  // Nearest-rank percentile of the frame times, in milliseconds.
  auto percentile = [&](double p) {
    if (sorted.empty()) return 0.0;
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(n)));
    return sorted[std::clamp<size_t>(rank, 1, n) - 1] * 1000.0;
  };
  auto line = [&](const char* name, double value) { out << "stats " << name << ' ' << value << '\n'; };
  auto milliseconds = [&](const char* name, double at) {
    if (at < 0) out << "stats " << name << " none\n";
    else line(name, std::round(at * 1000.0 * 10.0) / 10.0);
  };
  const double wall = n ? lastEnd - loopStart : 0;
  line("frames", static_cast<double>(n));
  line("fps", wall > 0 ? static_cast<double>(n) / wall : 0);
  line("frame_ms_median", percentile(50));
  line("frame_ms_p90", percentile(90));
  line("frame_ms_p99", percentile(99));
  line("frame_ms_worst", percentile(100));
  line("cpu_ms_per_frame", n ? cpuTotal * 1000.0 / static_cast<double>(n) : 0);
  if (renderedFrames > 0) {
    line("draw_calls_per_frame", static_cast<double>(drawCalls) / renderedFrames);
    line("draw_calls_max", drawCallsMax);
    line("visible_renderers_per_frame", static_cast<double>(visibleRenderers) / renderedFrames);
  }
  ParkourBotManager* bots = ParkourBotManager::instance();
  line("bots", bots ? static_cast<double>(bots->createdBots().size()) : 0);
  line("peak_rss_mib", ProcessStats::PeakResidentMiB());
  milliseconds("first_frame_ms", firstFrameAt);
  milliseconds("play_ms", playAt);
  out.flush();
}

}  // namespace game
