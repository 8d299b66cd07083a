/*
 * Finds the positions in a query's Value keys that name no value of the table, or no group of an
 * aggregation file, and warns about each one. The run's table is read first for its variables and
 * their value counts. Each variable's section is then walked key by key, each key's text is cut at
 * its commas, and each piece is tested against the range from 1 to the count. Messages gather in
 * one list in query order and are issued at the end; the query itself is not changed.
 */
#include "batch/ini_positions.h"

#include <algorithm>
#include <string_view>

#include "batch/reasons.h"
#include "model/reader.h"
#include "ops/aggregation.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/textio.h"

namespace dv {

namespace {

// The 1-based positions of one key's value: the texts between the commas.
std::vector<std::string_view> items_of(std::string_view value) {
  // The pieces are views into the caller's text, which must outlive them. Empty pieces are
  // dropped: "3,,5," gives "3" and "5".
  std::vector<std::string_view> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) items.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// The key and its value as the query writes them: "[Var2] Value5=9".
std::string key_label(const std::string& section, const std::string& key, const std::string& value) {
  std::string label = "[" + section + "] " + key + "=";
  return label.append(value);
}

// The keys Value1, Value2, ... of `section` up to the first missing or empty
// one, as the selection string is built from them.
std::vector<std::pair<std::string, std::string>> value_keys(const ProfileFile& q, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (int32_t j = 1;; ++j) {
    std::string key = "Value" + std::to_string(j);
    std::string v = q.get_string(section, key, "", kSelectionValueMax + 1);
    // Stopping here keeps the check in step with selection_string, which ignores whatever follows
    // a gap.
    if (v.empty()) break;
    keys.emplace_back(std::move(key), std::move(v));
  }
  return keys;
}

// The keys of one variable's section. An aggregation string ("A", a
// separator, the file's path, ";" and group positions) chooses among the
// file's groups from its positions on.
void check_section(const ProfileFile& q, const Variable& v, int32_t var, bool aggregates,
                   std::vector<std::string>& out) {
  const std::string section = var_section(var);
  Choices c{variable_text(v), static_cast<int32_t>(v.values.size()), "value"};
  bool first = true;
  for (const auto& [key, value] : value_keys(q, section)) {
    // Skipping before the flag is cleared means that an aggregation string in Value2 still counts
    // as the first entry when Value1 is ELIM.
    if (ansi_iequals(value, "ELIM")) continue;
    std::string_view positions = value;
    if (first && aggregates && value[0] == 'A') {
      // The search starts at index 2, past the separator, which might itself be ";". For
      // "A|x.agg;1,3" it finds index 7, so the path is "x.agg" and the positions are "1,3".
      const size_t end = value.size() < 2 ? std::string::npos : value.find(';', 2);
      if (end == std::string::npos) return;  // no path end: the function refuses the string
      AggregationDef def;
      // Without the groups there is no count to test against, so the rest of the section is left
      // unchecked too.
      if (read_aggregation_file(value.substr(2, end - 2), def) != kAggOk) return;
      // The new choices stay in force for the later keys of this section, whose positions are then
      // counted in groups as well.
      c = {"the aggregation file \"" + value.substr(2, end - 2) + "\" of " + c.what,
           static_cast<int32_t>(def.groups.size()), "group"};
      positions = std::string_view(value).substr(end + 1);
    }
    first = false;
    check_positions(key_label(section, key, value), positions, c, false, out);
  }
}

}  // namespace

// A digit after optional blanks and one sign is enough: "9x" and " -3" pass, "x9" and "+ 5" do
// not.
bool reads_as_number(std::string_view item) {
  size_t i = 0;
  while (i < item.size() && (item[i] == ' ' || item[i] == '\t')) ++i;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  return i < item.size() && item[i] >= '0' && item[i] <= '9';
}

void check_positions(const std::string& label, std::string_view positions, const Choices& c, bool name_each,
                     std::vector<std::string>& out) {
  const std::vector<std::string_view> items = items_of(positions);
  for (std::string_view item : items) {
    const bool number = reads_as_number(item);
    const int32_t pos = parse_int(item);
    // With 8 values, 1 and 8 pass, while 0, 9 and -3 are reported.
    if (number && pos >= 1 && pos <= c.count) continue;
    std::string text = label + ": ";
    if (!number) {
      text.append("\"").append(item).append("\" is not a position (");
      text.append(count_text(c.what, c.count, c.noun)).append("); it is passed over");
    } else {
      text.append(count_text(c.what, c.count, c.noun)).append("; the position ");
      // A lone item already stands in the label, so it is repeated just when several share the key
      // or the caller asks for it.
      if (name_each || items.size() > 1) text.append(item).append(" ");
      text.append("is passed over");
    }
    out.push_back(std::move(text));
  }
}

std::string variable_text(const Variable& v) {
  return v.name ? "the variable \"" + *v.name + "\"" : std::string("the variable without a name");
}

// Only a count of 1 drops the plural "s"; 0 gives "0 values".
std::string count_text(const std::string& what, int32_t count, const char* noun) {
  return what + " has " + std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::vector<std::string> passed_over_positions(const ProfileFile& q, const Table& t, const PositionRules& rules) {
  std::vector<std::string> out;
  // The smallest of the three bounds keeps the index below inside the table, even if the query
  // claims more variables than it has.
  const int32_t n = std::min({rules.no_of_var, kSelectionSlots, static_cast<int32_t>(t.variables.size())});
  for (int32_t i = 1; i <= n; ++i) {
    const Variable& v = t.variables[static_cast<size_t>(i - 1)];
    if (i == rules.time_position && rules.time_option >= 1 && rules.time_option <= 3) {
      // Options 1 and 2 take no position from the keys; option 3 starts at Value1.
      if (rules.time_option != 3) continue;
      // Later keys are ignored here, as time_selection_string reads Value1 alone for option 3. An
      // empty Value1 yields no items and so no message.
      const std::string section = var_section(i);
      const std::string first = q.get_string(section, "Value1", "", kSelectionValueMax + 1);
      check_positions(key_label(section, "Value1", first), first,
                      {variable_text(v), static_cast<int32_t>(v.values.size()), "value"}, false, out);
      continue;
    }
    check_section(q, v, i, rules.aggregates, out);
  }
  return out;
}

void warn_passed_over_positions(const IniQuery& run, const FunctionEntry& fn, int32_t time_option,
                                const TimeVariable& tv) {
  InStream in;
  Table t;
  // A table that can't be opened or read ends the check silently, without a warning from here.
  if (!in.open(run.infile) || metain(in, t) != 0) return;
  // Just for aggvalues does a leading "A" mark an aggregation string; for another function such a
  // text is tested as ordinary positions.
  const PositionRules rules{run.common.no_of_var, tv.position == 0 ? 0 : time_option, tv.position,
                            std::string_view(fn.callee) == "aggvalues"};
  for (const std::string& text : passed_over_positions(run.q, t, rules)) warn(run.path + ": " + text);
}

}  // namespace dv
