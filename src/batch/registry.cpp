/*
 * Holds the table that ties the function names of INI and XML queries to a callee, its argument
 * builders and its flags. make_registry fills it through small helpers that each set the fields
 * one kind of entry needs, and function_registry builds it once and keeps it, so the pointers
 * returned by the two lookups stay valid. An INI run finds its entry by name, lets the entry's
 * builder fill a CallArgs, and then looks up the call under the callee name in a Callees map, by
 * default the one from builtin_callees. The list of exported names comes from the same table.
 */
#include "batch/registry.h"

#include "batch/functions.h"
#include "platform/codepage.h"

namespace dv {

// Scans the arguments in order and returns the first with this name. A missing name is no error:
// the caller gets a shared argument of kind Absent, so it must look at the kind where absence
// matters.
const CallArg& CallArgs::operator[](std::string_view name) const {
  // Static because a reference to it is returned and has to outlive the call.
  static const CallArg kMissing{{}, CallArg::Kind::Absent, {}, 0};
  for (const CallArg& a : args_)
    if (a.name == name) return a;
  return kMissing;
}

// The slot counts from 0 while the names count from 1: slot 0 gives "sel1" and slot 15 gives
// "sel16". A slot of 16 or more makes at() throw std::out_of_range. The names are built once, so
// the returned reference stays valid.
const std::string& selection_arg(size_t slot) {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> n;
    // The 16 has to agree with kSelectionSlots, the number of selection strings a query can pass.
    for (int i = 1; i <= 16; ++i) n.push_back("sel" + std::to_string(i));
    return n;
  }();
  return kNames.at(slot);
}

