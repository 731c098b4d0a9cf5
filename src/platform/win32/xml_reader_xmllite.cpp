// The bounded XML reader on Windows' XmlLite, loaded from the system directory only (never
// from the program's folder or the current one). Document type declarations are prohibited
// by the reader itself, so no DTD is read and no entity is declared or expanded; the depth
// bound is the reader's own too.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <mutex>

#include "platform/win32/wide_text.h"
#include "platform/xml_reader.h"

namespace ardvix::platform {

namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateXmlReaderFunction LoadCreateXmlReader() {
  static CreateXmlReaderFunction create = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr) {
      create = reinterpret_cast<CreateXmlReaderFunction>(
          reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
    }
  });
  return create;
}

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
};

std::string Utf8(const wchar_t* text, UINT length) {
  return text == nullptr ? std::string() : win32::Narrow(std::wstring_view(text, length));
}

// No entity is expanded. Readers that do not know the property (Wine's answers E_NOTIMPL)
// are still safe: with DTD processing prohibited, a document that declares an entity is
// refused before anything could be expanded, and the five predefined ones expand to one
// character each.
bool NoEntityExpansion(IXmlReader& reader) {
  const HRESULT set = reader.SetProperty(XmlReaderProperty_MaxEntityExpansion, 0);
  return SUCCEEDED(set) || set == E_NOTIMPL;
}

}  // namespace

XmlParseResult ParseXml(std::span<const uint8_t> document, const XmlLimits& limits) {
  XmlParseResult result;
  if (document.size() > limits.max_bytes) {
    result.error = "oversize (" + std::to_string(document.size()) + " bytes)";
    return result;
  }
  const CreateXmlReaderFunction create = LoadCreateXmlReader();
  if (create == nullptr) {
    result.error = "the system's XML reader (xmllite.dll) is not available";
    return result;
  }
  Released<IStream> stream{SHCreateMemStream(document.data(), static_cast<UINT>(document.size()))};
  Released<IXmlReader> reader;
  if (stream.p == nullptr ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader.p), nullptr)) ||
      FAILED(reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader.p->SetProperty(XmlReaderProperty_MaxElementDepth,
                                   static_cast<LONG_PTR>(limits.max_depth))) ||
      !NoEntityExpansion(*reader.p) || FAILED(reader.p->SetInput(stream.p))) {
    result.error = "the parser could not start";
    return result;
  }

  XmlElement root;
  std::vector<XmlElement*> open;
  size_t elements = 0;
  bool have_root = false;
  for (;;) {
    XmlNodeType type = XmlNodeType_None;
    const HRESULT step = reader.p->Read(&type);
    if (step == S_FALSE) break;
    if (step != S_OK) {
      result.error = "not well-formed or refused";
      return result;
    }
    switch (type) {
      case XmlNodeType_DocumentType:
        result.error = "a document type declaration";
        return result;
      case XmlNodeType_Element: {
        if (static_cast<int>(open.size()) >= limits.max_depth) {
          result.error = "nested deeper than " + std::to_string(limits.max_depth);
          return result;
        }
        if (++elements > limits.max_elements) {
          result.error = "more than " + std::to_string(limits.max_elements) + " elements";
          return result;
        }
        const wchar_t* text = nullptr;
        UINT length = 0;
        XmlElement element;
        if (SUCCEEDED(reader.p->GetNamespaceUri(&text, &length))) element.ns = Utf8(text, length);
        if (SUCCEEDED(reader.p->GetLocalName(&text, &length))) element.name = Utf8(text, length);
        XmlElement* placed = nullptr;
        if (open.empty()) {
          if (have_root) {
            result.error = "a second root element";
            return result;
          }
          root = std::move(element);
          have_root = true;
          placed = &root;
        } else {
          open.back()->children.push_back(std::move(element));
          placed = &open.back()->children.back();
        }
        if (!reader.p->IsEmptyElement()) open.push_back(placed);
        break;
      }
      case XmlNodeType_EndElement:
        if (!open.empty()) open.pop_back();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace: {
        const wchar_t* text = nullptr;
        UINT length = 0;
        if (!open.empty() && SUCCEEDED(reader.p->GetValue(&text, &length)))
          open.back()->text += Utf8(text, length);
        break;
      }
      default:
        break;
    }
  }
  if (!have_root) {
    result.error = "no root element";
    return result;
  }
  result.root = std::move(root);
  return result;
}

}  // namespace ardvix::platform
