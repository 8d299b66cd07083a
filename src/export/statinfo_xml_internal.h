// Inside the statinfo documents: the line helpers both of its source files
// use. Every text passed as `text` or `pieces` is escaped here.
#pragma once

#include <string>
#include <string_view>

#include "export/statinfo_xml.h"
#include "export/xml_escape.h"

namespace dv::statinfo {

inline constexpr const char* kEol = "\r\n";

inline void line(std::string& out, std::string_view text) {
  out += text;
  out += kEol;
}

inline void append_number(std::string& out, int64_t n) { out += std::to_string(n); }

// "<tag xml:lang=\"L\"" + `attrs` + ">" + escaped pieces + "</tag>" and a line end.
inline void lang_element(std::string& out, const Document& d, std::string_view tag, const TextList& pieces,
                         std::string_view attrs = {}) {
  out += '<';
  out += tag;
  out += " xml:lang=\"";
  append_xml_attr(out, d.language);
  out += '"';
  out += attrs;
  out += '>';
  for (const std::string& p : pieces) append_xml_text(out, p);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

inline void lang_element(std::string& out, const Document& d, std::string_view tag, std::string_view text,
                         std::string_view attrs = {}) {
  lang_element(out, d, tag, TextList{std::string(text)}, attrs);
}

// "<group>", the element in the document's language, "</group>".
inline void lang_group(std::string& out, const Document& d, std::string_view group, std::string_view tag,
                       const TextList& pieces) {
  out += '<';
  out += group;
  out += '>';
  out += kEol;
  lang_element(out, d, tag, pieces);
  out += "</";
  out += group;
  out += '>';
  out += kEol;
}

// "<tag>" escaped text "</tag>" and a line end.
inline void element(std::string& out, std::string_view tag, std::string_view text) {
  out += '<';
  out += tag;
  out += '>';
  append_xml_text(out, text);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

// `before` + the escaped attribute value + `after` and a line end.
inline void attr_line(std::string& out, std::string_view before, std::string_view value, std::string_view after) {
  out += before;
  append_xml_attr(out, value);
  out += after;
  out += kEol;
}

inline bool is_contvariable(const Table& t, const Variable& v) {
  return t.contvariable && v.name && *v.name == *t.contvariable;
}

}  // namespace dv::statinfo
