// The XML query reader: runs the steps of an XML query file in file order.
//
// The file is read once with the tag scanner (xml_scanner.h). Header elements
// come first; then every step has a header (function, infile, outfile, ended
// by errorfile) followed by the options of its function. Option values live
// for the whole file: a step that does not repeat an option sees the value of
// an earlier step. Each step becomes one call (xml_calls.h) whose result is
// recorded in the step's error file.

#include "batch/xml_query.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string_view>

#include "batch/result_record.h"
#include "batch/split_times.h"
#include "batch/xml_calls.h"
#include "batch/xml_scanner.h"
#include "model/reader.h"
#include "model/table.h"
#include "ops/selection.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {
namespace {

constexpr size_t kMaxFunction = 99;
constexpr size_t kMaxTitleWords = 99;
constexpr size_t kMaxSymbols = 199;
constexpr size_t kMaxVariableList = 4999;
constexpr int kSlots = 16;

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void append_cut(std::string& s, std::string_view add, size_t max) {
  if (s.size() >= max) return;
  s.append(add.substr(0, max - s.size()));
}

// Every option a step may read. The values persist from step to step.
struct Options {
  // Header
  std::string language;  // language suffix
  std::string title_words;
  std::string unit_text;
  std::string symbols;
  bool symbols_given = false;
  int32_t rounding = 0;
  int32_t secrecy = 0;
  // Selection, aggregation, calculation
  int32_t keep_description = 0;
  int32_t time_option = 0;
  int32_t noofvar = 0;
  bool by_code = false;  // values matched by their codes (the block said "code")
  std::string classcat;
  int32_t operation = 0;
  bool operation_given = false;
  std::string include_exclude;
  bool include_exclude_given = false;
  std::string new_value;
  bool new_value_given = false;
  std::string new_code;
  std::string beta_value;
  int32_t order = 0;
  std::string constant;
  // Pivot and value order
  std::string stub_order, head_order;
  int32_t pivot_option = 0;
  std::string order_variable;
  std::string value_order_list;
  // Edits
  std::string decimals;
  std::string contents_text, unit_text_edit;
  std::string variable_list;  // chgtexts, grows over the whole file
  std::string keys = "0", descript, subject, contents, descdefault = "0";
  std::string vardelete_variable, titleadd, vardelete_values;
  int32_t remove_flag = 0;
  std::string textcode_options = std::string(16, '0');
  std::string matchfile, new_var;
  std::array<std::string, 3> new_values, new_codes;
  // Exports
  int32_t completeinfo = 0, doublecolumn = 0, datanote = 0, datanote_option = 0;
  int32_t stubtype = 1, nozero = 0, thousand = 0, inc_dtd = 0, iteration = 0;
  std::string uppercase, decimalpoint = ".", guilanguage, delimiter;
  int32_t rowlength = 100, pagelength = 100, marglength = 0;
};

// The functions of a step.
enum class Fn {
  Selection, Aggregation, PivotManual, PivotAuto, Calculation, ValueOrder, Split, Decimals, ChgTexts,
  Excel, Asp, Xmlc, Sdmx, Text, Dbase1, Dbase2, Dbase3, Dbase4, Graph, RelTable, Lotus, Html, Prn,
  DvFile, VarDelete, TextCode, FileCalc
};

struct FnEntry {
  const char* name;    // function name in the query (any case)
  Fn fn;
  const char* callee;  // name in the callee table
};

constexpr FnEntry kFunctions[] = {
    {"selection", Fn::Selection, "selvalues"},
    {"aggregation", Fn::Aggregation, "aggvalues"},
    {"pivotmanual", Fn::PivotManual, "variableorder"},
    {"pivotauto", Fn::PivotAuto, "pivot"},
    {"calculation", Fn::Calculation, "calcvalues"},
    {"valueorder", Fn::ValueOrder, "valueorder"},
    {"splitquarters", Fn::Split, ""},
    {"splitmonths", Fn::Split, ""},
    {"decimals", Fn::Decimals, "chgdecweb"},
    {"chgtexts", Fn::ChgTexts, "chgtxtweb"},
    {"excel", Fn::Excel, "ExcelConv2005"},
    {"asp", Fn::Asp, "AspConv"},
    {"XMLC1", Fn::Xmlc, "xdfsave"},
    {"XMLC2", Fn::Xmlc, "xdfsave"},
    {"XMLC3", Fn::Xmlc, "xdfsave"},
    {"SDMX", Fn::Sdmx, "sdmxsave"},
    {"text", Fn::Text, "TextConv"},
    {"dbase1", Fn::Dbase1, "dbakonv"},
    {"dbase2", Fn::Dbase2, "dbakonv2"},
    {"dbase3", Fn::Dbase3, "dbakonv3"},
    {"dbase4", Fn::Dbase4, "dbaseConv"},
    {"graph", Fn::Graph, "utgraph"},
    {"matrix", Fn::Graph, "utgraph"},
    {"reltable", Fn::RelTable, "RelTable"},
    {"lotus", Fn::Lotus, "lotkonv"},
    {"html1", Fn::Html, "htmkonv"},
    {"html2", Fn::Html, "htmkonv2"},
    {"prnmatrix", Fn::Prn, "asmkonv"},
    {"prntable", Fn::Prn, "astkonv"},
    {"dvfile", Fn::DvFile, "savedvweb"},
    {"vardelete", Fn::VarDelete, "vardeleteweb"},
    {"textcode", Fn::TextCode, "ctvaluesweb"},
    {"filecalculation", Fn::FileCalc, "tabselweb"},
};

const FnEntry* find_function(const std::string& name) {
  for (const FnEntry& e : kFunctions) {
    if (iequals(name, e.name)) return &e;
  }
  return nullptr;
}

// Operation names of a calculation step and of a file calculation step.
struct OpName {
  const char* name;
  int32_t number;
};
constexpr OpName kCalcOps[] = {{"remove", 33}, {"sum", 18},      {"percent", 21}, {"permille", 23},
                               {"add", 11},    {"subtract", 12}, {"multiply", 13}, {"divide", 14}};
constexpr OpName kFileCalcOps[] = {{"linktab", 61}, {"overlaytab", 71}, {"add", 41},
                                   {"subtract", 42}, {"multiply", 43},   {"divide", 44}};

template <size_t N>
int32_t operation_number(const std::string& content, const OpName (&table)[N]) {
  for (const OpName& op : table) {
    if (content == op.name) return op.number;
  }
  return parse_int(content);
}

// "T", "C" and "B" become "1", "2" and "3"; everything else, and every
// position beyond the content, "0".
std::string convert_textcode_options(const std::string& content) {
  std::string out(16, '0');
  for (size_t i = 0; i < 16 && i < content.size(); ++i) {
    char c = content[i];
    out[i] = c == 'T' ? '1' : c == 'C' ? '2' : c == 'B' ? '3' : '0';
  }
  return out;
}

// The text between the quotes of name= in a variable start tag: from after
// the opening quote up to, not including, the token's last two characters.
std::string tag_name(const std::string& token, size_t prefix_len) {
  size_t start = prefix_len + 1;
  if (token.size() < 2 || token.size() - 2 < start) return {};
  return token.substr(start, token.size() - 2 - start);
}

// The value of the second attribute of a value element's start tag.
std::string second_attribute(const std::string& token) {
  size_t q1 = token.find('"');
  if (q1 == std::string::npos) return {};
  size_t q2 = token.find('"', q1 + 1);
  if (q2 == std::string::npos) return {};
  size_t q3 = token.find('"', q2 + 1);
  if (q3 == std::string::npos) return {};
  size_t q4 = token.find('"', q3 + 1);
  if (q4 == std::string::npos) return {};
  return token.substr(q3 + 1, q4 - q3 - 1);
}

std::string positions(int32_t from, int32_t to) {
  std::string s;
  for (int32_t i = from; i <= to; ++i) {
    if (!s.empty()) s += ",";
    s += std::to_string(i);
  }
  return s;
}

int32_t variable_index(const Table& t, const std::string& name) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Text& n = t.variables[i].name;
    if (n && *n == name) return static_cast<int32_t>(i);
  }
  return -1;
}

