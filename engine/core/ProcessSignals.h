// QuitSignals: SIGTERM and SIGINT as a request to stop, for runs without a window system that
// would turn them into a quit event (headless runs). The handler only records the signal; the
// frame loop reads it between frames, so a run always ends at the end of a whole frame.
#pragma once

namespace engine {

class QuitSignals {
 public:
  // Catches SIGTERM and SIGINT from now on (a second signal of either kind still ends the
  // process at once, for a run that no longer reaches its frame loop).
  static void Install();
  // The signal number received since Install, 0 when none.
  static int Received();
  // Forgets a received signal (tests).
  static void Clear();
};

}  // namespace engine
