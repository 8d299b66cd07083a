// dBase III exports: the input's metadata gives the fields, a first pass
// over the data section gives the widths the numbers need, a second pass
// writes the records through the DBF writer.
#include "export/dbase.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/streamed_cells.h"
#include "filewriters/dbf_writer.h"
#include "model/table.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// Width of a numeric field that holds its numbers' integer parts.
constexpr int32_t kNumberWidth = 10;
// Widest field a descriptor can hold (its width is one byte).
constexpr int32_t kMaxFieldWidth = 255;
// Least width of the text fields of the per-row layouts.
constexpr int32_t kRowTextWidth = 15;
// Most decimals of a numeric field.
constexpr int32_t kMaxDecimals = 15;
// A header length and a record length are 16-bit: at most 2046 fields and
// records of 65535 bytes.
constexpr int64_t kMaxFields = (65535 - 33) / 32;
constexpr int64_t kMaxRecordLength = 65535;

// The numbers of the cells in data order: from the data section's tokens (a
// quoted token, a data symbol, is the symbol value, normally 0), or from a
// caller's table (its loaded cells, a symbol 0; none loaded: all 0). A cell
// past the end of the data is 0.
class CellNumbers {
 public:
  CellNumbers(InStream& in, const Table& t, double symbol_value)
      : reader_(std::in_place, in, t), symbol_value_(symbol_value) {}
  explicit CellNumbers(const Table& t) : table_(&t) {}

  // Skips the next cell, telling whether its number surely fits a field of
  // the least width: a token of at most 8 integer digits without an exponent
  // (with a sign and a carry from rounding, at most 10 characters before the
  // point), or a data symbol written as 0. Otherwise `value` is its number.
  bool next_fits(double& value) {
    if (reader_) {
      if (ended_ || !reader_->next(token_)) {
        ended_ = true;
        return true;
      }
      if (token_[0] == '"') {
        if (symbol_value_ == 0) return true;
        value = symbol_value_;
        return false;
      }
      size_t i = token_[0] == '-' || token_[0] == '+' ? 1 : 0;
      size_t digits = 0;
      while (i < token_.size() && token_[i] >= '0' && token_[i] <= '9') ++i, ++digits;
      if (digits <= 8 && token_.find_first_of("eE") == std::string::npos) return true;
      value = parse_number(token_);
      return false;
    }
    value = next();
    return false;
  }

  // Reads what is left of the data section and checks it: kOk, or the
  // fault of the data section (none without one).
  int32_t finish() { return reader_ ? reader_->finish() : kOk; }

  double next() {
    if (reader_) {
      if (ended_ || !reader_->next(token_)) {
        ended_ = true;
        return 0;
      }
      return token_[0] == '"' ? symbol_value_ : parse_number(token_);
    }
    const CellArray& cells = table_->cells;
    const size_t p = position_++;
    if (p >= cells.size()) return 0;
    const double v = cells[p];
    return symbol_of(v) != 0 ? 0 : v;
  }

 private:
  std::optional<DataTokenReader> reader_;
  const Table* table_ = nullptr;
  double symbol_value_ = 0;
  size_t position_ = 0;
  bool ended_ = false;
  std::string token_;
};

// Characters before the decimal point of `v` printed with `decimals` decimals.
int32_t integer_part_length(double v, int32_t decimals) {
  char buf[400];
  const size_t n = format_fixed(buf, v, decimals);
  const std::string_view s(buf, n);
  const size_t dot = s.find('.');
  return static_cast<int32_t>(dot == std::string_view::npos ? n : dot);
}