// 1-based position of the value named by `v` (its code, or its text), or 0.
int32_t value_position(const Variable& var, const std::string& v, bool by_code) {
  for (size_t i = 0; i < var.values.size(); ++i) {
    const Value& val = var.values[i];
    // A value without a code is known by its text, as the codes list writes it.
    const std::string& key = (by_code && val.code) ? *val.code : val.text;
    if (key == v) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// What a step tells the step loop.
struct StepEnd {
  bool stop = false;  // the run ends with `code`
  int32_t code = 0;
};
constexpr StepEnd kGoOn{};
StepEnd stop_with(int32_t code) { return {true, code}; }

class QueryRun {
 public:
  QueryRun(InStream& in, const XmlCallees& callees) : in_(in), sc_(in), callees_(callees) {}

  int32_t run() {
    if (!read_header()) return 0;
    for (;;) {
      if (!read_step_header()) break;
      // Writing over the input would truncate it while it is read, so names
      // that differ but reach the same file are refused as well.
      if (iequals(infile_, outfile_) || same_file(infile_, outfile_)) {
        result_ = 713;
        break;
      }
      const FnEntry* fn = find_function(function_);
      if (!fn) continue;  // matches no entry: its options are passed over as header text
      if (fn->fn != Fn::Split && !callees_.count(fn->callee)) continue;  // callee not built
      StepEnd end = run_step(*fn);
      if (end.stop) {
        result_ = end.code;
        break;
      }
    }
    in_.close();
    if (result_ > 700 && !errorfile_.empty()) write_check_record(errorfile_, result_);
    return result_;
  }

 private:
  // Header elements up to the first step's start tag. False at end of file.
  bool read_header() {
    while (sc_.next_token()) {
      if (sc_.at("<dvquery step=\"1")) return true;
      if (sc_.at("<dvlangsuffix")) {
        std::string c = sc_.content();
        o_.language = c.starts_with("  ") ? std::string() : c;
        reader_settings().requested_language = o_.language;
      } else if (sc_.at("<text id=\"and\"")) {
        o_.title_words.clear();
        append_cut(o_.title_words, sc_.content() + ";", kMaxTitleWords);
      } else if (sc_.at("<text id=\"by\"") || sc_.at("<text id=\"dist\"")) {
        append_cut(o_.title_words, sc_.content() + ";", kMaxTitleWords);
      } else if (sc_.at("<text id=\"unit\"")) {
        o_.unit_text = sc_.content();
        append_cut(o_.title_words, o_.unit_text, kMaxTitleWords);
      } else if (sc_.at("<rounding")) {
        o_.rounding = sc_.content().starts_with("1") ? 1 : 0;
      } else if (sc_.at("<secrecy")) {
        o_.secrecy = sc_.content().starts_with("1") ? 1 : 0;
      } else if (sc_.at("<symbol1")) {
        o_.symbols.clear();
        o_.symbols_given = true;
        append_cut(o_.symbols, sc_.content() + ";", kMaxSymbols);
      } else if (sc_.at("<symbol2") || sc_.at("<symbol3") || sc_.at("<symbol4") || sc_.at("<symbol5") ||
                 sc_.at("<symbol6") || sc_.at("<symbol7") || sc_.at("<symbolnil")) {
        o_.symbols_given = true;
        append_cut(o_.symbols, sc_.content() + ";", kMaxSymbols);
      }
    }
    return false;
  }

  // Step header up to <errorfile. False when the file ends first.
  bool read_step_header() {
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

  // Stores the callee's result and writes the step's result record.
  void record(int32_t code) {
    result_ = code;
    if (!errorfile_.empty()) write_result_record(errorfile_, function_, code);
  }

  int32_t call(const char* callee, const XmlArgs& args) { return callees_.at(callee)(args); }

  std::string symbol_list() const {
    return o_.symbols_given ? o_.symbols : std::string(".;..;...;....;.....;......;.......;-;");
  }

  XmlArg in_arg() const { return XmlArg::of(infile_); }
  XmlArg out_arg() const { return XmlArg::of(outfile_); }

  StepEnd run_step(const FnEntry& e) {
    switch (e.fn) {
      case Fn::Selection:
      case Fn::Aggregation:
        return selection_step(e);
      case Fn::Calculation:
        return calculation_step(e);
      case Fn::Split:
        record(splittimesXml(in_, function_.c_str(), infile_.c_str(), outfile_.c_str()));
        return kGoOn;
      default:
        read_options(e.fn);
        record(call(e.callee, simple_args(e)));
        return kGoOn;
    }
  }

  // Option tokens up to the next step's start tag.
  void read_options(Fn fn) {
    value_count_ = 0;
    values_ended_ = false;
    constant_given_ = matchfile_given_ = false;
    while (sc_.next_token()) {
      if (sc_.at("<dvquery step=")) break;
      option(fn);
    }
  }

  bool num(const char* prefix, int32_t& target) {
    if (!sc_.at(prefix)) return false;
    target = parse_int(sc_.content());
    return true;
  }
  bool text(const char* prefix, std::string& target) {
    if (!sc_.at(prefix)) return false;
    target = sc_.content();
    return true;
  }

  // The option elements of the simple functions.
  void option(Fn fn) {
    switch (fn) {
      case Fn::PivotManual:
      case Fn::PivotAuto:
        text("<stuborder", o_.stub_order) || text("<headorder", o_.head_order) ||
            num("<pivotoption", o_.pivot_option);
        break;
      case Fn::ValueOrder:
        if (sc_.at("<variable name=")) {
          o_.order_variable = tag_name(sc_.token(), std::string_view("<variable name=").size());
        } else if (sc_.at("</values")) {
          values_ended_ = true;
        } else if (sc_.at("<value order=") && !values_ended_) {
          // The order number is the value of the element's second attribute.
          if (value_count_++ == 0) o_.value_order_list.clear();
          if (value_count_ > 1) o_.value_order_list += ",";
          o_.value_order_list += second_attribute(sc_.token());
        }
        break;
      case Fn::Decimals:
        text("<decimals", o_.decimals);
        break;
      case Fn::ChgTexts:
        if (sc_.at("<variable order=")) {
          append_cut(o_.variable_list, sc_.content() + ";", kMaxVariableList);
        } else {
          text("<contentstext", o_.contents_text) || text("<unittext", o_.unit_text_edit);
        }
        break;
      case Fn::Excel:
        num("<completeinfo", o_.completeinfo) || num("<doublecolumn", o_.doublecolumn) ||
            num("<datanote", o_.datanote) || text("<decimals", o_.decimals);
        break;
      case Fn::Asp:
        text("<uppercase", o_.uppercase) || text("<decimalpoint", o_.decimalpoint) ||
            num("<stubtype", o_.stubtype) || num("<nozero", o_.nozero) || num("<thousand", o_.thousand) ||
            text("<guilanguage", o_.guilanguage) || num("<completeinfo", o_.completeinfo) ||
            num("<doublecolumn", o_.doublecolumn) || num("<datanoteoption", o_.datanote_option);
        break;
      case Fn::Xmlc:
        num("<incDtd", o_.inc_dtd);
        break;
      case Fn::Text:
        num("<rowlength", o_.rowlength) || num("<pagelength", o_.pagelength) ||
            num("<marglength", o_.marglength) || text("<decimalpoint", o_.decimalpoint) ||
            num("<doublecolumn", o_.doublecolumn) || num("<completeinfo", o_.completeinfo) ||
            num("<thousand", o_.thousand);
        break;
      case Fn::Dbase4:
        num("<doublecolumn", o_.doublecolumn) || num("<completeinfo", o_.completeinfo);
        break;
      case Fn::Graph:
      case Fn::RelTable:
        text("<decimalpoint", o_.decimalpoint) || text("<delimiter", o_.delimiter) ||
            num("<iteration", o_.iteration);
        break;
      case Fn::Prn:
        text("<delimiter", o_.delimiter);
        break;
      case Fn::DvFile:
        text("<keys", o_.keys) || text("<descript", o_.descript) || text("<subject", o_.subject) ||
            text("<contents", o_.contents) || text("<descdefault", o_.descdefault);
        break;
      case Fn::VarDelete:
        if (sc_.at("<remove")) {
          o_.vardelete_values = sc_.content();
          o_.remove_flag = 1;
        } else {
          text("<sum", o_.vardelete_values) || text("<variable", o_.vardelete_variable) ||
              text("<titleadd", o_.titleadd);
        }
        break;
      case Fn::TextCode:
        if (sc_.at("<textcodeoptions")) o_.textcode_options = convert_textcode_options(sc_.content());
        break;
      case Fn::FileCalc:
        filecalc_option();
        break;
      default:
        break;
    }
  }

  void filecalc_option() {
    if (sc_.at("<constant")) {
      o_.constant = sc_.content();
      constant_given_ = true;
    } else if (sc_.at("<matchfile")) {
      o_.matchfile = sc_.content();
      matchfile_given_ = true;
    } else if (sc_.at("<operation")) {
      o_.operation = operation_number(sc_.content(), kFileCalcOps);
      o_.operation_given = true;
    } else if (sc_.at("<includeexclude")) {
      include_exclude(sc_.content());
    } else if (!text("<newvar", o_.new_var)) {
      static const char* const kValues[3] = {"<newvalue1", "<newvalue2", "<newvalue3"};
      static const char* const kCodes[3] = {"<newcode1", "<newcode2", "<newcode3"};
      for (int i = 0; i < 3; ++i) {
        if (text(kValues[i], o_.new_values[i]) || text(kCodes[i], o_.new_codes[i])) break;
      }
    }
  }

  void include_exclude(const std::string& content) {
    o_.include_exclude = content.starts_with("i") ? "m" : "u";
    o_.include_exclude_given = true;
  }

  // Arguments of the functions that only read options.
  XmlArgs simple_args(const FnEntry& e) const {
    using A = XmlArg;
    const A title = A::of(o_.title_words);
    const A symbols = A::of(symbol_list());
    const A unit = A::of(o_.unit_text);
    const A zero = A::integer(0);
    switch (e.fn) {
      case Fn::PivotManual:
        return {in_arg(), out_arg(), A::of(o_.stub_order), A::of(o_.head_order), unit, title};
      case Fn::PivotAuto:
        return {in_arg(), out_arg(), A::integer(o_.pivot_option), unit, title};
      case Fn::ValueOrder:
        return {in_arg(), out_arg(), A::of(o_.value_order_list), A::of(o_.order_variable), unit, title};
      case Fn::Decimals:
        return {in_arg(), out_arg(), A::of(o_.decimals)};
      case Fn::ChgTexts:
        return {in_arg(), out_arg(), A::of(o_.variable_list), A::of(o_.contents_text),
                A::of(o_.unit_text_edit), title};
      case Fn::Excel:
        return {in_arg(),
                out_arg(),
                A::no_table(),
                symbols,
                A::integer(o_.doublecolumn),
                A::integer(o_.completeinfo),
                A::of("*"),
                A::integer(o_.datanote),
                A::integer(o_.rounding),
                A::integer(parse_int(o_.decimals))};
      case Fn::Asp:
        return {in_arg(),
                out_arg(),
                A::integer(o_.stubtype),
                symbols,
                A::of(o_.decimalpoint),
                A::integer(o_.thousand),
                A::integer(o_.doublecolumn),
                A::integer(o_.completeinfo),
                A::integer(o_.nozero),
                A::of(o_.language),
                A::of(o_.guilanguage),
                A::of(o_.uppercase),
                A::integer(o_.rounding),
                A::integer(o_.datanote_option)};
      case Fn::Xmlc:
        return {in_arg(), out_arg(), A::integer(function_.back() - '0'), A::of(o_.language),
                A::integer(o_.rounding), A::integer(o_.inc_dtd)};
      case Fn::Sdmx:
        return {in_arg(), out_arg(), zero, A::of(o_.language)};
      case Fn::Text:
        return {in_arg(),
                out_arg(),
                A::integer(o_.rowlength),
                A::integer(o_.pagelength),
                A::integer(o_.marglength),
                zero,
                A::of(o_.decimalpoint),
                symbols,
                A::integer(o_.doublecolumn),
                A::integer(o_.completeinfo),
                A::of("*"),
                A::integer(o_.rounding),
                zero,
                A::integer(o_.thousand)};
      case Fn::Dbase1:
        return {in_arg(), out_arg(), unit, zero, A::no_table()};
      case Fn::Dbase2:
      case Fn::Dbase3:
        return {in_arg(), out_arg(), zero, A::no_table()};
      case Fn::Dbase4:
        return {in_arg(),
                out_arg(),
                zero,
                A::no_table(),
                symbols,
                A::integer(o_.doublecolumn),
                A::integer(o_.completeinfo),
                A::of("*")};
      case Fn::Graph:
      case Fn::RelTable:
        return {in_arg(), out_arg(), A::of(o_.decimalpoint), A::of(o_.delimiter), A::integer(o_.iteration),
                symbols,  A::integer(o_.rounding), zero};
      case Fn::Lotus:
        return {in_arg(), out_arg(), A::no_table(), symbols};
      case Fn::Html:
        return {in_arg(), out_arg(), symbols, A::integer(o_.rounding), zero};
      case Fn::Prn: {
        std::string delim = o_.delimiter == "tab" ? "\t" : o_.delimiter.empty() ? " " : o_.delimiter;
        return {in_arg(), out_arg(), A::of(delim), zero, A::no_table(), symbols, A::integer(o_.rounding), zero};
      }
      case Fn::DvFile:
        return {in_arg(),          out_arg(),         title, A::of(o_.descript), A::of(o_.subject),
                A::of(o_.keys),    A::of(o_.contents), A::of(o_.descdefault)};
      case Fn::VarDelete:
        return {in_arg(),
                out_arg(),
                A::of(o_.vardelete_values),
                A::of(o_.vardelete_variable),
                unit,
                title,
                A::integer(o_.remove_flag),
                A::of(o_.titleadd)};
      case Fn::TextCode:
        return {in_arg(), A::of(""), out_arg(), zero, A::of(""), A::of(o_.textcode_options), A::of("")};
      case Fn::FileCalc: {
        int32_t flag = constant_given_ ? 1 : 0;
        std::string constant = o_.constant;
        if (!constant_given_ && !matchfile_given_) {
          flag = 1;
          constant = "1";
        }
        XmlArgs a{in_arg(), out_arg(), A::integer(flag), A::of(o_.matchfile), A::integer(o_.operation), title,
                  A::of(o_.new_var)};
        for (int i = 0; i < 3; ++i) a.push_back(A::of(o_.new_values[i] + "#" + o_.new_codes[i]));
        a.push_back(A::of(constant));
        a.push_back(A::of(o_.include_exclude));
        return a;
      }
      default:
        return {};
    }
  }

  StepEnd selection_step(const FnEntry& e) {
    const bool aggregation = e.fn == Fn::Aggregation;
    Table t;
    {
      InStream tin;
      if (!tin.open(infile_)) return stop_with(400);
      int32_t rc = metain(tin, t);
      if (rc > 0) {
        record(rc);
        return stop_with(rc);
      }
    }
    const TimeVariable tv = find_time_variable(t);
    std::array<std::optional<std::string>, kSlots> sel;
    auto settle_time_option = [&] {
      if (tv.position == 0 || o_.time_option > 3) o_.time_option = 0;
    };
    settle_time_option();
    while (sc_.next_token()) {
      if (sc_.at("<dvquery step=")) break;
      if (sc_.at("<variable order=")) {
        StepEnd end = variable_blocks(t, tv, sel);
        if (end.stop) return end;
      } else {
        num("<keepdescription", o_.keep_description) || num("<timeoption", o_.time_option) ||
            num("<noofvar", o_.noofvar) || (aggregation && text("<classcat", o_.classcat));
      }
      settle_time_option();
    }

    XmlArgs a{in_arg(), out_arg(), XmlArg::of(o_.title_words)};
    if (aggregation) a.push_back(XmlArg::of(o_.classcat));
    for (const auto& s : sel) a.push_back(s ? XmlArg::of(*s) : XmlArg::absent());
    a.push_back(XmlArg::integer(o_.secrecy));
    a.push_back(XmlArg::of(o_.language));
    a.push_back(XmlArg::integer(o_.keep_description));
    record(call(e.callee, a));
    if (!aggregation) {
      o_.language.clear();
      reader_settings().requested_language.clear();
    }
    return kGoOn;
  }

  // The <noofvar> variable blocks of a selection or aggregation step; the
  // current token opens the first. A block with an <aggreg element is an
  // aggregation block in either kind of step.
  StepEnd variable_blocks(const Table& t, const TimeVariable& tv,
                          std::array<std::optional<std::string>, kSlots>& sel) {
    for (int32_t k = 1; k <= o_.noofvar; ++k) {
      const std::string prefix = "<variable order=\"" + std::to_string(k) + "\" name=";
      if (!sc_.at(prefix)) return stop_with(716);
      int32_t vi = variable_index(t, tag_name(sc_.token(), prefix.size()));
      if (vi < 0) return stop_with(714);
      std::string s;
      BlockValues bv;
      StepEnd end = value_list(t.variables[vi], true, s, bv);
      if (end.stop) return end;
      if (k == tv.position) apply_time_option(tv.value_count, bv, s);
      sc_.next_block_tag();  // the variable's closing tag
      if (k <= kSlots) sel[k - 1] = s;
      sc_.next_block_tag();  // opens the next block
    }
    return kGoOn;
  }

  // Positions found while reading a block's values (0: none).
  struct BlockValues {
    int32_t first = 0;
    int32_t last = 0;
  };

  // Reads a variable block from after its start tag to the end of its value
  // list, building the selection string `s`. `forms` allows "elimination",
  // "*" and aggregation blocks.
  StepEnd value_list(const Variable& var, bool forms, std::string& s, BlockValues& bv) {
    sc_.next_block_tag();
    if (sc_.at("<valuespecification")) {
      o_.by_code = sc_.content() == "code";
      sc_.next_token();
      sc_.next_block_tag();
    }
    bool aggregated = false;
    std::string aggname;
    if (forms && sc_.at("<aggreg")) {
      aggregated = true;
      aggname = sc_.content();
      sc_.next_token();
      sc_.next_block_tag();
    }
    // The tag at hand opens the value list.
    int32_t count = 0;
    while (sc_.next_block_tag() && sc_.at("<value order=")) {
      const std::string v = sc_.content();
      ++count;
      if (forms && v == "elimination") {
        s.clear();
      } else if (forms && v == "*") {
        s = positions(1, var.value_count);
      } else if (aggregated) {
        if (count == 1) {
          s = "A;" + aggname + ";" + v;
        } else {
          s += "," + v;
        }
      } else {
        int32_t p = value_position(var, v, o_.by_code);
        if (p == 0) return stop_with(715);
        if (bv.first == 0) bv.first = p;
        bv.last = p;
        if (count > 1) s += ",";
        else s.clear();
        s += std::to_string(p);
      }
      sc_.next_token();  // the rest of the value's closing tag
    }
    return kGoOn;
  }

  // The time option rewrites the time variable's string: 1 the latest period,
  // 2 as many latest periods as the position of the last value named, 3 from
  // the first value named to the latest period.
  void apply_time_option(int32_t c, const BlockValues& bv, std::string& s) const {
    switch (o_.time_option) {
      case 1:
        s = std::to_string(c);
        break;
      case 2:
        if (bv.last > 0) s = positions(std::max(1, c - bv.last + 1), c);
        break;
      case 3:
        if (bv.first > 0) s = positions(bv.first, c);
        break;
      default:
        break;
    }
  }

  StepEnd calculation_step(const FnEntry& e) {
    Table t;
    {
      InStream tin;
      if (!tin.open(infile_)) return stop_with(400);
      int32_t rc = metain(tin, t);
      if (rc > 0) return stop_with(rc);
    }
    if (!t.languages) o_.language.clear();
    std::array<std::string, kSlots> sel;
    while (sc_.next_token()) {
      if (sc_.at("<dvquery step=")) break;
      if (sc_.at("<variable name=")) {
        int32_t vi = variable_index(t, tag_name(sc_.token(), std::string_view("<variable name=").size()));
        if (vi < 0) return stop_with(714);
        std::string s;
        BlockValues bv;
        StepEnd end = value_list(t.variables[vi], false, s, bv);
        if (end.stop) return end;
        if (vi < kSlots) sel[vi] = s;
      } else if (sc_.at("<operation")) {
        o_.operation = operation_number(sc_.content(), kCalcOps);
        o_.operation_given = true;
      } else if (sc_.at("<includeexclude")) {
        include_exclude(sc_.content());
      } else if (sc_.at("<newvalue")) {
        o_.new_value = sc_.content();
        o_.new_value_given = true;
      } else {
        text("<newcode", o_.new_code) || text("<betavalue", o_.beta_value) || num("<order", o_.order) ||
            text("<constant", o_.constant);
      }
    }
    if (!o_.operation_given) return stop_with(706);
    if (!o_.include_exclude_given) return stop_with(707);
    if (!o_.new_value_given && o_.include_exclude == "m") return stop_with(708);
    if (o_.order == 0 && (o_.operation == 12 || o_.operation == 14)) return stop_with(711);

    XmlArgs a{in_arg(), out_arg(), XmlArg::of(o_.title_words), XmlArg::integer(o_.operation),
              XmlArg::of(o_.include_exclude)};
    for (const auto& s : sel) a.push_back(XmlArg::of(s));
    a.push_back(XmlArg::integer(o_.order));
    a.push_back(XmlArg::of(o_.new_value + "#" + o_.new_code));
    a.push_back(XmlArg::of(o_.beta_value));
    a.push_back(XmlArg::of(o_.constant));
    record(call(e.callee, a));
    return kGoOn;
  }

  InStream& in_;
  TagScanner sc_;
  const XmlCallees& callees_;
  Options o_;
  int32_t result_ = 0;
  std::string function_, infile_, outfile_, errorfile_;
  // Reset per step.
  int32_t value_count_ = 0;
  bool values_ended_ = false;  // the value order list has met </values
  bool constant_given_ = false, matchfile_given_ = false;
};

int32_t call_selvalues(const XmlArgs& a) {
  if (a.size() != 22) return 200;
  return selvalues(a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(), a[5].c_str(),
                   a[6].c_str(), a[7].c_str(), a[8].c_str(), a[9].c_str(), a[10].c_str(), a[11].c_str(),
                   a[12].c_str(), a[13].c_str(), a[14].c_str(), a[15].c_str(), a[16].c_str(), a[17].c_str(),
                   a[18].c_str(), a[19].num, a[20].c_str(), a[21].num);
}

}  // namespace

const XmlCallees& builtin_xml_callees() {
  static const XmlCallees callees{
      {"selvalues", call_selvalues},
  };
  return callees;
}

int32_t run_xml_query(const std::string& path, const XmlCallees& callees) {
  try {
    InStream in;
    if (!in.open(path)) return 400;
    QueryRun run(in, callees);
    return run.run();
  } catch (const std::bad_alloc&) {
    return 200;
  }
}

int32_t run_xml_query(const std::string& path) { return run_xml_query(path, builtin_xml_callees()); }

}  // namespace dv
