// Calculation: the INI arguments after the common part, the XML step with
// its one variable block, the checks made before the call, and the call of
// `calcvalues`.
#include <array>

#include "batch/driver_codes.h"
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "batch/xml_blocks.h"
#include "batch/xml_codes.h"
#include "batch/xml_names.h"
#include "ops/calculation.h"
#include "platform/numbers.h"

namespace dv {

namespace {

// Pairs a word of the operation element with the operation number it stands for.
struct OpName {
  const char* name;
  int32_t number;
};
// The same word has a different number in each table: "add" is 11 here but 41 in kFileCalcOps, so
// a step has to look it up through its own function.
constexpr OpName kCalcOps[] = {{"remove", 33}, {"sum", 18},      {"percent", 21}, {"permille", 23},
                               {"add", 11},    {"subtract", 12}, {"multiply", 13}, {"divide", 14}};
constexpr OpName kFileCalcOps[] = {{"linktab", 61}, {"overlaytab", 71}, {"add", 41},
                                   {"subtract", 42}, {"multiply", 43},   {"divide", 44}};

// The match is exact, including letter case. Content that is no word of the table is parsed as a
// number, so "sum" and "18" both give 18 with kCalcOps.
template <size_t N>
int32_t operation_number(const std::string& content, const OpName (&table)[N]) {
  for (const OpName& op : table) {
    if (content == op.name) return op.number;
  }
  return parse_int(content);
}

// Operations that divide or subtract need the order of their operands.
bool needs_order(int32_t operation) { return operation == 12 || operation == 14; }

}  // namespace

int32_t calc_operation_number(const std::string& content) { return operation_number(content, kCalcOps); }
int32_t filecalc_operation_number(const std::string& content) { return operation_number(content, kFileCalcOps); }

// Options are read first, so a code other than 0 returns before any argument is gathered.
IniGather calculation_ini_args(const IniQuery& run, CallArgs& a) {
  CalcOptions o;
  if (int32_t code = read_calc_options(run.q, o); code != 0) return {code, false};
  a.text("infile", run.infile).text("outfile", run.outfile).text("title_words", run.title_words);
  a.integer("operation", o.operation).text("incl_excl", o.incl_excl);
  // A slot without a string goes in as absent and reaches calcvalues as a null pointer, whereas
  // the XML step passes an empty text.
  for (size_t i = 0; i < static_cast<size_t>(kSelectionSlots); ++i) {
    const auto& s = run.common.strings[i];
    a.text_or_absent(selection_arg(i), s ? &*s : nullptr);
  }
  a.integer("order", o.order).text("newvalue", o.newvalue).text("betavalue", o.betavalue);
  a.text("constant", o.constant);
  return {};
}

// Arguments are fetched by name, so a name changed here must change in both gathering functions
// too; a mismatch still compiles and reads as absent or 0. The pointers point into the texts held
// by `a` and last only as long as it does.
int32_t call_calcvalues(const CallArgs& a) {
  const char* s[kSelectionSlots];
  for (size_t i = 0; i < static_cast<size_t>(kSelectionSlots); ++i) s[i] = a.c_str(selection_arg(i));
  return calcvalues(a.c_str("infile"), a.c_str("outfile"), a.c_str("title_words"), a.num("operation"),
                    a.c_str("incl_excl"), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
                    s[12], s[13], s[14], s[15], a.num("order"), a.c_str("newvalue"), a.c_str("betavalue"),
                    a.c_str("constant"));
}

StepEnd calculation_xml_step(XmlRun& run, const FunctionEntry& e) {
  Table t;
  if (StepEnd end = run.read_input(t, false); end.stop) return end;
  if (!t.languages) run.header().language.clear();
  constexpr size_t kSlots = 16;
  // Indexed by the variable's position in the table, not by the order of the blocks: a block for
  // the third variable fills sel[2]. A second block for the same variable replaces the first.
  std::array<std::string, kSlots> sel;
  TagScanner& sc = run.scanner();
  while (sc.next_token()) {
    if (run.at_step_start()) break;
    if (sc.at("<variable name=")) {
      int32_t vi = variable_named(t, tag_name(sc.token(), std::string_view("<variable name=").size()));
      if (vi < 0) return stop_with(kUnknownVariable);
      std::string s;
      BlockValues bv;
      StepEnd end = read_value_list(run, t.variables[static_cast<size_t>(vi)], false, s, bv);
      if (end.stop) return end;
      if (static_cast<size_t>(vi) < kSlots) sel[static_cast<size_t>(vi)] = s;
    } else if (sc.at("<operation")) {
      // Stored as digits so that opt_num can read it back below: "divide" is kept as "14".
      run.set_opt("operation", std::to_string(calc_operation_number(sc.content())));
    } else if (sc.at("<includeexclude")) {
      run.set_opt("includeexclude", include_exclude_letter(sc.content()));
    } else {
      // The chain stops at the first store that returns true; a token that none of them takes is
      // passed over.
      run.store("newvalue") || run.store("newcode") || run.store("betavalue") || run.store("order") ||
          run.store("constant");
    }
  }
  const int32_t operation = run.opt_num("operation");
  const int32_t order = run.opt_num("order");
  // The order of the checks decides which code is reported: a step lacking both operation and
  // includeexclude ends with 706, not 707. With order 0, "subtract" (12) ends with 711, while
  // "add" (11) goes on to the call.
  if (!run.has_opt("operation")) return stop_with(kNoOperation);
  if (!run.has_opt("includeexclude")) return stop_with(kNoInclExcl);
  if (!run.has_opt("newvalue") && run.opt("includeexclude") == "m") return stop_with(kNoNewvalue);
  if (order == 0 && needs_order(operation)) return stop_with(kOrderMissing);

  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile()).text("title_words", run.header().title_words);
  a.integer("operation", operation).text("incl_excl", run.opt("includeexclude"));
  for (size_t i = 0; i < kSlots; ++i) a.text(selection_arg(i), sel[i]);
  // Both parts travel in one argument: "Total" and "T" become "Total#T". The separator is added
  // even when newcode is empty, giving "Total#".
  a.integer("order", order).text("newvalue", run.opt("newvalue") + "#" + run.opt("newcode"));
  a.text("betavalue", run.opt("betavalue")).text("constant", run.opt("constant"));
  // The callee's result isn't examined here: the step returns kGoOn either way, unlike the failed
  // checks above, which return through stop_with.
  run.call_and_record(e.callee, a);
  return kGoOn;
}

}  // namespace dv
