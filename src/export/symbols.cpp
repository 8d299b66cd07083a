/*
 * Chooses the text printed for each data symbol, from the table's own keywords or from a list
 * split at semicolons. Table texts, default symbols and results share one order, so index k means
 * the same symbol in each, while list fields count from 1. A cell value finds its index through
 * symbol_index, a quoted token its text through quoted_token_text.
 */
#include "export/symbols.h"

namespace dv {

namespace {

// The table's own text of each symbol, in SymbolTexts order.
std::array<const Text*, 8> table_texts(const Table& t) {
  return {&t.datasymbol1, &t.datasymbol2, &t.datasymbol3, &t.datasymbol4,
          &t.datasymbol5, &t.datasymbol6, &t.datasymbol_sum, &t.datasymbol_nil};
}

// The symbols themselves, in SymbolTexts order.
constexpr std::array<std::string_view, 8> kSymbols = {".", "..", "...", "....", ".....", "......", ".......", "-"};

}  // namespace

std::string symbol_list_field(std::string_view list, int k) {
  // For "a;b;c" and k = 2 the loop moves start to 2 and the next semicolon is at 3, giving "b". A
  // field that exists but is empty gives an empty text, not "0".
  size_t start = 0;
  for (int i = 1; i < k; ++i) {
    const size_t semi = list.find(';', start);
    if (semi == std::string_view::npos) return "0";
    start = semi + 1;
  }
  const size_t end = list.find(';', start);
  return std::string(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

SymbolTexts symbol_texts_by_field(const Table& t, std::string_view list) {
  SymbolTexts s;
  const auto own = table_texts(t);
  for (int k = 0; k < 8; ++k) s[k] = *own[k] ? **own[k] : symbol_list_field(list, k + 1);
  return s;
}

bool table_has_symbol_texts(const Table& t) {
  for (const Text* own : table_texts(t))
    if (*own) return true;
  return false;
}

SymbolTexts symbol_texts_whole_list(const Table& t, std::string_view list) {
  SymbolTexts s;
  const bool from_table = table_has_symbol_texts(t);
  const auto own = table_texts(t);
  for (int k = 0; k < 8; ++k) {
    if (from_table) {
      s[k] = *own[k] ? **own[k] : std::string(kSymbols[k]);
    } else {
      s[k] = symbol_list_field(list, k + 1);
    }
  }
  return s;
}

std::string table_symbol_list(const Table& t) {
  std::string list;
  for (const std::string& s : symbol_texts_whole_list(t, "")) list += s + ";";
  return list;
}

int symbol_index(double x) {
  // The dot symbols by the writer's ranges: k dots when -1.1e(18+k) < x <= -9e(17+k).
  static constexpr double kLower[6] = {-1.1e19, -1.1e20, -1.1e21, -1.1e22, -1.1e23, -1.1e24};
  static constexpr double kUpper[6] = {-9e18, -9e19, -9e20, -9e21, -9e22, -9e23};
  // The ranges leave gaps: -1e20 lies in the second and gives 1, but -5e19 lies in none and gives
  // 6. An ordinary number also ends at 6, so callers must test for a symbol first.
  for (int k = 0; k < 6; ++k)
    if (x > kLower[k] && x <= kUpper[k]) return k;
  if (x == SYMBOL_DASH) return 7;
  return 6;
}

std::string quoted_token_text(std::string_view token, std::string_view list) {
  for (int k = 0; k < 8; ++k) {
    const std::string_view s = kSymbols[k];
    // The size test comes first, so an empty token never reaches front().
    if (token.size() == s.size() + 2 && token.front() == '"' && token.back() == '"' &&
        token.substr(1, s.size()) == s)
      return symbol_list_field(list, k + 1);
  }
  return "0";
}

}  // namespace dv
