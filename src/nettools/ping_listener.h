// What a ping job tells the one who asked for it: each cycle's outcome, the lines of its
// report and, exactly once, its end.
//
// Threads: the engine calls a listener on the ping worker's thread. A listener that reaches
// a window posts its calls to the window's loop (exchange::PingJobProbe does).
#pragma once

#include <string>

namespace ardvix::nettools {

enum class PingOutcome {
  kReply,    // a request of the job was answered (or the host answered ARP instead)
  kTimeout,  // a cycle ended without an answer
  kNoHost,   // the target did not resolve
};

enum class PingLineKind {
  kError,    // an error or "Host not found" line
  kOpening,  // "Pinging ..."
  kReply,
  kTimeout,
};

enum class PingJobEnd {
  kEndedEarly,  // no cycle ran (no socket, no host)
  kCyclesRun,
};

class PingListener {
 public:
  virtual ~PingListener() = default;
  // An outcome comes before its line.
  virtual void OnOutcome(PingOutcome outcome) = 0;
  virtual void OnLine(PingLineKind kind, std::string line) = 0;
  // The last call of a job.
  virtual void OnDone(PingJobEnd end) = 0;
};

}  // namespace ardvix::nettools
