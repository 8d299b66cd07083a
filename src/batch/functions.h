// The query-form adapters of the registry's functions: how each gathers its
// arguments from an INI query and runs its XML step, and its call. Each
// function's adapters live in a file of their own (fn_<function>.cpp).
#pragma once

#include "batch/calls.h"
#include "batch/registry.h"
#include "batch/xml_run.h"

namespace dv {

// Selection, and the XML aggregation step that shares its variable blocks.
IniGather selection_ini_args(const IniQuery& run, CallArgs& a);
StepEnd selection_xml_step(XmlRun& run, const FunctionEntry& e);
int32_t call_selvalues(const CallArgs& a);
IniGather aggregation_ini_args(const IniQuery& run, CallArgs& a);
IniGather selection_tail_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_aggvalues(const CallArgs& a);

// Period splitting.
IniGather split_ini_args(const IniQuery& run, CallArgs& a);
StepEnd split_xml_step(XmlRun& run, const FunctionEntry& e);
int32_t call_splittimes(const CallArgs& a);

// Calculation: the INI arguments (after the common part, with the driver's
// checks 706, 707, 708 and 711) and the XML step with its one variable block.
IniGather calculation_ini_args(const IniQuery& run, CallArgs& a);
StepEnd calculation_xml_step(XmlRun& run, const FunctionEntry& e);
int32_t call_calcvalues(const CallArgs& a);

// Pivot, manual pivot and value order.
IniGather pivotauto_ini_args(const IniQuery& run, CallArgs& a);
IniGather pivotmanual_ini_args(const IniQuery& run, CallArgs& a);
IniGather valueorder_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_pivot(const CallArgs& a);
int32_t call_variableorder(const CallArgs& a);
int32_t call_valueorder(const CallArgs& a);

// XML forms of the functions whose options are plain elements: option
// readers and argument builders.
void pivot_xml_option(XmlRun& run);
CallArgs pivotmanual_xml_args(const XmlRun& run);
CallArgs pivotauto_xml_args(const XmlRun& run);
void valueorder_xml_option(XmlRun& run);
CallArgs valueorder_xml_args(const XmlRun& run);
void decimals_xml_option(XmlRun& run);
CallArgs decimals_xml_args(const XmlRun& run);
void chgtexts_xml_option(XmlRun& run);
CallArgs chgtexts_xml_args(const XmlRun& run);
void dvfile_xml_option(XmlRun& run);
CallArgs dvfile_xml_args(const XmlRun& run);
void vardelete_xml_option(XmlRun& run);
CallArgs vardelete_xml_args(const XmlRun& run);
void textcode_xml_option(XmlRun& run);
CallArgs textcode_xml_args(const XmlRun& run);

void excel_xml_option(XmlRun& run);
CallArgs excel_xml_args(const XmlRun& run);
void asp_xml_option(XmlRun& run);
CallArgs asp_xml_args(const XmlRun& run);
void xmlc_xml_option(XmlRun& run);
CallArgs xmlc_xml_args(const XmlRun& run);
CallArgs sdmx_xml_args(const XmlRun& run);
void text_xml_option(XmlRun& run);
CallArgs text_xml_args(const XmlRun& run);
CallArgs dbase1_xml_args(const XmlRun& run);
CallArgs dbase23_xml_args(const XmlRun& run);
void dbase4_xml_option(XmlRun& run);
CallArgs dbase4_xml_args(const XmlRun& run);
void graph_xml_option(XmlRun& run);
CallArgs graph_xml_args(const XmlRun& run);
CallArgs lotus_xml_args(const XmlRun& run);
CallArgs html_xml_args(const XmlRun& run);
void prn_xml_option(XmlRun& run);
CallArgs prn_xml_args(const XmlRun& run);

// The text exports (fn_text_exports.cpp): INI arguments and calls. Neither
// query form gives the data-note marker position of utgraph, RelTable,
// asmkonv and astkonv: both pass kQueryMarkerPosition, a marker after its
// cell, as "text" does in the XML form.
inline constexpr int32_t kQueryMarkerPosition = 0;
IniGather text_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_textconv(const CallArgs& a);
IniGather graph_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_utgraph(const CallArgs& a);
int32_t call_reltable(const CallArgs& a);
IniGather prn_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_asmkonv(const CallArgs& a);
int32_t call_astkonv(const CallArgs& a);

// File calculation (fn_filecalc.cpp): INI arguments, XML options and the
// call of tabselweb.
IniGather filecalc_ini_args(const IniQuery& run, CallArgs& a);
void filecalc_xml_option(XmlRun& run);
CallArgs filecalc_xml_args(const XmlRun& run);
int32_t call_tabselweb(const CallArgs& a);
// The HTML exports (fn_html.cpp): INI arguments and calls. Neither query
// form gives the marker position of htmkonv and htmkonv2: both pass
// kQueryMarkerPosition.
IniGather html_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_htmkonv(const CallArgs& a);
int32_t call_htmkonv2(const CallArgs& a);
IniGather asp_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_aspconv(const CallArgs& a);
// The table edits (fn_table_edits.cpp): INI arguments and calls.
IniGather decimals_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_chgdecweb(const CallArgs& a);
IniGather dvfile_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_savedvweb(const CallArgs& a);
IniGather vardelete_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_vardeleteweb(const CallArgs& a);
IniGather textcode_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_ctvaluesweb(const CallArgs& a);
IniGather chgtextcontents_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_chgtxtcontdescr(const CallArgs& a);
IniGather chgtexts_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_chgtxtweb(const CallArgs& a);
// The GESMES/TS and map exports (fn_gesmes_kml.cpp): INI arguments (with the
// key checks of "gesmes", which call nothing when a required key is missing)
// and calls. The XML form has no step for them.
IniGather gesmes_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_gesmes2003(const CallArgs& a);
IniGather kml_ini_args(const IniQuery& run, CallArgs& a);
IniGather kml_symbols_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_kmlsave(const CallArgs& a);
int32_t call_kmlsave2(const CallArgs& a);
int32_t call_kmlsave3(const CallArgs& a);
// The XML exports (fn_xml_exports.cpp): INI arguments and calls of xmlsave
// ("DVML", INI form only), xdfsave ("XMLC") and sdmxsave ("SDMX").
IniGather dvml_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_xmlsave(const CallArgs& a);
IniGather xmlc_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_xdfsave(const CallArgs& a);
IniGather sdmx_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_sdmxsave(const CallArgs& a);
// The worksheet export (fn_worksheet.cpp): INI arguments and call.
IniGather excel_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_excelconv2005(const CallArgs& a);
// The dBase and Lotus exports (fn_dbase_lotus.cpp): INI arguments and calls.
IniGather dbase1_ini_args(const IniQuery& run, CallArgs& a);
IniGather dbase23_ini_args(const IniQuery& run, CallArgs& a);
IniGather dbase4_ini_args(const IniQuery& run, CallArgs& a);
IniGather lotus_ini_args(const IniQuery& run, CallArgs& a);
int32_t call_dbakonv(const CallArgs& a);
int32_t call_dbakonv2(const CallArgs& a);
int32_t call_dbakonv3(const CallArgs& a);
int32_t call_dbaseconv(const CallArgs& a);
int32_t call_lotkonv(const CallArgs& a);

}  // namespace dv
