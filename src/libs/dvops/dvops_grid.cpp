// utbild and utbild2: a table prepared for the host's grid viewer. The grid
// file's layout is described in docs/grid_file.md.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog_state.h"
#include "dvops.h"
#include "export/symbols.h"
#include "model/reader.h"
#include "model/writer.h"
#include "ops/derived_table.h"
#include "platform/profile.h"

namespace dv::dialog {
namespace {

// Results of the grid preparation.
constexpr int32_t kGridCannotCreate = 2;
// This code and kTooManyRows come with a grid file that was written but cut at the limit. Codes
// 900 and 901 are returned before any file is created.
constexpr int32_t kTooManyColumns = 8;
constexpr int32_t kTooManyRows = 9;
// Covers both an unknown display option and a table total of 0, which allows no percentages.
constexpr int32_t kDisplayFailed = 310;
constexpr int32_t kTooManyStubCells = 900;
constexpr int32_t kTooManyHeadingCells = 901;
// Largest value count product of the stub (or heading) that the viewer takes.
constexpr int64_t kMaxSideCells = 100000000;
// A limit argument of 0 stands for this many.
constexpr int64_t kNoLimit = 2000000000;
// Longest symbol text of the grid.
constexpr size_t kSymbolTextRoom = 10;
// Display options: the cells as they are, or as per cent of the table total.
constexpr int32_t kShowCells = 0;
constexpr int32_t kShowPercentOfTotal = 1;

// Owns the open file and closes it on every way out. Copying is deleted because two owners would
// close the same handle twice. The constructor does not report a failed open: f must be tested
// before put or close is called.
struct GridFile {
  std::FILE* f = nullptr;
  explicit GridFile(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
  ~GridFile() {
    if (f != nullptr) std::fclose(f);
  }
  GridFile(const GridFile&) = delete;
  GridFile& operator=(const GridFile&) = delete;
  void put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }
  // Checked close: false when a byte did not reach the file.
  bool close() {
    // The error flag has to be read while the stream is still open. fclose is checked as well,
    // since it writes out the buffered rest and can fail after all earlier writes seemed to work.
    const bool ok = std::ferror(f) == 0;
    const bool closed = std::fclose(f) == 0;
    // Keeps the destructor from closing the file a second time.
    f = nullptr;
    return ok && closed;
  }
};

// The symbol texts: the table's DATASYMBOL texts, else those of the language file.
SymbolTexts grid_symbols(const Table& t, const char* langfile) {
  const ProfileFile lang(langfile != nullptr ? langfile : "");
  std::string list;
  const char* keys[] = {"Datasymbol1", "Datasymbol2", "Datasymbol3",   "Datasymbol4",
                        "Datasymbol5", "Datasymbol6", "Datasymbolsum", "Datasymbolnil"};
  const char* plain[] = {".", "..", "...", "....", ".....", "......", ".......", "-"};
  // Each text falls back to the plain one of the same position when the language file lacks the
  // key. The order of the keys is the order of the fields in the joined list.
  for (size_t k = 0; k < 8; ++k) list += lang.get_string("Global", keys[k], plain[k], kSymbolTextRoom) + ";";
  SymbolTexts texts = symbol_texts_by_field(t, list);
  // Cuts each text to at most 9 bytes, whichever source it came from.
  for (std::string& s : texts) s.resize(std::min(s.size(), kSymbolTextRoom - 1));
  return texts;
}

// The value text of variable `v` for position `pos` along its side.
const Value& value_at(const Table& t, size_t v, int64_t index_in_side, int64_t side_stride) {
  // The last variable of a side varies fastest. With variables of 2 and 3 values the strides are 3
  // and 1, so index 4 gives value (4 / 3) % 2 = 1 of the first and (4 / 1) % 3 = 1 of the second,
  // both counted from 0.
  const Variable& var = t.variables[v];
  return var.values[static_cast<size_t>((index_in_side / side_stride) % var.value_count)];
}

// stub_cells and heading_cells are the full sizes of the table, while rows and columns are cut to
// the caller's limits. Cell positions must be worked out from the full sizes.
struct Layout {
  size_t stub_vars = 0;
  int64_t stub_cells = 1;
  int64_t heading_cells = 1;
  int32_t stub_columns = 0;
  int64_t rows = 0;     // data rows written
  int64_t columns = 0;  // data columns written
};

int32_t write_grid(const Table& t, const std::string& path, const Layout& l, int32_t double_column,
                   const SymbolTexts& symbols, double scale, int32_t decimals) {
  GridFile g(path);
  if (g.f == nullptr) return kGridCannotCreate;
  const size_t nvars = t.variables.size();
  // The heading rows: one per heading variable.
  for (size_t h = l.stub_vars; h < nvars; ++h) {
    // The stride is the number of columns one value spans: the product of the value counts of the
    // heading variables after this one. With 2 and 3 values the first variable's texts run A A A B
    // B B.
    int64_t stride = 1;
    for (size_t k = h + 1; k < nvars; ++k) stride *= t.variables[k].value_count;
    // One tab per stub column puts the first heading text above the first data column.
    std::string line(static_cast<size_t>(l.stub_columns), '\t');
    for (int64_t c = 0; c < l.columns; ++c) {
      if (c > 0) line += '\t';
      line += value_at(t, h, c, stride).text;
    }
    g.put(line + "\r\n");
  }
  char buf[kDataCellBufSize];
  for (int64_t r = 0; r < l.rows; ++r) {
    std::string line;
    for (size_t s = 0; s < l.stub_vars; ++s) {
      int64_t stride = 1;
      for (size_t k = s + 1; k < l.stub_vars; ++k) stride *= t.variables[k].value_count;
      const Value& v = value_at(t, s, r, stride);
      // The code takes a column of its own under the same condition by which run_utbild counts two
      // stub columns. The two tests must stay alike, or the headings shift against the data.
      if (double_column == 1 && t.variables[s].doublecolumn != 0) line += v.code.value_or("") + "\t";
      line += v.text + "\t";
    }
    for (int64_t c = 0; c < l.columns; ++c) {
      if (c > 0) line += '\t';
      // The row offset uses the full heading size, not the number of columns written. With 5
      // heading cells and a limit of 3 columns, row 2 still starts at cell 10.
      const double x = t.cells[static_cast<size_t>(r * l.heading_cells + c)];
      // Symbol cells are sorted out before scaling, so they show their text in the percentage
      // display too.
      if (symbol_of(x) != 0) {
        line += symbols[static_cast<size_t>(symbol_index(x))];
      } else {
        line.append(buf, format_data_cell(buf, x * scale, decimals, false));
      }
    }
    if (l.stub_columns > 0 && l.columns == 0) line.pop_back();
    g.put(line + "\r\n");
  }
  return g.close() ? 0 : kGridCannotCreate;
}

// Per cent of the table total: the factor that turns a cell into its share.
bool percent_scale(const Table& t, double& scale) {
  // Symbols are left out of the sum, but cells beyond the row and column limits are in it, so a
  // cut grid still shows shares of the whole table. A total of 50 gives the factor 2, and a cell
  // of 10 becomes 20.
  double total = 0;
  for (double x : t.cells)
    if (symbol_of(x) == 0) total += x;
  if (total == 0) return false;
  scale = 100.0 / total;
  return true;
}

// Has no result: a file that cannot be opened or written does not change the code returned for the
// grid.
void write_lines(const std::string& path, const TextList& lines) {
  GridFile f(path);
  if (f.f == nullptr) return;
  for (const std::string& s : lines) f.put(s + "\r\n");
  f.close();
}

// Keeps the separator so that a file name can be added directly: "out/grid.txt" gives "out/". Both
// kinds of slash are recognised.
std::string folder_of(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Reads the table, checks its size, writes the grid and then reports its measures in figures.
// Returns before the grid is written leave figures untouched.
int32_t run_utbild(const char* infile, const char* gridfile, const char* langfile, char* figures,
                   int32_t double_column, int32_t column_limit, const char* textfile, int32_t row_limit,
                   int32_t display_option, bool with_notes) {
  InStream in;
  if (infile == nullptr || gridfile == nullptr || !in.open(infile)) return kCannotOpen;
  Table t;
  // An accepted warning lets the work go on, and its code is not passed to the caller.
  if (int32_t rc = metain(in, t); rc != 0 && !accepted_warning(rc)) return rc;
  Layout l;
  // A negative first_heading means there is no heading: all variables belong to the stub, and
  // heading_cells stays 1, which gives a single data column.
  l.stub_vars = t.first_heading >= 0 ? static_cast<size_t>(t.first_heading) : t.variables.size();
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const Variable& v = t.variables[i];
    (i < l.stub_vars ? l.stub_cells : l.heading_cells) *= std::max(v.value_count, 1);
    if (i < l.stub_vars) l.stub_columns += (double_column == 1 && v.doublecolumn != 0) ? 2 : 1;
  }
  // Both sizes are tested before the cells are loaded, so an oversized table is turned away
  // without reading its data.
  if (l.stub_cells > kMaxSideCells) return kTooManyStubCells;
  if (l.heading_cells > kMaxSideCells) return kTooManyHeadingCells;
  if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
  in.close();

  double scale = 1;
  int32_t decimals = largest_precision(t);
  if (display_option == kShowPercentOfTotal) {
    if (!percent_scale(t, scale)) return kDisplayFailed;
    // Percentages get one decimal whatever precision the table has.
    decimals = 1;
  } else if (display_option != kShowCells) {
    return kDisplayFailed;
  }
  const int64_t max_columns = column_limit > 0 ? column_limit : kNoLimit;
  const int64_t max_rows = row_limit > 0 ? row_limit : kNoLimit;
  l.columns = std::min(l.heading_cells, max_columns);
  l.rows = std::min(l.stub_cells, max_rows);
  int32_t rc = write_grid(t, gridfile, l, double_column, grid_symbols(t, langfile), scale, decimals);
  if (rc == 0 && l.heading_cells > max_columns) rc = kTooManyColumns;
  // Rows take precedence: when both limits cut the grid, the result is kTooManyRows. A failure to
  // write the grid is kept as it is.
  if (rc == 0 || rc == kTooManyColumns) rc = l.stub_cells > max_rows ? kTooManyRows : rc;

  // Counted from 1, with 0 for no time variable; if several are marked, the last one counts.
  int32_t time_position = 0;
  for (size_t i = 0; i < t.variables.size(); ++i)
    if (t.variables[i].is_time != 0) time_position = static_cast<int32_t>(i) + 1;
  const size_t heading_vars = t.variables.size() - l.stub_vars;
  // With one stub variable of 3 values, headings of 2 and 3 values, no limits, no code columns and
  // no time variable, the figures are 5, 7, 1, 2, 6, 2, 3, 6 and 0.
  const int64_t figure[] = {static_cast<int64_t>(heading_vars) + l.rows, l.stub_columns + l.columns,
                            l.stub_columns, static_cast<int64_t>(heading_vars), l.columns,
                            static_cast<int64_t>(heading_vars), l.stub_cells, l.heading_cells, time_position};
  std::string text;
  for (int64_t f : figure) {
    if (!text.empty()) text += '\t';
    text += std::to_string(f);
  }
  copy_out(figures, text);

  if (with_notes) {
    TextList notes = t.notex;
    // The notex lines come first, then the note lines. They go to notes.txt beside the grid file
    // even if the grid failed, whereas the title file needs a grid that was written, complete or
    // cut.
    notes.insert(notes.end(), t.note.begin(), t.note.end());
    write_lines(folder_of(gridfile) + "notes.txt", notes);
    if ((rc == 0 || rc == kTooManyColumns || rc == kTooManyRows) && textfile != nullptr && textfile[0] != '\0')
      write_lines(textfile, t.title);
  }
  return rc;
}

}  // namespace
}  // namespace dv::dialog

extern "C" int32_t utbild(const char* infile, const char* gridfile, const char* langfile, char* figures,
                          int32_t double_column, int32_t column_limit, const char* textfile, int32_t row_limit,
                          int32_t display_option) {
  return dv::dialog::guarded(dv::dialog::kOperationFailed, [&] {
    return dv::dialog::run_utbild(infile, gridfile, langfile, figures, double_column, column_limit, textfile,
                                  row_limit, display_option, true);
  });
}

// Same grid and figures as utbild, but neither notes.txt nor the title file is written, so
// textfile has no effect.
extern "C" int32_t utbild2(const char* infile, const char* gridfile, const char* langfile, char* figures,
                           int32_t double_column, int32_t column_limit, const char* textfile, int32_t row_limit,
                           int32_t display_option) {
  return dv::dialog::guarded(dv::dialog::kOperationFailed, [&] {
    return dv::dialog::run_utbild(infile, gridfile, langfile, figures, double_column, column_limit, textfile,
                                  row_limit, display_option, false);
  });
}
