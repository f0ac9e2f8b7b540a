// RunStats: the run's own performance figures for --stats, printed at exit one to a line as
// "stats <name> <value>" so that a script can read them (grep '^stats '):
//   frames, fps (frames over the wall time of the frame loop, pacing included),
//   frame_ms_median / _p90 / _p99 / _worst (the work of one frame, pacing excluded),
//   cpu_ms_per_frame (main thread), draw_calls_per_frame, draw_calls_max and
//   visible_renderers_per_frame (window only), bots (racing at the end), peak_rss_mib,
//   first_frame_ms and play_ms (from launch to the end of the first frame, and to the first
//   frame that ends with the player's rider switched on; "none" when that never happened),
//   rss_mib (resident at exit), process_cpu_ms_per_frame (every thread: a software renderer
//   draws on worker threads), and play_frames, play_frame_ms_median / _p90,
//   play_cpu_ms_per_frame and play_process_cpu_ms_per_frame over the frames after play
//   began (menus and ads before it cost differently).
#pragma once

#include <iosfwd>
#include <vector>

namespace engine {
class RenderSystem;
}

namespace game {

class RunStats {
 public:
  void BeginFrame();
  // `renderer` is null headless.
  void EndFrame(const engine::RenderSystem* renderer);
  void Print(std::ostream& out) const;

 private:
  std::vector<double> frameSeconds;
  double loopStart = -1, frameStart = 0, cpuStart = 0, cpuTotal = 0, lastEnd = 0;
  double processCpuStart = -1, processCpuEnd = 0;
  double firstFrameAt = -1, playAt = -1;
  // From the frame after play began.
  size_t playFirstFrame = 0;
  double cpuAtPlay = 0, processCpuAtPlay = 0;
  long long drawCalls = 0, visibleRenderers = 0;
  int drawCallsMax = 0, renderedFrames = 0;
};

}  // namespace game
