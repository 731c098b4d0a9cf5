/*
 * Serializes a DialogTemplate into the WORD stream of an extended dialog template. It writes a
 * header with the dialog's styles, size, caption and font, then one DWORD-aligned item per control
 * with its styles, position, id, class and caption. ControlStyle maps the template's style bits
 * and control kind to Win32 window styles, and BuildDialogTemplate uses it for each item. Strings
 * are written as NUL-terminated UTF-16 words.
 */
#include "platform/win32/dialog_bytes.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

namespace {

// Predefined class atoms of a dialog item template.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kComboBoxAtom = 0x0085;

void PutWord(std::vector<WORD>& out, WORD w) { out.push_back(w); }
// A DWORD goes in as two WORDs, low half first.
void PutDword(std::vector<WORD>& out, DWORD d) {
  out.push_back(LOWORD(d));
  out.push_back(HIWORD(d));
}
// Each wchar_t becomes one WORD, then a 0 terminator follows.
void PutString(std::vector<WORD>& out, const std::wstring& s) {
  for (wchar_t c : s) out.push_back(static_cast<WORD>(c));
  out.push_back(0);
}
// The vector counts WORDs, so an even count is a DWORD-aligned offset; each item must start on
// one.
void AlignDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

bool Has(const ControlTemplate& c, uint32_t bit) { return (c.style & bit) != 0; }

}  // namespace

