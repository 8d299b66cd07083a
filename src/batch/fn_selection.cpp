// Selection (and the aggregation step it shares with the XML form): the INI
// arguments from the common part, the XML step with its variable blocks, and
// the call of `selvalues`.
#include "batch/functions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "batch/ini_positions.h"
#include "batch/ini_query.h"
#include "batch/reasons.h"
#include "batch/xml_blocks.h"
#include "batch/xml_codes.h"
#include "model/reader.h"
#include "ops/aggregation.h"
#include "ops/selection.h"
#include "platform/numbers.h"

namespace dv {

namespace {

// Selection string slots passed to a function; later variables are not passed.
constexpr size_t kSlots = 16;
using Slots = std::array<std::optional<std::string>, kSlots>;

void add_slots(CallArgs& a, const Slots& slots) {
  for (size_t i = 0; i < kSlots; ++i) a.text_or_absent(selection_arg(i), slots[i] ? &*slots[i] : nullptr);
}

// The time option rewrites the time variable's string: 1 the latest period,
// 2 as many latest periods as the position of the last value named, 3 from
// the first value named to the latest period.
void apply_time_option(int32_t option, int32_t c, const BlockValues& bv, std::string& s) {
  switch (option) {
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

// Value elements are matched by their texts, but those of an <aggreg> block
// are group positions, which aggvalues passes over when they name no group of
// the aggregation file; selvalues, which does not aggregate, passes over the
// first and takes the others as value positions. Say so. `s` is the block's
// selection string, "A;<file>;<positions>".
void warn_passed_over_groups(XmlRun& run, const std::string& block, const Variable& v, const std::string& s,
                             bool aggregation) {
  if (s.size() < 2 || s.compare(0, 2, "A;") != 0) return;
  const size_t end = s.find(';', 2);
  if (end == std::string::npos) return;
  const std::string file = s.substr(2, end - 2);
  const std::string& query = run.stream().path();
  const std::string_view list = std::string_view(s).substr(end + 1);
  if (!aggregation) {
    // selvalues reads the string as value positions: "A;<file>;" and the
    // first value make one item that names nothing.
    const size_t comma = list.find(',');
    std::string text = block + ": a selection step does not aggregate: the first <value> after <aggreg>" + file +
                       "</aggreg> (";
    text.append(list.substr(0, comma)).append(") is passed over");
    if (comma != std::string_view::npos)
      text += ", and the others choose values of " + variable_text(v) + " by position";
    warn(query + ": " + text);
    return;
  }
  AggregationDef def;
  if (read_aggregation_file(file, def) != kAggOk) return;  // aggvalues reports that
  std::vector<std::string> texts;
  check_positions(block, list, {"the aggregation file \"" + file + "\" of " + variable_text(v),
                                static_cast<int32_t>(def.groups.size()), "group"},
                  true, texts);
  for (const std::string& text : texts) warn(query + ": " + text);
}

// The <noofvar> variable blocks of a selection or aggregation step; the
// current token opens the first. A block with an <aggreg element is an
// aggregation block in either kind of step.
StepEnd variable_blocks(XmlRun& run, const Table& t, const TimeVariable& tv, bool aggregation, Slots& slots) {
  TagScanner& sc = run.scanner();
  const int32_t count = run.opt_num("noofvar");
  for (int32_t k = 1; k <= count; ++k) {
    const std::string prefix = "<variable order=\"" + std::to_string(k) + "\" name=";
    if (!sc.at(prefix)) return stop_with(kBlockOrder);
    const std::string block = sc.token();
    int32_t vi = variable_named(t, tag_name(block, prefix.size()));
    if (vi < 0) return stop_with(kUnknownVariable);
    std::string s;
    BlockValues bv;
    StepEnd end = read_value_list(run, t.variables[static_cast<size_t>(vi)], true, s, bv);
    if (end.stop) return end;
    warn_passed_over_groups(run, block, t.variables[static_cast<size_t>(vi)], s, aggregation);
    if (k == tv.position) apply_time_option(run.opt_num("timeoption"), tv.value_count, bv, s);
    sc.next_token();  // the variable's closing tag
    if (k <= static_cast<int32_t>(kSlots)) slots[static_cast<size_t>(k - 1)] = s;
    sc.next_token();  // opens the next block
  }
  return kGoOn;
}

// Why an aggregation gave no table: which aggregation matched nothing, how
// its members were compared, and a member that matched nothing.
std::string unmatched_aggregation_text(const UnmatchedAggregation& u) {
  const std::string variable = u.variable ? "the variable \"" + *u.variable + "\"" : "the variable without a name";
  std::string text = "no member of the chosen groups in \"" + u.file + "\" matches a value of " + variable;
  text += u.by_codes ? "; the variable has codes and the members are compared with the codes"
                     : "; the members are compared with the value texts";
  if (u.member.empty()) return text + "; the chosen groups have no members";
  text += "; \"" + u.member + "\" matched nothing";
  if (u.member_is_other) text += u.by_codes ? " (it is a value text)" : " (it is a code)";
  return text;
}

}  // namespace

IniGather selection_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile).text("title_words", run.title_words);
  return selection_tail_ini_args(run, a);
}

IniGather aggregation_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile).text("title_words", run.title_words);
  a.text("classcat", read_text(run.q, key::Classcat));
  return selection_tail_ini_args(run, a);
}

