// The state of one XML query run, as the steps of its functions see it.
//
// The query file is read once with the tag scanner. The header values apply
// to every step; option values live for the whole file, stored under their
// element names (a step that does not repeat an option sees the value of an
// earlier step), and a few per-step marks start again with every step. Each
// function's step reads its options through this object and hands its call
// to the callee named by its registry entry.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "batch/calls.h"
#include "batch/reasons.h"
#include "batch/xml_scanner.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv {

// What a step tells the step loop.
struct StepEnd {
  bool stop = false;  // the run ends with `code`
  int32_t code = 0;
};
inline constexpr StepEnd kGoOn{};
inline StepEnd stop_with(int32_t code) { return {true, code}; }

// Values of the header elements, read before the first step.
struct XmlHeader {
  std::string language;     // language suffix
  std::string title_words;  // "and;by;dist;unit"
  std::string unit_text;
  std::string symbols;  // "s1;...;s7;nil;"
  bool symbols_given = false;
  int32_t rounding = 0;
  int32_t secrecy = 0;

  // The symbol list passed to the exporters: the header's, or the usual
  // symbols when the query gives none.
  std::string symbol_list() const;
};

struct FunctionEntry;

class XmlRun {
 public:
  // `query_path` names the query file in messages.
  XmlRun(InStream& in, const Callees& callees, std::string query_path)
      : in_(in), sc_(in), callees_(callees), query_path_(std::move(query_path)) {}

  // Runs every step; returns the run's result code.
  int32_t run();

  TagScanner& scanner() { return sc_; }
  InStream& stream() { return in_; }
  XmlHeader& header() { return header_; }
  const XmlHeader& header() const { return header_; }
  const std::string& function() const { return function_; }
  const std::string& infile() const { return infile_; }
  const std::string& outfile() const { return outfile_; }

  // Option values, kept for the rest of the file.
  std::string opt(std::string_view name, std::string_view def = {}) const;
  int32_t opt_num(std::string_view name, int32_t def = 0) const;
  void set_opt(std::string_view name, std::string value);
  bool has_opt(std::string_view name) const { return options_.find(name) != options_.end(); }
  // When the current token is element `name` ("stuborder" for "<stuborder"),
  // stores its content under the name and returns true.
  bool store(std::string_view name);
  // Marks and counters that start again with every step.
  bool step_mark(std::string_view name) const { return marks_.count(std::string(name)) > 0; }
  void set_step_mark(std::string_view name) { marks_.insert(std::string(name)); }
  int32_t& step_count(std::string_view name) { return counts_[std::string(name)]; }

  // True when the current token starts the next step.
  bool at_step_start() const { return sc_.at("<dvquery step="); }
  // Hands every token up to the next step's start tag to `option`.
  void read_options(void (*option)(XmlRun&));

  // Opens the step's infile and reads its metadata into `t`. 400 when it
  // cannot be opened (recorded), the reader's code above 0 (recorded only
  // when `record_reader_error`).
  StepEnd read_input(Table& t, bool record_reader_error);

  // Calls `callee` with `args` and records the result.
  void call_and_record(const char* callee, const CallArgs& args);
  // Stores `code` as the run's result and writes the step's result record.
  void record(int32_t code);

 private:
  bool read_header();
  bool read_step_header();
  bool errorfile_is_a_table() const;
  bool names_the_query() const;
  void pass_over();
  void drop_output(int32_t code);
  RunFiles files() const { return {query_path_, infile_, outfile_}; }

  InStream& in_;
  TagScanner sc_;
  const Callees& callees_;
  std::string query_path_;
  XmlHeader header_;
  std::map<std::string, std::string, std::less<>> options_;
  std::set<std::string> marks_;
  std::map<std::string, int32_t> counts_;
  int32_t result_ = 0;
  std::string function_, infile_, outfile_, errorfile_;
  const FunctionEntry* entry_ = nullptr;  // the step's function
  std::string scope_;             // the step's callee, whose codes its results are
  bool record_unwritten_ = false;  // a step's result record could not be written
  bool step_reported_ = false;    // the step's result has had its reason printed
  int32_t steps_run_ = 0;         // steps whose function ran (not passed over)
};

}  // namespace dv