// The widths of `fields` numeric fields that take the cells in turn (cell
// p goes to field p mod fields): 10, or more when an integer part needs it.
// The length of a rounded integer part grows with the magnitude, so the
// smallest and the largest number of each field decide; numbers that surely
// fit are not converted.
std::vector<int32_t> numeric_widths(CellNumbers& cells, int64_t count, int64_t fields, int32_t decimals) {
  std::vector<double> lo(static_cast<size_t>(fields), 0.0), hi(static_cast<size_t>(fields), 0.0);
  for (int64_t p = 0; p < count; ++p) {
    double v = 0;
    if (cells.next_fits(v)) continue;
    const size_t f = static_cast<size_t>(p % fields);
    if (v < lo[f]) lo[f] = v;
    if (v > hi[f]) hi[f] = v;
  }
  std::vector<int32_t> widths(static_cast<size_t>(fields));
  for (size_t f = 0; f < widths.size(); ++f) {
    const int32_t need = std::max(integer_part_length(lo[f], decimals), integer_part_length(hi[f], decimals));
    widths[f] = std::clamp(need, kNumberWidth, kMaxFieldWidth);
  }
  return widths;
}

// Opens `path` again and reads up to byte `offset`, where the data section starts.
bool reopen_at(const char* path, uint64_t offset, InStream& in) {
  if (!in.open(path)) return false;
  while (in.offset() < offset)
    if (in.get() == InStream::kEof) return false;
  return true;
}

// One field of the layout: a text field showing a variable's value texts or
// codes, or a numeric field.
struct FieldPlan {
  std::string name;
  char type = 'C';
  int32_t width = 0;
  int32_t decimals = 0;
  int32_t variable = -1;  // text and code fields: the variable whose values they show
  bool code = false;      // the field holds the value's code instead of its text
};

// The per-row layouts: which stub variables get a code field.
enum class CodeFields { None, LastMap, Chosen };

struct Export {
  explicit Export(Table& table) : t(table) {}
  Table& t;
  int32_t decimals = 0;
  std::vector<FieldPlan> fields;
  // The texts written for each variable's values (OEM), and its codes.
  std::vector<std::vector<std::string>> texts, codes;
};

int32_t field_decimals(const Table& t) { return std::clamp(largest_precision(t), 0, kMaxDecimals); }

int32_t longest_text(const Variable& v) {
  size_t n = 0;
  for (const Value& val : v.values) n = std::max(n, val.text.size());
  return static_cast<int32_t>(n);
}

// The texts a field shows for variable i's values: the value texts in the OEM
// code page, and the codes (in the OEM code page when `oem_codes`).
void prepare_texts(Export& e, bool oem_codes) {
  for (const Variable& v : e.t.variables) {
    std::vector<std::string> texts, codes;
    for (const Value& val : v.values) {
      texts.push_back(ansi_to_oem(val.text));
      const std::string code = val.code.value_or("");
      codes.push_back(oem_codes ? ansi_to_oem(code) : code);
    }
    e.texts.push_back(std::move(texts));
    e.codes.push_back(std::move(codes));
  }
}

// One text field per variable, named after it (a variable without a name
// after `unit_name`), as wide as its longest value text (6 when that is 0);
// then TABCELL.
void plan_per_cell(Export& e, const char* unit_name, int32_t number_width) {
  for (size_t i = 0; i < e.t.variables.size(); ++i) {
    const Variable& v = e.t.variables[i];
    FieldPlan f;
    f.width = longest_text(v);
    if (f.width == 0) f.width = 6;
    const std::string name = v.name ? *v.name : std::string(unit_name ? unit_name : "");
    f.name = ansi_to_oem(name.substr(0, static_cast<size_t>(f.width)));
    f.variable = static_cast<int32_t>(i);
    e.fields.push_back(f);
  }
  e.fields.push_back({"TABCELL", 'N', number_width, e.decimals});
}

// Whether stub variable `v` gets a code field.
bool wants_code_field(const Variable& v, int32_t position, CodeFields kind, int32_t last_map, int32_t type) {
  switch (kind) {
    case CodeFields::LastMap:
      return position == last_map;
    case CodeFields::Chosen:
      if (v.values.empty() || !has_code(v.values[0])) return false;
      return type == 1 || (type == 2 && v.doublecolumn == 1);
    default:
      return false;
  }
}

