#include "model/table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "model/reader_codes.h"
#include "platform/memory.h"
#include "platform/result_codes.h"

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

bool is_mapped(size_t cells) { return cells * sizeof(double) >= kMappedCellBlock; }

// A positive zero: a cell that a new block already holds.
bool is_plain_zero(double x) { return x == 0.0 && !std::signbit(x); }
}  // namespace

void CellBlockRelease::operator()(double* p) const noexcept {
  if (p == nullptr) return;
  if (is_mapped(cells)) {
    munmap(p, cells * sizeof(double));
  } else {
    std::free(p);
  }
}

CellArray::Block CellArray::new_block(size_t cells) {
  if (cells > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
  void* p;
  if (is_mapped(cells)) {
    // Anonymous memory is zero-filled by the system, page by page as it is touched.
    p = mmap(nullptr, cells * sizeof(double), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
  } else {
    p = std::calloc(cells == 0 ? 1 : cells, sizeof(double));
    if (p == nullptr) throw std::bad_alloc();
  }
  return Block(static_cast<double*>(p), CellBlockRelease{cells});
}

void CellArray::regrow(size_t cells) {
  auto block = new_block(cells);
  if (size_ > 0) std::memcpy(block.get(), block_.get(), size_ * sizeof(double));
  block_ = std::move(block);
  capacity_ = cells;
}

CellArray::CellArray(std::initializer_list<double> values) {
  regrow(values.size());
  std::copy(values.begin(), values.end(), block_.get());
  size_ = values.size();
}

CellArray::CellArray(const CellArray& other) {
  if (other.size_ == 0) return;
  regrow(other.size_);
  std::memcpy(block_.get(), other.block_.get(), other.size_ * sizeof(double));
  size_ = other.size_;
}

CellArray& CellArray::operator=(const CellArray& other) {
  if (this != &other) *this = CellArray(other);
  return *this;
}

CellArray& CellArray::operator=(CellArray&& other) noexcept {
  block_ = std::move(other.block_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

void CellArray::assign(size_t n, double value) {
  if (n > capacity_) {
    // A new block holds zeros already; the old cells are not kept.
    size_ = 0;
    block_.reset();
    capacity_ = 0;
    regrow(n);
    if (!is_plain_zero(value)) std::fill(block_.get(), block_.get() + n, value);
  } else {
    std::fill(block_.get(), block_.get() + n, value);
  }
  size_ = n;
}

void CellArray::resize(size_t n) {
  if (n > capacity_) {
    regrow(n);  // the cells after the kept ones are zero in the new block
  } else if (n > size_) {
    std::fill(block_.get() + size_, block_.get() + n, 0.0);
  }
  size_ = n;
}

void CellArray::push_back(double value) {
  if (size_ == capacity_) regrow(capacity_ < 8 ? 8 : capacity_ * 2);
  block_[size_++] = value;
}

void CellArray::clear() {
  block_.reset();
  size_ = 0;
  capacity_ = 0;
}

size_t CellArray::present_bytes(size_t n) const {
  if (n > capacity_) n = capacity_;
  if (!is_mapped(capacity_) || n == 0) return 0;
  // Whole pages from the start of the block (which is page-aligned).
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGE_SIZE));
  const size_t bytes = (n * sizeof(double) + page - 1) / page * page;
  return bytes > physical_memory_bytes() / 4 ? 0 : bytes;
}

void CellArray::make_present(size_t n) {
  const size_t bytes = present_bytes(n);
  if (bytes == 0) return;
#ifdef MADV_HUGEPAGE
  madvise(block_.get(), bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(block_.get(), bytes, MADV_POPULATE_WRITE);  // older kernels refuse it: then faults as filled
#endif
}

namespace {
// Blocks smaller than this are made present at once: a thread would cost more
// than it saves.
constexpr size_t kPagesAheadMin = size_t{16} << 20;
// The thread makes this much present at a time, checking between steps
// whether it is to stop.
constexpr size_t kPagesAheadStep = size_t{2} << 20;
}  // namespace

PagesAhead::PagesAhead(CellArray& cells, size_t n) {
  const size_t bytes = cells.present_bytes(n);
  if (bytes < kPagesAheadMin) {
    cells.make_present(n);
    return;
  }
#if defined(MADV_POPULATE_WRITE) && defined(MADV_HUGEPAGE)
  char* const start = reinterpret_cast<char*>(cells.data());
  madvise(start, bytes, MADV_HUGEPAGE);
  try {
    thread_ = std::thread([this, start, bytes] {
      for (size_t done = 0; done < bytes && !stop_.load(std::memory_order_relaxed); done += kPagesAheadStep) {
        // An older kernel refuses the request: the filling then takes the faults.
        if (madvise(start + done, std::min(kPagesAheadStep, bytes - done), MADV_POPULATE_WRITE) != 0) break;
      }
    });
  } catch (const std::system_error&) {
    // No thread: the pages are faulted in as the cells are filled.
  }
#endif
}

PagesAhead::~PagesAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

bool operator==(const CellArray& a, const CellArray& b) {
  return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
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

int32_t allocate_cells(Table& t, int64_t fillable) {
  const int64_t n = compute_cell_count(t);
  // Refuse a block larger than physical memory: the metadata of a malformed
  // file must not make us ask for (or overcommit) an impossible amount.
  if (n < 0 || n > INT64_MAX / 8 || exceeds_physical_memory(static_cast<uint64_t>(n) * 8)) return kCellsTooLarge;
  try {
    t.cells.assign(static_cast<size_t>(n), 0.0);
  } catch (const std::bad_alloc&) {
    return kCellsTooLarge;
  }
  if (fillable > 0) t.cells.make_present(static_cast<size_t>(std::min(n, fillable)));
  return kOk;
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

bool has_code(const Value& v) { return v.code && !v.code->empty(); }

bool has_codes(const Variable& v) {
  for (const auto& val : v.values)
    if (has_code(val)) return true;
  return false;
}

const std::string& code_or_text(const Value& v) { return has_code(v) ? *v.code : v.text; }

int32_t find_variable(const Table& t, const std::string& name) {
  for (size_t i = 0; i < t.variables.size(); ++i) {
    const auto& n = t.variables[i].name;
    if (n ? *n == name : name == "$$SORT") return static_cast<int32_t>(i);
  }
  return -1;
}

TimeVariable find_time_variable(const Table& t) {
  // Only a table with a TIMEVAL list has a time variable: is_time marks the
  // variable the list belongs to.
  if (t.time_list.empty()) return {};
  for (size_t i = 0; i < t.variables.size(); ++i) {
    if (t.variables[i].is_time) return {static_cast<int32_t>(i) + 1, t.variables[i].value_count};
  }
  return {};
}

int32_t find_value(const Variable& v, const std::string& text) {
  for (size_t i = 0; i < v.values.size(); ++i)
    if (v.values[i].text == text) return static_cast<int32_t>(i);
  return -1;
}

extern "C" int32_t DorInit() { return kDorDone; }
extern "C" int32_t DorGFree() { return kDorDone; }

}  // namespace dv
