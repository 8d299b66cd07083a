/*
 * Fits note texts to the line width of an export. The two public entry points walk the table
 * through rewrap_all, which passes each text list by way of rewrap_list to rewrap_text; there the
 * pieces are joined, tags are resolved if asked for, and wrap_note splits the result. Tags are
 * resolved on the joined text because one may be split over two pieces, and before wrapping
 * because the replacements change line lengths and add "#" line ends.
 */
#include "export/rewrap.h"

#include <string_view>

#include "model/writer.h"
#include "platform/codepage.h"

namespace dv {

namespace {

// `upper` must be a capital A to Z: the small letter is found by the fixed ASCII distance, so 'B'
// also matches 'b'.
bool is_letter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

// Position of the first closing tag "</x>" (x the letter, any case) at or
// after `from`, or npos.
size_t find_closing(const std::string& s, size_t from, char letter) {
  for (size_t p = s.find("</", from); p != std::string::npos; p = s.find("</", p + 1)) {
    if (p + 3 < s.size() && is_letter(s[p + 2], letter) && s[p + 3] == '>') return p;
  }
  return std::string::npos;
}

// Puts `with` in place of the tag from `lt` to `gt` (its "<" and ">").
void replace_tag(std::string& s, size_t lt, size_t gt, std::string_view with) {
  s.erase(lt, gt - lt + 1);
  s.insert(lt, with);
}

// Handles the tag at `lt` (a "<"). Returns false when it is a tag of no
// known kind (or has no ">"): tag processing stops there.
bool handle_tag(std::string& s, size_t lt) {
  const size_t gt = s.find('>', lt);
  if (gt == std::string::npos) return false;
  const std::string_view inner(s.data() + lt + 1, gt - lt - 1);
  if (inner.size() == 1 && is_letter(inner[0], 'P')) {
    replace_tag(s, lt, gt, "##");
    return true;
  }
  if (!inner.empty() && inner[0] == '/') {
    s.erase(lt, gt - lt + 1);
    return true;
  }
  if (inner.size() == 1 && (is_letter(inner[0], 'B') || is_letter(inner[0], 'I'))) {
    // The letter is read before the erase because `inner` is a view into `s` and no longer valid
    // after it.
    const char letter = ansi_upper(inner[0]);
    s.erase(lt, gt - lt + 1);
    const size_t close = find_closing(s, lt, letter);
    if (close != std::string::npos) s.erase(close, 4);
    return true;
  }
  if (inner.size() == 2 && is_letter(inner[0], 'B') && ansi_upper(inner[1]) >= 'A' && ansi_upper(inner[1]) <= 'Z') {
    replace_tag(s, lt, gt, "#");
    return true;
  }
  // "<a href='x'>text</a>" becomes "(x) text": everything after the first "=" is the target, less
  // its single quotes.
  if (inner.size() >= 2 && is_letter(inner[0], 'A') && inner[1] == ' ') {
    const size_t eq = inner.find('=');
    std::string target;
    if (eq != std::string_view::npos) {
      for (char c : inner.substr(eq + 1))
        if (c != '\'') target += c;
    }
    std::string link = "(" + target + ") ";
    replace_tag(s, lt, gt, link);
    const size_t close = find_closing(s, lt + link.size(), 'A');
    if (close != std::string::npos) s.erase(close, 4);
    return true;
  }
  return false;
}

void rewrap_list(TextList& list, int width, bool tags) {
  if (!list.empty()) list = rewrap_text(list, width, tags);
}

void rewrap_all(Table& t, int width, bool tags) {
  const int narrow = width - 10;
  rewrap_list(t.notex, width, tags);
  rewrap_list(t.note, width, tags);
  for (Variable& v : t.variables) {
    rewrap_list(v.notex, width, tags);
    rewrap_list(v.note, width, tags);
    for (Value& val : v.values) {
      rewrap_list(val.valuenotex, width, tags);
      rewrap_list(val.valuenote, width, tags);
    }
  }
  // Without a content variable only the first content record is rewrapped; the second loop
  // condition covers a table that has no records.
  const size_t contents = t.contvariable ? t.content_info.size() : 1;
  for (size_t i = 0; i < contents && i < t.content_info.size(); ++i) {
    ContentInfo& c = t.content_info[i];
    rewrap_list(c.contact, width, tags);
    rewrap_list(c.refperiod, width, tags);
    rewrap_list(c.baseperiod, narrow, tags);
  }
  rewrap_list(t.source, narrow, tags);
  rewrap_list(t.database, narrow, tags);
}

}  // namespace

std::string plain_text_of_tags(const std::string& text) {
  std::string s = text;
  size_t from = 0;
  for (;;) {
    const size_t lt = s.find('<', from);
    if (lt == std::string::npos || !handle_tag(s, lt)) break;
    // Scanning resumes at `lt` itself, since after an erased tag the next one can start right
    // there, as in "<b><i>". Each handled tag removes a ">" and adds none, so the loop ends.
    from = lt;
  }
  return s;
}

TextList rewrap_text(const TextList& pieces, int width, bool tags) {
  std::string joined;
  for (const std::string& p : pieces) joined += p;
  if (tags && joined.find('<') != std::string::npos) joined = plain_text_of_tags(joined);
  return wrap_note(joined, width);
}

void rewrap_notes_plain(Table& t, int width) { rewrap_all(t, width, true); }
void rewrap_notes_html(Table& t, int width) { rewrap_all(t, width, false); }

// Drops one "#" at most: "a##" gives "a#".
std::string without_final_hash(const std::string& line) {
  if (!line.empty() && line.back() == '#') return line.substr(0, line.size() - 1);
  return line;
}

}  // namespace dv
