/*
 * Shows a text in a resizable modal dialog built from a DialogTemplate, with a read-only multiline
 * edit and an OK button. TextWindowEvents ends the dialog on OK or Cancel through its window
 * pointer, which must be set before RunModal starts the loop.
 */
#include "platform/win32/text_window.h"

#include "platform/dialog_template.h"
#include "platform/win32/win32_window.h"

namespace ardvix::platform::win32 {

namespace {

constexpr int kTextId = 100;

// Lines end in CR LF in an edit control.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a bare LF gets a CR, so text already in CR LF is not doubled: "a\r\nb\n" becomes
    // "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

class TextWindowEvents : public WindowEvents {
 public:
  Window* window = nullptr;
  void OnCommand(int control_id) override {
    if (control_id == kIdOk || control_id == kIdCancel) window->EndDialog(control_id);
  }
};

}  // namespace

void ShowTextDialog(HWND owner, const std::string& title, const std::string& utf8) {
  DialogTemplate tmpl;
  tmpl.caption = title;
  tmpl.cx = 320;
  tmpl.cy = 200;
  tmpl.font_name = "Courier New";
  tmpl.font_points = 9;
  tmpl.resizable = true;
  tmpl.controls = {
      {kTextId, ControlKind::kEdit, "", 7, 7, 306, 164,
       kMultiLine | kReadOnly | kBorder | kVScroll | kNoWordWrap | kStretchRight | kStretchBottom,
       nullptr},
      {kIdOk, ControlKind::kDefPushButton, "OK", 263, 179, 50, 14, kMoveDown, nullptr},
  };
  TextWindowEvents events;
  Win32Window window(tmpl, events, owner);
  // Set after construction because the window takes events first; both live on the stack until
  // RunModal returns.
  events.window = &window;
  window.SetText(kTextId, WithCrLf(utf8));
  window.RunModal();
}

}  // namespace ardvix::platform::win32
