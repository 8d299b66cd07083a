/* dvconv: conversions of DV files (statistical tables) into other formats,
 * for programs that load the library.
 *
 * Every function reads its input DV file itself (or, where it has a table
 * argument and the input path is NULL, takes a table that the caller has read
 * and holds: an opaque pointer, NULL for none), writes its output files and
 * returns a 32-bit result code, 0 for success. Texts are in the ANSI code
 * page. The functions share the DV reader's settings and must not be called
 * at the same time from several threads. */
#ifndef DVCONV_H
#define DVCONV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Table memory: nothing to set up or free; both return 1. */
int32_t DorInit(void);
int32_t DorGFree(void);

/* KML documents (polygons, points) and the map page. */
int32_t kmlsave(const char* infile, const char* outfile, const char* coordinate_dir);
int32_t kmlsave2(const char* infile, const char* outfile, const char* coordinate_dir, const char* symbols);
int32_t kmlsave3(const char* infile, const char* outfile, const char* coordinate_dir, const char* symbols);

/* SDMX-ML message, statinfo XML documents, XML cube. */
int32_t sdmxsave(const char* infile, const char* outfile, int32_t type, const char* language);
int32_t xdfsave(const char* infile, const char* outfile, int32_t type, const char* language, int32_t rounding,
                int32_t inc_dtd);
int32_t xmlsave(const char* infile, const char* outfile, int32_t mode);

/* GESMES/TS interchange. */
int32_t gesmes2003(const char* infile, const char* outfile, const char* unit_variable, const char* sender,
                   const char* recipient, const char* interchange_ref, const char* message_ref,
                   const char* dataset, const char* data_structure, const char* confidentiality,
                   const char* observation_status, const char* include, const char* code_list_agency,
                   int32_t test, const char* code_file, int32_t key_components, const char* leading_key,
                   const char* trailing_key, const char* contact_name, const char* contact_email);

/* BIFF2 worksheet. */
int32_t ExcelConv2005(const char* infile, const char* outfile, void* table, const char* symbols,
                      int32_t double_column, int32_t complete_info, const char* label_file, int32_t data_note,
                      int32_t rounding, int32_t full_precision);

/* HTML pages: plain and bordered layout. */
int32_t htmkonv(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                int32_t marker_position);
int32_t htmkonv2(const char* infile, const char* outfile, const char* symbols, int32_t rounding,
                 int32_t marker_position);

/* Text report. */
int32_t TextConv(const char* infile, const char* outfile, int32_t row_length, int32_t page_length, int32_t margin,
                 int32_t oem, const char* decimal_point, const char* symbols, int32_t double_column,
                 int32_t complete_info, const char* label_file, int32_t rounding, int32_t marker_place,
                 int32_t thousand);

/* dBase III files. dbakonv2005 is dbakonv with the 8-byte floating-point
 * number whose low and high 32-bit halves are symbol_low and symbol_high
 * written for every data symbol of the input instead of 0. */
int32_t dbakonv(const char* infile, const char* outfile, const char* unit_name, int32_t unused, void* table);
int32_t dbakonv2(const char* infile, const char* outfile, int32_t unused, void* table);
int32_t dbakonv3(const char* infile, const char* outfile, int32_t unused, void* table);
int32_t dbaseConv(const char* infile, const char* outfile, int32_t unused, void* table, const char* symbols,
                  int32_t type, int32_t unused2, const char* unused3);
int32_t dbakonv2005(const char* infile, const char* outfile, const char* unit_name, int32_t unused, void* table,
                    int32_t symbol_low, int32_t symbol_high);

/* HTML fragment for web pages. */
int32_t AspConv(const char* infile, const char* outfile, int32_t stub_type, const char* symbols,
                const char* decimal_point, int32_t thousand, int32_t double_column, int32_t complete_info,
                int32_t no_zero, const char* language, const char* interface_language, const char* uppercase,
                int32_t rounding, int32_t marker_place);

/* Lotus worksheet. */
int32_t lotkonv(const char* infile, const char* outfile, void* table, const char* symbols);

/* Relational file; graph and matrix files. */
int32_t RelTable(const char* infile, const char* outfile, const char* decimal_point, const char* text_delimiter,
                 int32_t iteration, const char* symbols, int32_t rounding, int32_t marker_position);
int32_t utgraph(const char* infile, const char* outfile, const char* decimal_point, const char* text_delimiter,
                int32_t iteration, const char* symbols, int32_t rounding, int32_t marker_position);

/* Time series, delimited matrix, printed table, cell file. asmkonv and
 * astkonv may overwrite `symbols` (room for 169 bytes) with the table's own
 * symbol texts. */
int32_t arekonv(const char* infile, const char* outfile, int32_t oem, const char* series_file,
                int32_t generated_names);
int32_t asmkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem, void* table,
                char* symbols, int32_t rounding, int32_t marker_position);
int32_t astkonv(const char* infile, const char* outfile, const char* delimiter, int32_t oem, void* table,
                char* symbols, int32_t rounding, int32_t marker_position);
int32_t cellkonv(const char* infile, const char* outfile, const char* delimiter, void* table, const char* symbols,
                 int32_t rounding);

/* The table written again as a DV file; note_ansi 1 writes the cell notes
 * in ANSI, 0 in the OEM code page. */
int32_t DvReSave(const char* infile, const char* outfile, int32_t note_ansi);

/* Survey files: a table with exactly one stub variable, whose value texts
 * are digits only, written as the data file `outfile` and, beside it, a
 * variable file and a documentation file named after it with ".VAR" and
 * ".DOK" in place of its extension. With infile NULL, `table` is a table the
 * caller has read and holds. Results: 0; the reader's code; 191 (192 for a
 * table read from infile) not exactly one stub variable; 193 (194) a stub
 * value text that is not all digits; 300 too little free disk space, no file
 * left; 400 a file cannot be opened; 410 a file cannot be written. */
int32_t nsdkonv(const char* infile, const char* outfile, const char* default_name, void* table);

/* The DV file written again with a new DESCRIPTION (a text of more than 2
 * characters) and, with replace_subject 1, a new SUBJECT-AREA; note_ansi 1
 * (ANSI) or 0 (OEM) for the cell notes; keys_mode 0 plain data or 1 to 4 the
 * KEYS form; copy_flag 1 keeps a KEYS data section as it is. `reserved` and
 * `language_file` are not read. Results: 0; 1 a file cannot be opened, or
 * infile is NULL (there is no table to write); 121 the data cannot be read;
 * 200 out of memory; 410 the output cannot be written; the reader's code. */
int32_t savedv(const char* infile, const char* outfile, void* reserved, const char* language_file,
               const char* description, const char* subject, int32_t replace_subject, int32_t note_ansi,
               int32_t keys_mode, int32_t copy_flag);

/* Bytes of the file system of the current folder: its size (which 1) or its
 * free bytes (any other); 4294967295 when the figure does not fit. */
uint32_t SpaceSpec(int32_t which);

#ifdef __cplusplus
}
#endif

#endif /* DVCONV_H */
