// The GESMES/TS interchange: the table read and checked, its cells loaded and
// its notes rewrapped, then the segments written in interchange order: the
// service string advice and header, the message (header segments, one ARR
// segment per data row, the attribute section on request, trailer) and the
// interchange trailer.
#include "export/gesmes.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_decimals.h"
#include "export/export_codes.h"
#include "export/number_text.h"
#include "export/rewrap.h"
#include "model/reader.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/profile.h"

namespace dv {

void append_released(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == kSegmentTerminator || c == kElementSeparator || c == kComponentSeparator || c == kReleaseCharacter)
      out += kReleaseCharacter;
    out += c;
  }
}

std::string released(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_released(out, text);
  return out;
}

namespace {

// Width of the rewrapped note lines, and the limits of an FTX segment's text
// and of one of its components (characters of data, release characters not
// counted).
constexpr int kNoteWidth = 70;
constexpr size_t kFtxTextMax = 350;
constexpr size_t kFtxComponentMax = 70;
// Characters kept of a code file entry.
constexpr size_t kCodeMax = 1000;

struct GesmesOptions {
  std::string sender, recipient, interchange_ref, message_ref, dataset, data_structure;
  std::string confidentiality, observation_status, code_list_agency, contact_name, contact_email;
  char include = '\0';
  bool test = false;
  const char* code_file = nullptr;  // null: none
  int32_t key_components = 0;
  std::string leading_key, trailing_key;
};

std::string text_or_empty(const char* s) { return s ? s : ""; }

// The broken-down instant the interchange is stamped with: SOURCE_DATE_EPOCH
// in UTC when the environment sets it, else the local time now.
std::tm interchange_time() {
  std::tm tm{};
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    const std::time_t t = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    gmtime_r(&t, &tm);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &tm);
  }
  return tm;
}

