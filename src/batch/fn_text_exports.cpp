// The text exports: the INI arguments of "text", "graph"/"matrix",
// "reltable", "prnmatrix" and "prntable", and the calls of TextConv,
// utgraph, RelTable, asmkonv and astkonv (their XML forms are in
// fn_exports.cpp).
#include <string>

#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/print_matrix.h"
#include "export/print_table.h"
#include "export/relational_matrix.h"
#include "export/text_report.h"

namespace dv {

// The names given here are plain strings that call_textconv looks up again, so a renamed argument
// must change in both functions; the compiler can't notice a mismatch.
IniGather text_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  // A numeric key that is present but empty gives 0, while a missing one gives its default.
  // Rounding is stricter: it is 1 just when its text starts with "1", so "10" gives 1 and " 1"
  // gives 0.
  a.integer("rowlength", read_num(q, key::Rowlength))
      .integer("pagelength", read_num(q, key::Pagelength))
      .integer("marglength", read_num(q, key::Marglength))
      .integer("oem", 0)
      .text("decimalpoint", read_text(q, key::Decimalpoint))
      .text("symbols", symbol_list(q))
      .integer("doublecolumn", read_num(q, key::Doublecolumn))
      .integer("completeinfo", read_num(q, key::Completeinfo))
      .text("textfile", run.textfile)
      .integer("rounding", rounding_flag(q))
      .integer("datanote_option", read_num(q, key::Datanoteoptplace))
      .integer("thousand", read_num(q, key::Thousand));
  return {};
}

int32_t call_textconv(const CallArgs& a) {
  // The arguments go by position and many neighbours share a type, so two swapped numbers would
  // still compile.
  return TextConv(a.c_str("infile"), a.c_str("outfile"), a.num("rowlength"), a.num("pagelength"),
                  a.num("marglength"), a.num("oem"), a.c_str("decimalpoint"), a.c_str("symbols"),
                  a.num("doublecolumn"), a.num("completeinfo"), a.c_str("textfile"), a.num("rounding"),
                  a.num("datanote_option"), a.num("thousand"));
}

// "graph", "matrix" and "reltable" pass the same arguments.
IniGather graph_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  // symbol_list keeps the place of an empty symbol: if just the first and the last of its eight
  // texts are filled, with "." and "-", it gives ".;;;;;;;-". A symbol's meaning can therefore
  // follow from its place.
  a.text("decimalpoint", read_text(q, key::Decimalpoint))
      .text("textdelim", read_text(q, key::Textdelim))
      .integer("iteration", read_num(q, key::Iteration))
      .text("symbols", symbol_list(q))
      .integer("rounding", rounding_flag(q))
      .integer("marker_position", kQueryMarkerPosition);
  return {};
}

int32_t call_utgraph(const CallArgs& a) {
  return utgraph(a.c_str("infile"), a.c_str("outfile"), a.c_str("decimalpoint"), a.c_str("textdelim"),
                 a.num("iteration"), a.c_str("symbols"), a.num("rounding"), a.num("marker_position"));
}

// RelTable takes its arguments in the same order as utgraph, which lets graph_ini_args serve both.
int32_t call_reltable(const CallArgs& a) {
  return RelTable(a.c_str("infile"), a.c_str("outfile"), a.c_str("decimalpoint"), a.c_str("textdelim"),
                  a.num("iteration"), a.c_str("symbols"), a.num("rounding"), a.num("marker_position"));
}

// "prnmatrix" and "prntable" pass the same arguments.
IniGather prn_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  // The word "tab" becomes a tab character and an empty text a space, so the delimiter passed on
  // is not empty.
  a.text("delim", delimiter(q))
      .integer("oem", 0)
      .no_table("table")
      .text("symbols", symbol_list(q))
      .integer("rounding", rounding_flag(q))
      .integer("marker_position", kQueryMarkerPosition);
  return {};
}

namespace {

// The symbol list as the writable buffer the print exports take (they
// leave it unchanged).
std::string symbol_buffer(const CallArgs& a) {
  // A null text becomes an empty one, because building a std::string from a null pointer is
  // undefined.
  const char* s = a.c_str("symbols");
  return s ? s : "";
}

}  // namespace

int32_t call_asmkonv(const CallArgs& a) {
  // The named copy owns the writable characters until the call returns, and the text held by the
  // arguments is not exposed to writing.
  std::string symbols = symbol_buffer(a);
  return asmkonv(a.c_str("infile"), a.c_str("outfile"), a.c_str("delim"), a.num("oem"), nullptr, symbols.data(),
                 a.num("rounding"), a.num("marker_position"));
}

int32_t call_astkonv(const CallArgs& a) {
  // As for asmkonv, data() needs a string of its own here, since c_str gives read-only text.
  std::string symbols = symbol_buffer(a);
  return astkonv(a.c_str("infile"), a.c_str("outfile"), a.c_str("delim"), a.num("oem"), nullptr, symbols.data(),
                 a.num("rounding"), a.num("marker_position"));
}

}  // namespace dv
