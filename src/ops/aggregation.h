// Aggregation: the values of chosen variables are replaced by groups defined
// in aggregation files, and the cells of each group are the sums of its
// members' cells. The grouping runs in the selection step (selbas), which
// takes the aggregation definition attached to a request item; this file
// reads the definitions, matches their members and carries out aggvalues.
//
// Aggregation file (profile form, values cut to 256 characters):
//   [Aggreg]   Valueset=name of the value set (required)
//              Name=name of the aggregated variable, Map=its MAP (optional)
//              1=code of group 1, 2=code of group 2, ... (up to the first missing)
//   [Aggtext]  1=text of group 1, ...
//   [<code>]   1=first member, 2=second member, ... of the group with that code:
//              value texts (or codes) of the input variable
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/table.h"
#include "ops/operation.h"

namespace dv {

// ---- Result codes of aggvalues ------------------------------------------------
// Besides these, the DV reader's codes are passed on, and dsave's codes and
// kOutputWriteError come from writing the output.
inline constexpr int32_t kAggOk = 0;
// The input, the output or an aggregation file cannot be opened.
inline constexpr int32_t kAggCannotOpen = 400;
// The selection step gave no table: no member of an aggregation matches a
// value, a data token is too long, or memory for the cells ran out.
inline constexpr int32_t kAggNoTable = 92;
// An aggregation file without [Aggreg] Valueset.
inline constexpr int32_t kAggWithoutValueset = 86;
// An aggregation file without groups ([Aggreg] 1 missing or empty).
inline constexpr int32_t kAggWithoutGroups = 87;
// An "A" selection string without ";" after the aggregation file's path.
inline constexpr int32_t kAggPathNotEnded = 88;
// No group of an aggregated variable is chosen.
inline constexpr int32_t kAggNoGroupChosen = 89;
// Memory ran out outside the selection step.
inline constexpr int32_t kAggOutOfMemory = 200;
// The input and the output name the same file.
inline constexpr int32_t kAggSameFile = 713;

// Reads the aggregation file at `path` (used as written: a relative path is
// taken from the current folder) into `def`: Valueset, Name, Map and the
// groups in file order, each with its code, its [Aggtext] text (empty when
// missing) and its members. The type letter is left as it is. Returns kAggOk,
// kAggCannotOpen, kAggWithoutValueset or kAggWithoutGroups.
int32_t read_aggregation_file(const std::string& path, AggregationDef& def);

// One input value taken into one group.
struct AggregationPick {
  int32_t value;  // position among the input variable's values
  int32_t group;  // position among def.groups
};

// The target layout of an aggregated variable `x`: for every group and every
// member, the value of `x` whose text equals the member (the first such value).
// A member that matches no text is looked up by prefix for the type letters
// N and H (below) and is otherwise passed over. A value counts once per group
// it belongs to. Ordered by value position, then group.
//
// Prefix matching: only when no value text is longer than 20 characters. For
// a member of length l, the distinct text lengths L of 1 to 19 above l are
// tried in ascending order; at the first L where some value of length L
// begins with the member, all such values of length L are members.
std::vector<AggregationPick> aggregation_picks(const Variable& x, const AggregationDef& def);

// The output variable of an aggregation: named def.name, one value per group
// (text = group text, code = group code), PRESTEXT 1, and nothing else: no
// DOMAIN, MAP, ELIMINATION, PARTITIONED, NOTE, NOTEX, PRECISION or value notes.
Variable aggregated_variable(const AggregationDef& def);

// Why a call of aggvalues gave no table (kAggNoTable): an aggregated variable
// of which no member of the chosen groups matches a value.
struct UnmatchedAggregation {
  std::string file;  // the aggregation file, as the selection string names it
  Text variable;     // the input variable (absent: the variable without a name)
  // The variable has codes and is shown by them: the members were compared
  // with the codes, not with the value texts.
  bool by_codes = false;
  std::string member;  // the first member of the chosen groups; empty when they have none
  // The member is what the other comparison would have matched: a value text
  // when the codes were compared, a code when the texts were.
  bool member_is_other = false;
};

// Reads the input's metadata and the aggregation files as aggvalues does
// with the same infile, selection strings (16 of them, null for none) and
// language, and returns the first aggregated variable, in table order, that
// the selection step finds without members. None when every aggregation
// matches some value (the call failed for another reason) or when the input
// or an aggregation file cannot be read.
std::optional<UnmatchedAggregation> find_unmatched_aggregation(const char* infile, const char* const* selections,
                                                               const char* language);

}  // namespace dv

extern "C" {
// Groups values of chosen variables by aggregation files, sums the cells of
// each group, selects and eliminates like selvalues, and writes `outfile`.
// classcat: the classification directory, remembered for the value set
// services. sel1..sel16: selection strings of the variables 1 to 16 (null for
// none): 1-based value positions joined by ",", or for an aggregated variable
// "A", one separator character, the aggregation file's path, ";" and the
// chosen 1-based group positions joined by ",".
int32_t aggvalues(const char* infile, const char* outfile, const char* title_words, const char* classcat,
                  const char* sel1, const char* sel2, const char* sel3, const char* sel4, const char* sel5,
                  const char* sel6, const char* sel7, const char* sel8, const char* sel9, const char* sel10,
                  const char* sel11, const char* sel12, const char* sel13, const char* sel14, const char* sel15,
                  const char* sel16, int32_t secrecy, const char* language, int32_t keep_description);
}
