// What each result code of the system means, in one line, for the reasons
// dvbatch prints and for the libraries' hosts. A code can mean different
// things in different functions (the text report's 2 is not the reader's 2),
// so a text belongs to a scope: a function's name, "check" for the query
// checks of the batch driver, or every function.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dv {

// Scope of the codes the batch driver gives for the query itself (701-719).
inline constexpr const char* kCheckScope = "check";
// Scope of the codes an XML query gives as a whole, not for one of its steps.
inline constexpr const char* kQueryScope = "query";

struct ResultText {
  int32_t code;
  const char* scope;  // null: every function
  const char* text;
};

// The text of `code` as `scope` gives it: the scope's own text when it has
// one, else the text every function shares, else null.
const char* result_text(std::string_view scope, int32_t code);

// Every entry, scoped ones first.
std::span<const ResultText> result_texts();

}  // namespace dv
