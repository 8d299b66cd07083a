// Period splitting: the INI form passes the query path, the XML step hands
// the open query file to the split, which reads its own options.
#include "batch/functions.h"

#include "batch/ini_query.h"
#include "batch/split_times.h"

namespace dv {

IniGather split_ini_args(const IniQuery& run, CallArgs& a) {
  a.text("query_path", run.path);
  return {};
}

StepEnd split_xml_step(XmlRun& run, const FunctionEntry&) {
  // The split's own failures leave no output behind; an output that reads
  // back with a code stays as written, so the step loop keeps it.
  run.record(splittimesXml(run.stream(), run.function().c_str(), run.infile().c_str(), run.outfile().c_str()));
  return kGoOn;
}

int32_t call_splittimes(const CallArgs& a) { return splittimes(a.c_str("query_path")); }

}  // namespace dv
