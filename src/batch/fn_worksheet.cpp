// The worksheet export: the INI arguments of "excel" and the call of
// ExcelConv2005 (its XML form is in fn_exports.cpp).
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/worksheet.h"
#include "platform/numbers.h"

namespace dv {

IniGather excel_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.no_table("table")
      .text("symbols", symbol_list(q))
      .integer("doublecolumn", read_num(q, key::Doublecolumn))
      .integer("completeinfo", read_num(q, key::Completeinfo))
      .text("textfile", run.textfile)
      .integer("datanote", read_num(q, key::Datanote))
      .integer("rounding", rounding_flag(q))
      .integer("decimals", parse_int(read_text(q, key::Decimals)));
  return {};
}

int32_t call_excelconv2005(const CallArgs& a) {
  return ExcelConv2005(a.c_str("infile"), a.c_str("outfile"), nullptr, a.c_str("symbols"), a.num("doublecolumn"),
                       a.num("completeinfo"), a.c_str("textfile"), a.num("datanote"), a.num("rounding"),
                       a.num("decimals"));
}

}  // namespace dv
