// A small lab for the ping engine: two network namespaces of this test's own ("pc" and
// "peer") joined by a veth pair, 10.77.0.1/24 on the pc side and 10.77.0.2/24 on the peer
// side; 10.77.0.3 is a free address on that segment. Everything is removed when the lab
// object goes (and names carry the process id and a random suffix, so runs never collide).
// Root only: callers skip when Available() is false.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "lab_namespace.h"

namespace ardvix::pinglab {

inline constexpr uint32_t kPcAddress = 0x0A4D0001;    // 10.77.0.1
inline constexpr uint32_t kPeerAddress = 0x0A4D0002;  // 10.77.0.2

inline bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits (at most 10 s) for a link to say "state UP": until the kernel has taken the
// carrier in, a deferred step that is slower on a loaded machine, the link drops what it is
// given.
inline bool Up(const std::string& ns, const std::string& link) {
  return Run("for i in $(seq 200); do ip -n " + ns + " -o link show dev " + link +
             " | grep -q 'state UP' && exit 0; sleep 0.05; done; exit 1");
}

class NetnsLab {
 public:
  static bool Available() { return lab::UnavailableReason().empty(); }

  NetnsLab() {
    std::random_device random;
    const std::string tag =
        std::to_string(getpid() % 100000) + "x" + std::to_string(random() % 10000);
    pc_ = "ardvix-ping-pc-" + tag;
    peer_ = "ardvix-ping-peer-" + tag;
    pc_link_ = "vpc" + tag;  // interface names stay within 15 characters
    peer_link_ = "vpe" + tag;
    const std::string& pc_link = pc_link_;
    const std::string& peer_link = peer_link_;
    ok_ = AddNamespace(pc_) && AddNamespace(peer_) &&
          Run("ip link add " + pc_link + " netns " + pc_ + " type veth peer name " + peer_link +
              " netns " + peer_) &&
          Run("ip -n " + pc_ + " link set lo up") && Run("ip -n " + peer_ + " link set lo up") &&
          Run("ip -n " + pc_ + " addr add 10.77.0.1/24 dev " + pc_link) &&
          Run("ip -n " + peer_ + " addr add 10.77.0.2/24 dev " + peer_link) &&
          Run("ip -n " + pc_ + " link set " + pc_link + " up") &&
          Run("ip -n " + peer_ + " link set " + peer_link + " up") && Up(pc_, pc_link) &&
          Up(peer_, peer_link);
  }
  ~NetnsLab() {
    Run("ip netns del " + pc_);
    Run("ip netns del " + peer_);
  }
  NetnsLab(const NetnsLab&) = delete;
  NetnsLab& operator=(const NetnsLab&) = delete;

  bool ok() const { return ok_; }
  const std::string& pc() const { return pc_; }
  const std::string& peer() const { return peer_; }
  const std::string& pc_link() const { return pc_link_; }
  const std::string& peer_link() const { return peer_link_; }

  // Runs a shell command inside a namespace of the lab.
  bool Exec(const std::string& ns, const std::string& command) const {
    return Run("ip netns exec " + ns + " " + command);
  }

  // Runs f on a thread of its own inside namespace ns (lab_namespace.h).
  static bool InNamespace(const std::string& ns, const std::function<void()>& f) {
    return lab::RunOnThreadIn(ns, f);
  }

 private:
  bool AddNamespace(const std::string& name) {
    if (!Run("ip netns add " + name)) return false;
    record_.AddNamespace(name);
    return true;
  }

  lab::LabRecord record_{"ping"};
  std::string pc_;
  std::string peer_;
  std::string pc_link_;
  std::string peer_link_;
  bool ok_ = false;
};

}  // namespace ardvix::pinglab
