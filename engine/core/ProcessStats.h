// ProcessStats: figures of the running process for the game's own performance report:
// time since launch, CPU time of the calling thread and of the process, and the resident memory. Where the
// platform cannot tell, each answers the fallback named at its declaration.
#pragma once

namespace engine {

class ProcessStats {
 public:
  // Seconds since the process was started, counting the time before main (loading and
  // linking the binary). Linux knows the start only to 1/100 s and rounds it down, so this
  // reads up to 10 ms high there. Elsewhere: seconds since the first call.
  static double SecondsSinceLaunch();
  // CPU seconds the calling thread has used (user and system); 0 where unknown.
  static double ThreadCpuSeconds();
  // CPU seconds of every thread of the process (a software renderer's workers too); 0 where unknown.
  static double ProcessCpuSeconds();
  // The most memory the process has held resident, in MiB; 0 where unknown.
  static double PeakResidentMiB();
  // The memory the process holds resident now, in MiB; 0 where unknown.
  static double ResidentMiB();
};

}  // namespace engine