// Text (and code) fields C<n> for the stub variables, one width for all (the
// longest value text of any stub variable, at least 15), then a numeric
// field N<n> per data column.
void plan_per_row(Export& e, CodeFields kind, int32_t type, const std::vector<int32_t>& number_widths) {
  const int32_t stubs = stub_count(e.t);
  int32_t width = kRowTextWidth;
  int32_t last_map = -1;
  for (int32_t i = 0; i < stubs; ++i) {
    width = std::max(width, longest_text(e.t.variables[static_cast<size_t>(i)]));
    if (e.t.variables[static_cast<size_t>(i)].map) last_map = i;
  }
  auto add = [&](char type_char, int32_t w, int32_t decimals, int32_t variable, bool code) {
    const std::string number = std::to_string(e.fields.size() + 1);
    e.fields.push_back({(type_char == 'N' ? "N" : "C") + number, type_char, w, decimals, variable, code});
  };
  for (int32_t i = 0; i < stubs; ++i) {
    if (wants_code_field(e.t.variables[static_cast<size_t>(i)], i, kind, last_map, type)) add('C', width, 0, i, true);
    add('C', width, 0, i, false);
  }
  for (int32_t w : number_widths) add('N', w, e.decimals, -1, false);
}

bool layout_fits(const Export& e) {
  int64_t length = 1;
  for (const FieldPlan& f : e.fields) length += f.width;
  return static_cast<int64_t>(e.fields.size()) <= kMaxFields && length <= kMaxRecordLength;
}

// The record buffer estimate the DBF writer starts with (it grows as needed).
int32_t buffer_estimate(const Export& e) {
  int64_t n = 15;
  for (const FieldPlan& f : e.fields) n += f.width;
  return static_cast<int32_t>(std::min<int64_t>(n, kMaxRecordLength));
}

// The text a text field shows for value `index` of its variable.
const std::string& field_text(const Export& e, const FieldPlan& f, int64_t index) {
  const auto& list = f.code ? e.codes[static_cast<size_t>(f.variable)] : e.texts[static_cast<size_t>(f.variable)];
  return list[static_cast<size_t>(index)];
}

// Writes `records` records. The text fields show, for record r, the value at
// position (r x per_record / stride) mod count of their variable (a value's
// text is put only when it changes: the buffer keeps the rest); then
// `per_record` numbers fill the numeric fields.
int32_t write_records(DbfFile& d, const Export& e, CellNumbers& cells, int64_t records, int64_t per_record) {
  std::vector<int64_t> shown(e.fields.size(), -1);
  const int32_t first_number = static_cast<int32_t>(e.fields.size() - static_cast<size_t>(per_record)) + 1;
  for (int64_t r = 0; r < records; ++r) {
    const int64_t cell = r * per_record;
    for (size_t k = 0; k + static_cast<size_t>(per_record) < e.fields.size(); ++k) {
      const FieldPlan& f = e.fields[k];
      const Variable& v = e.t.variables[static_cast<size_t>(f.variable)];
      const int64_t index = (cell / v.stride) % static_cast<int64_t>(v.values.size());
      if (index == shown[k]) continue;
      shown[k] = index;
      dbf_put_text(d, static_cast<int32_t>(k) + 1, field_text(e, f, index));
    }
    for (int64_t j = 0; j < per_record; ++j) dbf_put_value(d, first_number + static_cast<int32_t>(j), cells.next());
    if (const int32_t w = dbf_wrec(d); w != 0) return w;
  }
  return 0;
}

enum class Variant { PerCell, PerRow, PerRowLastMap, PerRowChosen };

struct Request {
  Variant variant = Variant::PerRow;
  const char* unit_name = nullptr;
  int32_t type = 0;
  double symbol_value = 0;  // the number written for a quoted data token
};

