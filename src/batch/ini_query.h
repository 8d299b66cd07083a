// INI query files: one function per file, its files and options as profile keys.
//
// The driver reads every value into a text of fixed size (a longer value is
// cut to the size of its key) or converts it to an integer, builds the three
// texts that many functions share (symbol list, title words, selection
// strings), calls the function named by [Query] Function and writes the
// result record into the error file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "batch/calls.h"
#include "batch/driver_codes.h"
#include "model/table.h"
#include "platform/profile.h"

namespace dv {

// One key of the query format: where it stands, how many characters are kept
// (0: the text is converted to an integer) and its default text.
struct KeySpec {
  const char* section;
  const char* key;
  size_t max;
  const char* def;
};

namespace key {
// [Files]
inline constexpr KeySpec Infile{"Files", "Infile", 999, ""};
inline constexpr KeySpec Outfile{"Files", "Outfile", 999, ""};
inline constexpr KeySpec Errorfile{"Files", "Errorfile", 999, ""};
inline constexpr KeySpec Textfile{"Files", "textfile", 9, "*"};
// [Query] Function
inline constexpr KeySpec Function{"Query", "Function", 99, ""};
// [Data]
inline constexpr KeySpec Rounding{"Data", "rounding", 3, "0"};
inline constexpr KeySpec Decimalpoint{"Data", "decimalpoint", 3, "."};
inline constexpr KeySpec Stubtype{"Data", "stubtype", 0, "1"};
inline constexpr KeySpec Nozero{"Data", "nozero", 0, "0"};
inline constexpr KeySpec Thousand{"Data", "thousand", 0, "0"};
inline constexpr KeySpec Doublecolumn{"Data", "doublecolumn", 0, "0"};
inline constexpr KeySpec Completeinfo{"Data", "completeinfo", 0, "0"};
inline constexpr KeySpec Rowlength{"Data", "rowlength", 0, "100"};
inline constexpr KeySpec Pagelength{"Data", "pagelength", 0, "100"};
inline constexpr KeySpec Marglength{"Data", "marglength", 0, "0"};
inline constexpr KeySpec Delim{"Data", "delim", 9, ""};
inline constexpr KeySpec Symbol1{"Data", "Symbol1", 9, "."};
inline constexpr KeySpec Symbol2{"Data", "Symbol2", 9, ".."};
inline constexpr KeySpec Symbol3{"Data", "Symbol3", 9, "..."};
inline constexpr KeySpec Symbol4{"Data", "Symbol4", 9, "...."};
inline constexpr KeySpec Symbol5{"Data", "Symbol5", 9, "....."};
inline constexpr KeySpec Symbol6{"Data", "Symbol6", 9, "......"};
inline constexpr KeySpec Symbol7{"Data", "Symbol7", 9, "......."};
inline constexpr KeySpec Symbolnil{"Data", "Symbolnil", 9, "-"};
inline constexpr KeySpec Decimals{"Data", "decimals", 9, ""};
inline constexpr KeySpec Datanote{"Data", "datanote", 0, "0"};
inline constexpr KeySpec Datanoteoptplace{"Data", "datanoteoptplace", 0, "0"};
inline constexpr KeySpec Coordinates{"Data", "coordinates", 499, ""};
inline constexpr KeySpec Keys{"Data", "keys", 9, "0"};
inline constexpr KeySpec NoOfVar{"Data", "NoOfVar", 0, "0"};
inline constexpr KeySpec Secrecy{"Data", "Secrecy", 0, "0"};
// [Query], per function
inline constexpr KeySpec DVMLtype{"Query", "DVMLtype", 0, "0"};
inline constexpr KeySpec XMLtype{"Query", "XMLtype", 0, "0"};
inline constexpr KeySpec IncDtd{"Query", "IncDtd", 0, "0"};
inline constexpr KeySpec Language{"Query", "Language", 9, ""};
inline constexpr KeySpec Dvlang{"Query", "dvlang", 9, ""};
inline constexpr KeySpec Guilang{"Query", "guilang", 9, ""};
inline constexpr KeySpec Uppercase{"Query", "Uppercase", 9, ""};
inline constexpr KeySpec UnitVar{"Query", "UnitVar", 259, ""};
inline constexpr KeySpec Iteration{"Query", "iteration", 0, "0"};
inline constexpr KeySpec Textdelim{"Query", "textdelim", 9, ""};
inline constexpr KeySpec Descript{"Query", "descript", 255, ""};
inline constexpr KeySpec Subject{"Query", "subject", 255, ""};
inline constexpr KeySpec Contents{"Query", "contents", 255, ""};
inline constexpr KeySpec Descdefault{"Query", "descdefault", 9, "0"};
inline constexpr KeySpec PivotAlt{"Query", "PivotAlt", 0, "0"};
inline constexpr KeySpec StubOrder{"Query", "StubOrder", 99, ""};
inline constexpr KeySpec HeadOrder{"Query", "HeadOrder", 99, ""};
inline constexpr KeySpec VariableValues{"Query", "VariableValues", 99, ""};
inline constexpr KeySpec Variable{"Query", "Variable", 99, ""};
inline constexpr KeySpec Titleadd{"Query", "Titleadd", 259, ""};
inline constexpr KeySpec Textcodeoptions{"Query", "textcodeoptions", 99, ""};
inline constexpr KeySpec Contentstext{"Query", "contentstext", 255, ""};
inline constexpr KeySpec Unittext{"Query", "unittext", 255, ""};
inline constexpr KeySpec Constant{"Query", "Constant", 99, ""};
inline constexpr KeySpec Matchfile{"Query", "Matchfile", 99, ""};
inline constexpr KeySpec Newvalue1{"Query", "Newvalue1", 259, ""};
inline constexpr KeySpec Newvalue2{"Query", "Newvalue2", 259, ""};
inline constexpr KeySpec Newvalue3{"Query", "Newvalue3", 259, ""};
inline constexpr KeySpec Newvar{"Query", "Newvar", 99, ""};
inline constexpr KeySpec Option{"Query", "Option", 0, "0"};
inline constexpr KeySpec InclExclFilecalc{"Query", "InclExcl", 9, ""};
inline constexpr KeySpec InclExclCalc{"Query", "InclExcl", 99, ""};
inline constexpr KeySpec Descr{"Query", "Descr", 0, "0"};
inline constexpr KeySpec TimeOpt{"Query", "TimeOpt", 0, "0"};
inline constexpr KeySpec Classcat{"Query", "Classcat", 999, ""};
inline constexpr KeySpec Operation{"Query", "Operation", 0, "0"};
inline constexpr KeySpec Newvalue{"Query", "Newvalue", 259, ""};
inline constexpr KeySpec Betavalue{"Query", "Betavalue", 259, ""};
inline constexpr KeySpec Order{"Query", "Order", 0, "0"};
// [Texts]
inline constexpr KeySpec Text1{"Texts", "Text1", 99, ""};
inline constexpr KeySpec Text2{"Texts", "Text2", 99, ""};
inline constexpr KeySpec Text3{"Texts", "Text3", 99, ""};
inline constexpr KeySpec Text4{"Texts", "Text4", 99, ""};
}  // namespace key

// Size limits of the derived texts and of the query path.
inline constexpr size_t kQueryPathMax = 999;
inline constexpr size_t kSymbolListMax = 199;
inline constexpr size_t kTitleWordsMax = 99;
inline constexpr size_t kSelectionValueMax = 999;
inline constexpr size_t kSelectionStringMax = 59999;
// Selection strings passed to a function; later variables are not passed.
inline constexpr int32_t kSelectionSlots = 16;

// Text of a key, cut to its size, or its default when missing.
std::string read_text(const ProfileFile& q, const KeySpec& k);
// Integer of a numeric key: its text (or default text) converted up to the first non-digit.
int32_t read_num(const ProfileFile& q, const KeySpec& k);
// True when the key is present with a non-empty value.
bool has_key(const ProfileFile& q, const KeySpec& k);

// Symbol1 ... Symbol7 and Symbolnil of [Data] joined with ";".
std::string symbol_list(const ProfileFile& q);
// Text1 ... Text4 of [Texts] joined with ";".
std::string title_words(const ProfileFile& q);
// Delimiter of the print exports: "tab" gives a TAB, missing or empty a blank.
std::string delimiter(const ProfileFile& q);
// 1 when the rounding key's first character is "1", else 0.
int32_t rounding_flag(const ProfileFile& q);

// Reads `infile` with the DV reader and finds its time variable. Returns 0,
// 400 when the file cannot be opened, or the reader's code.
int32_t read_time_variable(const std::string& infile, TimeVariable& tv);

// Selection string of variable `var` (section "Var<var>") from its Value keys:
// the entries joined with "," ("ELIM" entries add nothing).
std::string selection_string(const ProfileFile& q, int32_t var);
// The section of variable `var` (1-based): "Var<var>".
std::string var_section(int32_t var);
// Selection string of the time variable for time option 1, 2 or 3, with
// `value_count` values.
std::string time_selection_string(const ProfileFile& q, int32_t var, int32_t time_option, int32_t value_count);

// The selection strings of slots 1 to 16: built for the variables 1 to
// NoOfVar, absent for the others.
using SelectionStrings = std::array<std::optional<std::string>, kSelectionSlots>;
SelectionStrings selection_strings(const ProfileFile& q, int32_t no_of_var, int32_t time_option,
                                   const TimeVariable& tv);

// Value1, Value2, ... of `section` joined with ",", up to the first key that
// is missing or empty (Value1 keeps 259 characters, the others 99).
std::string value_list(const ProfileFile& q, const char* section);

// Options of "calcvalues", checked in the driver before the call.
struct CalcOptions {
  int32_t operation = 0;
  std::string incl_excl;  // lower case
  std::string constant;
  std::string newvalue;
  std::string betavalue;
  int32_t order = 0;
};
// Reads and checks them: 0, or 706, 707, 708 or 711.
int32_t read_calc_options(const ProfileFile& q, CalcOptions& out);

// The selection strings and options that the common part of selection,
// aggregation and calculation reads before the function's own keys.
struct CommonArgs {
  int32_t no_of_var = 0;
  int32_t secrecy = 0;
  int32_t descr = 0;
  SelectionStrings strings;
};

// What one INI run has read: the query file and the values the driver reads
// for every function.
struct IniQuery {
  std::string path;
  ProfileFile q;
  std::string infile, outfile, errorfile, textfile, function;
  std::string title_words;
  CommonArgs common;  // filled before a common-part function gathers its arguments

  explicit IniQuery(const std::string& p) : path(p), q(p) {}
};

// Runs the INI query file at `path`: reads its keys, calls its function,
// writes the result record. Returns the run's result code.
int32_t run_ini_query(const std::string& path);
// The same with the given callees in place of the built-in ones.
int32_t run_ini_query(const std::string& path, const Callees& callees);

}  // namespace dv
