// The functions that dvbatch knows: one entry per callee, with the names a
// query gives it, how each query form gathers its arguments, and the call.
//
// The INI driver tests the entries' INI names in registry order (the order of
// the query format's function table), the XML step loop looks a step's
// function up by its XML names, and dvbatch's export list holds exactly the
// exported callees of the entries that are built (a test checks that).
//
// Adding a function: its own source file(s) in the library of its subsystem,
// one entry below (in registry.cpp) with its gatherers, and its golden cases.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/calls.h"

namespace dv {

struct IniQuery;
class XmlRun;
struct StepEnd;
struct FunctionEntry;

// What an INI gatherer decided.
struct IniGather {
  int32_t code = 0;   // above 0: the run ends with this code without a call (recorded)
  bool call = true;   // false with code 0: nothing is called and no record is written
};

using IniGatherer = IniGather (*)(const IniQuery&, CallArgs&);
// Runs one XML step of the function, from after the step header to the next step.
using XmlStepRunner = StepEnd (*)(XmlRun&, const FunctionEntry&);
// Takes one option token of a step (the generic step reads every token of the step through it).
using XmlOptionReader = void (*)(XmlRun&);
// The arguments of the call, from the options read so far.
using XmlArgsBuilder = CallArgs (*)(const XmlRun&);

struct FunctionEntry {
  const char* callee;  // name of the function called; exported by dvbatch under it when `exported`
  bool exported = false;
  Callee call{};       // the call itself; empty while the function is not built

  // INI form: the [Query] Function names (any case), empty when the form has no row.
  std::vector<const char*> ini_names{};
  IniGatherer ini_args = nullptr;
  // Runs after the common part of selection, aggregation and calculation
  // (NoOfVar, time option and the selection strings).
  bool ini_common = false;
  bool needs_variables = false;  // common part: NoOfVar 0 is refused with 705

  // XML form: the <function> names (any case).
  std::vector<const char*> xml_names{};
  XmlStepRunner xml_step = nullptr;       // null: the generic step below
  bool xml_runs_directly = false;         // the step runs its function itself, not through the callees
  XmlOptionReader xml_option = nullptr;   // generic step: each option token
  XmlArgsBuilder xml_args = nullptr;      // generic step: the call's arguments

  // What a failed run of the function leaves (failed_output.h): the driver
  // removes the output, and the data-note notes file beside it when the
  // function writes one, unless the function keeps a failed output itself.
  bool writes_notes = false;         // writes "<output stem>notes.txt" (export/marks.h)
  bool keeps_failed_output = false;  // removes its own failed output and keeps the rest on purpose
};

// Every entry, in the order of the INI form's function table.
const std::vector<FunctionEntry>& function_registry();

// The entry whose INI (XML) names include `name` without regard to case, or null.
const FunctionEntry* find_ini_function(std::string_view name);
const FunctionEntry* find_xml_function(std::string_view name);

// The calls of the built entries, by callee name.
const Callees& builtin_callees();

// The C names dvbatch exports: the built, exported callees, the table
// memory functions that callers of the exported functions use, and the
// functions that only programs loading dvbatch call.
std::vector<std::string> exported_names();

}  // namespace dv
