// The tree a bounded XML reader builds and the bounds it keeps, whatever parser gives the
// nodes (libxml2 on Linux, XmlLite on Windows): the parser only reads nodes and hands each
// element, end and text here, so the limits and the refusals are the same on both systems.
#pragma once

#include <string>
#include <vector>

#include "platform/xml_reader.h"

namespace ardvix::platform {

// Why a document of size bytes is refused unread; empty when it may be read.
std::string OversizeRefusal(size_t size, const XmlLimits& limits);

class XmlTreeBuilder {
 public:
  explicit XmlTreeBuilder(const XmlLimits& limits) : limits_(limits) {}

  // An element opens (empty: it closes at once, as <a/>). false, with error() set, when it
  // would nest too deep, exceed the element count or be a second root.
  bool OpenElement(std::string ns, std::string name, bool empty);
  void CloseElement();
  // Character data inside the innermost open element (nothing outside the root).
  void AddText(const std::string& text);

  // The finished document: its root, or the refusal (the first error, or no root at all).
  XmlParseResult Finish();

 private:
  XmlLimits limits_;
  XmlElement root_;
  std::vector<XmlElement*> open_;  // the chain of elements not yet closed
  size_t elements_ = 0;
  bool have_root_ = false;
  std::string error_;
};

// A refusal for a log line (the document was not read to its end).
XmlParseResult RefusedXml(std::string error);

}  // namespace ardvix::platform
