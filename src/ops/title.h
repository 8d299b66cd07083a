// The automatic TITLE of a new table.
#pragma once

#include <string>
#include <vector>

#include "model/table.h"

namespace dv {

// Splits `text` into lines of at most `width` characters: at the last blank
// of the first `width` characters, else after the `width` characters when a
// "," "." or blank falls there, else with a hyphen after `width`-1.
std::vector<std::string> wrap_text(const std::string& text, int width);

// Replaces t.title: the DESCRIPTION when DESCRIPTIONDEFAULT is YES, else a
// sentence of CONTENTS (or UNITS) and the variable names joined with the
// title words ("and;by;distributed;..."), plus a line listing the values of
// the variable without a name.
void build_title(Table& t, int width, const std::string& title_words);

}  // namespace dv
