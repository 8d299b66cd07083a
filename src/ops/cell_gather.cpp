#include "ops/cell_gather.h"

#include <algorithm>
#include <cstring>

namespace dv {

namespace {

// Side of the square tiles in which a plane is transposed: a tile of 32 x 32
// cells (8 KiB) stays in the first-level cache.
constexpr int64_t kTile = 32;

// The input offset of every value of every axis.
std::vector<std::vector<int64_t>> value_offsets(const std::vector<GatherAxis>& axes) {
  std::vector<std::vector<int64_t>> off(axes.size());
  for (size_t o = 0; o < axes.size(); ++o) {
    off[o].reserve(axes[o].in_pos.size());
    for (int64_t p : axes[o].in_pos) off[o].push_back(p * axes[o].in_stride);
  }
  return off;
}

bool contiguous(const std::vector<int64_t>& off) {
  for (size_t j = 1; j < off.size(); ++j)
    if (off[j] != off[0] + static_cast<int64_t>(j)) return false;
  return true;
}

// One output row along the last axis, read through its offsets.
void copy_row(const double* in, const std::vector<int64_t>& off, bool is_contiguous, double* out) {
  const int64_t n = static_cast<int64_t>(off.size());
  if (is_contiguous) {
    std::memcpy(out, in + off[0], static_cast<size_t>(n) * sizeof(double));
    return;
  }
  for (int64_t j = 0; j < n; ++j) out[j] = in[off[j]];
}

// The plane of the output's last axis (a, contiguous in the output) and the
// axis b that is fastest in the input, copied tile by tile through a small
// buffer: each tile is read along the input's rows and written along the
// output's rows, so that neither side is walked across its rows. (Rows of a
// plane often lie a multiple of the page size apart and would all compete for
// the same cache sets if they were walked across.)
void copy_plane(const double* in, const std::vector<int64_t>& off_a, const std::vector<int64_t>& off_b,
                int64_t out_stride_b, double* out) {
  const int64_t na = static_cast<int64_t>(off_a.size());
  const int64_t nb = static_cast<int64_t>(off_b.size());
  double tile[kTile * kTile];
  for (int64_t a0 = 0; a0 < na; a0 += kTile) {
    const int64_t a1 = std::min(na, a0 + kTile);
    for (int64_t b0 = 0; b0 < nb; b0 += kTile) {
      const int64_t b1 = std::min(nb, b0 + kTile);
      for (int64_t a = a0; a < a1; ++a) {
        const double* src = in + off_a[static_cast<size_t>(a)];
        double* row = tile + (a - a0) * kTile;
        for (int64_t b = b0; b < b1; ++b) row[b - b0] = src[off_b[static_cast<size_t>(b)]];
      }
      for (int64_t b = b0; b < b1; ++b) {
        double* dst = out + b * out_stride_b;
        const double* col = tile + (b - b0);
        for (int64_t a = a0; a < a1; ++a) dst[a] = col[(a - a0) * kTile];
      }
    }
  }
}

}  // namespace

void gather_cells(const double* in, const std::vector<GatherAxis>& axes, double* out) {
  const size_t n = axes.size();
  if (n == 0) {
    out[0] = in[0];
    return;
  }
  for (const auto& a : axes)
    if (a.in_pos.empty()) return;
  std::vector<int64_t> out_stride(n);
  int64_t s = 1;
  for (size_t o = n; o-- > 0;) {
    out_stride[o] = s;
    s *= static_cast<int64_t>(axes[o].in_pos.size());
  }
  const std::vector<std::vector<int64_t>> off = value_offsets(axes);

  // The last output axis is written row by row; when another axis is the
  // input's fastest (smallest stride among those with more than one value),
  // the two are copied together in tiles.
  const size_t last = n - 1;
  size_t fast = last;
  for (size_t o = 0; o < n; ++o) {
    if (axes[o].in_pos.size() > 1 && (axes[fast].in_pos.size() <= 1 || axes[o].in_stride < axes[fast].in_stride))
      fast = o;
  }
  const bool plane = fast != last && axes[last].in_pos.size() > 1;
  const bool row_contiguous = contiguous(off[last]);

  // The remaining axes are walked like an odometer, the input and output
  // offsets of the current combination kept up to date.
  std::vector<size_t> outer;
  for (size_t o = 0; o < last; ++o)
    if (!plane || o != fast) outer.push_back(o);
  std::vector<size_t> idx(outer.size(), 0);
  int64_t in_base = 0, out_base = 0;
  for (size_t o : outer) in_base += off[o][0];
  for (;;) {
    if (plane) {
      copy_plane(in + in_base, off[last], off[fast], out_stride[fast], out + out_base);
    } else {
      copy_row(in + in_base, off[last], row_contiguous, out + out_base);
    }
    size_t k = outer.size();
    bool advanced = false;
    while (k > 0 && !advanced) {
      --k;
      const size_t o = outer[k];
      in_base -= off[o][idx[k]];
      out_base -= static_cast<int64_t>(idx[k]) * out_stride[o];
      if (++idx[k] == off[o].size()) idx[k] = 0;
      else advanced = true;
      in_base += off[o][idx[k]];
      out_base += static_cast<int64_t>(idx[k]) * out_stride[o];
    }
    if (!advanced) return;
  }
}

namespace {

constexpr int64_t kSlabCells = int64_t{1} << 16;

class GatherSource final : public CellSource {
 public:
  GatherSource(CellArray in, std::vector<GatherAxis> axes) : in_(std::move(in)), axes_(std::move(axes)) {
    const size_t n = axes_.size();
    for (const auto& a : axes_) finished_ = finished_ || a.in_pos.empty();
    if (finished_ || n == 0) return;
    // The split axis: the axes after it fit in one slab whole, and it is
    // taken `chunk_` values at a time; the axes before it are fixed per slab.
    int64_t inner = 1;
    split_ = n - 1;
    while (split_ > 0 && inner * static_cast<int64_t>(axes_[split_].in_pos.size()) <= kSlabCells) {
      inner *= static_cast<int64_t>(axes_[split_].in_pos.size());
      --split_;
    }
    const int64_t split_size = static_cast<int64_t>(axes_[split_].in_pos.size());
    chunk_ = std::clamp<int64_t>(kSlabCells / inner, 1, split_size);
    inner_ = inner;
    idx_.assign(split_, 0);
    slab_axes_.reserve(n);
    for (size_t k = 0; k < n; ++k) {
      if (k < split_) slab_axes_.push_back({axes_[k].in_stride, {axes_[k].in_pos[0]}});
      else if (k == split_) slab_axes_.push_back({axes_[k].in_stride, {}});
      else slab_axes_.push_back(axes_[k]);
    }
  }

