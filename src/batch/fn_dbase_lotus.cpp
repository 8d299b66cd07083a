// The dBase and Lotus exports: the INI arguments of "dbase1" to "dbase4" and
// "lotus", and the calls of dbakonv, dbakonv2, dbakonv3, dbaseConv and
// lotkonv (their XML forms are in fn_exports.cpp).
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/dbase.h"
#include "export/lotus.h"

namespace dv {

IniGather dbase1_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.text("unit", read_text(run.q, key::UnitVar)).integer("unused", 0).no_table("table");
  return {};
}

// "dbase2" and "dbase3" pass the same arguments.
IniGather dbase23_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.integer("unused", 0).no_table("table");
  return {};
}

IniGather dbase4_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.integer("unused", 0)
      .no_table("table")
      .text("symbols", symbol_list(q))
      .integer("doublecolumn", read_num(q, key::Doublecolumn))
      .integer("completeinfo", read_num(q, key::Completeinfo))
      .text("textfile", run.textfile);
  return {};
}

IniGather lotus_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.no_table("table").text("symbols", symbol_list(run.q));
  return {};
}

int32_t call_dbakonv(const CallArgs& a) {
  return dbakonv(a.c_str("infile"), a.c_str("outfile"), a.c_str("unit"), a.num("unused"), nullptr);
}

int32_t call_dbakonv2(const CallArgs& a) {
  return dbakonv2(a.c_str("infile"), a.c_str("outfile"), a.num("unused"), nullptr);
}

int32_t call_dbakonv3(const CallArgs& a) {
  return dbakonv3(a.c_str("infile"), a.c_str("outfile"), a.num("unused"), nullptr);
}

int32_t call_dbaseconv(const CallArgs& a) {
  return dbaseConv(a.c_str("infile"), a.c_str("outfile"), a.num("unused"), nullptr, a.c_str("symbols"),
                   a.num("doublecolumn"), a.num("completeinfo"), a.c_str("textfile"));
}

int32_t call_lotkonv(const CallArgs& a) {
  return lotkonv(a.c_str("infile"), a.c_str("outfile"), nullptr, a.c_str("symbols"));
}

}  // namespace dv