namespace {

// An entry with its callee and call; the rest is filled in by the caller.
FunctionEntry entry(const char* callee, bool exported = false, Callee call = {}) {
  // Value-initialised, so that a field no helper sets has a defined default and not an
  // indeterminate value.
  FunctionEntry e{};
  e.callee = callee;
  e.exported = exported;
  e.call = std::move(call);
  return e;
}

// An entry whose XML form is a plain option step and which has no INI form
// or call yet: its step is skipped until the function is built.
FunctionEntry xml_only(const char* callee, std::vector<const char*> names, XmlOptionReader option,
                       XmlArgsBuilder args) {
  FunctionEntry e = entry(callee);
  e.xml_names = std::move(names);
  e.xml_option = option;
  e.xml_args = args;
  return e;
}

// A built, exported function whose INI and XML names are the same and whose
// XML options are plain elements.
FunctionEntry plain_options(const char* callee, Callee call, std::vector<const char*> names, IniGatherer ini,
                            XmlOptionReader option, XmlArgsBuilder args) {
  FunctionEntry e = entry(callee, true, std::move(call));
  // Copied here because the list is needed again for xml_names; moving it at this point would
  // leave the XML form without names.
  e.ini_names = names;
  e.ini_args = ini;
  e.xml_names = std::move(names);
  e.xml_option = option;
  e.xml_args = args;
  return e;
}

// An exported function whose INI and XML forms gather plain options (the
// same names in both forms).
FunctionEntry exporter(const char* callee, Callee call, std::vector<const char*> names, IniGatherer ini,
                       XmlOptionReader option, XmlArgsBuilder args) {
  // Passes a copy of the names, since the original is moved into the INI names below. A null
  // option reader is accepted and stored as it is.
  FunctionEntry e = xml_only(callee, names, option, args);
  e.exported = true;
  e.call = std::move(call);
  e.ini_names = std::move(names);
  e.ini_args = ini;
  return e;
}

// An exported function that only the INI form names.
FunctionEntry ini_only(const char* callee, Callee call, std::vector<const char*> names, IniGatherer ini) {
  FunctionEntry e = entry(callee, true, std::move(call));
  e.ini_names = std::move(names);
  e.ini_args = ini;
  return e;
}

// The entry of a function that writes the data-note notes file beside its output.
FunctionEntry with_notes(FunctionEntry e) {
  e.writes_notes = true;
  return e;
}

// Builds the entries in lookup order. A name must occur only once per form, because find_by stops
// at the first match and a later entry with the same name would never be reached. Callee names
// must differ too, as they are the keys of builtin_callees.
std::vector<FunctionEntry> make_registry() {
  std::vector<FunctionEntry> r;

  // Two query names share this one callee. The INI builder can tell them apart because it receives
  // the whole IniQuery, whose function field holds the name that was used.
  FunctionEntry split = entry("splittimes", true, call_splittimes);
  split.ini_names = {"splitquarters", "splitmonths"};
  split.ini_args = split_ini_args;
  split.xml_names = {"splitquarters", "splitmonths"};
  split.xml_step = split_xml_step;
  split.xml_runs_directly = true;
  // The split removes an output it could not finish; one that it wrote and
  // that reads back with a reader's code stays for the user to see.
  split.keeps_failed_output = true;
  r.push_back(split);

  r.push_back(plain_options("chgdecweb", call_chgdecweb, {"decimals"}, decimals_ini_args, decimals_xml_option,
                            decimals_xml_args));
  r.push_back(with_notes(exporter("ExcelConv2005", call_excelconv2005, {"excel"}, excel_ini_args,
                                  excel_xml_option, excel_xml_args)));
  // With no xml_names set, find_xml_function cannot return this entry.
  FunctionEntry cube = entry("xmlsave", true, call_xmlsave);  // the XML form has no DVML
  cube.ini_names = {"DVML"};
  cube.ini_args = dvml_ini_args;
  r.push_back(cube);
  // The helpers for both forms take a single list of names, but here three XML names stand against
  // one INI name, so the INI half is filled in by hand.
  FunctionEntry statinfo = xml_only("xdfsave", {"XMLC1", "XMLC2", "XMLC3"}, xmlc_xml_option, xmlc_xml_args);
  statinfo.exported = true;
  statinfo.call = call_xdfsave;
  statinfo.ini_names = {"XMLC"};
  statinfo.ini_args = xmlc_ini_args;
  r.push_back(statinfo);
  r.push_back(exporter("sdmxsave", call_sdmxsave, {"SDMX"}, sdmx_ini_args, nullptr, sdmx_xml_args));
  r.push_back(with_notes(exporter("AspConv", call_aspconv, {"asp"}, asp_ini_args, asp_xml_option, asp_xml_args)));
  r.push_back(ini_only("kmlsave", call_kmlsave, {"kml"}, kml_ini_args));
  r.push_back(ini_only("kmlsave2", call_kmlsave2, {"kml2"}, kml_symbols_ini_args));
  r.push_back(ini_only("kmlsave3", call_kmlsave3, {"kml3"}, kml_symbols_ini_args));
  // The callee name is also the scope of the result code: is_open_failure compares it with
  // "TextConv" for code 2. Renaming it here alone would lose the text that names the file that
  // could not be opened.
  r.push_back(
      with_notes(exporter("TextConv", call_textconv, {"text"}, text_ini_args, text_xml_option, text_xml_args)));
  r.push_back(exporter("dbakonv", call_dbakonv, {"dbase1"}, dbase1_ini_args, nullptr, dbase1_xml_args));
  // dbase2 and dbase3 share their argument builders and differ only in the callee, so a change to
  // those builders affects both.
  r.push_back(exporter("dbakonv2", call_dbakonv2, {"dbase2"}, dbase23_ini_args, nullptr, dbase23_xml_args));
  r.push_back(exporter("dbakonv3", call_dbakonv3, {"dbase3"}, dbase23_ini_args, nullptr, dbase23_xml_args));
  r.push_back(exporter("dbaseConv", call_dbaseconv, {"dbase4"}, dbase4_ini_args, dbase4_xml_option,
                       dbase4_xml_args));
  r.push_back(with_notes(exporter("utgraph", call_utgraph, {"graph", "matrix"}, graph_ini_args, graph_xml_option,
                                  graph_xml_args)));
  r.push_back(exporter("lotkonv", call_lotkonv, {"lotus"}, lotus_ini_args, nullptr, lotus_xml_args));
  r.push_back(with_notes(exporter("htmkonv", call_htmkonv, {"html1"}, html_ini_args, nullptr, html_xml_args)));
  r.push_back(with_notes(exporter("htmkonv2", call_htmkonv2, {"html2"}, html_ini_args, nullptr, html_xml_args)));
  r.push_back(
      with_notes(exporter("asmkonv", call_asmkonv, {"prnmatrix"}, prn_ini_args, prn_xml_option, prn_xml_args)));
  r.push_back(
      with_notes(exporter("astkonv", call_astkonv, {"prntable"}, prn_ini_args, prn_xml_option, prn_xml_args)));
  r.push_back(with_notes(
      exporter("RelTable", call_reltable, {"reltable"}, graph_ini_args, graph_xml_option, graph_xml_args)));
  // As with "TextConv", the reasons on standard error depend on this spelling: code 1 under the
  // scope "savedvweb" counts as an open failure.
  r.push_back(plain_options("savedvweb", call_savedvweb, {"dvfile"}, dvfile_ini_args, dvfile_xml_option,
                            dvfile_xml_args));
  r.push_back(ini_only("gesmes2003", call_gesmes2003, {"gesmes"}, gesmes_ini_args));
  r.push_back(plain_options("pivot", call_pivot, {"pivotauto"}, pivotauto_ini_args, pivot_xml_option,
                            pivotauto_xml_args));
  r.push_back(plain_options("variableorder", call_variableorder, {"pivotmanual"}, pivotmanual_ini_args,
                            pivot_xml_option, pivotmanual_xml_args));
  r.push_back(plain_options("valueorder", call_valueorder, {"valueorder"}, valueorder_ini_args,
                            valueorder_xml_option, valueorder_xml_args));
  r.push_back(plain_options("vardeleteweb", call_vardeleteweb, {"vardelete"}, vardelete_ini_args,
                            vardelete_xml_option, vardelete_xml_args));
  r.push_back(plain_options("ctvaluesweb", call_ctvaluesweb, {"textcode"}, textcode_ini_args, textcode_xml_option,
                            textcode_xml_args));
  FunctionEntry contents = entry("chgtxtcontdescr", true, call_chgtxtcontdescr);
  contents.ini_names = {"chgtextcontents"};
  contents.ini_args = chgtextcontents_ini_args;
  r.push_back(contents);
  r.push_back(plain_options("chgtxtweb", call_chgtxtweb, {"chgtexts"}, chgtexts_ini_args, chgtexts_xml_option,
                            chgtexts_xml_args));
  // The two forms use different names, "filecalculation" in XML and "filecalc" in INI, hence the
  // separate assignments.
  FunctionEntry filecalc = xml_only("tabselweb", {"filecalculation"}, filecalc_xml_option, filecalc_xml_args);
  filecalc.exported = true;
  filecalc.call = call_tabselweb;
  filecalc.ini_names = {"filecalc"};
  filecalc.ini_args = filecalc_ini_args;
  r.push_back(filecalc);

  FunctionEntry select = entry("selvalues", true, call_selvalues);
  select.ini_names = {"selvalues"};
  select.ini_args = selection_ini_args;
  // Makes run_function read the common part first, so that run.common holds the selection strings
  // before the builder runs.
  select.ini_common = true;
  // Ends a query whose NoOfVar is 0 with kNoVariables before anything is called, and turns on the
  // warnings about missing [VarN] sections.
  select.needs_variables = true;
  select.xml_names = {"selection"};
  select.xml_step = selection_xml_step;
  r.push_back(select);

  FunctionEntry aggregate = entry("aggvalues", true, call_aggvalues);
  aggregate.ini_names = {"aggvalues"};
  aggregate.ini_args = aggregation_ini_args;
  aggregate.ini_common = true;
  aggregate.needs_variables = true;
  aggregate.xml_names = {"aggregation"};
  // The same step handler as for "selection", so a change to it reaches both functions.
  aggregate.xml_step = selection_xml_step;
  r.push_back(aggregate);

  FunctionEntry calculate = entry("calcvalues", true, call_calcvalues);
  calculate.ini_names = {"calcvalues"};
  calculate.ini_args = calculation_ini_args;
  // Reads the common part like the two entries above but does not set needs_variables, so a
  // NoOfVar of 0 does not end the run there.
  calculate.ini_common = true;
  calculate.xml_names = {"calculation"};
  calculate.xml_step = calculation_xml_step;
  r.push_back(calculate);
  return r;
}

// The member pointer selects which list of names is searched, so both query forms share one loop.
// Returns null when no entry matches, which callers have to check.
const FunctionEntry* find_by(std::string_view name, std::vector<const char*> FunctionEntry::*names) {
  for (const FunctionEntry& e : function_registry())
    for (const char* n : e.*names)
      if (ansi_iequals(name, n)) return &e;
  return nullptr;
}

}  // namespace

