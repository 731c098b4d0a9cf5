// The bounded XML reader on libxml2's streaming reader: the document is read node by node,
// so a refusal (a document type declaration, an entity, too deep, too many elements) comes
// as soon as the offending node is met.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <mutex>

#include "platform/xml_reader.h"

namespace ardvix::platform {

namespace {

// Errors are counted by the reader's result; libxml2 prints nothing (its default handlers
// write to standard error, encoding errors through the generic one).
void IgnoreError(void*, xmlErrorPtr) {}
void IgnoreGenericError(void*, const char*, ...) {}

std::string Text(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

struct ReaderCloser {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

}  // namespace

XmlParseResult ParseXml(std::span<const uint8_t> document, const XmlLimits& limits) {
  XmlParseResult result;
  if (document.size() > limits.max_bytes) {
    result.error = "oversize (" + std::to_string(document.size()) + " bytes)";
    return result;
  }
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  // libxml2 keeps these per thread: set them on the thread that parses.
  xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
  xmlSetStructuredErrorFunc(nullptr, IgnoreError);

  // No XML_PARSE_NOENT (entities are not substituted), no DTDLOAD, DTDATTR or DTDVALID (no
  // DTD is read), NONET (nothing is fetched), no HUGE (the parser's own limits stay on).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlTextReader, ReaderCloser> reader(
      xmlReaderForMemory(reinterpret_cast<const char*>(document.data()),
                         static_cast<int>(document.size()), nullptr, nullptr, options));
  if (!reader) {
    result.error = "the parser could not start";
    return result;
  }
  xmlTextReaderSetStructuredErrorHandler(reader.get(), IgnoreError, nullptr);

  XmlElement root;
  std::vector<XmlElement*> open;  // the chain of elements not yet closed
  size_t elements = 0;
  bool have_root = false;
  for (;;) {
    const int step = xmlTextReaderRead(reader.get());
    if (step == 0) break;
    if (step < 0) {
      result.error = "not well-formed";
      return result;
    }
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
        result.error = "a document type declaration";
        return result;
      case XML_READER_TYPE_ENTITY:
      case XML_READER_TYPE_ENTITY_REFERENCE:
        result.error = "an entity";
        return result;
      case XML_READER_TYPE_ELEMENT: {
        if (static_cast<int>(open.size()) >= limits.max_depth) {
          result.error = "nested deeper than " + std::to_string(limits.max_depth);
          return result;
        }
        if (++elements > limits.max_elements) {
          result.error = "more than " + std::to_string(limits.max_elements) + " elements";
          return result;
        }
        XmlElement element{Text(xmlTextReaderConstNamespaceUri(reader.get())),
                           Text(xmlTextReaderConstLocalName(reader.get())),
                           {},
                           {}};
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
        if (xmlTextReaderIsEmptyElement(reader.get()) != 1) open.push_back(placed);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        if (!open.empty()) open.pop_back();
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        if (!open.empty()) open.back()->text += Text(xmlTextReaderConstValue(reader.get()));
        break;
      default:
        break;  // comments, processing instructions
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
