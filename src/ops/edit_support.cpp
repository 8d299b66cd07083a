/*
 * Checks new texts, cuts long ones to what the reader takes and writes an edited table whose cells
 * are in memory.
 */
#include "ops/edit_support.h"

#include <algorithm>

#include "ops/result_codes.h"
#include "ops/selection_steps.h"
#include "ops/title.h"

namespace dv {

namespace {
constexpr int kTitleWidth = 72;
// The largest SHOWDECIMALS the reader takes.
constexpr int32_t kMaxShowDecimals = 6;
}  // namespace

int32_t check_no_quote(std::string_view text) {
  return text.find('"') == std::string_view::npos ? 0 : ops_code::kNewTextQuote;
}

int32_t check_new_text(std::string_view text) {
  // Only the space counts as a blank here, so a text holding just a tab passes.
  if (text.find_first_not_of(' ') == std::string_view::npos) return ops_code::kNewTextEmpty;
  return check_no_quote(text);
}

std::string fit_statement_text(std::string_view text) {
  return std::string(text.substr(0, kMaxStatementText));
}

TextList as_text_pieces(std::string_view text) {
  TextList pieces;
  // 600 characters give pieces of 256, 256 and 88; an empty text gives none.
  for (size_t p = 0; p < text.size(); p += kMaxStatementText) pieces.emplace_back(text.substr(p, kMaxStatementText));
  return pieces;
}

void keep_show_decimals_readable(Table& t) {
  // DECIMALS 8 with SHOWDECIMALS 8 gives 6, and a negative value becomes 0.
  t.show_decimals = std::max(0, std::min({t.show_decimals, t.decimals, kMaxShowDecimals}));
}

int32_t write_edited_table(Table& t, const char* outfile, const char* title_words) {
  if (title_words != nullptr) build_title(t, kTitleWidth, title_words);
  return write_table_file(t, outfile, 0);
}

}  // namespace dv