int32_t export_dbase(const char* infile, const char* outfile, Table* given, const Request& req) {
  StreamedInput input;
  if (const int32_t r = input.open(infile, given); r != kOk) return r;
  Export e(input.table());
  Table& t = e.t;
  e.decimals = field_decimals(t);
  prepare_texts(e, req.variant == Variant::PerRowChosen);

  // Records and the numbers of each: one per cell, or one per data row.
  const int64_t cell_count = compute_cell_count(t);
  const bool per_cell = req.variant == Variant::PerCell;
  const int64_t per_record = per_cell ? 1 : heading_cell_count(t);
  const int64_t records = per_record == 0 ? 0 : cell_count / per_record;

  // First pass: the widths of the numeric fields; the second reads the
  // data section again from its start.
  std::vector<int32_t> widths;
  InStream second;
  {
    // Where the data section starts, before a KEYS section is read whole.
    const uint64_t data_start = input.has_data() ? input.stream().offset() : 0;
    std::optional<CellNumbers> cells;
    if (input.has_data()) {
      cells.emplace(input.stream(), t, req.symbol_value);
    } else {
      cells.emplace(t);
    }
    widths = numeric_widths(*cells, cell_count, std::max<int64_t>(per_record, 1), e.decimals);
    // The first pass reads the whole data section: a fault fails the export
    // before anything is written.
    if (int32_t rc = cells->finish(); rc != kOk) return rc;
    if (input.has_data() && !reopen_at(infile, data_start, second)) return export_code::kCannotOpen;
  }
  if (per_cell) {
    plan_per_cell(e, req.unit_name, widths[0]);
  } else {
    const CodeFields kind = req.variant == Variant::PerRowLastMap ? CodeFields::LastMap
                            : req.variant == Variant::PerRowChosen ? CodeFields::Chosen
                                                                   : CodeFields::None;
    plan_per_row(e, kind, req.type, widths);
  }
  if (!layout_fits(e) || !outfile) return export_code::kCannotOpen;

  std::unique_ptr<DbfFile> d = dbf_alloc(static_cast<int32_t>(e.fields.size()), buffer_estimate(e));
  if (!d) return export_code::kOutOfMemory;
  for (size_t k = 0; k < e.fields.size(); ++k) {
    const FieldPlan& f = e.fields[k];
    dbf_fldset(*d, static_cast<int32_t>(k) + 1, f.name, f.type, f.width, f.decimals);
  }
  const std::string path = outfile;
  const int32_t created = dbf_create(*d, path);
  if (created == dbf_error::kCreate || created == dbf_error::kBothNamesEmpty) return export_code::kCannotOpen;
  int32_t written = created;
  if (written == 0) {
    CellNumbers cells = input.has_data() ? CellNumbers(second, t, req.symbol_value) : CellNumbers(t);
    written = write_records(*d, e, cells, records, per_record);
  }
  const int32_t closed = dbf_close(*d);
  if (written != 0 || closed != 0) {
    remove_regular_file(path);
    return export_code::kWriteFailed;
  }
  return kOk;
}

int32_t run(const char* infile, const char* outfile, Table* given, const Request& req) {
  if (same_paths(infile, outfile)) return export_code::kSameFile;
  try {
    return export_dbase(infile, outfile, given, req);
  } catch (const std::bad_alloc&) {
    return export_code::kOutOfMemory;
  }
}

}  // namespace

int32_t dbase_per_cell_with_symbol_value(const char* infile, const char* outfile, const char* unit_name,
                                         Table* table, double symbol_value) {
  return run(infile, outfile, table, {Variant::PerCell, unit_name, 0, symbol_value});
}

}  // namespace dv

extern "C" {

int32_t dbakonv(const char* infile, const char* outfile, const char* unit_name, int32_t, dv::Table* table) {
  return dv::run(infile, outfile, table, {dv::Variant::PerCell, unit_name, 0});
}

int32_t dbakonv2(const char* infile, const char* outfile, int32_t, dv::Table* table) {
  return dv::run(infile, outfile, table, {dv::Variant::PerRow, nullptr, 0});
}

int32_t dbakonv3(const char* infile, const char* outfile, int32_t, dv::Table* table) {
  return dv::run(infile, outfile, table, {dv::Variant::PerRowLastMap, nullptr, 0});
}

int32_t dbaseConv(const char* infile, const char* outfile, int32_t, dv::Table* table, const char*, int32_t type,
                  int32_t, const char*) {
  return dv::run(infile, outfile, table, {dv::Variant::PerRowChosen, nullptr, type});
}

}  // extern "C"
