// The time series file: the metadata read and checked, the time-scale
// groups formed, then the stub values walked depth first, every leaf writing
// one series per group from the streamed data section.
#include "export/time_series.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/profile.h"

namespace dv {

namespace {

// Width of a series name (a longer name is written whole).
constexpr size_t kNameWidth = 16;
constexpr size_t kPerLine = 5;

// Period text of a time text: "A1" appends "01", "Q1" makes the year, "0"
// and the quarter; other scales keep the text. False for a short quarter.
bool period_text(const TimeEntry& e, std::string& out) {
  if (e.scale == "A1") {
    out = e.time + "01";
  } else if (e.scale == "Q1") {
    if (e.time.size() < 5) return false;
    out = e.time.substr(0, 4) + "0" + e.time[4];
  } else {
    out = e.time;
  }
  return true;
}

}  // namespace

int32_t time_scale_groups(const Table& t, std::vector<TimeGroup>& groups) {
  for (size_t i = 0; i < t.time_list.size(); ++i) {
    const TimeEntry& e = t.time_list[i];
    if (groups.empty() || groups.back().scale != e.scale) {
      if (groups.size() == 2) return export_code::kTooManyTimeScales;
      groups.push_back({e.scale, 0, {}, {}});
      if (!period_text(e, groups.back().first)) return export_code::kShortQuarter;
    }
    ++groups.back().entries;
    if (i + 1 == t.time_list.size() || t.time_list[i + 1].scale != e.scale) {
      if (!period_text(e, groups.back().last)) return export_code::kShortQuarter;
    }
  }
  return kOk;
}

std::vector<SeriesEntry> read_series_file(const std::string& path) {
  static const std::string kAbsent = "\x01";
  const ProfileFile file(path);
  std::vector<SeriesEntry> entries;
  for (int n = 1;; ++n) {
    const std::string section = "series" + std::to_string(n);
    SeriesEntry e;
    e.dvfile = file.get_string(section, "dvfile", kAbsent, 121);
    if (e.dvfile == kAbsent || ansi_iequals(e.dvfile, "MISSING")) break;
    std::string sel = file.get_string(section, "TSDSelection", kAbsent, 801);
    if (sel != kAbsent) e.selection = sel;
    std::string name = file.get_string(section, "SeriesName", kAbsent, 81);
    if (name != kAbsent) e.name = name;
    entries.push_back(std::move(e));
  }
  return entries;
}

namespace {

std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

class SeriesWriter {
 public:
  SeriesWriter(const Table& t, const std::vector<TimeGroup>& groups, InStream& in, OutStream& out,
               const SeriesSettings& settings)
      : t_(t), tokens_(in, t), out_(out), oem_(settings.oem), file_name_(settings.file_name), series_(settings.series),
        generated_names_(settings.generated_names), groups_(groups) {
    nstub_ = stub_count(t);
  }

  // Writes every series; then kOk, or the fault of the data section.
  int32_t write() {
    if (nstub_ == 0) {
      for (size_t g = 0; g < groups_.size(); ++g) write_series(g, "", "", t_.decimals, false);
    } else {
      walk(0, "", "", t_.decimals);
    }
    return tokens_.finish();
  }

 private:
  std::string oem(const std::string& s) const { return oem_ ? ansi_to_oem(s) : s; }

  static std::string cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

  // The stub values of `level` and everything below them. The decimals
  // figure rises with each value's precision and stays raised for the later
  // values of the level; what the levels below raise does not come back.
  void walk(int32_t level, const std::string& path, const std::string& selection, int32_t decimals) {
    const Variable& v = t_.variables[static_cast<size_t>(level)];
    const std::string name = v.name.value_or("$$SORT");
    for (const Value& val : v.values) {
      if (val.precision > decimals) decimals = val.precision;
      std::string n = oem(name), text = oem(val.text);
      if (nstub_ == 3) {
        n = cut(n, 10);
        text = cut(text, 10);
      } else if (nstub_ >= 4) {
        n = cut(n, 6);
        text = cut(text, 7);
      }
      const std::string p = path + n + "=" + text + " ";
      const std::string s = series_ ? selection + name + "=" + code_or_text(val) + "," : selection;
      if (level + 1 < nstub_) {
        walk(level + 1, p, s, decimals);
      } else {
        for (size_t g = 0; g < groups_.size(); ++g) write_series(g, p, s, decimals, true);
      }
    }
  }

