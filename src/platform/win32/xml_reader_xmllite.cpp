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
#include "platform/xml_tree_builder.h"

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
  if (std::string oversize = OversizeRefusal(document.size(), limits); !oversize.empty())
    return RefusedXml(std::move(oversize));
  const CreateXmlReaderFunction create = LoadCreateXmlReader();
  if (create == nullptr)
    return RefusedXml("the system's XML reader (xmllite.dll) is not available");
  Released<IStream> stream{SHCreateMemStream(document.data(), static_cast<UINT>(document.size()))};
  Released<IXmlReader> reader;
  if (stream.p == nullptr ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader.p), nullptr)) ||
      FAILED(reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader.p->SetProperty(XmlReaderProperty_MaxElementDepth,
                                   static_cast<LONG_PTR>(limits.max_depth))) ||
      !NoEntityExpansion(*reader.p) || FAILED(reader.p->SetInput(stream.p))) {
    return RefusedXml("the parser could not start");
  }

  XmlTreeBuilder tree(limits);
  for (;;) {
    XmlNodeType type = XmlNodeType_None;
    const HRESULT step = reader.p->Read(&type);
    if (step == S_FALSE) break;
    if (step != S_OK) return RefusedXml("not well-formed or refused");
    const wchar_t* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_DocumentType:
        return RefusedXml("a document type declaration");
      case XmlNodeType_Element: {
        std::string ns;
        std::string name;
        if (SUCCEEDED(reader.p->GetNamespaceUri(&text, &length))) ns = Utf8(text, length);
        if (SUCCEEDED(reader.p->GetLocalName(&text, &length))) name = Utf8(text, length);
        if (!tree.OpenElement(std::move(ns), std::move(name), reader.p->IsEmptyElement()))
          return tree.Finish();
        break;
      }
      case XmlNodeType_EndElement:
        tree.CloseElement();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace:
        if (SUCCEEDED(reader.p->GetValue(&text, &length))) tree.AddText(Utf8(text, length));
        break;
      default:
        break;
    }
  }
  return tree.Finish();
}

}  // namespace ardvix::platform
