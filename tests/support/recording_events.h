// A window owner that records every handler call as a line of text, for the tests of both
// window backends; a test may hook the commands, timers, notifications and the start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace ardvix::testsupport {

class RecordingEvents : public platform::WindowEvents {
 public:
  std::vector<std::string> log;
  std::function<void()> on_init;
  std::function<void(int)> on_command;
  std::function<void(int)> on_timer;
  std::function<void(const platform::Notification&)> on_notification;
  bool record_focus = false;  // focus moves are many; tests of focus switch them on

  void OnInitDialog() override {
    log.push_back("init");
    if (on_init) on_init();
  }
  void OnCommand(int id) override {
    log.push_back("command " + std::to_string(id));
    if (on_command) on_command(id);
  }
  void OnListClick(int id) override { log.push_back("click " + std::to_string(id)); }
  void OnListDoubleClick(int id, int row) override {
    log.push_back("double " + std::to_string(id) + " row " + std::to_string(row));
  }
  void OnListMenuCommand(int id, int command, int row) override {
    log.push_back("menu " + std::to_string(id) + " " + std::to_string(command) + " row " +
                  std::to_string(row));
  }
  void OnSelectionChange(int id, int index) override {
    log.push_back("select " + std::to_string(id) + " " + std::to_string(index));
  }
  void OnTimer(int id) override {
    log.push_back("timer " + std::to_string(id));
    if (on_timer) on_timer(id);
  }
  void OnNotification(const platform::Notification& n) override {
    log.push_back("notify " + std::to_string(n.code) + n.text);
    if (on_notification) on_notification(n);
  }
  void OnSysCommand(int command) override {
    log.push_back("syscommand " + std::to_string(command));
  }
  void OnFocusGained(int id, int previous) override {
    if (!record_focus) return;
    log.push_back("focus " + std::to_string(id) + " from " + std::to_string(previous));
  }
  void OnDestroy() override { log.push_back("destroy"); }
};

}  // namespace ardvix::testsupport
