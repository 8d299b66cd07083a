// The XML exports: the INI arguments of "DVML", "XMLC" and "SDMX" and the
// calls of xmlsave, xdfsave and sdmxsave (the XML forms of XMLC and SDMX are
// in fn_exports.cpp; the XML form has no DVML).
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "export/sdmx.h"
#include "export/statinfo_xml.h"
#include "export/xml_cube.h"

namespace dv {

IniGather dvml_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile).integer("mode", read_num(run.q, key::DVMLtype));
  return {};
}

int32_t call_xmlsave(const CallArgs& a) { return xmlsave(a.c_str("infile"), a.c_str("outfile"), a.num("mode")); }

IniGather xmlc_ini_args(const IniQuery& run, CallArgs& a) {
  const ProfileFile& q = run.q;
  a.text("infile", run.infile)
      .text("outfile", run.outfile)
      .integer("xml_type", read_num(q, key::XMLtype))
      .text("language", read_text(q, key::Language))
      .integer("rounding", rounding_flag(q))
      .integer("inc_dtd", read_num(q, key::IncDtd));
  return {};
}

int32_t call_xdfsave(const CallArgs& a) {
  return xdfsave(a.c_str("infile"), a.c_str("outfile"), a.num("xml_type"), a.c_str("language"), a.num("rounding"),
                 a.num("inc_dtd"));
}

IniGather sdmx_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile)
      .text("outfile", run.outfile)
      .integer("xml_type", read_num(run.q, key::XMLtype))
      .text("language", read_text(run.q, key::Language));
  return {};
}

int32_t call_sdmxsave(const CallArgs& a) {
  return sdmxsave(a.c_str("infile"), a.c_str("outfile"), a.num("xml_type"), a.c_str("language"));
}

}  // namespace dv
