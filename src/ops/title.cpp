/*
 * Composes a table's title and stores it as lines wrapped to a width. The text is either the
 * description or a sentence joining the contents (or units) and the variable names with the
 * caller's linking words. When a variable has no name, a second sentence lists its values. Both
 * sentences go through the same wrapping, and the table's earlier title is replaced.
 */
#include "ops/title.h"

namespace dv {

std::vector<std::string> wrap_text(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width < 2) width = 2;  // a hyphenated line needs one character besides the hyphen
  const size_t w = static_cast<size_t>(width);
  size_t start = 0;
  auto is_stop = [](char c) { return c == ',' || c == '.' || c == ' '; };
  // start never passes the end of the text, so the unsigned subtraction cannot wrap; each branch
  // moves it forward, so the loop ends.
  while (text.size() - start > w) {
    std::string_view head(text.data() + start, w);
    size_t blank = head.rfind(' ');
    if (blank != std::string_view::npos) {
      lines.emplace_back(head.substr(0, blank));
      start += blank + 1;
    } else if (head[w - 1] == ',' || head[w - 1] == '.' || is_stop(text[start + w])) {
      lines.emplace_back(head);
      start += w;
      if (start < text.size() && is_stop(text[start])) ++start;
    } else {
      // With width 5, "abcdefgh" gives "abcd-" and "efgh": the hyphen takes the fifth place, so
      // only w - 1 characters are consumed.
      lines.emplace_back(std::string(head.substr(0, w - 1)) + "-");
      start += w - 1;
    }
  }
  // Nothing is left when the last character was a dropped separator, which avoids an empty last
  // line; empty text gives no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

struct TitleWords {
  std::string and_word, by_word, distr_word;
};

TitleWords split_title_words(const std::string& words) {
  TitleWords t;
  std::string* parts[] = {&t.and_word, &t.by_word, &t.distr_word};
  size_t start = 0;
  for (std::string* part : parts) {
    // After the last word start is size() + 1, where substr would throw; words not given stay
    // empty.
    if (start > words.size()) break;
    size_t end = words.find(';', start);
    if (end == std::string::npos) end = words.size();
    *part = words.substr(start, end - start);
    start = end + 1;
  }
  return t;
}

// Appends `items` as "a, b T1 c" (the last one linked with the and-word).
void append_series(std::string& text, const std::vector<std::string>& items, const std::string& and_word) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += (i + 1 == items.size()) ? " " + and_word + " " : ", ";
    text += items[i];
  }
}

// The sentence "<contents> by a, b and c" (with "." when the sort variable exists).
std::string variables_sentence(const Table& t, const TitleWords& w) {
  std::string text;
  if (t.contents) {
    text = *t.contents;
  } else if (t.units && *t.units != "?") {
    text = *t.units;
  }
  std::vector<std::string> names;
  bool unnamed = false;
  for (const auto& v : t.variables) {
    if (v.name) {
      names.push_back(*v.name);
    } else {
      unnamed = true;
    }
  }
  if (!names.empty()) text += " " + w.by_word + " ";
  append_series(text, names, w.and_word);
  if (unnamed) text += ".";
  return text;
}

// The line "<distr> <by> v1, v2 and v3." listing the values of the sort variable.
std::string values_sentence(const Variable& v, const TitleWords& w) {
  std::string text = w.distr_word + " " + w.by_word + " ";
  for (size_t i = 0; i < v.values.size(); ++i) {
    text += v.values[i].text;
    if (i + 1 == v.values.size()) {
      text += ".";
    } else if (i + 2 == v.values.size()) {
      text += " " + w.and_word + " ";
    } else {
      text += ", ";
    }
  }
  return text;
}

}  // namespace

void build_title(Table& t, int width, const std::string& title_words) {
  // The title words and the variables play no part in this case.
  if (!t.description.empty() && t.description_default == 1) {
    std::string text;
    for (size_t i = 0; i < t.description.size(); ++i) {
      if (i > 0) text += ' ';
      text += t.description[i];
    }
    t.title = wrap_text(text, width);
    return;
  }
  TitleWords w = split_title_words(title_words);
  t.title = wrap_text(variables_sentence(t, w), width);
  // If several variables lack a name, the last one is used.
  const Variable* unnamed = nullptr;
  for (const auto& v : t.variables)
    if (!v.name) unnamed = &v;
  if (unnamed) {
    // Wrapped separately so that the list of values begins on a new line.
    for (auto& line : wrap_text(values_sentence(*unnamed, w), width)) t.title.push_back(std::move(line));
  }
}

}  // namespace dv
