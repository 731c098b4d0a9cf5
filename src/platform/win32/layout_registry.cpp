/*
 * Stores and reads back a window's remembered layout under
 * HKEY_CURRENT_USER\Software\Ardvix\<name>. The client width and height and the maximized flag are
 * DWORD values, and each list's column widths are a text value named after the list's id. Reading
 * checks each value's type and size, then passes it through PlausibleExtent or ParseColumnWidths.
 * A missing or unusable value leaves that part of the layout unset.
 */
#include "platform/win32/layout_registry.h"

#include <windows.h>

#include <optional>

#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

namespace {

std::wstring KeyPath(const std::string& name) { return L"Software\\Ardvix\\" + Widen(name); }

// For example, list id 1003 gives the value name columns_1003.
std::wstring ColumnsValue(int list_id) { return L"columns_" + std::to_wstring(list_id); }

std::optional<DWORD> ReadDword(HKEY key, const wchar_t* value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  // Only a 4-byte REG_DWORD counts; a value of any other type or size reads as absent.
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data) {
    return {};
  }
  return data;
}

std::optional<std::string> ReadText(HKEY key, const std::wstring& value) {
  constexpr DWORD kLongest = 4096;  // far beyond any list's widths
  DWORD type = 0;
  DWORD size = 0;
  // This first query asks only for the size in bytes, so a value over kLongest is refused before
  // any buffer is made.
  if (RegQueryValueExW(key, value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size > kLongest) {
    return {};
  }
  // Halving rounds down, and the extra character keeps the buffer at least size bytes even when
  // size is odd; 5 bytes gives 3 characters, or 6 bytes.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  // The stored text need not end in a NUL.
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return Narrow(text);
}

bool WriteDword(HKEY key, const wchar_t* value, DWORD data) {
  return RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data) == ERROR_SUCCESS;
}

bool WriteText(HKEY key, const std::wstring& value, const std::string& utf8) {
  const std::wstring text = Widen(utf8);
  return RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

RememberedLayout ReadLayout(const std::string& name,
                            const std::vector<std::pair<int, size_t>>& lists) {
  RememberedLayout layout;
  // An empty name gives the empty layout without touching the registry.
  if (name.empty()) return layout;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(name).c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return layout;
  }
  const std::optional<DWORD> width = ReadDword(key, L"width");
  const std::optional<DWORD> height = ReadDword(key, L"height");
  // The client size is set only when both width and height were read.
  if (width && height) layout.client = PlausibleExtent(*width, *height);
  // Any value other than 1, including none, means not maximized.
  layout.maximized = ReadDword(key, L"maximized").value_or(0) == 1;
  for (const auto& [id, columns] : lists) {
    const std::optional<std::string> text = ReadText(key, ColumnsValue(id));
    if (!text) continue;
    std::vector<int> widths = ParseColumnWidths(*text, columns);
    if (!widths.empty()) layout.column_widths[id] = std::move(widths);
  }
  RegCloseKey(key);
  return layout;
}

bool WriteLayout(const std::string& name, const RememberedLayout& layout) {
  if (name.empty()) return false;
  HKEY key = nullptr;
  // Creates the key if it is missing.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(name).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // Every value is written even after one fails, and the result is false if any of them failed.
  bool ok = true;
  // Without a client size, any width and height already stored are left as they were.
  if (layout.client) {
    ok &= WriteDword(key, L"width", static_cast<DWORD>(layout.client->width));
    ok &= WriteDword(key, L"height", static_cast<DWORD>(layout.client->height));
  }
  ok &= WriteDword(key, L"maximized", layout.maximized ? 1 : 0);
  for (const auto& [id, widths] : layout.column_widths) {
    ok &= WriteText(key, ColumnsValue(id), FormatColumnWidths(widths));
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace ardvix::platform::win32
