#include "platform/win32/save_filter.h"

#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

namespace {

// The patterns of one filter: the text inside its last parentheses, spaces turned into the
// semicolons Windows separates patterns with; the whole text when it has no parentheses.
std::wstring PatternsOf(std::wstring_view kind) {
  std::wstring_view patterns = kind;
  const size_t close = kind.rfind(L')');
  const size_t open = close == std::wstring_view::npos ? close : kind.rfind(L'(', close);
  if (open != std::wstring_view::npos) patterns = kind.substr(open + 1, close - open - 1);
  std::wstring out;
  for (wchar_t c : patterns) {
    if (c == L' ') {
      if (!out.empty() && out.back() != L';') out += L';';
    } else {
      out += c;
    }
  }
  return out.empty() ? L"*.*" : out;
}

// "csv" from "*.csv;*.txt"; empty when the first pattern names no plain extension.
std::wstring ExtensionOf(const std::wstring& patterns) {
  const std::wstring first = patterns.substr(0, patterns.find(L';'));
  if (first.size() < 3 || first.compare(0, 2, L"*.") != 0) return {};
  const std::wstring extension = first.substr(2);
  if (extension.find_first_of(L"*?.") != std::wstring::npos) return {};
  return extension;
}

}  // namespace

SaveFilter SaveFilterOf(std::string_view filter) {
  SaveFilter out;
  const std::wstring all = Widen(filter);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(L";;", start);
    if (end == std::wstring::npos) end = all.size();
    const std::wstring kind = all.substr(start, end - start);
    if (!kind.empty()) {
      const std::wstring patterns = PatternsOf(kind);
      if (out.filter.empty()) out.default_extension = ExtensionOf(patterns);
      out.filter += kind + L'\0' + patterns + L'\0';
    }
    start = end + 2;
  }
  if (out.filter.empty()) out.filter = std::wstring(L"All files") + L'\0' + L"*.*" + L'\0';
  out.filter += L'\0';
  return out;
}

}  // namespace ardvix::platform::win32
