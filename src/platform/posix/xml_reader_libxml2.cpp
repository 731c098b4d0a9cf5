// The bounded XML reader on libxml2's streaming reader: the document is read node by node,
// so a refusal (a document type declaration, an entity, too deep, too many elements) comes
// as soon as the offending node is met.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <mutex>

#include "platform/xml_reader.h"
#include "platform/xml_tree_builder.h"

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
  if (std::string oversize = OversizeRefusal(document.size(), limits); !oversize.empty())
    return RefusedXml(std::move(oversize));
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
  if (!reader) return RefusedXml("the parser could not start");
  xmlTextReaderSetStructuredErrorHandler(reader.get(), IgnoreError, nullptr);

  XmlTreeBuilder tree(limits);
  for (;;) {
    const int step = xmlTextReaderRead(reader.get());
    if (step == 0) break;
    if (step < 0) return RefusedXml("not well-formed");
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
        return RefusedXml("a document type declaration");
      case XML_READER_TYPE_ENTITY:
      case XML_READER_TYPE_ENTITY_REFERENCE:
        return RefusedXml("an entity");
      case XML_READER_TYPE_ELEMENT:
        if (!tree.OpenElement(Text(xmlTextReaderConstNamespaceUri(reader.get())),
                              Text(xmlTextReaderConstLocalName(reader.get())),
                              xmlTextReaderIsEmptyElement(reader.get()) == 1))
          return tree.Finish();
        break;
      case XML_READER_TYPE_END_ELEMENT:
        tree.CloseElement();
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        tree.AddText(Text(xmlTextReaderConstValue(reader.get())));
        break;
      default:
        break;  // comments, processing instructions
    }
  }
  return tree.Finish();
}

}  // namespace ardvix::platform
