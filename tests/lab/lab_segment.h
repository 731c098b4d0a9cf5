// A simulated camera segment built by scripts/lab.sh, with a name of its own and its state
// in a scratch folder of its own, so that lab tests run side by side never share either.
// Taken down when the object goes.
//
//   LabSegment segment("cs", LAB_SCRIPT, CAMSIM_PATH);
//   if (!segment.Up("--devices '' --generate 1000")) ...
//   segment.RunInPc(20, [] { ...; return report; });
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "lab_namespace.h"

namespace ardvix::lab {

class LabSegment {
 public:
  // prefix: two letters naming the kind of test in the namespace names.
  LabSegment(const std::string& prefix, std::string script, std::string camsim)
      : name_(prefix + UniqueTag()),
        script_(std::move(script)),
        camsim_(std::move(camsim)),
        scratch_(std::filesystem::temp_directory_path() / ("ardvix-segment-" + name_)) {}
  ~LabSegment() { Down(); }
  LabSegment(const LabSegment&) = delete;
  LabSegment& operator=(const LabSegment&) = delete;

  const std::string& name() const { return name_; }
  std::string PcNamespace() const { return name_ + "-pc"; }
  // A folder of this segment's own for files a test writes (removed with the segment);
  // lab.sh keeps its state in <scratch>/<name>.
  const std::filesystem::path& Scratch() const { return scratch_; }
  // The simulator's traffic log (tools/camsim/README.md) and its PID, once the segment is up.
  std::filesystem::path CamsimLog() const { return scratch_ / name_ / "camsim.log"; }
  pid_t CamsimPid() const {
    std::ifstream file(scratch_ / name_ / "camsim.pid");
    pid_t pid = -1;
    file >> pid;
    return pid;
  }

  // Builds the segment with camsim in it: scripts/lab.sh up with these options.
  bool Up(const std::string& options) {
    std::filesystem::create_directories(scratch_);
    return Script("up " + name_ + " --camsim " + camsim_ + " " + options) == 0;
  }
  void Down() {
    Script("down " + name_);
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  // Runs a shell command in the PC namespace; gives its exit status, and its standard
  // output when asked for.
  int ExecInPc(const std::string& command, std::string* output = nullptr) const {
    return Script("exec " + name_ + " " + command, output);
  }

  // Runs body in a forked child inside the PC namespace, in the scratch folder (see
  // RunInChild).
  std::string RunInPc(int max_seconds, const std::function<std::string()>& body) const {
    return RunInChild(PcNamespace(), scratch_.string(), max_seconds, body);
  }

 private:
  // The segment is this process's (ARDVIX_LAB_OWNER): if the test is killed before it
  // takes the segment down, the next lab to start does.
  int Script(const std::string& arguments, std::string* output = nullptr) const {
    return RunShell("env ARDVIX_LAB_STATE=" + scratch_.string() + " ARDVIX_LAB_OWNER=" +
                        std::to_string(getpid()) + " " + script_ + " " + arguments,
                    output);
  }

  std::string name_;
  std::string script_;
  std::string camsim_;
  std::filesystem::path scratch_;
};

}  // namespace ardvix::lab
