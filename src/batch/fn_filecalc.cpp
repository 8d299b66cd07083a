// File calculation ("filecalc" in the INI form, "filecalculation" in the XML
// form): the arguments of `tabselweb` from either query form, and its call.
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "batch/xml_names.h"
#include "ops/tabsel.h"

namespace dv {

// This form decides by empty texts whether a constant or a match file was given. The XML form
// decides by the presence of the elements, so an empty constant counts as absent here but as given
// there.
IniGather filecalc_ini_args(const IniQuery& run, CallArgs& a) {
  const std::string given = read_text(run.q, key::Constant);
  const std::string matchfile = read_text(run.q, key::Matchfile);
  // Without a constant and without a match file the table is multiplied by 1.
  const bool default_constant = given.empty() && matchfile.empty();
  const std::string constant = default_constant ? std::string("1") : given;
  // The flag is 0 only when a match file stands alone. A constant of 5 gives flag 1 with "5", with
  // or without a match file; neither gives flag 1 with "1".
  const int32_t constant_flag = given.empty() && !default_constant ? 0 : 1;
  a.text("infile", run.infile).text("outfile", run.outfile).integer("constant_flag", constant_flag);
  a.text("matchfile", matchfile).integer("operation", read_num(run.q, key::Option));
  a.text("title_words", run.title_words).text("newvar", read_text(run.q, key::Newvar));
  a.text("newvalue1", read_text(run.q, key::Newvalue1)).text("newvalue2", read_text(run.q, key::Newvalue2));
  a.text("newvalue3", read_text(run.q, key::Newvalue3)).text("constant", constant);
  a.text("incl_excl", read_text(run.q, key::InclExclFilecalc));
  return {};
}

// Both query forms must supply all twelve names used here, since the lookup is by name and the
// order of the parameters is fixed only in this call.
int32_t call_tabselweb(const CallArgs& a) {
  return tabselweb(a.c_str("infile"), a.c_str("outfile"), a.num("constant_flag"), a.c_str("matchfile"),
                   a.num("operation"), a.c_str("title_words"), a.c_str("newvar"), a.c_str("newvalue1"),
                   a.c_str("newvalue2"), a.c_str("newvalue3"), a.c_str("constant"), a.c_str("incl_excl"));
}

void filecalc_xml_option(XmlRun& run) {
  TagScanner& sc = run.scanner();
  if (sc.at("<constant")) {
    // The text and the fact that the element occurred are kept apart; the mark is what
    // filecalc_xml_args tests, so an empty element still counts.
    run.set_opt("constant", sc.content());
    run.set_step_mark("constant_given");
  } else if (sc.at("<matchfile")) {
    run.set_opt("matchfile", sc.content());
    run.set_step_mark("matchfile_given");
  } else if (sc.at("<operation")) {
    // The operation is turned into its number at once and kept as text, because options are
    // strings; opt_num reads it back.
    run.set_opt("operation", std::to_string(filecalc_operation_number(sc.content())));
  } else if (sc.at("<includeexclude")) {
    run.set_opt("includeexclude", include_exclude_letter(sc.content()));
  } else {
    run.store("newvar") || run.store("newvalue1") || run.store("newcode1") || run.store("newvalue2") ||
        run.store("newcode2") || run.store("newvalue3") || run.store("newcode3");
  }
}

CallArgs filecalc_xml_args(const XmlRun& run) {
  // Without a constant and without a match file the table is multiplied by 1.
  const bool constant_given = run.step_mark("constant_given");
  const bool default_constant = !constant_given && !run.step_mark("matchfile_given");
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  a.integer("constant_flag", constant_given || default_constant ? 1 : 0).text("matchfile", run.opt("matchfile"));
  a.integer("operation", run.opt_num("operation")).text("title_words", run.header().title_words);
  a.text("newvar", run.opt("newvar"));
  for (const char* n : {"1", "2", "3"}) {
    // The value and its code travel as one argument joined by "#": "North" with code "N" gives
    // "North#N". The "#" is written even when the code or both parts are empty.
    a.text(std::string("newvalue") + n, run.opt(std::string("newvalue") + n) + "#" + run.opt(std::string("newcode") + n));
  }
  // The "1" goes with the flag of 1 set above for the same case; the two must change together.
  a.text("constant", default_constant ? std::string("1") : run.opt("constant"));
  a.text("incl_excl", run.opt("includeexclude"));
  return a;
}

}  // namespace dv
