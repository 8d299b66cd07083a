// The table edits: each changes one aspect of a DV file and writes the result
// as a new DV file. Every call opens, reads, writes and closes its own files;
// the writer settings an edit changes are restored after its write.
//
// Result codes shared by the edits (ops/result_codes.h): 0 success; 93 a new
// text is empty or only blanks; 94 it holds a double quote; 95 two new value
// texts are equal; 96 a new variable name is already a variable's name; 200
// the operation gave no table or memory ran out; 400 the input cannot be
// opened or the output cannot be created (savedvweb and DvReSave: 1); 713
// input and output are the same file; the reader's codes and dsave's codes
// unchanged.
#pragma once

#include <cstdint>

extern "C" {

// Re-saves a table with a new DESCRIPTION (a text of more than 2 characters;
// `description_default` "1" also sets DESCRIPTIONDEFAULT=YES), SUBJECT-AREA
// (when not empty), optionally a new TITLE (when `new_title` is not empty,
// built with `title_words`) and the data section in the plain form (`keys_mode`
// "0") or in the KEYS form with the row omission rule 1 to 4. A plain data
// section written plain is copied as a stream. Results: 0, 1 (a file cannot be
// opened), 121 (the data cannot be read), 200 (memory), a reader's code.
int32_t savedvweb(const char* infile, const char* outfile, const char* title_words, const char* description,
                  const char* subject, const char* keys_mode, const char* new_title,
                  const char* description_default);

// Re-saves a table unchanged but for the writer's order of statements. The
// data section is copied as a stream, a KEYS data section unchanged.
// `note_ansi` 1 writes the cell notes in ANSI, 0 in the OEM code page.
// Results: 0; 1 a file cannot be opened; the reader's code; 5 memory, 7 the
// data section is shorter than the table, 6 any other failure of the write.
int32_t DvReSave(const char* infile, const char* outfile, int32_t note_ansi);

// A new CONTENTS (`target` 0) or DESCRIPTION (1; 2 also sets
// DESCRIPTIONDEFAULT=YES); the TITLE is rebuilt with `title_words`.
int32_t chgtxtcontdescr(const char* infile, const char* outfile, const char* new_text, const char* title_words,
                        int32_t target);

// New variable names (one ";"-separated item per named variable, in chain
// order), a new CONTENTS and, when the table has UNITS, new UNITS; the TITLE
// is rebuilt with `title_words`.
int32_t chgtxtweb(const char* infile, const char* outfile, const char* names, const char* contents,
                  const char* units, const char* title_words);

// DECIMALS and SHOWDECIMALS set to `decimals` (decimal text); the cells are
// written with that many decimals, or more where a value's PRECISION is
// higher. A count above 15, which no DV file can hold, gives 137.
int32_t chgdecweb(const char* infile, const char* outfile, const char* decimals);

// Removes the variable `variable` (the variable without a name when
// `variable` equals `unit`): without `remove`, its cells are summed over the
// values at `positions` ("1,3", 1-based); with `remove` 1, the values at
// `positions` are dropped first and the first value left keeps its cells.
// The one value kept of the variable without a name becomes the UNITS.
// `titleadd`, when not empty, is added to CONTENTS after ", ". 98 when no
// variable has the name or no position names a value of it; 200 when the
// variable is the table's only one.
int32_t vardeleteweb(const char* infile, const char* outfile, const char* positions, const char* variable,
                     const char* unit, const char* title_words, int32_t remove, const char* titleadd);

// Exchanges value texts and codes, variable by variable, as `options` (one
// digit per variable in chain order) asks: 1 show texts, 2 show codes, 3 show
// both. Codes missing from a variable with a DOMAIN are filled from a value
// set of `classification_directory`. When several value sets serve the
// DOMAIN, the DOMAIN is copied into `domain_out` (room for kDomainRoom bytes)
// and the result is 99; the caller then calls again with `continuation` 5 and
// the chosen value set file in `valueset_file`.
int32_t ctvaluesweb(const char* infile, const char* classification_directory, const char* outfile,
                    int32_t continuation, const char* valueset_file, const char* options, char* domain_out);
}

namespace dv {
// Room the caller of ctvaluesweb gives for the DOMAIN name (terminator included).
inline constexpr size_t kDomainRoom = 256;
// ctvaluesweb: continuation flag of a call that follows a 99.
inline constexpr int32_t kTextcodeContinue = 5;
}  // namespace dv

namespace dv {
// The host library's re-save of a table with a new DESCRIPTION (`description`
// of more than 2 characters, as one line) and, with `replace_subject` 1, a
// new SUBJECT-AREA (when not empty). `keys_mode` is the writer's KEYS form
// (0 plain); `copy_flag` 1 copies a KEYS data section unchanged and keeps an
// input keyed by value texts keyed. `note_ansi` 1 writes the cell notes in
// ANSI, 0 in the OEM code page. Results: 0; 1 no input given, or a file
// cannot be opened; 121 the data cannot be read; 200 memory; 410 the output
// cannot be written completely; a reader's code.
int32_t run_savedv(const char* infile, const char* outfile, const char* description, const char* subject,
                   int32_t replace_subject, int32_t note_ansi, int32_t keys_mode, int32_t copy_flag);
}  // namespace dv
