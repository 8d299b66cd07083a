// Escaping of table and query texts for the markup and script the exporters
// write, so that no text can end an element, an attribute or a string early.
#pragma once

#include <string>
#include <string_view>

namespace dv {

// Element content of XML and KML documents: "&", "<" and ">" become entities
// ("&" first, so the entities are not escaped again), and a control
// character that XML does not allow (any below 0x20 but TAB, LF and CR)
// becomes "?"; nothing else changes.
void append_xml_text(std::string& out, std::string_view text);
std::string xml_text(std::string_view text);

// Attribute values (written between double quotes): as element content, and
// a double quote becomes "&quot;".
void append_xml_attr(std::string& out, std::string_view text);
std::string xml_attr(std::string_view text);

// HTML markup (element content and double-quoted attribute values): "&", "<",
// ">" and the double quote become entities.
void append_html_text(std::string& out, std::string_view text);
std::string html_text(std::string_view text);

// The inside of a script string literal between double or single quotes:
// backslash, both quotes, line ends and "<" (which could close the script
// element) are written as escapes; other control bytes as \xNN.
void append_script_string(std::string& out, std::string_view text);
std::string script_string(std::string_view text);

}  // namespace dv
