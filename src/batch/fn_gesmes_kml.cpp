// The GESMES/TS and map exports: the INI arguments of "gesmes", "kml",
// "kml2" and "kml3" and the calls of gesmes2003, kmlsave, kmlsave2 and
// kmlsave3. The XML query form has no step for them.
#include <string>

#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/gesmes.h"
#include "export/kml.h"
#include "platform/textio.h"

namespace dv {

namespace {

// The [Gesmes] keys.
namespace gkey {
inline constexpr KeySpec Sender{"Gesmes", "Sender", 99, ""};
inline constexpr KeySpec Receiver{"Gesmes", "Receiver", 99, ""};
inline constexpr KeySpec InterchangeMsg{"Gesmes", "InterchangeMsg", 99, ""};
inline constexpr KeySpec MessageRef{"Gesmes", "MessageRef", 99, ""};
inline constexpr KeySpec DSN{"Gesmes", "DSN", 99, ""};
inline constexpr KeySpec Datastruct{"Gesmes", "Datastruct", 99, ""};
inline constexpr KeySpec Conf{"Gesmes", "Conf", 99, ""};
inline constexpr KeySpec ObsStatus{"Gesmes", "ObsStatus", 99, ""};
inline constexpr KeySpec CodeListOrg{"Gesmes", "CodeListOrg", 99, ""};
inline constexpr KeySpec Include{"Gesmes", "Include", 9, "D"};
inline constexpr KeySpec Test{"Gesmes", "Test", 0, "0"};
inline constexpr KeySpec CodeFile{"Gesmes", "CodeFile", 999, ""};
inline constexpr KeySpec ARRvar{"Gesmes", "ARRvar", 0, "0"};
inline constexpr KeySpec ContactName{"Gesmes", "ContactName", 99, "missing"};
inline constexpr KeySpec ContactEmail{"Gesmes", "ContactEmail", 99, "missing"};
}  // namespace gkey

// The keys that must be present and non-empty, in the order they are read,
// with the argument each gives.
struct RequiredKey {
  const KeySpec& key;
  const char* arg;
};
const RequiredKey kRequired[] = {
    {gkey::Sender, "sender"},         {gkey::Receiver, "recipient"},  {gkey::InterchangeMsg, "interchange_ref"},
    {gkey::MessageRef, "message_ref"}, {gkey::DSN, "dataset"},         {gkey::Datastruct, "data_structure"},
    {gkey::Conf, "confidentiality"},   {gkey::ObsStatus, "observation_status"},
    {gkey::CodeListOrg, "code_list_agency"},
};

constexpr int kArrKeys = 16;
constexpr size_t kArrValueMax = 99;
constexpr size_t kArrListMax = 103;

// A list of series key components: each value with the release character
// where it needs one, the ":" between them written as the separator. At
// most kArrListMax characters of data and separators are kept; a value is
// never cut between a release character and the character it releases.
class KeyList {
 public:
  void value(const std::string& v) {
    for (char c : v) {
      if (!room()) return;
      append_released(list_, std::string_view(&c, 1));
      ++length_;
    }
  }
  void separator() {
    if (!room()) return;
    list_ += kComponentSeparator;
    ++length_;
  }
  // Drops a final separator.
  void drop_final_separator() {
    if (!list_.empty() && list_.back() == kComponentSeparator &&
        (list_.size() < 2 || list_[list_.size() - 2] != kReleaseCharacter)) {
      list_.pop_back();
      --length_;
    }
  }
  const std::string& text() const { return list_; }

 private:
  bool room() const { return length_ < kArrListMax; }
  std::string list_;
  size_t length_ = 0;
};

std::string arr_value(const ProfileFile& q, int i) {
  return q.get_string("Gesmes", "ARR" + std::to_string(i), "", kArrValueMax + 1);
}

}  // namespace

IniGather gesmes_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  for (const RequiredKey& k : kRequired)
    if (!has_key(q, k.key)) return {0, false};  // the exporter is not called, no record is written
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.text("unit_variable", read_text(q, key::UnitVar));
  for (const RequiredKey& k : kRequired) a.text(k.arg, read_text(q, k.key));
  a.text("include", read_text(q, gkey::Include));
  a.integer("test", read_num(q, gkey::Test));
  // A code file that cannot be read is passed as an empty text: no code file.
  std::string code_file = read_text(q, gkey::CodeFile);
  if (InStream probe; !code_file.empty() && !probe.open(code_file)) code_file.clear();
  a.text("code_file", code_file);
  const int32_t arr_var = read_num(q, gkey::ARRvar);
  a.integer("key_components", arr_var);
  KeyList leading, trailing;
  for (int i = 1; i <= kArrKeys; ++i) {
    const std::string v = arr_value(q, i);
    if (v.empty()) continue;
    KeyList& list = i <= arr_var ? leading : trailing;
    list.value(v);
    list.separator();
  }
  leading.drop_final_separator();
  a.text("leading_key", leading.text()).text("trailing_key", trailing.text());
  a.text("contact_name", read_text(q, gkey::ContactName)).text("contact_email", read_text(q, gkey::ContactEmail));
  return {};
}

int32_t call_gesmes2003(const CallArgs& a) {
  return gesmes2003(a.c_str("infile"), a.c_str("outfile"), a.c_str("unit_variable"), a.c_str("sender"),
                    a.c_str("recipient"), a.c_str("interchange_ref"), a.c_str("message_ref"), a.c_str("dataset"),
                    a.c_str("data_structure"), a.c_str("confidentiality"), a.c_str("observation_status"),
                    a.c_str("include"), a.c_str("code_list_agency"), a.num("test"), a.c_str("code_file"),
                    a.num("key_components"), a.c_str("leading_key"), a.c_str("trailing_key"),
                    a.c_str("contact_name"), a.c_str("contact_email"));
}

IniGather kml_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile).text("coordinates", read_text(run.q, key::Coordinates));
  return {};
}

IniGather kml_symbols_ini_args(const IniQuery& run, CallArgs& a) {
  kml_ini_args(run, a);
  a.text("symbols", symbol_list(run.q));
  return {};
}

int32_t call_kmlsave(const CallArgs& a) {
  return kmlsave(a.c_str("infile"), a.c_str("outfile"), a.c_str("coordinates"));
}

int32_t call_kmlsave2(const CallArgs& a) {
  return kmlsave2(a.c_str("infile"), a.c_str("outfile"), a.c_str("coordinates"), a.c_str("symbols"));
}

int32_t call_kmlsave3(const CallArgs& a) {
  return kmlsave3(a.c_str("infile"), a.c_str("outfile"), a.c_str("coordinates"), a.c_str("symbols"));
}

}  // namespace dv
