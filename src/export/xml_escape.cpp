/*
 * Escapes text for XML, HTML and script output, replacing single bytes and copying the rest
 * unchanged. The XML and HTML appenders share one scanning loop and differ just in the
 * byte-to-entity function they hand it. The script appender has its own switch, because some of
 * its escapes are computed digits. The functions that return a string wrap the appenders.
 */
#include "export/xml_escape.h"

namespace dv {

namespace {

// Appends text, replacing the bytes that `entity` maps to a non-null entity.
template <typename Entity>
void append_replaced(std::string& out, std::string_view text, Entity entity) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* e = entity(text[i]);
    if (e == nullptr) continue;
    // Copies the untouched run before the replaced byte in one piece: "a<b" appends "a", then
    // "&lt;", and the append after the loop adds "b".
    out.append(text.substr(start, i - start));
    out.append(e);
    start = i + 1;
  }
  out.append(text.substr(start));
}

const char* xml_entity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

const char* quoted_entity(char c) { return c == '"' ? "&quot;" : xml_entity(c); }

// XML 1.0 allows no control character but TAB, LF and CR, not even as a
// character reference: any other one becomes "?", as a character without a
// counterpart does in a code page conversion.
const char* xml_char_entity(char c) {
  // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would count
  // as below 0x20 and become "?".
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') return "?";
  return xml_entity(c);
}

const char* xml_attr_entity(char c) { return c == '"' ? "&quot;" : xml_char_entity(c); }

template <typename Append>
std::string to_string(std::string_view text, Append append) {
  std::string out;
  // A lower bound only: the string still grows when replacements lengthen the text.
  out.reserve(text.size());
  append(out, text);
  return out;
}

}  // namespace

void append_xml_text(std::string& out, std::string_view text) {
  append_replaced(out, text, xml_char_entity);
}

void append_xml_attr(std::string& out, std::string_view text) {
  append_replaced(out, text, xml_attr_entity);
}

void append_html_text(std::string& out, std::string_view text) {
  append_replaced(out, text, quoted_entity);
}

void append_script_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3c"; break;
      default:
        if (c < 0x20) {
          out += "\\x";
          // High digit first: a TAB, 0x09, becomes \x09.
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

std::string xml_text(std::string_view text) { return to_string(text, append_xml_text); }
std::string xml_attr(std::string_view text) { return to_string(text, append_xml_attr); }
std::string html_text(std::string_view text) { return to_string(text, append_html_text); }
std::string script_string(std::string_view text) {
  return to_string(text, append_script_string);
}

}  // namespace dv
