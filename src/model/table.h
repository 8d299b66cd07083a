// The in-memory statistical table: metadata, the variable chain, values,
// notes, content information and the cell array.
//
// Records are plain structs. A list of the DV format is a std::vector; an
// absent text is an empty std::optional (distinct from a present empty text);
// an absent text list is an empty vector. A reference from one record to
// another is an index (see ValueRef and Variable::elimination_value).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dv {

using Text = std::optional<std::string>;
// Pieces of a multi-line text, one per quoted string of the file, in file order.
using TextList = std::vector<std::string>;

// Index of a value within its variable's `values`, or kAnyValue for "*" (every value).
using ValueRef = int32_t;
inline constexpr ValueRef kAnyValue = -1;

// Memory of cell arrays. Large blocks come straight from the system as
// anonymous mappings backed by huge pages where the system has them, with
// their pages made present up front: first-touch page faults would otherwise
// cost more than reading the data section itself.
void* allocate_cell_memory(size_t bytes);
void free_cell_memory(void* p, size_t bytes) noexcept;

template <class T>
struct CellAllocator {
  using value_type = T;
  CellAllocator() = default;
  template <class U>
  CellAllocator(const CellAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(allocate_cell_memory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { free_cell_memory(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const CellAllocator<U>&) const noexcept {
    return true;
  }
};
using CellArray = std::vector<double, CellAllocator<double>>;
// Variable::elimination_value when no elimination value is set.
inline constexpr int32_t kNoValue = -1;

// Data symbols stored as reserved cell values.
inline constexpr double SYMBOL_DOT1 = -1e19;  // "."
inline constexpr double SYMBOL_DOT2 = -1e20;  // ".."
inline constexpr double SYMBOL_DOT3 = -1e21;  // "..."
inline constexpr double SYMBOL_DOT4 = -1e22;  // "...."
inline constexpr double SYMBOL_DOT5 = -1e23;  // "....."
inline constexpr double SYMBOL_DOT6 = -1e24;  // "......"
inline constexpr double SYMBOL_DOT7 = -1e25;  // "......."
// "-": the largest double below 1e-26, bit pattern 0x3A88C240C4AECB13.
inline constexpr double SYMBOL_DASH = 9.999999999999999e-27;

// Symbol number of a cell value by the writer's ranges: 1..7 for the dot
// symbols ("." .. "......."), 8 for the dash, 0 for an ordinary number.
int symbol_of(double x);
// Exact code of symbol number 1..8 (as symbol_of numbers them).
double symbol_code(int symbol);
// Quoted-symbol text of symbol number 1..8 without quotes ("." .. "-").
const char* symbol_text(int symbol);

struct PartitionEntry {
  std::string text;  // at most 69 characters
  int32_t start = 0;
  int32_t length = 0;  // 0 when not given
};

struct HierarchyLink {
  Text parent;  // "START" for the first element, absent when the file gives none
  std::string child;
};

struct TimeEntry {
  std::string scale;  // "A1", "H1", "Q1", "M1" or "W1"
  std::string time;   // as written in TIMEVAL
};

// Cell marking of one variable for one DATANOTECELL entry.
struct DataNoteMark {
  int32_t variable_position = 0;  // 0-based position of the variable in the key list
  int32_t value_count = 0;
  std::vector<int32_t> flags;  // value_count flags, 1 for the value(s) named
  Text marker;                 // set on the entry's last record only, at most 20 characters
};

struct Value {
  std::string text;  // at most 255 characters
  Text code;
  int32_t precision = 0;  // decimals for cells of this value; 0 = not given
  int32_t ordinal = 0;
  int32_t has_datanote = 0;
  TextList valuenotex;
  TextList valuenote;
};

struct Variable {
  Text name;  // absent for the sort variable, written "$$SORT"
  Text alt_name;
  int32_t value_count = 0;  // always values.size()
  int32_t is_time = 0;
  int64_t stride = 0;
  int32_t max_value_len = 0;
  int32_t elimination_yes = 0;
  Text domain;
  Text map;
  int32_t prestext = 0;
  std::vector<PartitionEntry> partitions;
  int32_t elimination_value = kNoValue;  // index into values
  std::vector<Value> values;
  TextList notex;
  TextList note;
  std::vector<ValueRef> cellnotex_refs;
  std::vector<ValueRef> cellnote_refs;
  int32_t keys = 0;  // 0 none, 1 keys are value texts, 2 keys are codes
  int32_t doublecolumn = 0;
  std::vector<ValueRef> datanotecell_refs;
  Text variable_type;
  int32_t has_hierarchy = 0;
  int32_t hierarchy_levels_open = 0;
  int32_t hierarchy_levels = 0;
  TextList hierarchy_names;
  std::vector<HierarchyLink> hierarchy;
};

struct ContentInfo {
  Text content;  // absent in the table-level record
  TextList baseperiod;
  char cfprices = ' ';
  TextList contact;
  Text last_updated;
  TextList refperiod;
  int32_t seasadj = -1;
  int32_t dayadj = -1;
  char stockfa = ' ';
  Text units;
};

struct Table {
  Text subject_area;
  Text subject_code;
  Text matrix;
  TextList title;
  Text contents;
  Text units;
  int32_t decimals = 0;
  int32_t show_decimals = 0;
  // The variable chain: every stub variable in STUB order, then every heading
  // variable in HEADING order.
  std::vector<Variable> variables;
  // Index in `variables` of the first heading variable; kNoHeading when the
  // table has no heading variables. Stub variables are those before it.
  int32_t first_heading = -1;
  TextList aux_texts;
  // One cell per combination of values, in DV data order; empty until the
  // cells are read or built.
  CellArray cells;
  TextList notex;
  TextList note;
  TextList description;
  int32_t compressed = 0;
  int32_t copyrighted = 0;  // 1 YES, 0 NO, -1 not given
  TextList source;
  TextList database;
  Text dorven_version;
  Text language;
  Text creation_date;
  std::vector<TimeEntry> time_list;
  TextList infofile;
  TextList cellnotex_texts;
  TextList cellnote_texts;
  Text contvariable;
  std::vector<ContentInfo> content_info = std::vector<ContentInfo>(1);  // never empty
  int32_t aggreg_allowed = 1;
  int32_t autopen = 0;
  int32_t description_default = 0;
  Text confidential;
  Text codepage;
  Text languages;
  Text datasymbol1, datasymbol2, datasymbol3, datasymbol4, datasymbol5, datasymbol6;
  Text datasymbol_sum;
  Text datasymbol_nil;
  Text datanote_sum;
  TextList datanotecell_texts;
  std::vector<DataNoteMark> datanote_marks;
  Text tableid;
  Text next_update;
  Text dv_server;
  Text directory_path;
  Text update_frequency;
  TextList info;
  Text link;
  Text survey;
  int32_t default_graph = 0;
  Text synonyms;
  int32_t rounding = -1;
};

inline constexpr int32_t kNoHeading = -1;

// Number of stub variables (those before first_heading).
int32_t stub_count(const Table& t);
bool has_stub(const Table& t);
bool has_heading(const Table& t);

// Product of all value counts; stores every Variable's stride (product of the
// value counts of the variables after it). 1 for an empty chain. Saturates at
// INT64_MAX when the product overflows.
int64_t compute_cell_count(Table& t);
// Product of the heading variables' value counts (1 when none).
int64_t heading_cell_count(const Table& t);
// Product of the stub variables' value counts (1 when none).
int64_t stub_cell_count(const Table& t);
// Product over the chain from variable `from` up to, not including, the first
// heading variable.
int64_t cell_count_from(const Table& t, int32_t from);

// Allocates the zero-filled cell block for compute_cell_count(t) cells.
// Returns 0, or 201 when the block is larger than memory allows.
int32_t allocate_cells(Table& t);

// The greater of `decimals` and the largest value precision.
int32_t largest_precision(const Table& t);
// The greater of `show_decimals` and the largest value precision.
int32_t largest_show_precision(const Table& t);

// True when at least one value has a non-empty code.
bool has_codes(const Variable& v);

// Index of the variable named `name` ("$$SORT" matches the sort variable), or -1.
int32_t find_variable(const Table& t, const std::string& name);
// Index of the value with text `text`, or -1.
int32_t find_value(const Variable& v, const std::string& text);

extern "C" {
// Library start-up and clean-up entry points: nothing to do, they return 1.
int32_t DorInit();
int32_t DorGFree();
}

}  // namespace dv
