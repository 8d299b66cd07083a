// The HTML exports: the INI arguments of "html1", "html2" and "asp", and the
// calls of htmkonv, htmkonv2 and AspConv (their XML forms are in
// fn_exports.cpp).
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/asp_page.h"
#include "export/html_table.h"

namespace dv {

// "html1" and "html2" pass the same arguments.
IniGather html_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  // The marker position is a constant shared with html_xml_args, not a key of the query, so both
  // query forms give the exporter the same value.
  a.text("symbols", symbol_list(run.q))
      .integer("rounding", rounding_flag(run.q))
      .integer("marker_position", kQueryMarkerPosition);
  return {};
}

int32_t call_htmkonv(const CallArgs& a) {
  return htmkonv(a.c_str("infile"), a.c_str("outfile"), a.c_str("symbols"), a.num("rounding"),
                 a.num("marker_position"));
}

// Takes the same five arguments in the same order as call_htmkonv; only the exporter called
// differs, which is why one gatherer serves both.
int32_t call_htmkonv2(const CallArgs& a) {
  return htmkonv2(a.c_str("infile"), a.c_str("outfile"), a.c_str("symbols"), a.num("rounding"),
                  a.num("marker_position"));
}

IniGather asp_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  // The argument names are those of asp_xml_args, so call_aspconv serves both query forms. That
  // function names its fallbacks for the stub type and decimal sign itself; here none is given
  // beside the keys.
  a.integer("stubtype", read_num(q, key::Stubtype))
      .text("symbols", symbol_list(q))
      .text("decimalpoint", read_text(q, key::Decimalpoint))
      .integer("thousand", read_num(q, key::Thousand))
      .integer("doublecolumn", read_num(q, key::Doublecolumn))
      .integer("completeinfo", read_num(q, key::Completeinfo))
      .integer("nozero", read_num(q, key::Nozero))
      .text("language", read_text(q, key::Dvlang))
      .text("guilanguage", read_text(q, key::Guilang))
      .text("uppercase", read_text(q, key::Uppercase))
      .integer("rounding", rounding_flag(q))
      .integer("datanote_option", read_num(q, key::Datanoteoptplace));
  return {};
}

int32_t call_aspconv(const CallArgs& a) {
  // Several neighbouring parameters are plain numbers, such as "thousand", "doublecolumn",
  // "completeinfo" and "nozero", so two of them swapped would still compile and only show in the
  // output.
  return AspConv(a.c_str("infile"), a.c_str("outfile"), a.num("stubtype"), a.c_str("symbols"),
                 a.c_str("decimalpoint"), a.num("thousand"), a.num("doublecolumn"), a.num("completeinfo"),
                 a.num("nozero"), a.c_str("language"), a.c_str("guilanguage"), a.c_str("uppercase"),
                 a.num("rounding"), a.num("datanote_option"));
}

}  // namespace dv
