#include "ops/aggregation.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "model/data_section.h"
#include "model/reader.h"
#include "ops/derived_table.h"
#include "ops/selection_steps.h"
#include "ops/value_sets.h"
#include "platform/profile.h"
#include "platform/textio.h"

namespace dv {

namespace {

constexpr size_t kAggregationBuffer = 257;  // values of an aggregation file: 256 characters
constexpr size_t kPrefixTextLimit = 20;     // prefix matching needs every value text within this length
constexpr char kAggregationMark = 'A';      // first character of an aggregation selection string
constexpr char kPathEnd = ';';
constexpr char kAggvaluesType = 'V';

}  // namespace

// ---- Aggregation files and member matching -----------------------------------

int32_t read_aggregation_file(const std::string& path, AggregationDef& def) {
  ProfileFile f(path);
  if (!f.loaded()) return kAggCannotOpen;
  auto value = [&f](const std::string& section, const std::string& key) {
    return f.get_string(section, key, "", kAggregationBuffer);
  };
  def.valueset = value("Aggreg", "Valueset");
  def.name = value("Aggreg", "Name");
  def.map = value("Aggreg", "Map");
  def.groups.clear();
  for (int n = 1;; ++n) {
    const std::string key = std::to_string(n);
    AggregationGroup g;
    g.code = value("Aggreg", key);
    if (g.code.empty()) break;
    g.text = value("Aggtext", key);
    for (int m = 1;; ++m) {
      std::string member = value(g.code, std::to_string(m));
      if (member.empty()) break;
      g.members.push_back(std::move(member));
    }
    def.groups.push_back(std::move(g));
  }
  if (def.valueset.empty()) return kAggWithoutValueset;
  if (def.groups.empty()) return kAggWithoutGroups;
  return kAggOk;
}

std::vector<AggregationPick> aggregation_picks(const Variable& x, const AggregationDef& def) {
  std::unordered_map<std::string_view, int32_t> first_of;
  first_of.reserve(x.values.size());
  for (size_t i = 0; i < x.values.size(); ++i) first_of.emplace(x.values[i].text, static_cast<int32_t>(i));

  // Values by text length, for the lengths prefix matching can find.
  bool by_prefix = def.type == 'N' || def.type == 'H';
  std::array<std::vector<int32_t>, kPrefixTextLimit> of_length;
  for (size_t i = 0; i < x.values.size() && by_prefix; ++i) {
    const size_t len = x.values[i].text.size();
    if (len > kPrefixTextLimit) by_prefix = false;
    if (len < kPrefixTextLimit) of_length[len].push_back(static_cast<int32_t>(i));
  }

  std::vector<AggregationPick> picks;
  std::vector<int32_t> members;
  for (size_t g = 0; g < def.groups.size(); ++g) {
    members.clear();
    for (const auto& m : def.groups[g].members) {
      auto it = first_of.find(m);
      if (it != first_of.end()) {
        members.push_back(it->second);
        continue;
      }
      if (!by_prefix) continue;
      for (size_t len = m.size() + 1; len < kPrefixTextLimit; ++len) {
        bool found = false;
        for (int32_t pos : of_length[len]) {
          if (x.values[static_cast<size_t>(pos)].text.compare(0, m.size(), m) == 0) {
            members.push_back(pos);
            found = true;
          }
        }
        if (found) break;
      }
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    for (int32_t pos : members) picks.push_back({pos, static_cast<int32_t>(g)});
  }
  std::sort(picks.begin(), picks.end(), [](const AggregationPick& a, const AggregationPick& b) {
    return a.value != b.value ? a.value < b.value : a.group < b.group;
  });
  return picks;
}

Variable aggregated_variable(const AggregationDef& def) {
  Variable o;
  o.name = def.name;
  o.prestext = 1;
  for (const auto& g : def.groups) {
    Value val;
    val.text = g.text;
    val.code = g.code;
    o.values.push_back(std::move(val));
  }
  o.value_count = static_cast<int32_t>(o.values.size());
  return o;
}

// ---- aggvalues -------------------------------------------------------------------

namespace {

// The last variable in table order that has a MAP, and the map text it gets in
// the output: its own MAP, replaced by the Map (or emptied by the lack of one)
// of every aggregation file read.
struct RememberedMap {
  int32_t variable = -1;
  std::string text;
};

// An aggregated variable while the request is built: the aggregated variable
// stands in the table at `position`, the input variable waits in `input`.
// Once the request is built the definition has gone to item `item`.
struct Aggregated {
  size_t position = 0;
  AggregationDef def;
  Variable input;
  std::string path;       // the aggregation file, as the selection string gives it
  bool by_codes = false;  // the members are compared with the input variable's codes
  int32_t item = -1;
};

// The selection strings as parse_selections takes them: an aggregation
// string is cut down to the group positions after its path.
struct PlainStrings {
  std::array<std::string, kSelectionStrings> kept;
  std::array<const char*, kSelectionStrings> strings{};
};

RememberedMap remember_map(const Table& t) {
  RememberedMap map;
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (!t.variables[i].map) continue;
    map.variable = static_cast<int32_t>(i);
    map.text = *t.variables[i].map;
  }
  return map;
}

// A variable shown by its codes is aggregated by its codes: texts and codes
// change places (and PRESTEXT becomes 0) so that members are compared with
// codes. True when they did.
bool compare_members_with_codes(Variable& x) {
  if (x.prestext == 0 || !has_codes(x)) return false;
  for (auto& val : x.values)
    if (val.code && !val.code->empty()) std::swap(val.text, *val.code);
  x.prestext = 0;
  return true;
}

// A name that no earlier aggregation of the call has: a name already taken
// becomes that aggregation's name followed by "_" and its 1-based number.
std::string unique_name(std::string name, const std::vector<Aggregated>& earlier) {
  for (;;) {
    auto it = std::find_if(earlier.begin(), earlier.end(), [&](const Aggregated& a) { return a.def.name == name; });
    if (it == earlier.end()) return name;
    name.push_back('_');
    name.append(std::to_string(it - earlier.begin() + 1));
  }
}

// Splits "A", a separator, the path, ";" and the group positions. False when
// no ";" follows the path.
bool split_aggregation_string(std::string_view s, std::string& path, std::string& positions) {
  if (s.size() < 2) return false;
  const size_t end = s.find(kPathEnd, 2);
  if (end == std::string_view::npos) return false;
  path = s.substr(2, end - 2);
  positions = s.substr(end + 1);
  return true;
}

// Reads the aggregation file of every "A" string of variables 1 to 16 and puts
// the aggregated variable in the input variable's place, so that the group
// positions select among the groups.
int32_t put_aggregated_variables(Table& t, const char* const* selections, RememberedMap& map,
                                 std::vector<Aggregated>& aggregated, PlainStrings& plain) {
  for (size_t i = 0; i < kSelectionStrings; ++i) {
    plain.strings[i] = selections[i];
    if (i >= t.variables.size() || selections[i] == nullptr || selections[i][0] != kAggregationMark) continue;
    std::string path;
    if (!split_aggregation_string(selections[i], path, plain.kept[i])) return kAggPathNotEnded;
    plain.strings[i] = plain.kept[i].c_str();

    Aggregated a;
    a.position = i;
    if (int32_t rc = read_aggregation_file(path, a.def); rc != kAggOk) return rc;
    map.text = a.def.map;
    a.path = path;
    a.by_codes = compare_members_with_codes(t.variables[i]);
    a.def.type = kAggvaluesType;
    a.def.name = unique_name(a.def.name, aggregated);
    a.def.selected_name = a.def.name;
    a.input = std::exchange(t.variables[i], aggregated_variable(a.def));
    aggregated.push_back(std::move(a));
  }
  return kAggOk;
}

// Turns the items of the aggregated variables into aggregation items: only the
// chosen groups stay in the definition, the item takes the input variable's
// name and the whole variable, and the input variable returns to the table.
int32_t attach_aggregations(Table& t, const SelectionFlags& flags, std::vector<Aggregated>& aggregated,
                            OperationRequest& r) {
  // The request holds one item per variable with a chosen value, in table order.
  std::vector<int32_t> item_of(t.variables.size(), -1);
  int32_t next = 0;
  for (size_t i = 0; i < flags.size(); ++i)
    if (std::find(flags[i].begin(), flags[i].end(), 1) != flags[i].end()) item_of[i] = next++;

  for (auto& a : aggregated) {
    const int32_t k = item_of[a.position];
    if (k < 0) return kAggNoGroupChosen;
    const std::vector<int32_t>& chosen = flags[a.position];
    std::vector<AggregationGroup> groups;
    for (size_t g = 0; g < a.def.groups.size(); ++g)
      if (chosen[g] == 1) groups.push_back(std::move(a.def.groups[g]));
    a.def.groups = std::move(groups);

    a.item = k;
    SelectionItem& item = r.items[static_cast<size_t>(k)];
    item.name = a.input.name;
    item.values.clear();
    item.aggregation = std::move(a.def);
    t.variables[a.position] = std::move(a.input);
  }
  return kAggOk;
}

// The output variable that stands for the remembered variable (under its
// aggregation's name when it was aggregated) gets the remembered map text, or
// no MAP when that is empty. Nothing changes when the variable was eliminated.
void give_remembered_map(const Table& t, const RememberedMap& map, Table& out) {
  if (map.variable < 0) return;
  const Text& name = t.variables[static_cast<size_t>(map.variable)].name;
  for (auto& v : out.variables) {
    if (v.name != name) continue;
    if (map.text.empty()) {
      v.map.reset();
    } else {
      v.map = map.text;
    }
    return;
  }
}

// The table and the request of an aggvalues call, ready for the selection
// step; the aggregated variables' members are compared as they will be.
struct PreparedAggregation {
  Table t;
  RememberedMap map;
  std::vector<Aggregated> aggregated;
  OperationRequest request;
};

// Reads the input's metadata from `in` and builds the request of the
// selection strings: 0, the reader's code, or an aggregation file's code.
int32_t prepare_aggregation(InStream& in, const char* const* selections, int32_t keep_description,
                            PreparedAggregation& p) {
  if (int32_t rc = metain(in, p.t); rc != 0) return rc;
  drop_description(p.t, keep_description);
  // The rows of a KEYS data section are matched by the variables as they
  // stand in the file: read them before an aggregation by codes turns a
  // variable's codes into its texts.
  if (keyed_data(p.t)) {
    if (int32_t rc = load_table_cells(p.t, in); rc != 0) return rc;
  }

  p.map = remember_map(p.t);
  PlainStrings plain;
  if (int32_t rc = put_aggregated_variables(p.t, selections, p.map, p.aggregated, plain); rc != kAggOk) return rc;
  const SelectionFlags flags = parse_selections(p.t, plain.strings.data());
  p.request = selection_request(p.t, flags);
  return attach_aggregations(p.t, flags, p.aggregated, p.request);
}

void set_language(const char* language) {
  if (language != nullptr && language[0] != '\0') reader_settings().requested_language = language;
}

int32_t run_aggregation(const char* infile, const char* outfile, const char* title_words, const char* classcat,
                        const char* const* selections, int32_t secrecy, const char* language,
                        int32_t keep_description) {
  set_language(language);
  classification_directory() = classcat != nullptr ? classcat : "";

  InStream in;
  if (infile == nullptr || outfile == nullptr || !in.open(infile)) return kAggCannotOpen;
  if (same_file(infile, outfile)) return kAggSameFile;
  PreparedAggregation p;
  if (int32_t rc = prepare_aggregation(in, selections, keep_description, p); rc != kAggOk) return rc;

  int32_t fault = kOk;
  std::unique_ptr<Table> out = berakna(p.t, p.request, &in, &fault);
  if (fault != kOk) return fault;
  // A result without variables (every variable eliminated, the one left without
  // a name turned into UNITS) is no DV table.
  if (!out || out->variables.empty()) return kAggNoTable;
  in.close();
  give_remembered_map(p.t, p.map, *out);
  return write_selected_table(*out, outfile, title_words, secrecy);
}

// True when a value of `v` has `text` as its code.
bool is_code_of(const Variable& v, const std::string& text) {
  return std::any_of(v.values.begin(), v.values.end(),
                     [&](const Value& val) { return val.code && *val.code == text; });
}

}  // namespace

std::optional<UnmatchedAggregation> find_unmatched_aggregation(const char* infile, const char* const* selections,
                                                               const char* language) {
  set_language(language);
  InStream in;
  if (infile == nullptr || !in.open(infile)) return std::nullopt;
  PreparedAggregation p;
  if (prepare_aggregation(in, selections, 1, p) != kAggOk) return std::nullopt;
  for (const Aggregated& a : p.aggregated) {
    const AggregationDef& def = *p.request.items[static_cast<size_t>(a.item)].aggregation;
    const Variable& x = p.t.variables[a.position];
    if (!aggregation_picks(x, def).empty()) continue;
    UnmatchedAggregation u;
    u.file = a.path;
    u.variable = x.name;
    u.by_codes = a.by_codes;
    for (const AggregationGroup& g : def.groups) {
      if (g.members.empty()) continue;
      u.member = g.members.front();
      // Compared with the codes, the texts stand where the codes stood.
      u.member_is_other = is_code_of(x, u.member);
      break;
    }
    return u;
  }
  return std::nullopt;
}

}  // namespace dv

extern "C" int32_t aggvalues(const char* infile, const char* outfile, const char* title_words, const char* classcat,
                             const char* sel1, const char* sel2, const char* sel3, const char* sel4, const char* sel5,
                             const char* sel6, const char* sel7, const char* sel8, const char* sel9,
                             const char* sel10, const char* sel11, const char* sel12, const char* sel13,
                             const char* sel14, const char* sel15, const char* sel16, int32_t secrecy,
                             const char* language, int32_t keep_description) {
  const char* const selections[] = {sel1, sel2,  sel3,  sel4,  sel5,  sel6,  sel7,  sel8,
                                    sel9, sel10, sel11, sel12, sel13, sel14, sel15, sel16};
  try {
    return dv::run_aggregation(infile, outfile, title_words, classcat, selections, secrecy, language,
                               keep_description);
  } catch (...) {
    // Only allocations throw here.
    return dv::kAggOutOfMemory;
  }
}
