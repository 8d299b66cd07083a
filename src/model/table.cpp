#include "model/table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace dv {

int symbol_of(double x) {
  if (x > 0 && x < 1e-24) return 8;
  if (x > -1.1e19 && x <= -9e18) return 1;
  if (x > -1.1e20 && x <= -9e19) return 2;
  if (x > -1.1e21 && x <= -9e20) return 3;
  if (x > -1.1e22 && x <= -9e21) return 4;
  if (x > -1.1e23 && x <= -9e22) return 5;
  if (x > -1.1e24 && x <= -9e23) return 6;
  if (x > -1.1e25 && x <= -9e24) return 7;
  return 0;
}

double symbol_code(int symbol) {
  static constexpr double kCodes[] = {0,           SYMBOL_DOT1, SYMBOL_DOT2, SYMBOL_DOT3, SYMBOL_DOT4,
                                      SYMBOL_DOT5, SYMBOL_DOT6, SYMBOL_DOT7, SYMBOL_DASH};
  return symbol >= 1 && symbol <= 8 ? kCodes[symbol] : 0.0;
}

const char* symbol_text(int symbol) {
  static const char* const kTexts[] = {"", ".", "..", "...", "....", ".....", "......", ".......", "-"};
  return symbol >= 1 && symbol <= 8 ? kTexts[symbol] : "";
}

namespace {
// Blocks from this size on are mapped directly (and may use huge pages).
constexpr size_t kMappedCellBlock = size_t{2} << 20;
}  // namespace

void* allocate_cell_memory(size_t bytes) {
  if (bytes < kMappedCellBlock) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  // Best effort (older kernels refuse it), and only for blocks well below the
  // machine's memory: a block near its size is faulted in as it is filled.
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page_size > 0 && bytes <= static_cast<size_t>(pages) / 4 * static_cast<size_t>(page_size)) {
    madvise(p, bytes, MADV_POPULATE_WRITE);
  }
#endif
  return p;
}

void free_cell_memory(void* p, size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kMappedCellBlock) {
    std::free(p);
  } else {
    munmap(p, bytes);
  }
}

int32_t stub_count(const Table& t) {
  return t.first_heading < 0 ? static_cast<int32_t>(t.variables.size()) : t.first_heading;
}
bool has_stub(const Table& t) { return stub_count(t) > 0; }
bool has_heading(const Table& t) { return t.first_heading >= 0; }

namespace {
int64_t product(const Table& t, size_t from, size_t to) {
  int64_t p = 1;
  for (size_t i = from; i < to && i < t.variables.size(); ++i) {
    int64_t n = t.variables[i].value_count;
    if (n != 0 && p > INT64_MAX / n) return INT64_MAX;
    p *= n;
  }
  return p;
}
}  // namespace

int64_t compute_cell_count(Table& t) {
  int64_t p = 1;
  for (size_t i = t.variables.size(); i-- > 0;) {
    t.variables[i].stride = p;
    int64_t n = t.variables[i].value_count;
    if (n != 0 && p > INT64_MAX / n) {
      p = INT64_MAX;
    } else {
      p *= n;
    }
  }
  return p;
}

int64_t heading_cell_count(const Table& t) {
  return t.first_heading < 0 ? 1 : product(t, static_cast<size_t>(t.first_heading), t.variables.size());
}
int64_t stub_cell_count(const Table& t) { return product(t, 0, static_cast<size_t>(stub_count(t))); }
int64_t cell_count_from(const Table& t, int32_t from) {
  return product(t, static_cast<size_t>(from < 0 ? 0 : from), static_cast<size_t>(stub_count(t)));
}

int32_t allocate_cells(Table& t) {
  int64_t n = compute_cell_count(t);
  // Refuse a block larger than physical memory: the metadata of a malformed
  // file must not make us ask for (or overcommit) an impossible amount.
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  int64_t limit = (pages > 0 && page_size > 0) ? static_cast<int64_t>(pages) * page_size / 8 : (int64_t{1} << 32);
  if (n < 0 || n > limit) return 201;
  try {
    t.cells.assign(static_cast<size_t>(n), 0.0);
  } catch (const std::bad_alloc&) {
    return 201;
  }
  return 0;
}

int32_t largest_precision(const Table& t) {
  int32_t p = t.decimals;
  for (const auto& v : t.variables)
    for (const auto& val : v.values)
      if (val.precision > p) p = val.precision;
  return p;
}

int32_t largest_show_precision(const Table& t) {
  int32_t p = t.show_decimals;
  for (const auto& v : t.variables)
    for (const auto& val : v.values)
      if (val.precision > p) p = val.precision;
  return p;
}

bool has_codes(const Variable& v) {
  for (const auto& val : v.values)
    if (val.code && !val.code->empty()) return true;
  return false;
}

int32_t find_variable(const Table& t, const std::string& name) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const auto& n = t.variables[i].name;
    if (n ? *n == name : name == "$$SORT") return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t find_value(const Variable& v, const std::string& text) {
  for (size_t i = 0; i < v.values.size(); ++i)
    if (v.values[i].text == text) return static_cast<int32_t>(i);
  return -1;
}

extern "C" int32_t DorInit() { return 1; }
extern "C" int32_t DorGFree() { return 1; }

}  // namespace dv
