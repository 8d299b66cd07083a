// savedvweb and DvReSave: a table written again with its data section copied
// from the input as a stream, so that the memory a re-save needs does not grow
// with the table. Only a change of the data section's form (plain to KEYS or
// KEYS to plain) reads the cells into memory first.
#include <string>

#include "model/reader.h"
#include "model/table.h"
#include "model/writer.h"
#include "ops/derived_table.h"
#include "ops/edit_support.h"
#include "ops/result_codes.h"
#include "ops/table_edits.h"
#include "ops/title.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/textio.h"

namespace dv {

namespace {

using namespace ops_code;
constexpr int kTitleWidth = 72;
// savedvweb takes a description only when it is longer than this.
constexpr size_t kShortestDescription = 3;

bool keyed_input(const Table& t) { return !t.variables.empty() && t.variables.front().keys > 0; }

// Reads the input's metadata for a re-save: 0, kResaveCannotOpen, 713 or the
// reader's code.
int32_t open_for_resave(const char* infile, const char* outfile, InStream& in, Table& t) {
  const int32_t rc = open_table(infile, outfile, in, t);
  return rc == kCannotOpen ? kResaveCannotOpen : rc;
}

// Writes `t` to `output` with the data section of `in` (positioned after
// "DATA="): copied token by token when the input is plain and the output
// is plain; otherwise read in the input's own form (as metain found it) and
// written in the output's form, which msave sets from the writer's keys_mode.
int32_t write_resaved(Table& t, InStream& in, PendingOutput& output, int32_t omission) {
  const bool keys_out = writer_settings().keys_mode > 0 || (keyed_input(t) && writer_settings().copy_data_from_input);
  InStream* data = &in;
  if (keyed_input(t) && !keys_out) {
    // A KEYS data section copied token by token would put the keys among
    // the cells: read it as KEYS rows and write it from memory.
    if (int32_t rc = load_table_cells(t, in); rc != 0) return rc;
    data = nullptr;
  }
  const InputKeys input_keys = msave(t, output.stream());
  int64_t cell_count = compute_cell_count(t);
  return dsave(data, output.stream(), t, cell_count, 0, 1, largest_precision(t), heading_cell_count(t), 0,
               omission, input_keys);
}

int32_t run_savedvweb(const char* infile, const char* outfile, const char* title_words, const char* description,
                      const char* subject, const char* keys_mode, const char* new_title,
                      const char* description_default) {
  WriterSettingsGuard restore_writer;
  writer_settings().keys_mode = parse_int(keys_mode != nullptr ? keys_mode : "0");
  writer_settings().copy_data_from_input = false;

  InStream in;
  Table t;
  if (int32_t rc = open_for_resave(infile, outfile, in, t); rc != 0) return rc;
  // The texts go into the file in double quotes: one holding a double quote
  // is refused before anything is written.
  const std::string desc = description != nullptr ? description : "";
  if (desc.size() >= kShortestDescription) {
    if (int32_t rc = check_no_quote(desc); rc != 0) return rc;
    t.description = as_text_pieces(desc);
  }
  if (description_default != nullptr && parse_int(description_default) == 1) t.description_default = 1;
  if (subject != nullptr && subject[0] != '\0') {
    if (int32_t rc = check_no_quote(subject); rc != 0) return rc;
    t.subject_area = fit_statement_text(subject);
  }

  PendingOutput output(outfile);
  if (!output.open()) return kResaveCannotOpen;
  if (new_title != nullptr && new_title[0] != '\0') build_title(t, kTitleWidth, title_words ? title_words : "");
  keep_show_decimals_readable(t);
  writer_settings().note_ansi = true;
  switch (const int32_t rc = write_resaved(t, in, output, writer_settings().keys_mode)) {
    case kCellsTooLarge:
    case kReadOutOfMemory:
      return kOutOfMemory;
    case kBadKeys:
      return kBadKeys;
    case kOutputWriteError:
      return kOutputWriteError;
    default:
      // A data section that does not hold the table's cells fails with its fault.
      if (rc != kOk) return rc;
      break;
  }
  return output.commit() ? 0 : kOutputWriteError;
}

int32_t run_dvresave(const char* infile, const char* outfile, int32_t note_ansi) {
  WriterSettingsGuard restore_writer;
  InStream in;
  Table t;
  if (int32_t rc = open_for_resave(infile, outfile, in, t); rc != 0) return rc;
  PendingOutput output(outfile);
  if (!output.open()) return kResaveCannotOpen;
  writer_settings().copy_data_from_input = true;
  writer_settings().keys_mode = t.variables.empty() ? 0 : t.variables.front().keys;
  writer_settings().note_ansi = note_ansi != 0;
  keep_show_decimals_readable(t);
  const int32_t rc = write_resaved(t, in, output, writer_settings().keys_mode);
  if (rc == kOk) return output.commit() ? 0 : kResaveWriteFailed;
  if (rc == kReadOutOfMemory || rc == kCellsTooLarge) return kResaveOutOfMemory;
  if (rc == kDataTooShort || rc == kDataTooLong || rc == kNotANumber || rc == kBadKeys) return rc;
  return kResaveWriteFailed;
}

}  // namespace

int32_t run_savedv(const char* infile, const char* outfile, const char* description, const char* subject,
                   int32_t replace_subject, int32_t note_ansi, int32_t keys_mode, int32_t copy_flag) {
  // Without an input there is no table to write: the host library has no
  // table argument for this call.
  if (infile == nullptr || infile[0] == '\0') return kResaveCannotOpen;
  WriterSettingsGuard restore_writer;
  writer_settings().keys_mode = keys_mode;
  writer_settings().copy_data_from_input = copy_flag == 1;

  InStream in;
  Table t;
  if (int32_t rc = open_for_resave(infile, outfile, in, t); rc != 0) return rc;
  const std::string desc = description != nullptr ? description : "";
  if (desc.size() >= kShortestDescription) t.description = TextList{desc};
  if (replace_subject == 1 && subject != nullptr && subject[0] != '\0') t.subject_area = fit_statement_text(subject);

  PendingOutput output(outfile);
  if (!output.open()) return kResaveCannotOpen;
  if (copy_flag == 1 && keyed_input(t) && t.variables.front().keys == 1) writer_settings().keys_mode = 1;
  keep_show_decimals_readable(t);
  writer_settings().note_ansi = note_ansi != 0;
  const int32_t rc = write_resaved(t, in, output, writer_settings().keys_mode);
  writer_settings().note_ansi = true;
  switch (rc) {
    case kOk:
      return output.commit() ? 0 : kOutputWriteError;
    case kCellsTooLarge:
    case kReadOutOfMemory:
      return kOutOfMemory;
    default:
      return rc;
  }
}

}  // namespace dv

extern "C" int32_t savedvweb(const char* infile, const char* outfile, const char* title_words,
                             const char* description, const char* subject, const char* keys_mode,
                             const char* new_title, const char* description_default) {
  try {
    return dv::run_savedvweb(infile, outfile, title_words, description, subject, keys_mode, new_title,
                             description_default);
  } catch (...) {
    return dv::ops_code::kOutOfMemory;
  }
}

extern "C" int32_t DvReSave(const char* infile, const char* outfile, int32_t note_ansi) {
  try {
    return dv::run_dvresave(infile, outfile, note_ansi);
  } catch (...) {
    return dv::ops_code::kResaveOutOfMemory;
  }
}
