// The INI driver: reads the keys every function shares, finds the function in
// the registry, runs the common part of selection, aggregation and
// calculation where the function needs it, calls it and writes the record.
#include "batch/ini_query.h"

#include <new>
#include <utility>

#include "batch/failed_output.h"
#include "batch/ini_positions.h"
#include "batch/reasons.h"
#include "batch/registry.h"
#include "batch/result_record.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/result_texts.h"
#include "platform/textio.h"

namespace dv {

int32_t read_time_variable(const std::string& infile, TimeVariable& tv) {
  tv = TimeVariable{};
  InStream in;
  if (!in.open(infile)) return kInputUnreadable;
  Table t;
  int32_t code = metain(in, t);
  if (code != 0) return code;
  tv = find_time_variable(t);
  return 0;
}

namespace {

// Writes the result record when the query names an error file; false when
// it could not be written (told on standard error).
bool record(const IniQuery& run, const std::string& function_name, int32_t code) {
  if (run.errorfile.empty()) return true;
  if (write_result_record(run.errorfile, function_name, code)) return true;
  warn_record_unwritten(function_name, run.errorfile);
  return false;
}

// Outcome of the function part of a run: its result code and whether a
// result record is due.
struct Outcome {
  Outcome() = default;
  Outcome(int32_t c, bool r, std::string s = kCheckScope, std::string l = {})
      : code(c), record(r), scope(std::move(s)), label(std::move(l)) {}
  int32_t code = 0;
  bool record = true;
  // Whose code it is, for the reason on standard error: the callee's name,
  // kCheckScope for a check of the query, empty for a code every function shares.
  std::string scope = kCheckScope;
  std::string label;  // the name the reason gives; empty: the query's function
};

// A variable whose section is missing (a misspelt [VarN]) gets an empty
// selection string, which eliminates it: say so, as the run itself cannot.
void warn_missing_variable_sections(const IniQuery& run, int32_t no_of_var) {
  const int32_t n = no_of_var < kSelectionSlots ? no_of_var : kSelectionSlots;
  for (int32_t i = 1; i <= n; ++i) {
    if (!run.q.has_section(var_section(i)))
      warn(run.path + ": no section [" + var_section(i) + "] in the query: variable " + std::to_string(i) +
           " is eliminated");
  }
}

// The common part: NoOfVar, Secrecy and Descr, the time option and the
// selection strings. `fn` is null for a name that matches no entry, which
// reads the same keys and calls nothing. Returns false with `out` set when the
// run ends here.
bool run_common_part(IniQuery& run, const FunctionEntry* fn, Outcome& out) {
  CommonArgs& a = run.common;
  a.no_of_var = read_num(run.q, key::NoOfVar);
  a.secrecy = read_num(run.q, key::Secrecy);
  a.descr = read_num(run.q, key::Descr);
  if (a.no_of_var == 0 && fn && fn->needs_variables) {
    out = {kNoVariables, true};
    return false;
  }
  int32_t time_option = read_num(run.q, key::TimeOpt);
  if (time_option > 3) time_option = 0;
  TimeVariable tv;
  if (time_option >= 1 && time_option <= 3) {
    int32_t code = read_time_variable(run.infile, tv);
    if (code == kInputUnreadable) {
      // The run ends here; the record says so, so that an earlier run's
      // success record does not stand for this failed one.
      record(run, run.function, code);
      out = {code, false, ""};
      return false;
    }
    if (code != 0) {
      record(run, "metain", code);
      out = {code, false, "", "metain"};
      return false;
    }
    if (tv.position == 0) time_option = 0;
  }
  a.strings = selection_strings(run.q, a.no_of_var, time_option, tv);
  if (fn && fn->needs_variables) warn_missing_variable_sections(run, a.no_of_var);
  if (fn) warn_passed_over_positions(run, *fn, time_option, tv);
  return true;
}

// A query whose function this program does not have runs nothing, and says
// so: a run that did nothing must not leave an earlier run's record standing
// for it, nor end as a success.
Outcome nothing_run(const IniQuery& run) { return {kNothingRun, true, kCheckScope, run.function}; }

// Runs the function the query names (an entry of the registry, or the common
// part for a name that matches none).
Outcome run_function(IniQuery& run, const Callees& callees) {
  const FunctionEntry* fn = find_ini_function(run.function);
  if (!fn || fn->ini_common) {
    Outcome out;
    if (!run_common_part(run, fn, out)) return out;
    if (!fn) return nothing_run(run);
  }
  CallArgs args;
  IniGather g = fn->ini_args(run, args);
  if (g.code > 0) return {g.code, true, g.code > 700 ? kCheckScope : fn->callee};
  if (!g.call) {
    warn(run.path + ": " + run.function + ": the query lacks a key this function needs; nothing was run");
    return {0, false};
  }
  auto callee = callees.find(fn->callee);
  if (callee == callees.end()) return nothing_run(run);  // not built: like a name that matches no entry
  return {callee->second(args), true, fn->callee};
}

// True when the error file names the input or the output: a record written
// there would replace one of the tables.
// The output or the error file is the query file being run: writing either
// would destroy the query.
bool names_the_query(const IniQuery& run) {
  return same_file(run.outfile, run.path) || (!run.errorfile.empty() && same_file(run.errorfile, run.path));
}

bool errorfile_is_a_table(const IniQuery& run) {
  if (run.errorfile.empty()) return false;
  return same_file(run.errorfile, run.infile) || same_file(run.errorfile, run.outfile);
}

}  // namespace

int32_t run_ini_query(const std::string& path, const Callees& callees) {
  IniQuery run(path);
  if (run.q.too_large()) {
    report_result("check", kCheckScope, kQueryTooLarge, {path, {}, {}});
    return kQueryTooLarge;
  }
  if (!run.q.loaded()) warn(path + ": cannot read the query file: " + unreadable_reason(path));
  int32_t code = 0;
  bool write_record = false;
  Outcome outcome;

  run.infile = read_text(run.q, key::Infile);
  run.outfile = read_text(run.q, key::Outfile);
  run.errorfile = read_text(run.q, key::Errorfile);
  if (run.infile.empty()) {
    code = kInfileMissing;
  } else if (run.outfile.empty()) {
    code = kOutfileMissing;
  } else if (same_file(run.infile, run.outfile)) {
    // Same name without regard to case, or the same file under another name
    // or through a link: writing the output would destroy the input.
    code = kSameInOut;
  } else if (errorfile_is_a_table(run) || names_the_query(run)) {
    // No record may go to a table or to the query.
    if (errorfile_is_a_table(run) || same_file(run.errorfile, run.path)) run.errorfile.clear();
    code = kSameInOut;
  } else {
    run.textfile = read_text(run.q, key::Textfile);
    run.function = read_text(run.q, key::Function);
    if (run.function.empty()) {
      code = kFunctionMissing;
    } else {
      run.title_words = title_words(run.q);
      try {
        outcome = run_function(run, callees);
        code = outcome.code;
        write_record = outcome.record;
      } catch (const std::bad_alloc&) {
        code = kDriverOutOfMemory;
        write_record = true;
        outcome.scope.clear();
      }
    }
  }

  if (write_record && !record(run, run.function, code) && code < 1) {
    // Nothing tells of the run's success: a check of its own, the output stays.
    code = kRecordUnwritten;
    outcome.scope = kCheckScope;
    outcome.label = "check";
  }
  if (code != 0) {
    const std::string& label = !outcome.label.empty() ? outcome.label
                               : outcome.scope == kCheckScope || run.function.empty() ? std::string("check")
                                                                                      : run.function;
    report_result(label, outcome.scope, code, {run.path, run.infile, run.outfile});
  }
  if (code > 700 && code != kRecordUnwritten && !run.errorfile.empty()) record(run, "check", code);
  drop_failed_outputs(code, {find_ini_function(run.function), run.infile, run.outfile, run.errorfile, run.path});
  return code;
}

int32_t run_ini_query(const std::string& path) { return run_ini_query(path, builtin_callees()); }

}  // namespace dv
