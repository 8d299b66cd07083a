#include "batch/failed_output.h"

#include "batch/driver_codes.h"
#include "batch/registry.h"
#include "export/marks.h"
#include "platform/pending_output.h"
#include "platform/textio.h"

namespace dv {

namespace {

// Removes `path` when it is a regular file that is neither the run's input
// nor its error file (under any of their names).
void drop(const std::string& path, const RunOutputs& run) {
  if (path.empty()) return;
  if (!run.infile.empty() && same_file(path, run.infile)) return;
  if (!run.errorfile.empty() && same_file(path, run.errorfile)) return;
  if (!run.query.empty() && same_file(path, run.query)) return;
  remove_regular_file(path);
}

}  // namespace

void drop_failed_outputs(int32_t code, const RunOutputs& run) {
  if (code < 1 || code == kSameInOut || code == kRecordUnwritten || run.outfile.empty()) return;
  if (run.fn && run.fn->keeps_failed_output) return;
  drop(run.outfile, run);
  if (run.fn && run.fn->writes_notes) {
    const std::string notes = notes_file_name(run.outfile);
    drop(notes, run);
    drop(notes_text_file_name(notes), run);
  }
}

}  // namespace dv
