// The in-memory statistical table: metadata, the variable chain, values,
// notes, content information and the cell array.
//
// Records are plain structs. A list of the DV format is a std::vector; an
// absent text is an empty std::optional (distinct from a present empty text);
// an absent text list is an empty vector. A reference from one record to
// another is an index (see ValueRef and Variable::elimination_value).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dv {

using Text = std::optional<std::string>;
// Pieces of a multi-line text, one per quoted string of the file, in file order.
using TextList = std::vector<std::string>;

// Index of a value within its variable's `values`, or kAnyValue for "*" (every value).
using ValueRef = int32_t;
inline constexpr ValueRef kAnyValue = -1;

// Frees a cell block by the way it was obtained, which its size decides.
struct CellBlockRelease {
  size_t cells = 0;
  void operator()(double* p) const noexcept;
};

// The cells of a table: a contiguous array of doubles, zero where nothing
// was written. Its blocks come from the system already zero-filled (large
// ones as anonymous mappings), so a new array of n zero cells writes nothing:
// a page of it becomes present when a cell on it is first used, and the
// memory a table takes follows the cells that are read or computed, not the
// cell count its metadata declares. make_present() takes the page faults of a
// part that is about to be filled in one go instead.
class CellArray {
 public:
  using value_type = double;
  using size_type = size_t;
  using reference = double&;
  using const_reference = const double&;
  using iterator = double*;
  using const_iterator = const double*;

  CellArray() = default;
  explicit CellArray(size_t n) { assign(n, 0.0); }
  CellArray(size_t n, double value) { assign(n, value); }
  CellArray(std::initializer_list<double> values);
  CellArray(const CellArray& other);
  CellArray& operator=(const CellArray& other);
  CellArray(CellArray&& other) noexcept
      : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  CellArray& operator=(CellArray&& other) noexcept;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  double* data() { return block_.get(); }
  const double* data() const { return block_.get(); }
  double& operator[](size_t i) { return block_[i]; }
  const double& operator[](size_t i) const { return block_[i]; }
  double* begin() { return data(); }
  double* end() { return data() + size_; }
  const double* begin() const { return data(); }
  const double* end() const { return data() + size_; }

  // n cells of `value`. Zero cells in a new block cost no writes.
  void assign(size_t n, double value);
  // Keeps the first n cells (new ones are 0).
  void resize(size_t n);
  void push_back(double value);
  // Gives the block back: no cells, nothing held.
  void clear();
  // Makes the pages of the first n cells present now (best effort), in
  // large pages where the system has them.
  void make_present(size_t n);
  // Bytes from the start of the block that make_present(n) makes present: 0
  // for a block that is not mapped, or one near the machine's memory, which is
  // faulted in as it is filled.
  size_t present_bytes(size_t n) const;

  friend bool operator==(const CellArray& a, const CellArray& b);

 private:
  using Block = std::unique_ptr<double[], CellBlockRelease>;
  // A zero-filled block of `cells` cells; throws std::bad_alloc.
  static Block new_block(size_t cells);
  // Moves the first size_ cells into a new block of `cells` cells and gives
  // the old block back.
  void regrow(size_t cells);

  Block block_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Cells handed out piece by piece in data order instead of held in a block.
// A table whose cells are a rearrangement of another table's block is written
// from that block through a source, without a second block of the same size.
class CellSource {
 public:
  virtual ~CellSource() = default;
  // Writes the next cells in data order to `out`, at most `max` of them, and
  // returns how many; 0 once every cell has been given.
  virtual size_t next(double* out, size_t max) = 0;
};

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
  // When set, the cells come from this source (once, in data order) and
  // `cells` is empty: the writer asks for them while it writes.
  std::shared_ptr<CellSource> cell_source;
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

// Makes the pages of the first n cells of a block present on a second
// thread, from the start on, while the caller fills the cells in the same
// order: the system's zero-filling of new pages then runs beside the filling
// instead of inside it. The caller that overtakes the thread takes its own
// page faults, as without it. Stops (and waits for the thread) when
// destroyed, which must happen before the block is given back or moved. Does
// nothing for small blocks, or where no thread can be started.
class PagesAhead {
 public:
  PagesAhead(CellArray& cells, size_t n);
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Allocates the zero-filled cell block for compute_cell_count(t) cells and
// makes the pages of the first `fillable` of them present (those the input
// can fill; the rest become present only when written). Returns kOk, or
// kCellsTooLarge when the block is larger than physical memory or cannot be
// had.
int32_t allocate_cells(Table& t, int64_t fillable = 0);

// The greater of `decimals` and the largest value precision.
int32_t largest_precision(const Table& t);
// The greater of `show_decimals` and the largest value precision.
int32_t largest_show_precision(const Table& t);

// True when the value has a non-empty code.
bool has_code(const Value& v);
// True when at least one value has a non-empty code.
bool has_codes(const Variable& v);
// The value's code when it has one, else its text.
const std::string& code_or_text(const Value& v);

// Index of the variable named `name` ("$$SORT" matches the sort variable), or -1.
// The one lookup of a variable by name.
int32_t find_variable(const Table& t, const std::string& name);

// The time variable of a table: the first variable of the chain (stub
// variables first) that has the table's TIMEVAL list.
struct TimeVariable {
  int32_t position = 0;     // 1-based position in the chain; 0 when there is none
  int32_t value_count = 0;  // its number of values
};
TimeVariable find_time_variable(const Table& t);
// Index of the value with text `text`, or -1.
int32_t find_value(const Variable& v, const std::string& text);

// Result of DorInit and DorGFree.
inline constexpr int32_t kDorDone = 1;

extern "C" {
// Library start-up and clean-up entry points: nothing to do, they return kDorDone.
int32_t DorInit();
int32_t DorGFree();
}

}  // namespace dv