// Zero-padded decimal of `v` in `width` digits.
std::string two_or_four(int v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// The format code of the time scale of the first TimeEntry.
std::string_view period_format(const std::string& scale) {
  if (scale == "A1") return ":702";
  if (scale == "M1") return ":710";
  if (scale == "Q1") return ":708";
  if (scale == "W1") return ":716";
  return "";
}

const std::string kSortName = "$$SORT";
const std::string& name_of(const Variable& v) { return v.name ? *v.name : kSortName; }

class GesmesWriter {
 public:
  GesmesWriter(Table& t, const GesmesOptions& o, OutStream& out) : t_(t), o_(o), out_(out) {
    stubs_ = stub_count(t);
    load_stub_codes();
    const std::string& scale = t.time_list.front().scale;
    format_ = period_format(scale);
    period_ = released(t.time_list.front().time);
    append_released(period_, t.time_list.back().time);
  }

  void write() {
    const std::tm now = interchange_time();
    write_service_advice();
    write_interchange_header(now);
    write_message_header(now);
    write_series();
    if (o_.include == 'A') write_attributes();
    counted("UNT+" + std::to_string(count_ + 1) + "+" + released(o_.message_ref));
    segment(std::string("UNZ+") + (o_.include == 'T' ? "2+" : "1+") + released(o_.interchange_ref));
  }

 private:
  // One segment: its text, the terminator and a line end.
  void segment(std::string_view s) {
    out_.write(s);
    out_.write("'\r\n");
  }
  // A segment of the message, counted for UNT.
  void counted(std::string_view s) {
    segment(s);
    ++count_;
  }

  // The codes of the stub values in the series keys, released: from the
  // code file when there is one (a value it does not list keeps its text),
  // else the value's CODES entry or its text.
  void load_stub_codes() {
    std::unique_ptr<ProfileFile> codes;
    if (o_.code_file && *o_.code_file) codes = std::make_unique<ProfileFile>(o_.code_file);
    codes_.resize(static_cast<size_t>(stubs_));
    for (int32_t s = 0; s < stubs_; ++s) {
      const Variable& v = t_.variables[static_cast<size_t>(s)];
      for (const Value& val : v.values) {
        const std::string code = codes ? codes->get_string(name_of(v), val.text, val.text, kCodeMax + 1)
                                       : code_or_text(val);
        codes_[static_cast<size_t>(s)].push_back(released(code));
      }
    }
  }

  // "UNA" and the service characters, a line of its own without terminator.
  void write_service_advice() { out_.write("UNA:+.? '\r\n"); }

  void write_interchange_header(const std::tm& now) {
    std::string s = "UNB+UNOC:3+" + released(o_.sender) + "+" + released(o_.recipient) + "+";
    s += two_or_four(now.tm_year % 100, 2) + two_or_four(now.tm_mon + 1, 2) + two_or_four(now.tm_mday, 2);
    s += ":" + two_or_four(now.tm_hour, 2) + two_or_four(now.tm_min, 2);
    s += "+" + released(o_.interchange_ref) + "++GESMES/TS";
    if (o_.test) s += "++++1";
    segment(s);
  }

  // Twelve digits yyyymmddhhmm: from CREATION-DATE ("yyyymmdd hh:mm") when
  // it is longer than twelve characters, else the interchange time.
  std::string preparation_time(const std::tm& now) const {
    if (t_.creation_date && t_.creation_date->size() > 12) {
      const std::string& c = *t_.creation_date;
      return released(c.substr(0, 8) + c.substr(9, 2) + c.substr(12, 2));
    }
    return two_or_four(now.tm_year + 1900, 4) + two_or_four(now.tm_mon + 1, 2) + two_or_four(now.tm_mday, 2) +
           two_or_four(now.tm_hour, 2) + two_or_four(now.tm_min, 2);
  }

  void write_message_header(const std::tm& now) {
    counted("UNH+" + released(o_.message_ref) + "+GESMES:2:1:E6");
    counted(o_.include == 'M' ? "BGM+73" : "BGM+74");
    counted("NAD+Z02+" + released(o_.code_list_agency));
    counted("NAD+MR+" + released(o_.recipient));
    counted("NAD+MS+" + released(o_.sender));
    counted("IDE+10+" + released(o_.dataset));
    counted("CTA+CC+:" + released(o_.contact_name));
    counted("COM+" + released(o_.contact_email) + ":EM");
    counted("DSI+" + released(o_.dataset));
    counted("STS+3+7");
    counted("DTM+242:" + preparation_time(now) + ":203");
    counted("DTM+Z02:" + period_ + std::string(format_));
    counted("IDE+5+" + released(o_.data_structure));
    counted("GIS+AR3");
    counted("GIS+1:::-");
  }

  // One ARR segment per data row: the series key, then one observation per
  // period, each value, status and confidentiality.
  void write_series() {
    const CellDecimals decimals(t_);
    const NumberStyle style{largest_precision(t_), false, false};
    const int64_t columns = heading_cell_count(t_);
    const int64_t rows = stub_cell_count(t_);
    const std::string key_end = ":" + o_.trailing_key + period_ + std::string(format_) + ":";
    const std::string number_end = ":" + released(o_.observation_status) + ":" + released(o_.confidentiality);
    const std::string missing = "-:M:" + released(o_.confidentiality);
    const std::string withheld = "-:L:" + released(o_.confidentiality);
    std::vector<size_t> at(static_cast<size_t>(stubs_), 0);  // the row's value of each stub variable
    std::string line;
    char buf[kNumberTextBufSize];
    for (int64_t r = 0; r < rows; ++r) {
      line = "ARR++";
      line += o_.leading_key;
      for (int32_t s = 0; s < stubs_; ++s) {
        line += ':';
        line += codes_[static_cast<size_t>(s)][at[static_cast<size_t>(s)]];
      }
      line += key_end;
      const double* cell = t_.cells.data() + r * columns;
      for (int64_t c = 0; c < columns; ++c) {
        if (c > 0) line += '+';
        const int sym = symbol_of(cell[c]);
        if (sym == 1) {
          line += missing;
        } else if (sym >= 2 && sym <= 7) {
          line += withheld;
        } else {
          line.append(buf, number_text(buf, cell[c], decimals.decimals(r, c), style));
          line += number_end;
        }
      }
      counted(line);
      next_row(at);
    }
  }

  // Steps the stub values to the next data row, the last stub variable fastest.
  void next_row(std::vector<size_t>& at) const {
    for (int32_t s = stubs_ - 1; s >= 0; --s) {
      size_t& i = at[static_cast<size_t>(s)];
      if (++i < t_.variables[static_cast<size_t>(s)].values.size()) return;
      i = 0;
    }
  }

  bool has_notes() const {
    if (!t_.note.empty() || !t_.notex.empty()) return true;
    for (const Variable& v : t_.variables) {
      if (!v.note.empty() || !v.notex.empty()) return true;
      for (const Value& val : v.values)
        if (!val.valuenote.empty() || !val.valuenotex.empty()) return true;
    }
    const ContentInfo& c = t_.content_info.front();
    return !c.refperiod.empty() || !c.baseperiod.empty();
  }

  void write_attributes() {
    counted("FNS+Attributes:10");
    attribute_header("1", "ARR+0", "TITLE");
    counted("FTX+ACM+++" + released(t_.title.empty() ? std::string() : t_.title.front()));
    if (!has_notes()) return;
    const ContentInfo& c = t_.content_info.front();
    if (!c.refperiod.empty()) {
      attribute_header("1", "ARR+0", "REF_PERIOD");
      counted("FTX+ACM+++" + released(c.refperiod.front()));
    }
    if (!t_.notex.empty() || !t_.note.empty()) {
      attribute_header("1", "ARR+0", "FOOTNOTE");
      write_note(t_.notex, t_.note);
    }
    for (size_t v = 0; v < t_.variables.size(); ++v) {
      const Variable& var = t_.variables[v];
      if (!var.notex.empty() || !var.note.empty()) {
        attribute_header("1", "ARR+0", "FOOTNOTE");
        write_note(var.notex, var.note);
      }
      for (size_t i = 0; i < var.values.size(); ++i) {
        const Value& val = var.values[i];
        if (val.valuenotex.empty() && val.valuenote.empty()) continue;
        attribute_header("4", value_reference(v, i), "FOOTNOTE");
        write_note(val.valuenotex, val.valuenote);
      }
    }
    write_cell_notes(t_.cellnote_texts, &Variable::cellnote_refs);
    write_cell_notes(t_.cellnotex_texts, &Variable::cellnotex_refs);
  }

  // "REL+Z01+" relation, the ARR segment, "IDE+Z11+" and the attribute's name.
  void attribute_header(std::string_view relation, const std::string& arr, std::string_view name) {
    counted("REL+Z01+" + std::string(relation));
    counted(arr);
    counted("IDE+Z11+" + std::string(name));
  }

  // The ARR segment of the note of value `i` of variable `v`: the number of
  // key components before it and the value's code at its stub variable's
  // place of the series key.
  std::string value_reference(size_t v, size_t i) const {
    std::string s = "ARR+" + std::to_string(static_cast<int64_t>(o_.key_components) + static_cast<int64_t>(v)) + "+";
    if (v == 0) s.append(static_cast<size_t>(o_.key_components > 0 ? o_.key_components : 0), ':');
    s += ':';
    for (int32_t st = 0; st < stubs_; ++st) s += static_cast<size_t>(st) == v ? codes_[v][i] : ":";
    return s;
  }

  // The notes of one kind in entry order: entry e names, for every variable,
  // one value or every value.
  void write_cell_notes(const TextList& texts, std::vector<ValueRef> Variable::*refs) {
    for (size_t e = 0; e < texts.size(); ++e) {
      std::string ref;
      int64_t parts = 0;
      for (size_t v = 0; v < t_.variables.size(); ++v) {
        const Variable& var = t_.variables[v];
        const ValueRef r = e < (var.*refs).size() ? (var.*refs)[e] : kAnyValue;
        if (r >= 0 && static_cast<size_t>(r) < var.values.size()) {
          ref += ':';
          append_released(ref, code_or_text(var.values[static_cast<size_t>(r)]));
          ++parts;
        } else if (v + 1 < t_.variables.size()) {
          ref += ':';
          ++parts;
        }
      }
      if (!ref.empty() && ref.back() == ':') {
        ref.pop_back();
        --parts;
      }
      attribute_header("4", "ARR+" + std::to_string(parts) + "+" + o_.leading_key + ref, "FOOTNOTE");
      write_note(rewrap_text({texts[e]}, kNoteWidth, true), {});
    }
  }

  // An FTX text: the lines of `first`, ": " when both are given, the lines
  // of `second`. Lines fill components of at most 70 characters, a line
  // ending in "#" closes its component; a text of more than 350 characters
  // goes on in a further FTX segment. Both limits count the characters of
  // the note lines (the "#" that becomes a separator included), not the
  // separators written between lines nor the release characters.
  void write_note(const TextList& first, const TextList& second) {
    ftx_ = "FTX+ACM+++";
    text_length_ = component_length_ = 0;
    for (const std::string& line : first) add_note_line(line);
    if (!first.empty() && !second.empty()) {
      // The separator opens a new component, which starts with the blank.
      ftx_ += ": ";
      component_length_ = 0;
    }
    for (const std::string& line : second) add_note_line(line);
    counted(ftx_);
  }

  void add_note_line(const std::string& line) {
    const size_t n = line.size();
    if (text_length_ > 0 && text_length_ + n > kFtxTextMax) {
      counted(ftx_);
      ftx_ = "FTX+ACM+++";
      text_length_ = component_length_ = 0;
    } else if (component_length_ > 0 && component_length_ + n > kFtxComponentMax) {
      ftx_ += kComponentSeparator;
      component_length_ = 0;
    }
    const bool forced_end = !line.empty() && line.back() == '#';
    append_released(ftx_, std::string_view(line).substr(0, forced_end ? n - 1 : n));
    text_length_ += n;
    if (forced_end) {
      ftx_ += kComponentSeparator;
      component_length_ = 0;
    } else {
      component_length_ += n;
    }
  }

  Table& t_;
  const GesmesOptions& o_;
  OutStream& out_;
  int32_t stubs_ = 0;
  std::vector<std::vector<std::string>> codes_;  // released codes, per stub variable and value
  std::string_view format_;
  std::string period_;  // released first and last time values
  int64_t count_ = 0;   // counted segments written so far
  std::string ftx_;
  size_t text_length_ = 0, component_length_ = 0;
};

// The table must hold time series: TIMEVAL, and one heading variable that is
// the time variable.
int32_t check_time_series(const Table& t) {
  if (t.time_list.empty()) return export_code::kGesmesNoTimeval;
  if (has_heading(t) && static_cast<size_t>(t.first_heading) + 1 < t.variables.size())
    return export_code::kGesmesSeveralHeadings;
  if (!has_heading(t)) return export_code::kGesmesNoHeading;
  if (t.variables.back().is_time != 1) return export_code::kGesmesHeadingNotTime;
  return kOk;
}

int32_t run(const char* infile, const char* outfile, const GesmesOptions& o) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  if (int32_t rc = check_time_series(t); rc != 0) return rc;
  if (int32_t rc = read_dv_data(t, in); rc != 0) return rc;
  in.close();
  rewrap_notes_plain(t, kNoteWidth);

  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  GesmesWriter(t, o, output.stream()).write();
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t gesmes2003(const char* infile, const char* outfile, const char* /*unit_variable*/,
                              const char* sender, const char* recipient, const char* interchange_ref,
                              const char* message_ref, const char* dataset, const char* data_structure,
                              const char* confidentiality, const char* observation_status, const char* include,
                              const char* code_list_agency, int32_t test, const char* code_file,
                              int32_t key_components, const char* leading_key, const char* trailing_key,
                              const char* contact_name, const char* contact_email) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    using dv::text_or_empty;
    dv::GesmesOptions o;
    o.sender = text_or_empty(sender);
    o.recipient = text_or_empty(recipient);
    o.interchange_ref = text_or_empty(interchange_ref);
    o.message_ref = text_or_empty(message_ref);
    o.dataset = text_or_empty(dataset);
    o.data_structure = text_or_empty(data_structure);
    o.confidentiality = text_or_empty(confidentiality);
    o.observation_status = text_or_empty(observation_status);
    o.include = include ? include[0] : '\0';
    o.code_list_agency = text_or_empty(code_list_agency);
    o.test = test == 1;
    o.code_file = code_file;
    o.key_components = key_components;
    o.leading_key = text_or_empty(leading_key);
    o.trailing_key = text_or_empty(trailing_key);
    o.contact_name = text_or_empty(contact_name);
    o.contact_email = text_or_empty(contact_email);
    return dv::run(infile, outfile, o);
  } catch (...) {
    return dv::export_code::kOutOfMemory;
  }
}
