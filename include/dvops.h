/* dvops: the table operations and the dialog functions of the DV tools for
 * an interactive host. Every function returns an int32_t result code, 0 for
 * success.
 *
 * The dialog functions keep one current table, its open input file and the
 * selection flags between the calls of one dialog; a load phase replaces a
 * table still loaded, a close or save phase ends the dialog. A phase that
 * works on the current table while none is loaded returns DVOPS_NO_TABLE.
 * Only one dialog runs at a time; calls must not overlap.
 *
 * List box arguments are handles of the host that the library passes back,
 * uninterpreted, to the `send` callback registered with dvops_set_host.
 * Texts the library fills (char* arguments) need room for 1024 bytes. */
#ifndef DVOPS_H
#define DVOPS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A dialog phase was called with no table loaded. */
#define DVOPS_NO_TABLE 802

/* Registers the host: `send` receives the list box messages (LB_ADDSTRING
 * 0x0180, LB_RESETCONTENT 0x0184, LB_GETSEL 0x0187, LB_GETCURSEL 0x0188,
 * LB_GETTEXT 0x0189, LB_GETTEXTLEN 0x018A, LB_GETCOUNT 0x018B) and `message`
 * shows a message box; both get `host` back. Without a host, list box
 * messages do nothing and messages go to standard error. */
void dvops_set_host(void* host,
                    intptr_t (*send)(void* host, intptr_t listbox, uint32_t msg, uintptr_t wparam, intptr_t lparam),
                    int32_t (*message)(void* host, const char* text, const char* caption));

/* The operations that need no dialog, as in the batch program. */
int32_t variableorder(const char* infile, const char* outfile, const char* stub_order, const char* heading_order,
                      const char* unit_name, const char* title_words);
int32_t valueorder(const char* infile, const char* outfile, const char* order_list, const char* variable,
                   const char* unit_name, const char* title_words);
int32_t calcvalues(const char* infile, const char* outfile, const char* title_words, int32_t operation,
                   const char* incl_excl, const char* sel1, const char* sel2, const char* sel3, const char* sel4,
                   const char* sel5, const char* sel6, const char* sel7, const char* sel8, const char* sel9,
                   const char* sel10, const char* sel11, const char* sel12, const char* sel13, const char* sel14,
                   const char* sel15, const char* sel16, int32_t order, const char* new_value,
                   const char* base_value, const char* constant);
int32_t pivot(const char* infile, const char* outfile, int32_t alternative, const char* unit_name,
              const char* title_words);
int32_t utgraph(const char* infile, const char* outfile, const char* decimal_point, const char* text_delimiter,
                int32_t iteration, const char* symbols, int32_t rounding, int32_t marker_position);
int32_t DorInit(void);
int32_t DorGFree(void);

/* Selection: phase <= 0 loads and fills list box i with the values of
 * variable i; phase 3 closes; any other phase selects and writes. */
int32_t getvalue(const char* infile, const char* outfile, const char* classdir, const char* langfile, int32_t phase,
                 intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4, intptr_t lb5, intptr_t lb6, intptr_t lb7,
                 intptr_t lb8, intptr_t lb9, intptr_t lb10, intptr_t lb11, intptr_t lb12, intptr_t lb13,
                 intptr_t lb14, intptr_t lb15, intptr_t lb16, char* type_text, int32_t secrecy,
                 const char* language);
int32_t getcodes(const char* infile, intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4, intptr_t lb5,
                 intptr_t lb6, intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10, intptr_t lb11, intptr_t lb12,
                 intptr_t lb13, intptr_t lb14, intptr_t lb15, intptr_t lb16);
int32_t zoomvar(const char* variable, char* result);
int32_t bvalue(const char* infile, const char* outfile, const char* langfile, int32_t phase, int32_t operation,
               const char* mode, intptr_t lb1, intptr_t lb2, intptr_t lb3, intptr_t lb4, intptr_t lb5, intptr_t lb6,
               intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10, intptr_t lb11, intptr_t lb12, intptr_t lb13,
               intptr_t lb14, intptr_t lb15, intptr_t lb16, int32_t numbering, const char* new_value,
               const char* base_value, const char* constant);
int32_t vardelete(const char* infile, const char* outfile, intptr_t listbox, const char* variable, int32_t phase,
                  const char* default_name, const char* langfile, int32_t remove);
int32_t chgtxt(const char* infile, const char* outfile, char* contents, char* units, intptr_t listbox,
               const char* variable, int32_t phase, const char* default_name, const char* langfile);
int32_t chgdec(const char* infile, const char* outfile, char* decimals, intptr_t variable_box,
               intptr_t precision_box, const char* variable, int32_t phase, const char* default_name);
int32_t chgtxtcontents(const char* infile, const char* outfile, const char* added, const char* langfile);
int32_t ctvalues2003(const char* infile, const char* classdir, const char* outfile, int32_t phase,
                     const char* valueset_file, const char* options, char* domain);
int32_t varorder(const char* infile, const char* outfile, intptr_t stub_box, intptr_t heading_box, int32_t phase,
                 const char* default_name, const char* langfile);
int32_t valorder(const char* infile, const char* outfile, intptr_t value_box, intptr_t order_box,
                 const char* variable, int32_t phase, const char* default_name, const char* langfile,
                 intptr_t code_box);
/* Aggregation through value sets, on the table getvalue loaded. */
int32_t srvalues(const char* outfile, int32_t phase, intptr_t listbox, intptr_t lb1, intptr_t lb2, intptr_t lb3,
                 intptr_t lb4, intptr_t lb5, intptr_t lb6, intptr_t lb7, intptr_t lb8, intptr_t lb9, intptr_t lb10,
                 intptr_t lb11, intptr_t lb12, intptr_t lb13, intptr_t lb14, intptr_t lb15, intptr_t lb16,
                 const char* text, int32_t secrecy);
/* File calculation: type 1 calculate with the chosen table, 2 choose the
 * focused table, 3 close, 4 calculate with the constant, any other start. */
int32_t tabsel(const char* catalogue_dir, const char* infile, const char* outfile, int32_t type, intptr_t listbox,
               int32_t option, const char* langfile, const char* new_name, const char* new_value1,
               const char* new_value2, const char* new_value3, const char* constant, const char* mode);
/* The grid file of the host's viewer (docs/grid_file.md). `figures`
 * receives nine TAB-separated numbers. A limit of 0 means no limit. */
int32_t utbild(const char* infile, const char* gridfile, const char* langfile, char* figures,
               int32_t double_column, int32_t column_limit, const char* textfile, int32_t row_limit,
               int32_t display_option);
int32_t utbild2(const char* infile, const char* gridfile, const char* langfile, char* figures,
                int32_t double_column, int32_t column_limit, const char* textfile, int32_t row_limit,
                int32_t display_option);

#ifdef __cplusplus
}
#endif

#endif
