// ProcessSignals: the POSIX signals a run of the game answers itself.
// - SIGTERM and SIGINT as a request to stop, for runs without a window system that would turn
//   them into a quit event (headless runs). The handler only records the signal; the frame
//   loop reads it between frames, so a run always ends at the end of a whole frame.
// - SIGXFSZ (a write past the file size limit) ignored, so that such a write fails with an
//   error that the writer logs instead of ending the process.
#pragma once

namespace engine {

class ProcessSignals {
 public:
  // Catches SIGTERM and SIGINT from now on (a second signal of either kind still ends the
  // process at once, for a run that no longer reaches its frame loop).
  static void CatchQuitSignals();
  // The quit signal received since CatchQuitSignals, 0 when none.
  static int QuitSignal();
  // Forgets a received quit signal (tests).
  static void ClearQuitSignal();

  static void IgnoreFileSizeSignal();
};

}  // namespace engine
