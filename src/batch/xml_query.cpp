// The XML query reader's step loop: the header, then for every step its
// header (function, infile, outfile, ended by errorfile) and the step of its
// function, in file order.
#include "batch/xml_query.h"

#include <new>

#include "batch/failed_output.h"
#include "batch/reasons.h"
#include "batch/registry.h"
#include "batch/result_record.h"
#include "batch/xml_codes.h"
#include "batch/xml_run.h"
#include "batch/driver_codes.h"
#include "model/reader.h"
#include "platform/numbers.h"
#include "platform/result_texts.h"

namespace dv {
namespace {

constexpr size_t kMaxFunction = 99;
constexpr size_t kMaxTitleWords = 99;
constexpr size_t kMaxSymbols = 199;
constexpr const char* kUsualSymbols = ".;..;...;....;.....;......;.......;-;";

void append_cut(std::string& s, std::string_view add, size_t max) {
  if (s.size() >= max) return;
  s.append(add.substr(0, max - s.size()));
}

// The step of a function that only reads options: every option token goes to
// the entry's reader, then the call is made with the entry's arguments.
StepEnd generic_step(XmlRun& run, const FunctionEntry& e) {
  run.read_options(e.xml_option);
  run.call_and_record(e.callee, e.xml_args(run));
  return kGoOn;
}

}  // namespace

std::string XmlHeader::symbol_list() const { return symbols_given ? symbols : std::string(kUsualSymbols); }

std::string XmlRun::opt(std::string_view name, std::string_view def) const {
  auto it = options_.find(name);
  return it == options_.end() ? std::string(def) : it->second;
}

int32_t XmlRun::opt_num(std::string_view name, int32_t def) const {
  auto it = options_.find(name);
  return it == options_.end() ? def : parse_int(it->second);
}

void XmlRun::set_opt(std::string_view name, std::string value) {
  auto it = options_.find(name);
  if (it == options_.end()) {
    options_.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

bool XmlRun::store(std::string_view name) {
  const std::string& t = sc_.token();
  if (t.size() < name.size() + 1 || t[0] != '<' || std::string_view(t).substr(1, name.size()) != name) return false;
  set_opt(name, sc_.content());
  return true;
}

void XmlRun::read_options(void (*option)(XmlRun&)) {
  while (sc_.next_token()) {
    if (at_step_start()) break;
    if (option) option(*this);
  }
}

void XmlRun::record(int32_t code) {
  result_ = code;
  if (!errorfile_.empty() && !write_result_record(errorfile_, function_, code)) {
    warn_record_unwritten(function_, errorfile_);
    record_unwritten_ = true;
  }
  report_result(function_, scope_, code, files());
  step_reported_ = true;
}

void XmlRun::call_and_record(const char* callee, const CallArgs& args) {
  auto it = callees_.find(callee);
  const int32_t code = it == callees_.end() ? 0 : it->second(args);
  record(code);
  drop_output(code);
}

StepEnd XmlRun::read_input(Table& t, bool record_reader_error) {
  InStream in;
  if (!in.open(infile_)) {
    // The record says so, so that an earlier run's success record does not
    // stand for this failed step.
    record(kXmlCannotOpen);
    return stop_with(kXmlCannotOpen);
  }
  int32_t rc = metain(in, t);
  if (rc > 0) {
    if (record_reader_error) record(rc);
    return stop_with(rc);
  }
  return kGoOn;
}

// Header elements up to the first step's start tag. False at end of file.
bool XmlRun::read_header() {
  while (sc_.next_token()) {
    if (sc_.at("<dvquery step=\"1")) return true;
    if (sc_.at("<dvlangsuffix")) {
      std::string c = sc_.content();
      header_.language = c.starts_with("  ") ? std::string() : c;
      reader_settings().requested_language = header_.language;
    } else if (sc_.at("<text id=\"and\"")) {
      header_.title_words.clear();
      append_cut(header_.title_words, sc_.content() + ";", kMaxTitleWords);
    } else if (sc_.at("<text id=\"by\"") || sc_.at("<text id=\"dist\"")) {
      append_cut(header_.title_words, sc_.content() + ";", kMaxTitleWords);
    } else if (sc_.at("<text id=\"unit\"")) {
      header_.unit_text = sc_.content();
      append_cut(header_.title_words, header_.unit_text, kMaxTitleWords);
    } else if (sc_.at("<rounding")) {
      header_.rounding = sc_.content().starts_with("1") ? 1 : 0;
    } else if (sc_.at("<secrecy")) {
      header_.secrecy = sc_.content().starts_with("1") ? 1 : 0;
    } else if (sc_.at("<symbol1")) {
      header_.symbols.clear();
      header_.symbols_given = true;
      append_cut(header_.symbols, sc_.content() + ";", kMaxSymbols);
    } else if (sc_.at("<symbol2") || sc_.at("<symbol3") || sc_.at("<symbol4") || sc_.at("<symbol5") ||
               sc_.at("<symbol6") || sc_.at("<symbol7") || sc_.at("<symbolnil")) {
      header_.symbols_given = true;
      append_cut(header_.symbols, sc_.content() + ";", kMaxSymbols);
    }
  }
  return false;
}

// Step header up to <errorfile. False when the file ends first. A step
// names its own files: an element missing from its header leaves the name
// empty, never the previous step's.
bool XmlRun::read_step_header() {
  function_.clear();
  infile_.clear();
  outfile_.clear();
  errorfile_.clear();
  while (sc_.next_token()) {
    if (sc_.at("<function")) {
      function_ = sc_.content().substr(0, kMaxFunction);
    } else if (sc_.at("<infile")) {
      infile_ = sc_.content();
    } else if (sc_.at("<outfile")) {
      outfile_ = sc_.content();
    } else if (sc_.at("<errorfile")) {
      errorfile_ = sc_.content();
      return true;
    }
  }
  return false;
}

bool XmlRun::errorfile_is_a_table() const {
  return !errorfile_.empty() && (same_file(errorfile_, infile_) || same_file(errorfile_, outfile_));
}

// A failed step leaves no output of an earlier run under its output's name,
// so that a step that reads it fails instead of taking stale data.
void XmlRun::drop_output(int32_t code) {
  drop_failed_outputs(code, {entry_, infile_, outfile_, errorfile_, query_path_});
}

// The step's output or error file is the query file being run: writing
// either would destroy the query.
bool XmlRun::names_the_query() const {
  if (query_path_.empty()) return false;
  return same_file(outfile_, query_path_) || (!errorfile_.empty() && same_file(errorfile_, query_path_));
}

// A step whose function this program does not have runs nothing and fails
// with 719 like a step whose function failed: its error file gets the check
// record instead of keeping an earlier run's, its output goes, and the run
// goes on with the next step.
void XmlRun::pass_over() {
  result_ = kNothingRun;
  if (!errorfile_.empty() && !write_check_record(errorfile_, kNothingRun)) warn_record_unwritten("check", errorfile_);
  report_result(function_, kCheckScope, kNothingRun, files());
  drop_output(kNothingRun);
}

int32_t XmlRun::run() {
  read_header();
  for (;;) {
    if (!read_step_header()) break;
    // Writing over the input would truncate it while it is read, so names
    // that differ but reach the same file are refused as well.
    if (same_file(infile_, outfile_) || errorfile_is_a_table() || names_the_query()) {
      // No record may go to a table or to the query.
      if (errorfile_is_a_table() || (!errorfile_.empty() && same_file(errorfile_, query_path_))) errorfile_.clear();
      result_ = kSameInOut;
      report_result(function_, kCheckScope, result_, files());
      break;
    }
    marks_.clear();
    counts_.clear();
    entry_ = find_xml_function(function_);
    // A name that matches no entry, or a function not built: its options are
    // passed over as header text.
    if (!entry_ || (!entry_->xml_runs_directly && !callees_.count(entry_->callee))) {
      pass_over();
      continue;
    }
    ++steps_run_;
    scope_ = entry_->callee;
    step_reported_ = false;
    StepEnd end = entry_->xml_step ? entry_->xml_step(*this, *entry_) : generic_step(*this, *entry_);
    if (end.stop) {
      drop_output(end.code);
      result_ = end.code;
      if (!step_reported_) report_result(function_, end.code > 700 ? kCheckScope : scope_, end.code, files());
      break;
    }
  }
  in_.close();
  if (steps_run_ == 0 && result_ == 0) {
    // No step at all: a query that does nothing is no success.
    result_ = kNothingRun;
    report_result("query", kQueryScope, result_, files());
  }
  if (result_ > 700 && !errorfile_.empty() && !write_check_record(errorfile_, result_))
    warn_record_unwritten("check", errorfile_);
  // A run that succeeded but left a step without its record is no success.
  if (result_ < 1 && record_unwritten_) {
    result_ = kRecordUnwritten;
    report_result("check", kCheckScope, result_, files());
  }
  return result_;
}

int32_t run_xml_query(const std::string& path, const Callees& callees) {
  try {
    InStream in;
    if (!in.open(path)) {
      report_line("query", path, kXmlCannotOpen, "cannot open the query file: " + unreadable_reason(path));
      return kXmlCannotOpen;
    }
    XmlRun run(in, callees, path);
    return run.run();
  } catch (const std::bad_alloc&) {
    report_result("query", kQueryScope, kXmlOutOfMemory, {path, {}, {}});
    return kXmlOutOfMemory;
  }
}

int32_t run_xml_query(const std::string& path) { return run_xml_query(path, builtin_callees()); }

}  // namespace dv
