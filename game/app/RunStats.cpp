/*
 * Gathers frame times, CPU time and draw counts over a run and prints them as figures. BeginFrame
 * and EndFrame must come in pairs around the work of a frame, as EndFrame subtracts the starts
 * that BeginFrame stored. When play begins, EndFrame notes the totals so far, and Print subtracts
 * them to get a second set of figures for play alone. A start time below zero means that the
 * moment has not come yet.
 */
#include "game/app/RunStats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
  // Set by the first frame only, so the wall time in Print also holds the waits between frames,
  // which frameSeconds leaves out.
  if (loopStart < 0) loopStart = frameStart;
  cpuStart = ProcessStats::ThreadCpuSeconds();
  if (processCpuStart < 0) processCpuStart = ProcessStats::ProcessCpuSeconds();
}

void RunStats::EndFrame(const engine::RenderSystem* renderer) {
  lastEnd = ProcessStats::SecondsSinceLaunch();
  frameSeconds.push_back(lastEnd - frameStart);
  cpuTotal += ProcessStats::ThreadCpuSeconds() - cpuStart;
  processCpuEnd = ProcessStats::ProcessCpuSeconds();
  if (firstFrameAt < 0) firstFrameAt = lastEnd;
  // Looked for only until found: a rider switched off later does not move the start of play.
  if (playAt < 0) {
    GameplayManagerB* gameplay = GameplayManagerB::instance();
    Biker* rider = gameplay ? gameplay->Player() : nullptr;
    if (rider && rider->IsActivated()) {
      playAt = lastEnd;
      // This frame is already in frameSeconds, so the size is the index of the next one. If play
      // begins in the third frame, the play figures start at index 3, and the CPU totals noted
      // below are cut at the same place.
      playFirstFrame = frameSeconds.size();
      cpuAtPlay = cpuTotal;
      processCpuAtPlay = processCpuEnd;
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
  // Nearest-rank percentile of frame times, in milliseconds.
  auto percentileOf = [](std::vector<double> times) {
    // Sorts its own copy, which the returned function keeps, so several percentiles cost one sort
    // and frameSeconds stays in frame order.
    std::sort(times.begin(), times.end());
    return [times = std::move(times)](double p) {
      const size_t count = times.size();
      if (count == 0) return 0.0;
      // With 5 frames, p = 50 gives ceil(2.5) = 3, the third shortest time; p = 100 gives the
      // longest. The clamp keeps the rank within 1 to count.
      size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(count)));
      return times[std::clamp<size_t>(rank, 1, count) - 1] * 1000.0;
    };
  };
  auto percentile = percentileOf(frameSeconds);
  auto line = [&](const char* name, double value) { out << "stats " << name << ' ' << value << '\n'; };
  auto milliseconds = [&](const char* name, double at) {
    if (at < 0) out << "stats " << name << " none\n";
    else line(name, std::round(at * 1000.0 * 10.0) / 10.0);
  };
  // Without frames loopStart is still -1, so the wall time is set to 0 and fps prints 0 rather
  // than dividing.
  const double wall = n ? lastEnd - loopStart : 0;
  line("frames", static_cast<double>(n));
  line("fps", wall > 0 ? static_cast<double>(n) / wall : 0);
  line("frame_ms_median", percentile(50));
  line("frame_ms_p90", percentile(90));
  line("frame_ms_p99", percentile(99));
  line("frame_ms_worst", percentile(100));
  line("cpu_ms_per_frame", n ? cpuTotal * 1000.0 / static_cast<double>(n) : 0);
  // Headless runs count no rendered frames; they leave these lines out instead of dividing by
  // zero.
  if (renderedFrames > 0) {
    line("draw_calls_per_frame", static_cast<double>(drawCalls) / renderedFrames);
    line("draw_calls_max", drawCallsMax);
    line("visible_renderers_per_frame", static_cast<double>(visibleRenderers) / renderedFrames);
  }
  ParkourBotManager* bots = ParkourBotManager::instance();
  line("bots", bots ? static_cast<double>(bots->createdBots().size()) : 0);
  line("peak_rss_mib", ProcessStats::PeakResidentMiB());
  line("rss_mib", ProcessStats::ResidentMiB());
  line("process_cpu_ms_per_frame", n ? (processCpuEnd - processCpuStart) * 1000.0 / static_cast<double>(n) : 0);
  milliseconds("first_frame_ms", firstFrameAt);
  milliseconds("play_ms", playAt);
  if (playAt >= 0) {
    // Cannot go below zero, since frameSeconds only grows. It is 0 when play began in the last
    // frame, and the play figures then print as 0.
    const size_t played = n - playFirstFrame;
    auto playPercentile = percentileOf({frameSeconds.begin() + static_cast<std::ptrdiff_t>(playFirstFrame), frameSeconds.end()});
    line("play_frames", static_cast<double>(played));
    line("play_frame_ms_median", playPercentile(50));
    line("play_frame_ms_p90", playPercentile(90));
    line("play_cpu_ms_per_frame", played ? (cpuTotal - cpuAtPlay) * 1000.0 / static_cast<double>(played) : 0);
    line("play_process_cpu_ms_per_frame",
         played ? (processCpuEnd - processCpuAtPlay) * 1000.0 / static_cast<double>(played) : 0);
  }
  out.flush();
}

}  // namespace game