// The selection strings, secrecy, language and description flag that
// selection and aggregation pass after their own first arguments.
IniGather selection_tail_ini_args(const IniQuery& run, CallArgs& a) {
  for (size_t i = 0; i < kSlots; ++i) {
    const auto& s = run.common.strings[i];
    a.text_or_absent(selection_arg(i), s ? &*s : nullptr);
  }
  a.integer("secrecy", run.common.secrecy).text("language", read_text(run.q, key::Dvlang));
  a.integer("keep_description", run.common.descr);
  return {};
}

StepEnd selection_xml_step(XmlRun& run, const FunctionEntry& e) {
  const bool aggregation = std::string_view(e.callee) == "aggvalues";
  Table t;
  if (StepEnd end = run.read_input(t, true); end.stop) return end;
  const TimeVariable tv = find_time_variable(t);
  auto settle_time_option = [&] {
    if (tv.position == 0 || run.opt_num("timeoption") > 3) run.set_opt("timeoption", "0");
  };
  settle_time_option();
  Slots slots;
  TagScanner& sc = run.scanner();
  while (sc.next_token()) {
    if (run.at_step_start()) break;
    if (sc.at("<variable order=")) {
      if (StepEnd end = variable_blocks(run, t, tv, aggregation, slots); end.stop) return end;
    } else {
      run.store("keepdescription") || run.store("timeoption") || run.store("noofvar") ||
          (aggregation && run.store("classcat"));
    }
    settle_time_option();
  }

  const XmlHeader& h = run.header();
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile()).text("title_words", h.title_words);
  if (aggregation) a.text("classcat", run.opt("classcat"));
  add_slots(a, slots);
  a.integer("secrecy", h.secrecy).text("language", h.language);
  a.integer("keep_description", run.opt_num("keepdescription"));
  run.call_and_record(e.callee, a);
  if (!aggregation) {
    // The language suffix serves one selection step.
    run.header().language.clear();
    reader_settings().requested_language.clear();
  }
  return kGoOn;
}

int32_t call_aggvalues(const CallArgs& a) {
  const char* s[kSlots];
  for (size_t i = 0; i < kSlots; ++i) s[i] = a.c_str(selection_arg(i));
  const int32_t code =
      aggvalues(a.c_str("infile"), a.c_str("outfile"), a.c_str("title_words"), a.c_str("classcat"), s[0], s[1], s[2],
                s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], a.num("secrecy"),
                a.c_str("language"), a.num("keep_description"));
  // The reason of 92 says which aggregation matched nothing, when one did.
  if (code == kAggNoTable && a.c_str("infile") != nullptr) {
    if (auto u = find_unmatched_aggregation(a.c_str("infile"), s, a.c_str("language")))
      set_reason_detail(unmatched_aggregation_text(*u));
  }
  return code;
}

int32_t call_selvalues(const CallArgs& a) {
  const char* s[kSlots];
  for (size_t i = 0; i < kSlots; ++i) s[i] = a.c_str(selection_arg(i));
  return selvalues(a.c_str("infile"), a.c_str("outfile"), a.c_str("title_words"), s[0], s[1], s[2], s[3], s[4],
                   s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], a.num("secrecy"),
                   a.c_str("language"), a.num("keep_description"));
}

}  // namespace dv