  size_t next(double* out, size_t max) override {
    if (pos_ == slab_.size() && !fill()) return 0;
    const size_t n = std::min(max, slab_.size() - pos_);
    std::memcpy(out, slab_.data() + pos_, n * sizeof(double));
    pos_ += n;
    return n;
  }

 private:
  // Gathers the next slab; false when every cell has been given.
  bool fill() {
    if (finished_) return false;
    pos_ = 0;
    if (axes_.empty()) {
      slab_.assign(1, in_.empty() ? 0.0 : in_[0]);
      finished_ = true;
      return true;
    }
    const auto& positions = axes_[split_].in_pos;
    const int64_t end = std::min<int64_t>(first_ + chunk_, static_cast<int64_t>(positions.size()));
    slab_axes_[split_].in_pos.assign(positions.begin() + first_, positions.begin() + end);
    for (size_t k = 0; k < split_; ++k) slab_axes_[k].in_pos[0] = axes_[k].in_pos[idx_[k]];
    slab_.resize(static_cast<size_t>((end - first_) * inner_));
    gather_cells(in_.data(), slab_axes_, slab_.data());
    // The next chunk of the split axis, then the next combination of the
    // fixed axes, the last fastest.
    first_ = end;
    if (first_ == static_cast<int64_t>(positions.size())) {
      first_ = 0;
      size_t k = split_;
      while (k > 0) {
        --k;
        if (++idx_[k] < axes_[k].in_pos.size()) break;
        idx_[k] = 0;
        if (k == 0) finished_ = true;
      }
      if (split_ == 0) finished_ = true;
    }
    return true;
  }

  CellArray in_;
  std::vector<GatherAxis> axes_;
  std::vector<GatherAxis> slab_axes_;
  std::vector<size_t> idx_;
  size_t split_ = 0;
  int64_t chunk_ = 1, inner_ = 1, first_ = 0;
  bool finished_ = false;
  std::vector<double> slab_;
  size_t pos_ = 0;
};

}  // namespace

std::shared_ptr<CellSource> gathered_cells(CellArray in, std::vector<GatherAxis> axes) {
  return std::make_shared<GatherSource>(std::move(in), std::move(axes));
}

}  // namespace dv
