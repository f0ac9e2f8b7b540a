#include "engine/core/ProcessStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

double SecondsSinceFirstCall() {
  static const auto first = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
}

#if defined(__linux__)
// The process's start in seconds of CLOCK_BOOTTIME (field 22 of /proc/self/stat, in clock
// ticks), or a negative number when it cannot be read.
double StartInBootSeconds() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char line[1024] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = '\0';
  // The command name (field 2) may hold spaces: count fields from its closing parenthesis.
  const char* p = std::strrchr(line, ')');
  if (!p) return -1;
  // After ")" come the state (field 3) and fields 4, 5, ...: starttime is the 20th word.
  const char* word = p + 1;
  for (int i = 0; i < 19 && word; ++i) {
    while (*word == ' ') ++word;
    word = std::strchr(word, ' ');
  }
  if (!word) return -1;
  char* end = nullptr;
  const unsigned long long start = std::strtoull(word, &end, 10);
  if (end == word) return -1;
  const long ticks = sysconf(_SC_CLK_TCK);
  return ticks > 0 ? static_cast<double>(start) / static_cast<double>(ticks) : -1;
}

// Seconds of a CPU-time clock, 0 when it cannot be read.
double ClockSeconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
#endif

}  // namespace

double ProcessStats::SecondsSinceLaunch() {
#if defined(__linux__)
  static const double start = StartInBootSeconds();
  timespec now{};
  if (start >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
#endif
  return SecondsSinceFirstCall();
}

double ProcessStats::ThreadCpuSeconds() {
#if defined(__linux__)
  return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
#else
  return 0;
#endif
}

double ProcessStats::ProcessCpuSeconds() {
#if defined(__linux__)
  return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
#else
  return 0;
#endif
}

double ProcessStats::PeakResidentMiB() {
#if defined(__linux__)
  rusage usage{};
  // The kernel raises its high-water mark lazily, so it can lag behind what is resident now.
  if (getrusage(RUSAGE_SELF, &usage) == 0) return std::max(static_cast<double>(usage.ru_maxrss) / 1024.0, ResidentMiB());
#endif
  return 0;
}

double ProcessStats::ResidentMiB() {
#if defined(__linux__)
  // The second field of /proc/self/statm: resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  const long page = sysconf(_SC_PAGESIZE);
  if (read == 2 && page > 0) return static_cast<double>(resident) * static_cast<double>(page) / (1024.0 * 1024.0);
#endif
  return 0;
}

}  // namespace engine
