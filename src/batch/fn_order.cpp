// Pivot, manual pivot and value order: their INI arguments, XML options and calls.
#include "batch/functions.h"
#include "batch/ini_query.h"
#include "batch/xml_blocks.h"
#include "ops/order.h"
#include "ops/pivot.h"

namespace dv {

namespace {

// The value of the second attribute of a value element's start tag.
std::string second_attribute(const std::string& token) {
  // The second value lies between the third and fourth double quote. In <value order="3" new="12">
  // the quotes are at 13, 15, 21 and 24, so two characters from 22 on are taken: "12". The
  // attribute names are not looked at, only their order.
  size_t q1 = token.find('"');
  if (q1 == std::string::npos) return {};
  size_t q2 = token.find('"', q1 + 1);
  if (q2 == std::string::npos) return {};
  size_t q3 = token.find('"', q2 + 1);
  // A token with fewer than four quotes gives an empty string, which valueorder_xml_option adds to
  // its list as an empty item.
  if (q3 == std::string::npos) return {};
  size_t q4 = token.find('"', q3 + 1);
  if (q4 == std::string::npos) return {};
  return token.substr(q3 + 1, q4 - q3 - 1);
}

}  // namespace

IniGather pivotauto_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile).integer("alternative", read_num(run.q, key::PivotAlt));
  a.text("unit", read_text(run.q, key::UnitVar)).text("title_words", run.title_words);
  return {};
}

IniGather pivotmanual_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.text("stub_order", read_text(run.q, key::StubOrder)).text("head_order", read_text(run.q, key::HeadOrder));
  a.text("unit", read_text(run.q, key::UnitVar)).text("title_words", run.title_words);
  return {};
}

// "order_list" and "variable" belong together: call_valueorder passes the order and the variable
// it applies to in one call, so a step handles one variable.
IniGather valueorder_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("infile", run.infile).text("outfile", run.outfile);
  a.text("order_list", value_list(run.q, "ValueList")).text("variable", read_text(run.q, key::VariableValues));
  a.text("unit", read_text(run.q, key::UnitVar)).text("title_words", run.title_words);
  return {};
}

int32_t call_pivot(const CallArgs& a) {
  return pivot(a.c_str("infile"), a.c_str("outfile"), a.num("alternative"), a.c_str("unit"), a.c_str("title_words"));
}

int32_t call_variableorder(const CallArgs& a) {
  // The stub and head orders are neighbouring texts of the same type; exchanging them would
  // compile and swap the two roles.
  return variableorder(a.c_str("infile"), a.c_str("outfile"), a.c_str("stub_order"), a.c_str("head_order"),
                       a.c_str("unit"), a.c_str("title_words"));
}

int32_t call_valueorder(const CallArgs& a) {
  return valueorder(a.c_str("infile"), a.c_str("outfile"), a.c_str("order_list"), a.c_str("variable"),
                    a.c_str("unit"), a.c_str("title_words"));
}

// Serves both kinds of pivot: pivotmanual_xml_args reads the stub and head order,
// pivotauto_xml_args only the pivot option.
void pivot_xml_option(XmlRun& run) { run.store("stuborder") || run.store("headorder") || run.store("pivotoption"); }

CallArgs pivotmanual_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  a.text("stub_order", run.opt("stuborder")).text("head_order", run.opt("headorder"));
  a.text("unit", run.header().unit_text).text("title_words", run.header().title_words);
  return a;
}

// The unit comes from the header here, while pivotauto_ini_args reads it from a key; both store it
// as "unit" for call_pivot.
CallArgs pivotauto_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile()).integer("alternative", run.opt_num("pivotoption"));
  a.text("unit", run.header().unit_text).text("title_words", run.header().title_words);
  return a;
}

void valueorder_xml_option(XmlRun& run) {
  TagScanner& sc = run.scanner();
  if (sc.at("<variable name=")) {
    // The length handed over is that of the prefix just matched, 15 characters, so the two
    // literals must stay the same.
    run.set_opt("order_variable", tag_name(sc.token(), std::string_view("<variable name=").size()));
  } else if (sc.at("</values")) {
    // After this mark further value elements are ignored, so only those before the closing tag
    // enter the list.
    run.set_step_mark("values_ended");
  } else if (sc.at("<value order=") && !run.step_mark("values_ended")) {
    // The order number is the value of the element's second attribute; the
    // first value element of a step starts the list again.
    int32_t& count = run.step_count("values");
    // The count is a reference, so the increment lasts until the next element. At count 0 the old
    // list is dropped; later values follow a comma: "12" and then "3" give "12" and "12,3".
    std::string list = count++ == 0 ? std::string() : run.opt("value_order_list") + ",";
    run.set_opt("value_order_list", list + second_attribute(sc.token()));
  }
}

CallArgs valueorder_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  a.text("order_list", run.opt("value_order_list")).text("variable", run.opt("order_variable"));
  a.text("unit", run.header().unit_text).text("title_words", run.header().title_words);
  return a;
}

}  // namespace dv
