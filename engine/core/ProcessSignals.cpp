#include "engine/core/ProcessSignals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) {
  if (received != 0) {
    // Asked twice: the loop is not answering, so fall back to the default end.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  received = signal;
}

}  // namespace

void ProcessSignals::CatchQuitSignals() {
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

int ProcessSignals::QuitSignal() { return received; }

void ProcessSignals::ClearQuitSignal() { received = 0; }

void ProcessSignals::IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace engine
