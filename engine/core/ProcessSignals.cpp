#include "engine/core/QuitSignals.h"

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

void QuitSignals::Install() {
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

int QuitSignals::Received() { return received; }

void QuitSignals::Clear() { received = 0; }

}  // namespace engine
