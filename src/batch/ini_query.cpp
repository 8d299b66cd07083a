#include "batch/ini_query.h"

#include <cstdio>

#include "batch/result_record.h"
#include "batch/split_times.h"
#include "model/reader.h"
#include "ops/selection.h"
#include "platform/textio.h"

namespace dv {

int32_t find_time_variable(const std::string& infile, TimeVariable& tv) {
  tv = TimeVariable{};
  InStream in;
  if (!in.open(infile)) return kInputUnreadable;
  Table t;
  int32_t code = metain(in, t);
  if (code != 0) return code;
  tv = time_variable_of(t);
  return 0;
}

namespace {

// What one INI run has read and decided.
struct IniRun {
  std::string path;
  ProfileFile q;
  std::string infile, outfile, errorfile, textfile, function;
  std::string title_words;

  explicit IniRun(const std::string& p) : path(p), q(p) {}
  bool has_errorfile() const { return !errorfile.empty(); }
  // Writes a record when the query names an error file.
  void record(const std::string& function_name, int32_t code) const {
    if (!has_errorfile()) return;
    if (!write_result_record(errorfile, function_name, code)) {
      std::fprintf(stderr, "dvbatch: cannot write the result record to %s\n", errorfile.c_str());
    }
  }
};

// Outcome of one function: its result code and whether a result record is due.
struct Outcome {
  int32_t code = 0;
  bool record = true;
};

// ---- named functions, tested in this order --------------------------------

Outcome run_split(IniRun& run) { return {splittimes(run.path.c_str()), true}; }

struct NamedFunction {
  const char* name;
  Outcome (*run)(IniRun&);
};

constexpr NamedFunction kNamedFunctions[] = {
    {"splitquarters", run_split},
    {"splitmonths", run_split},
};

// ---- selection, aggregation and calculation --------------------------------

struct CommonArgs {
  int32_t secrecy = 0;
  int32_t descr = 0;
  SelectionStrings strings;
  const char* sel(int32_t i) const { return strings[i] ? strings[i]->c_str() : nullptr; }
};

Outcome call_selvalues(IniRun& run, const CommonArgs& a) {
  std::string dvlang = read_text(run.q, key::Dvlang);
  int32_t code = selvalues(run.infile.c_str(), run.outfile.c_str(), run.title_words.c_str(), a.sel(0), a.sel(1),
                           a.sel(2), a.sel(3), a.sel(4), a.sel(5), a.sel(6), a.sel(7), a.sel(8), a.sel(9),
                           a.sel(10), a.sel(11), a.sel(12), a.sel(13), a.sel(14), a.sel(15), a.secrecy,
                           dvlang.c_str(), a.descr);
  return {code, true};
}

struct CommonFunction {
  const char* name;
  bool needs_variables;  // NoOfVar 0 is refused with 705
  Outcome (*call)(IniRun&, const CommonArgs&);
};

constexpr CommonFunction kCommonFunctions[] = {
    {"selvalues", true, call_selvalues},
};

// Reads the variables' selection strings and calls the function; a name that
// is no function of this group reads the same keys and calls nothing.
Outcome run_common(IniRun& run) {
  const CommonFunction* fn = nullptr;
  for (const CommonFunction& c : kCommonFunctions) {
    if (equal_no_case(run.function, c.name)) {
      fn = &c;
      break;
    }
  }
  CommonArgs a;
  int32_t no_of_var = read_num(run.q, key::NoOfVar);
  a.secrecy = read_num(run.q, key::Secrecy);
  a.descr = read_num(run.q, key::Descr);
  if (no_of_var == 0 && fn && fn->needs_variables) return {kNoVariables, true};

  int32_t time_option = read_num(run.q, key::TimeOpt);
  if (time_option > 3) time_option = 0;
  TimeVariable tv;
  if (time_option >= 1 && time_option <= 3) {
    int32_t code = find_time_variable(run.infile, tv);
    if (code == kInputUnreadable) {
      // The run ends here; the record says so, so that an earlier run's
      // success record does not stand for this failed one.
      run.record(run.function, code);
      return {code, false};
    }
    if (code != 0) {
      run.record("metain", code);
      return {code, false};
    }
    if (tv.position == 0) time_option = 0;
  }
  a.strings = selection_strings(run.q, no_of_var, time_option, tv);
  if (!fn) return {0, false};
  return fn->call(run, a);
}

}  // namespace

int32_t run_ini_query(const std::string& path) {
  IniRun run(path);
  int32_t code = 0;
  bool record = false;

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
  } else {
    run.textfile = read_text(run.q, key::Textfile);
    run.function = read_text(run.q, key::Function);
    if (run.function.empty()) {
      code = kFunctionMissing;
    } else {
      run.title_words = title_words(run.q);
      const NamedFunction* named = nullptr;
      for (const NamedFunction& f : kNamedFunctions) {
        if (equal_no_case(run.function, f.name)) {
          named = &f;
          break;
        }
      }
      Outcome out = named ? named->run(run) : run_common(run);
      code = out.code;
      record = out.record;
    }
  }

  if (record) run.record(run.function, code);
  if (code > 700 && run.has_errorfile()) run.record("check", code);
  return code;
}

}  // namespace dv
