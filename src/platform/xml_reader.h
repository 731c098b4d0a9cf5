// A bounded XML reader for documents that come from the network: the platform's parser
// (libxml2 on Linux) turns one document into a small tree of elements, or refuses it.
//
// What is refused, before or while reading, never after building something large:
// a document over limits.max_bytes (refused unread), one that is not well-formed, one with
// a document type declaration (so no DTD is loaded and no entity is ever declared or
// expanded), an entity reference, nesting deeper than limits.max_depth and more than
// limits.max_elements elements. Nothing is fetched from the network or the file system.
//
// Threads: any; calls do not share state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ardvix::platform {

struct XmlElement {
  std::string ns;    // the namespace URI (empty: none)
  std::string name;  // the local name
  std::string text;  // the character data directly inside, joined (CDATA included)
  std::vector<XmlElement> children;
};

struct XmlLimits {
  size_t max_bytes = 32 * 1024;
  int max_depth = 16;  // the root element is at depth 1
  size_t max_elements = 1024;
};

struct XmlParseResult {
  std::optional<XmlElement> root;  // set when the document was read
  std::string error;               // why it was refused, for a log line
};

XmlParseResult ParseXml(std::span<const uint8_t> document, const XmlLimits& limits);

}  // namespace ardvix::platform
