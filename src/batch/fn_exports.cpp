// XML forms of the exporters: their option elements and argument lists.
#include "batch/functions.h"

namespace dv {

namespace {

// Every argument list in this namespace block's callers starts with these two names, which the
// call functions look up by the same spelling.
CallArgs files(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  return a;
}

// The symbol list belongs to the query header, not to the options of a step, so the exporters that
// pass it share one source.
std::string symbols(const XmlRun& run) { return run.header().symbol_list(); }

}  // namespace

// The names are tried from left to right and the chain ends at the first store that returns true;
// a further option needs its own link here before excel_xml_args can read it.
void excel_xml_option(XmlRun& run) {
  run.store("completeinfo") || run.store("doublecolumn") || run.store("datanote") || run.store("decimals");
}

// "textfile" is the fixed text "*", since the option function above stores no element for it.
// Rounding comes from the header, while "decimals" and "datanote" are options.
CallArgs excel_xml_args(const XmlRun& run) {
  return files(run)
      .no_table("table")
      .text("symbols", symbols(run))
      .integer("doublecolumn", run.opt_num("doublecolumn"))
      .integer("completeinfo", run.opt_num("completeinfo"))
      .text("textfile", "*")
      .integer("datanote", run.opt_num("datanote"))
      .integer("rounding", run.header().rounding)
      .integer("decimals", run.opt_num("decimals"));
}

void asp_xml_option(XmlRun& run) {
  run.store("uppercase") || run.store("decimalpoint") || run.store("stubtype") || run.store("nozero") ||
      run.store("thousand") || run.store("guilanguage") || run.store("completeinfo") || run.store("doublecolumn") ||
      run.store("datanoteoption");
}

// A query without these elements gets stub type 1 and a point as decimal sign. The two languages
// have different sources: "language" is the header's, "guilanguage" an option.
CallArgs asp_xml_args(const XmlRun& run) {
  return files(run)
      .integer("stubtype", run.opt_num("stubtype", 1))
      .text("symbols", symbols(run))
      .text("decimalpoint", run.opt("decimalpoint", "."))
      .integer("thousand", run.opt_num("thousand"))
      .integer("doublecolumn", run.opt_num("doublecolumn"))
      .integer("completeinfo", run.opt_num("completeinfo"))
      .integer("nozero", run.opt_num("nozero"))
      .text("language", run.header().language)
      .text("guilanguage", run.opt("guilanguage"))
      .text("uppercase", run.opt("uppercase"))
      .integer("rounding", run.header().rounding)
      .integer("datanote_option", run.opt_num("datanoteoption"));
}

void xmlc_xml_option(XmlRun& run) { run.store("incDtd"); }

// The function name must not be empty, because back() is undefined on an empty string, and it must
// end in a digit: XMLC2 gives '2' - '0' = 2.
CallArgs xmlc_xml_args(const XmlRun& run) {
  // The XML type is the digit at the end of the function name (XMLC1 to XMLC3).
  return files(run)
      .integer("xml_type", run.function().back() - '0')
      .text("language", run.header().language)
      .integer("rounding", run.header().rounding)
      .integer("inc_dtd", run.opt_num("incDtd"));
}

// The type is fixed at 0 here, which keeps it apart from the 1 to 3 that xmlc_xml_args derives
// from the function name.
CallArgs sdmx_xml_args(const XmlRun& run) {
  return files(run).integer("xml_type", 0).text("language", run.header().language);
}

void text_xml_option(XmlRun& run) {
  run.store("rowlength") || run.store("pagelength") || run.store("marglength") || run.store("decimalpoint") ||
      run.store("doublecolumn") || run.store("completeinfo") || run.store("thousand");
}

// Row and page length fall back to 100, the decimal sign to a point. "oem" and "datanote_option"
// are 0 whatever the query holds, as text_xml_option has no link for them.
CallArgs text_xml_args(const XmlRun& run) {
  return files(run)
      .integer("rowlength", run.opt_num("rowlength", 100))
      .integer("pagelength", run.opt_num("pagelength", 100))
      .integer("marglength", run.opt_num("marglength"))
      .integer("oem", 0)
      .text("decimalpoint", run.opt("decimalpoint", "."))
      .text("symbols", symbols(run))
      .integer("doublecolumn", run.opt_num("doublecolumn"))
      .integer("completeinfo", run.opt_num("completeinfo"))
      .text("textfile", "*")
      .integer("rounding", run.header().rounding)
      .integer("datanote_option", 0)
      .integer("thousand", run.opt_num("thousand"));
}

// Uses the names of dbase1_ini_args, because call_dbakonv looks its arguments up by name for
// either query form; a name changed here has to change in all three.
CallArgs dbase1_xml_args(const XmlRun& run) {
  return files(run).text("unit", run.header().unit_text).integer("unused", 0).no_table("table");
}

// The "table" entry is not looked up by call_dbakonv2 or call_dbakonv3; both hand over a null
// pointer in its place.
CallArgs dbase23_xml_args(const XmlRun& run) { return files(run).integer("unused", 0).no_table("table"); }

void dbase4_xml_option(XmlRun& run) { run.store("doublecolumn") || run.store("completeinfo"); }

// Differs from dbase4_ini_args in "textfile": the INI form passes the run's own text file, this
// form the fixed text "*".
CallArgs dbase4_xml_args(const XmlRun& run) {
  return files(run)
      .integer("unused", 0)
      .no_table("table")
      .text("symbols", symbols(run))
      .integer("doublecolumn", run.opt_num("doublecolumn"))
      .integer("completeinfo", run.opt_num("completeinfo"))
      .text("textfile", "*");
}

void graph_xml_option(XmlRun& run) { run.store("decimalpoint") || run.store("delimiter") || run.store("iteration"); }

// The element "delimiter" reaches the exporter as "textdelim" unchanged; the word "tab" is
// translated only in prn_xml_args.
CallArgs graph_xml_args(const XmlRun& run) {
  return files(run)
      .text("decimalpoint", run.opt("decimalpoint", "."))
      .text("textdelim", run.opt("delimiter"))
      .integer("iteration", run.opt_num("iteration"))
      .text("symbols", symbols(run))
      .integer("rounding", run.header().rounding)
      .integer("marker_position", kQueryMarkerPosition);
}

CallArgs lotus_xml_args(const XmlRun& run) { return files(run).no_table("table").text("symbols", symbols(run)); }

CallArgs html_xml_args(const XmlRun& run) {
  return files(run)
      .text("symbols", symbols(run))
      .integer("rounding", run.header().rounding)
      .integer("marker_position", kQueryMarkerPosition);
}

void prn_xml_option(XmlRun& run) { run.store("delimiter"); }

CallArgs prn_xml_args(const XmlRun& run) {
  // "tab" gives a TAB; no delimiter a blank.
  const std::string d = run.opt("delimiter");
  // The comparison is exact: "tab" becomes one TAB character, an empty text a blank, and anything
  // else passes unchanged, so "TAB" stays three letters.
  return files(run)
      .text("delim", d == "tab" ? "\t" : d.empty() ? " " : d)
      .integer("oem", 0)
      .no_table("table")
      .text("symbols", symbols(run))
      .integer("rounding", run.header().rounding)
      .integer("marker_position", kQueryMarkerPosition);
}

}  // namespace dv
