// How a run of the game ends, as the process's exit status. The README lists the same values;
// a new one goes into both.
#pragma once

namespace app {

enum class ExitStatus : int {
  Done = 0,           // the run ended as asked: the player quit, its frames or plays are done
  CannotStart = 1,    // no display, a broken install, an unusable file named on the command line
  BadInput = 2,       // a bad command line, or a broken asset found during the run
  OutputLost = 3,     // a picture or the trace could not be written whole (a full disk)
  ReplayDiffers = 4,  // --record could not write its file, or --replay did not match it
  RuleBroken = 5,     // --monkey found a rule of the game broken
  // A signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT) cut the run short; the status is 128 plus the
  // signal's number, as a shell reports a process the signal ended.
  CutShort = 128,
};

// The status a process ends with; `signal` is the one that cut a run short.
constexpr int ExitCode(ExitStatus status, int signal = 0) {
  return status == ExitStatus::CutShort ? 128 + signal : static_cast<int>(status);
}

}  // namespace app
