// XML forms of pivot and value order.
#include "batch/functions.h"
#include "batch/xml_blocks.h"

namespace dv {

namespace {

// The value of the second attribute of a value element's start tag.
std::string second_attribute(const std::string& token) {
  size_t q1 = token.find('"');
  if (q1 == std::string::npos) return {};
  size_t q2 = token.find('"', q1 + 1);
  if (q2 == std::string::npos) return {};
  size_t q3 = token.find('"', q2 + 1);
  if (q3 == std::string::npos) return {};
  size_t q4 = token.find('"', q3 + 1);
  if (q4 == std::string::npos) return {};
  return token.substr(q3 + 1, q4 - q3 - 1);
}

}  // namespace

void pivot_xml_option(XmlRun& run) { run.store("stuborder") || run.store("headorder") || run.store("pivotoption"); }

CallArgs pivotmanual_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  a.text("stub_order", run.opt("stuborder")).text("head_order", run.opt("headorder"));
  a.text("unit", run.header().unit_text).text("title_words", run.header().title_words);
  return a;
}

CallArgs pivotauto_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile()).integer("alternative", run.opt_num("pivotoption"));
  a.text("unit", run.header().unit_text).text("title_words", run.header().title_words);
  return a;
}

void valueorder_xml_option(XmlRun& run) {
  TagScanner& sc = run.scanner();
  if (sc.at("<variable name=")) {
    run.set_opt("order_variable", tag_name(sc.token(), std::string_view("<variable name=").size()));
  } else if (sc.at("</values")) {
    run.set_step_mark("values_ended");
  } else if (sc.at("<value order=") && !run.step_mark("values_ended")) {
    // The order number is the value of the element's second attribute; the
    // first value element of a step starts the list again.
    int32_t& count = run.step_count("values");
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
