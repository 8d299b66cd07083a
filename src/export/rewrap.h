// Rewrapping of a table's note texts to the line width of an export. The
// pieces of each text are joined and split again into lines of at most the
// width with the DV writer's wrapping ("#" forces a line end and stays at the
// end of its line, for the exporter to drop when it prints the line).
#pragma once

#include <string>

#include "model/table.h"

namespace dv {

// The text with its markup tags turned into plain text: a paragraph tag
// becomes "##", a line break (a two-letter tag beginning with B) "#", bold
// and italic tags go and leave their text, a link becomes "(target) text",
// closing tags go. The first tag of any other kind and everything after it
// are left as they are.
std::string plain_text_of_tags(const std::string& text);

// Joins the pieces, turns tags into plain text (when `tags`) and wraps into
// lines of at most `width` characters.
TextList rewrap_text(const TextList& pieces, int width, bool tags);

// Rewraps, in place, for plain text: the notes of the table, its variables
// and values and the contact and reference period of its content records
// to `width`, their base periods and the table's source and database to
// `width` - 10.
void rewrap_notes_plain(Table& t, int width);
// The same texts and widths without the tag rules, for HTML.
void rewrap_notes_html(Table& t, int width);

// A printed line: the line without a final "#".
std::string without_final_hash(const std::string& line);

}  // namespace dv