DWORD ControlStyle(const ControlTemplate& c) {
  DWORD style = WS_CHILD;
  if (!Has(c, kHidden)) style |= WS_VISIBLE;
  if (Has(c, kDisabled)) style |= WS_DISABLED;
  if (Has(c, kGroup)) style |= WS_GROUP;
  if (Has(c, kVScroll)) style |= WS_VSCROLL;
  switch (c.kind) {
    case ControlKind::kPushButton:
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case ControlKind::kDefPushButton:
      style |= BS_DEFPUSHBUTTON | WS_TABSTOP;
      break;
    case ControlKind::kRadioButton:
      style |= BS_AUTORADIOBUTTON;
      // Only a radio button that starts a group takes a tab stop, so Tab reaches the group once
      // rather than each button.
      if (Has(c, kGroup)) style |= WS_TABSTOP;
      break;
    case ControlKind::kEdit:
      style |= WS_TABSTOP;
      if (Has(c, kMultiLine)) style |= ES_MULTILINE | ES_AUTOVSCROLL;
      // A single-line edit always scrolls horizontally. A multi-line one scrolls only when no-wrap
      // or kAutoHScroll asks for it, since ES_AUTOHSCROLL on a multi-line edit turns word wrap
      // off.
      if (Has(c, kMultiLine) && Has(c, kNoWordWrap)) style |= ES_AUTOHSCROLL;
      if (Has(c, kReadOnly)) style |= ES_READONLY;
      if (Has(c, kAutoHScroll) || !Has(c, kMultiLine)) style |= ES_AUTOHSCROLL;
      if (Has(c, kPassword)) style |= ES_PASSWORD;
      if (Has(c, kUpperCase)) style |= ES_UPPERCASE;
      if (Has(c, kCenter)) style |= ES_CENTER;
      break;
    case ControlKind::kListView:
      style |= LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP;
      break;
    case ControlKind::kIpAddress:
      style |= WS_TABSTOP;
      break;
    case ControlKind::kStaticText:
      // Centring wins over no-wrap when both bits are set.
      if (Has(c, kCenter)) {
        style |= SS_CENTER;
      } else if (Has(c, kNoWordWrap)) {
        style |= SS_LEFTNOWORDWRAP;
      } else {
        style |= SS_LEFT;
      }
      break;
    case ControlKind::kIcon:
      style |= SS_ICON | SS_CENTERIMAGE;
      break;
    case ControlKind::kDropDownList:
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::kProgressBar:
      style |= PBS_SMOOTH;
      break;
  }
  return style;
}

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& tmpl) {
  std::vector<WORD> out;
  // There is no WS_VISIBLE, so the dialog is created hidden. DS_SETFONT means the font fields
  // follow the caption below.
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_CLIPCHILDREN;
  if (tmpl.minimize_box) style |= WS_MINIMIZEBOX;
  if (tmpl.resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  const DWORD ex_style = tmpl.shown_on_taskbar ? WS_EX_APPWINDOW : 0;

  PutWord(out, 1);       // dlgVer
  PutWord(out, 0xFFFF);  // signature: DLGTEMPLATEEX
  PutDword(out, 0);      // helpID
  PutDword(out, ex_style);
  PutDword(out, style);
  PutWord(out, static_cast<WORD>(tmpl.controls.size()));
  PutWord(out, 0);  // x
  PutWord(out, 0);  // y
  PutWord(out, static_cast<WORD>(tmpl.cx));
  PutWord(out, static_cast<WORD>(tmpl.cy));
  PutWord(out, 0);  // no menu
  PutWord(out, 0);  // the dialog class
  PutString(out, Widen(tmpl.caption));
  PutWord(out, static_cast<WORD>(tmpl.font_points));
  PutWord(out, FW_NORMAL);
  PutWord(out, 0);  // italic 0, charset DEFAULT_CHARSET below
  // The charset goes into the high byte of that WORD, and italic 0 stays in the low byte.
  out.back() = static_cast<WORD>(DEFAULT_CHARSET << 8);
  // An empty font name falls back to MS Shell Dlg 2.
  PutString(out, Widen(tmpl.font_name.empty() ? std::string("MS Shell Dlg 2") : tmpl.font_name));

  for (const ControlTemplate& c : tmpl.controls) {
    // Each item starts on a DWORD boundary, so it may be padded after the previous item's last
    // string.
    AlignDword(out);
    PutDword(out, 0);  // helpID
    DWORD item_ex_style = 0;
    // Only edits, list views and static texts get the sunken client edge for kBorder; other kinds
    // ignore the bit.
    if (Has(c, kBorder) && (c.kind == ControlKind::kEdit || c.kind == ControlKind::kListView ||
                            c.kind == ControlKind::kStaticText)) {
      item_ex_style |= WS_EX_CLIENTEDGE;
    }
    PutDword(out, item_ex_style);
    PutDword(out, ControlStyle(c));
    PutWord(out, static_cast<WORD>(c.x));
    PutWord(out, static_cast<WORD>(c.y));
    PutWord(out, static_cast<WORD>(c.cx));
    PutWord(out, static_cast<WORD>(c.cy));
    // A negative id is stored as 0xFFFF; for example, -1 is written as the DWORD 0x0000FFFF.
    PutDword(out, c.id < 0 ? static_cast<DWORD>(0xFFFF) : static_cast<DWORD>(c.id));
    switch (c.kind) {
      case ControlKind::kPushButton:
      case ControlKind::kDefPushButton:
      case ControlKind::kRadioButton:
        // 0xFFFF followed by an atom names a predefined class. The common controls further down
        // are named by their class string instead.
        PutWord(out, 0xFFFF);
        PutWord(out, kButtonAtom);
        break;
      case ControlKind::kEdit:
        PutWord(out, 0xFFFF);
        PutWord(out, kEditAtom);
        break;
      case ControlKind::kStaticText:
      case ControlKind::kIcon:
        PutWord(out, 0xFFFF);
        PutWord(out, kStaticAtom);
        break;
      case ControlKind::kDropDownList:
        PutWord(out, 0xFFFF);
        PutWord(out, kComboBoxAtom);
        break;
      case ControlKind::kListView:
        PutString(out, WC_LISTVIEWW);
        break;
      case ControlKind::kIpAddress:
        PutString(out, WC_IPADDRESSW);
        break;
      case ControlKind::kProgressBar:
        PutString(out, PROGRESS_CLASSW);
        break;
    }
    // Icons get their image from code, progress bars their state; every other control its
    // caption.
    const bool no_caption = c.kind == ControlKind::kIcon || c.kind == ControlKind::kProgressBar;
    PutString(out, no_caption ? std::wstring() : Widen(c.text));
    // This is a zero byte count of creation data, which ends the item.
    PutWord(out, 0);  // no creation data
  }
  return out;
}

}  // namespace ardvix::platform::win32