  // The name of the series with selection `selection`, or none when it is
  // left out (the series file does not name it and no name is generated).
  std::optional<std::string> series_name(const std::string& selection, bool by_stub) const {
    if (series_) {
      for (const SeriesEntry& e : *series_) {
        if (!ansi_iequals(e.dvfile, file_name_) || !e.selection || !ansi_iequals(*e.selection, selection)) continue;
        return padded(oem(e.name.value_or("MISSING")), kNameWidth);
      }
      if (by_stub && !generated_names_) return std::nullopt;
    }
    return padded(oem(t_.matrix.value_or("")) + std::to_string(counter_), kNameWidth);
  }

  void write_series(size_t g, const std::string& path, const std::string& selection, int32_t decimals,
                    bool by_stub) {
    const TimeGroup& group = groups_[g];
    const std::optional<std::string> name = series_name(selection, by_stub);
    if (!name) {
      for (int64_t i = 0; i < group.entries; ++i) tokens_.next(token_);
      ++counter_;
      return;
    }
    std::string line = *name;
    const std::string contents = oem(t_.contents.value_or(""));
    if (by_stub) {
      const std::string c = contents.size() <= 10 ? contents : cut(contents, nstub_ >= 3 ? 11 : 21);
      line += c + " ";
      line += c.size() + 1 + path.size() > 64 ? cut(path, 63 - c.size()) : path;
    } else {
      line += cut(contents, 64);
    }
    line += "\r\n";
    line += std::string(16, ' ');
    line += padded(t_.source.empty() ? "" : cut(t_.source.front(), 16), 16);
    line += std::string(12, ' ') + group.first + "  " + group.last + "  ";
    line += group.scale.substr(0, 1) + std::to_string(decimals) + "\r\n";
    write_values(line, group.entries, by_stub && g == 0);
    out_.write(line);
    ++counter_;
  }

  // The group's values in exponent notation, five to a line. Negative values
  // take two blanks before them where `narrow_negative`, else three.
  void write_values(std::string& line, int64_t count, bool narrow_negative) {
    for (int64_t i = 0; i < count; ++i) {
      if (!tokens_.next(token_)) break;
      if (i > 0 && i % static_cast<int64_t>(kPerLine) == 0) line += "\r\n";
      const double v = token_[0] == '"' ? 0.0 : parse_number(token_);
      line += narrow_negative && v < 0 ? "  " : "   ";
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
      line.append(buf, r.ptr);
    }
    line += "\r\n";
  }

  const Table& t_;
  DataTokenReader tokens_;
  OutStream& out_;
  bool oem_;
  const std::string& file_name_;
  const std::optional<std::vector<SeriesEntry>>& series_;
  bool generated_names_;
  const std::vector<TimeGroup>& groups_;
  int32_t nstub_ = 0;
  int64_t counter_ = 1;
  std::string token_;
};

}  // namespace

int32_t write_time_series(const Table& t, const std::vector<TimeGroup>& groups, InStream& data, OutStream& out,
                          const SeriesSettings& settings) {
  return SeriesWriter(t, groups, data, out, settings).write();
}

namespace {

int32_t run(const char* infile, const char* outfile, int32_t oem, const char* series_file, int32_t generated) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  const std::string_view input_path(infile);
  const size_t slash = input_path.find_last_of("/\\");
  const std::string dir(slash == std::string_view::npos ? std::string_view() : input_path.substr(0, slash + 1));
  const std::string name(slash == std::string_view::npos ? input_path : input_path.substr(slash + 1));

  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  if (t.time_list.empty()) return export_code::kNoTimeval;
  if (!has_heading(t)) return export_code::kHeadingNotTime;
  if (static_cast<size_t>(t.first_heading) + 1 != t.variables.size()) return export_code::kSeveralHeadings;
  if (t.variables.back().is_time != 1) return export_code::kHeadingNotTime;

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  std::vector<TimeGroup> groups;
  if (int32_t rc = time_scale_groups(t, groups); rc != 0) {
    // The output stays, empty.
    return output.commit() ? rc : export_code::kWriteFailed;
  }
  SeriesSettings settings;
  settings.oem = oem == 1;
  settings.file_name = name;
  if (series_file && std::string_view(series_file).size() > 1) settings.series = read_series_file(dir + series_file);
  settings.generated_names = generated == 1;
  if (int32_t rc = write_time_series(t, groups, in, output.stream(), settings); rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t arekonv(const char* infile, const char* outfile, int32_t oem, const char* series_file,
                           int32_t generated_names) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run(infile, outfile, oem, series_file, generated_names);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