const std::vector<FunctionEntry>& function_registry() {
  // Built on the first call and const from then on; adding entries later could move them and
  // invalidate pointers already handed out.
  static const std::vector<FunctionEntry> kRegistry = make_registry();
  return kRegistry;
}

const FunctionEntry* find_ini_function(std::string_view name) { return find_by(name, &FunctionEntry::ini_names); }
const FunctionEntry* find_xml_function(std::string_view name) { return find_by(name, &FunctionEntry::xml_names); }

// Keyed by callee, not by query name: "splitmonths" is reached under "splittimes". An entry
// without a call is left out, and run_function then reports it as nothing run, just like an
// unknown name.
const Callees& builtin_callees() {
  static const Callees kCallees = [] {
    Callees c;
    for (const FunctionEntry& e : function_registry())
      if (e.call) c.emplace(e.callee, e.call);
    return c;
  }();
  return kCallees;
}

// Returns the fixed names first, then the callees in registry order. Entries that are not exported
// or have no call yet are skipped, so the list promises no function that is not built.
std::vector<std::string> exported_names() {
  // The table memory functions, and functions that programs loading dvbatch
  // call but no query names.
  std::vector<std::string> names{"DorInit", "DorGFree", "arekonv", "cellkonv", "DvReSave", "splittimesXml"};
  for (const FunctionEntry& e : function_registry())
    if (e.exported && e.call) names.push_back(e.callee);
  return names;
}

}  // namespace dv
