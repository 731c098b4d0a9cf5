/*
 * Builds an XmlElement tree from parser callbacks and enforces the depth and element-count limits.
 * The first refusal is kept in error_, and from then on OpenElement refuses everything and Finish
 * returns only that refusal. open_ points into the tree at the elements still open.
 */
#include "platform/xml_tree_builder.h"

#include <utility>

namespace ardvix::platform {

std::string OversizeRefusal(size_t size, const XmlLimits& limits) {
  if (size <= limits.max_bytes) return {};
  return "oversize (" + std::to_string(size) + " bytes)";
}

bool XmlTreeBuilder::OpenElement(std::string ns, std::string name, bool empty) {
  if (!error_.empty()) return false;
  // The depth is checked before the element is counted: with max_depth 16 and 16 elements open, a
  // 17th level is refused.
  if (static_cast<int>(open_.size()) >= limits_.max_depth) {
    error_ = "nested deeper than " + std::to_string(limits_.max_depth);
    return false;
  }
  if (++elements_ > limits_.max_elements) {
    error_ = "more than " + std::to_string(limits_.max_elements) + " elements";
    return false;
  }
  XmlElement element{std::move(ns), std::move(name), {}, {}};
  XmlElement* placed = nullptr;
  if (open_.empty()) {
    if (have_root_) {
      error_ = "a second root element";
      return false;
    }
    root_ = std::move(element);
    have_root_ = true;
    placed = &root_;
  } else {
    open_.back()->children.push_back(std::move(element));
    // The pointer stays valid because siblings are added to this vector only after this element
    // has closed and left open_.
    placed = &open_.back()->children.back();
  }
  // An empty element is placed but never pushed, so no CloseElement follows for it.
  if (!empty) open_.push_back(placed);
  return true;
}

void XmlTreeBuilder::CloseElement() {
  if (!open_.empty()) open_.pop_back();
}

void XmlTreeBuilder::AddText(const std::string& text) {
  if (!open_.empty()) open_.back()->text += text;
}

XmlParseResult XmlTreeBuilder::Finish() {
  if (!error_.empty()) return RefusedXml(error_);
  if (!have_root_) return RefusedXml("no root element");
  XmlParseResult result;
  result.root = std::move(root_);
  open_.clear();
  return result;
}

XmlParseResult RefusedXml(std::string error) {
  XmlParseResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace ardvix::platform
