// Helpers shared by the unit tests (and usable by fuzz targets: no test
// framework here): a private scratch folder, whole-file writes and reads,
// the CR LF form of expected texts, a small valid table, and small Tables
// read from or built in memory. Failures to create or write a file throw, so
// a test that cannot set up its inputs fails instead of checking against a
// missing file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "model/reader.h"
#include "model/table.h"
#include "platform/textio.h"

namespace dv::test {

// A small table for tests that need any valid input: Region (codes 01..03)
// and Sex in the stub, Time (a time list of 4 years) in the heading, cells 1..24.
inline constexpr const char* kSmallTable =
    "CHARSET=\"ANSI\";\n"
    "MATRIX=\"T1\";\n"
    "SUBJECT-CODE=\"AA\";\n"
    "SUBJECT-AREA=\"Test\";\n"
    "DECIMALS=0;\n"
    "TITLE=\"Population\";\n"
    "CONTENTS=\"Population\";\n"
    "UNITS=\"number\";\n"
    "STUB=\"Region\",\"Sex\";\n"
    "HEADING=\"Time\";\n"
    "VALUES(\"Region\")=\"North\",\"Middle\",\"South\";\n"
    "VALUES(\"Sex\")=\"Men\",\"Women\";\n"
    "VALUES(\"Time\")=\"2001\",\"2002\",\"2003\",\"2004\";\n"
    "TIMEVAL(\"Time\")=TLIST(A1),\"2001\",\"2002\",\"2003\",\"2004\";\n"
    "CODES(\"Region\")=\"01\",\"02\",\"03\";\n"
    "DATA=\n"
    "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24;\n";

// `s` with every "\n" turned into CR LF: expected texts are written with "\n",
// text-mode output puts CR LF on disk.
inline std::string crlf(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes `bytes` to `path` unchanged, replacing the file; false when the file
// cannot be created or written completely.
inline bool write_file(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  return !f.fail();
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string read_file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A new folder of its own under the system's temporary folder, removed with
// everything in it when the object goes away. Tests run in parallel, so no
// two objects ever share a folder.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "dv_test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder from " + tmpl);
    dir_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  // Writes `text` byte for byte to the file `name` in the folder; returns its path.
  std::string write(const std::string& name, std::string_view text) const {
    const std::string p = path(name);
    if (!write_file(p, text)) throw std::runtime_error("cannot write " + p);
    return p;
  }
  // The bytes of the file `name` in the folder; empty when it cannot be read.
  std::string read(const std::string& name) const { return read_file_bytes(path(name)); }

 private:
  std::filesystem::path dir_;
};

// The result codes of reading a DV text: `meta` from metain, `data` from
// read_dv_data (-1 where that step did not run).
struct DvRead {
  int32_t meta = -1;
  int32_t data = -1;
  // The first code that is not 0: metain's, else read_dv_data's.
  int32_t code() const { return meta != 0 ? meta : data; }
};

// Reads a DV text from memory into `t`: metain, then read_dv_data when
// metain succeeds and `with_data` is set.
inline DvRead read_dv_text(const std::string& text, Table& t, bool with_data = true) {
  InStream in;
  in.open_memory(text);
  DvRead r;
  r.meta = metain(in, t);
  if (r.meta == 0 && with_data) r.data = read_dv_data(t, in);
  return r;
}

// A variable with one value for each text (no codes, no notes); an absent
// name is the sort variable.
inline Variable make_variable(Text name, const std::vector<std::string>& texts, int32_t prestext = 1) {
  Variable v;
  v.name = std::move(name);
  for (const auto& text : texts) {
    Value val;
    val.text = text;
    v.values.push_back(val);
  }
  v.value_count = static_cast<int32_t>(v.values.size());
  v.prestext = prestext;
  return v;
}

}  // namespace dv::test
