// The table edits: the INI arguments of "decimals", "dvfile", "vardelete",
// "textcode", "chgtextcontents" and "chgtexts", and the calls of chgdecweb,
// savedvweb, vardeleteweb, ctvaluesweb, chgtxtcontdescr and chgtxtweb (their
// XML forms are in fn_edits.cpp).
#include <string>

#include "batch/functions.h"
#include "batch/ini_query.h"
#include "ops/table_edits.h"

namespace dv {

namespace {

// The chgtexts variable list holds at most this many characters.
constexpr size_t kIniVariableListMax = 2499;

CallArgs& files(const IniQuery& run, CallArgs& a) { return a.text("infile", run.infile).text("outfile", run.outfile); }

// Var1 ... Var<NoOfVar> of [Variables], joined with ";".
std::string variable_list(const ProfileFile& q) {
  constexpr size_t kNameMax = 255;
  const int32_t n = read_num(q, key::NoOfVar);
  std::string list;
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) list += ';';
    list += q.get_string("Variables", "Var" + std::to_string(i), "", kNameMax + 1);
    if (list.size() >= kIniVariableListMax) {
      list.resize(kIniVariableListMax);
      break;
    }
  }
  return list;
}

}  // namespace

IniGather decimals_ini_args(const IniQuery& run, CallArgs& a) {
  files(run, a).text("decimals", read_text(run.q, key::Decimals));
  return {};
}

int32_t call_chgdecweb(const CallArgs& a) {
  return chgdecweb(a.c_str("infile"), a.c_str("outfile"), a.c_str("decimals"));
}

IniGather dvfile_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  files(run, a).text("title_words", run.title_words);
  a.text("descript", read_text(q, key::Descript))
      .text("subject", read_text(q, key::Subject))
      .text("keys", read_text(q, key::Keys))
      .text("contents", read_text(q, key::Contents))
      .text("descdefault", read_text(q, key::Descdefault));
  return {};
}

int32_t call_savedvweb(const CallArgs& a) {
  return savedvweb(a.c_str("infile"), a.c_str("outfile"), a.c_str("title_words"), a.c_str("descript"),
                   a.c_str("subject"), a.c_str("keys"), a.c_str("contents"), a.c_str("descdefault"));
}

// The positions come from [Remove] (remove flag 1) when its Value1 is
// given, else from [Use].
IniGather vardelete_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  std::string positions = value_list(q, "Remove");
  const int32_t remove = positions.empty() ? 0 : 1;
  if (remove == 0) positions = value_list(q, "Use");
  files(run, a).text("values", positions).text("variable", read_text(q, key::Variable));
  a.text("unit", read_text(q, key::UnitVar)).text("title_words", run.title_words);
  a.integer("remove", remove).text("titleadd", read_text(q, key::Titleadd));
  return {};
}

int32_t call_vardeleteweb(const CallArgs& a) {
  return vardeleteweb(a.c_str("infile"), a.c_str("outfile"), a.c_str("values"), a.c_str("variable"),
                      a.c_str("unit"), a.c_str("title_words"), a.num("remove"), a.c_str("titleadd"));
}

IniGather textcode_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("valueset", "").text("outfile", run.outfile).integer("table", 0);
  a.text("valueset_file", "").text("options", read_text(run.q, key::Textcodeoptions)).text("language", "");
  return {};
}

// A query gives no room for a DOMAIN to choose from: the buffer that
// receives it on a 99 is the call's own.
int32_t call_ctvaluesweb(const CallArgs& a) {
  char domain[kDomainRoom] = {};
  return ctvaluesweb(a.c_str("infile"), a.c_str("valueset"), a.c_str("outfile"), a.num("table"),
                     a.c_str("valueset_file"), a.c_str("options"), domain);
}

IniGather chgtextcontents_ini_args(const IniQuery& run, CallArgs& a) {
  files(run, a).text("contents_text", read_text(run.q, key::Contentstext));
  a.text("title_words", run.title_words).integer("target", 0);
  return {};
}

int32_t call_chgtxtcontdescr(const CallArgs& a) {
  return chgtxtcontdescr(a.c_str("infile"), a.c_str("outfile"), a.c_str("contents_text"), a.c_str("title_words"),
                         a.num("target"));
}

IniGather chgtexts_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  files(run, a).text("variable_list", variable_list(q));
  a.text("contents_text", read_text(q, key::Contentstext)).text("unit_text", read_text(q, key::Unittext));
  a.text("title_words", run.title_words);
  return {};
}

int32_t call_chgtxtweb(const CallArgs& a) {
  return chgtxtweb(a.c_str("infile"), a.c_str("outfile"), a.c_str("variable_list"), a.c_str("contents_text"),
                   a.c_str("unit_text"), a.c_str("title_words"));
}

}  // namespace dv
