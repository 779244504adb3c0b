#include "app/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <iterator>

namespace app {
namespace {
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// A handler can only reach state of the process, so this one flag is the one global of the app:
// it is set from the handler and read by the frame.
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous[std::size(kStopSignals)];
bool g_installed[std::size(kStopSignals)] = {};

void OnStopSignal(int sig) {
  if (g_received != 0) {
    // The run was asked to end once already and has not: end it the signal's own way.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_received = sig;
}
}  // namespace

StopSignals::StopSignals() {
  g_received = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction now {};
    ::sigaction(kStopSignals[i], nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_handler = OnStopSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    g_installed[i] = ::sigaction(kStopSignals[i], &ours, &g_previous[i]) == 0;
  }
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if (g_installed[i]) {
      ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
      g_installed[i] = false;
    }
}

int StopSignals::received() {
  return g_received;
}

}  // namespace app
