// A text a device sent (a field of its announcement, the answer to the password check, an
// ONVIF scope), decoded once where it enters: the bytes as they came, kept to be sent back
// unchanged, and a display text that is always valid UTF-8 and holds no zero byte. Every way
// out (terminal, CSV, JSON, window, clipboard) renders the display text; what a renderer
// must still make harmless (controls, formulas) is the renderer's job.
#pragma once

#include <string>
#include <utility>

namespace ardvix::protocol {

class DeviceText {
 public:
  DeviceText() = default;

  // Bytes in CP949 (the announcement's fields, the password check's answer).
  static DeviceText FromCp949(std::string bytes);
  // Bytes meant as UTF-8 (ONVIF's percent-decoded scopes): ill-formed sequences show as
  // U+FFFD.
  static DeviceText FromUtf8(std::string bytes);

  const std::string& raw() const { return raw_; }
  const std::string& display() const { return display_; }
  // Whether the display text is the whole of the bytes: nothing was replaced by U+FFFD.
  bool clean() const { return clean_; }

  friend bool operator==(const DeviceText&, const DeviceText&) = default;

 private:
  DeviceText(std::string raw, std::string display, bool clean)
      : raw_(std::move(raw)), display_(std::move(display)), clean_(clean) {}

  std::string raw_;
  std::string display_;
  bool clean_ = true;
};

}  // namespace ardvix::protocol
