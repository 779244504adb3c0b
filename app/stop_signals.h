// The signals that end a run: SIGTERM, SIGINT, SIGHUP and SIGQUIT. While a StopSignals lives,
// they are noted instead of ending the process at once, and the frame function ends the run at
// the end of the frame under way, after saving what must be saved. A second signal ends the
// process at once, for a frame that never ends. A signal the process was started with ignored
// (nohup) stays ignored.
#pragma once

namespace app {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal received since this was made; 0 when none.
  static int received();
};

}  // namespace app
