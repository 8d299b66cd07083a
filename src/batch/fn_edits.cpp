// XML forms of the table edits.
#include "batch/functions.h"
#include "batch/xml_names.h"

namespace dv {

namespace {

// Limit in characters for the variable list that chgtexts_xml_option builds up; an addition that
// does not fit is cut to the room left.
constexpr size_t kMaxVariableList = 4999;
constexpr size_t kTextcodeOptions = 16;

// Begins an argument list with the two file names side by side. The argument functions below chain
// their own arguments after it; textcode_xml_args builds its list by hand because another argument
// stands between the two.
CallArgs files(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("outfile", run.outfile());
  return a;
}

// "T", "C" and "B" become "1", "2" and "3"; everything else, and every
// position beyond the content, "0".
std::string convert_textcode_options(const std::string& content) {
  // Starting from sixteen zeros gives the result its fixed length, however short the content is:
  // "TXB" becomes "1030000000000000".
  std::string out(kTextcodeOptions, '0');
  for (size_t i = 0; i < kTextcodeOptions && i < content.size(); ++i) {
    char c = content[i];
    out[i] = c == 'T' ? '1' : c == 'C' ? '2' : c == 'B' ? '3' : '0';
  }
  return out;
}

}  // namespace

void decimals_xml_option(XmlRun& run) { run.store("decimals"); }

CallArgs decimals_xml_args(const XmlRun& run) { return files(run).text("decimals", run.opt("decimals")); }

void chgtexts_xml_option(XmlRun& run) {
  TagScanner& sc = run.scanner();
  if (sc.at("<variable order=")) {
    // The list grows over every chgtexts step of the file.
    std::string list = run.opt("variable_list");
    std::string add = sc.content() + ";";
    // The size test keeps the unsigned subtraction from wrapping and leaves a full list unchanged.
    // With 4990 characters stored, an addition of 20 keeps its first 9.
    if (list.size() < kMaxVariableList) list.append(add.substr(0, kMaxVariableList - list.size()));
    run.set_opt("variable_list", list);
  } else {
    run.store("contentstext") || run.store("unittext");
  }
}

CallArgs chgtexts_xml_args(const XmlRun& run) {
  return files(run)
      .text("variable_list", run.opt("variable_list"))
      .text("contents_text", run.opt("contentstext"))
      .text("unit_text", run.opt("unittext"))
      .text("title_words", run.header().title_words);
}

void dvfile_xml_option(XmlRun& run) {
  run.store("keys") || run.store("descript") || run.store("subject") || run.store("contents") ||
      run.store("descdefault");
}

CallArgs dvfile_xml_args(const XmlRun& run) {
  return files(run)
      .text("title_words", run.header().title_words)
      .text("descript", run.opt("descript"))
      .text("subject", run.opt("subject"))
      .text("keys", run.opt("keys", "0"))
      .text("contents", run.opt("contents"))
      .text("descdefault", run.opt("descdefault", "0"));
}

void vardelete_xml_option(XmlRun& run) {
  TagScanner& sc = run.scanner();
  // Both elements fill the same option, so the later one replaces the values of the earlier; only
  // this one also sets the flag passed as "remove".
  if (sc.at("<remove")) {
    run.set_opt("vardelete_values", sc.content());
    run.set_opt("remove_flag", "1");
  } else if (sc.at("<sum")) {
    run.set_opt("vardelete_values", sc.content());
  } else {
    run.store("variable") || run.store("titleadd");
  }
}

CallArgs vardelete_xml_args(const XmlRun& run) {
  return files(run)
      .text("values", run.opt("vardelete_values"))
      .text("variable", run.opt("variable"))
      .text("unit", run.header().unit_text)
      .text("title_words", run.header().title_words)
      .integer("remove", run.opt_num("remove_flag"))
      .text("titleadd", run.opt("titleadd"));
}

void textcode_xml_option(XmlRun& run) {
  // The content is converted before it is stored, so the option holds the same sixteen-digit form
  // as the fallback in textcode_xml_args.
  if (run.scanner().at("<textcodeoptions"))
    run.set_opt("textcodeoptions", convert_textcode_options(run.scanner().content()));
}

CallArgs textcode_xml_args(const XmlRun& run) {
  CallArgs a;
  a.text("infile", run.infile()).text("valueset", "").text("outfile", run.outfile()).integer("table", 0);
  a.text("valueset_file", "").text("options", run.opt("textcodeoptions", std::string(kTextcodeOptions, '0')));
  a.text("language", "");
  return a;
}

}  // namespace dv
