/* A host written in C that loads libdvops.so at run time, registers
 * in-memory list boxes and drives every dialog through its phases.
 * Arguments: the library, the tests folder, a scratch folder.
 * Expected output files are the golden files of the batch cases (the same
 * operation must give the same file) or files of tests/libs/dvops/expected. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dvops.h"

/* ---- In-memory list boxes ------------------------------------------------ */

#define MAX_ENTRIES 64
/* Boxes 0 to 15 serve the value lists and 16 to 18 the single lists, so the count leaves a few
   spare; host_send accepts handles 7000 to 7023. */
#define MAX_BOXES 24
/* Handles are not indexes: the library must pass them back untouched. */
#define HANDLE_BASE 7000

/* The box owns its texts: each entry below count is a strdup copy that box_clear frees. selected
   runs parallel to entries, and focus is the index of the single choice, or -1 when there is none. */
typedef struct {
  char* entries[MAX_ENTRIES];
  int selected[MAX_ENTRIES];
  int count;
  int focus;
} ListBox;

/* Static storage starts with focus 0, which would mean the first entry is chosen; clear_all has to
   run before a dialog reads the boxes, as it sets focus to -1. */
static ListBox boxes[MAX_BOXES];
/* Only the address counts: it goes to the library as the host pointer and must come back the same
   in both callbacks. */
static int host_token;
/* Message numbers that host_send does not know are counted here too. The run fails at the end
   unless this is still 0. */
static int foreign_calls; /* callbacks that came back with another host pointer or handle */
/* Holds only the latest message, as caption, a bar and the text, cut to 255 characters. */
static char last_message[256];

static intptr_t H(int i) { return HANDLE_BASE + i; }

/* The entries must be freed while count still tells how many there are. The memset then drops
   selections too, and focus is put back to -1 because 0 is a valid index. */
static void box_clear(int i) {
  for (int k = 0; k < boxes[i].count; ++k) free(boxes[i].entries[k]);
  memset(&boxes[i], 0, sizeof boxes[i]);
  boxes[i].focus = -1;
}

/* Clearing comes first, so the texts must not point into the same box, and old selections and
   focus are lost. n must not exceed MAX_ENTRIES. */
static void box_set(int i, const char* const* texts, int n) {
  box_clear(i);
  for (int k = 0; k < n; ++k) boxes[i].entries[k] = strdup(texts[k]);
  boxes[i].count = n;
}

static void clear_all(void) {
  for (int i = 0; i < MAX_BOXES; ++i) box_clear(i);
}

/* Plays the part of the Windows list box messages for the library. Host pointer and handle are
   tested before the handle is turned into an index: 7016 becomes box 16, while 6999 or 7024 is
   counted as foreign and gets 0. Failures within a known box give -1, as LB_ERR does. */
static intptr_t host_send(void* host, intptr_t handle, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (host != &host_token || handle < HANDLE_BASE || handle >= HANDLE_BASE + MAX_BOXES) {
    ++foreign_calls;
    return 0;
  }
  ListBox* b = &boxes[handle - HANDLE_BASE];
  /* The entry index for the messages that take one. As a signed number, a wparam of -1 fails the
     range tests below instead of looking like a huge index. */
  int k = (int)wparam;
  switch (msg) {
    case 0x0180: /* LB_ADDSTRING */
      /* A full box refuses the text and stays as it is. */
      if (b->count == MAX_ENTRIES) return -1;
      b->entries[b->count] = strdup((const char*)lparam);
      b->selected[b->count] = 0;
      /* The result is the index of the new entry: with two entries present it returns 2 and count
         becomes 3. */
      return b->count++;
    case 0x0184: /* LB_RESETCONTENT */
      /* Resetting also forgets selections and focus, so a test must set its choices after the
         phase that fills the box. */
      box_clear((int)(handle - HANDLE_BASE));
      return 0;
    case 0x0187: /* LB_GETSEL */
      return k >= 0 && k < b->count ? b->selected[k] : -1;
    case 0x0188: /* LB_GETCURSEL */
      return b->focus;
    case 0x0189: /* LB_GETTEXT */
      if (k < 0 || k >= b->count) return -1;
      /* The caller provides the room: the length LB_GETTEXTLEN reports plus one byte for the
         terminator. */
      strcpy((char*)lparam, b->entries[k]);
      return (intptr_t)strlen(b->entries[k]);
    case 0x018A: /* LB_GETTEXTLEN */
      return k >= 0 && k < b->count ? (intptr_t)strlen(b->entries[k]) : -1;
    case 0x018B: /* LB_GETCOUNT */
      return b->count;
    default:
      /* An unknown message is counted, so a library call that needs more than this host offers
         shows up as a failed run. */
      ++foreign_calls;
      return -1;
  }
}

/* Keeps caption and text in one string so that a single comparison checks both. The result is 1
   whatever the message says. */
static int32_t host_message(void* host, const char* text, const char* caption) {
  if (host != &host_token) ++foreign_calls;
  snprintf(last_message, sizeof last_message, "%s|%s", caption, text);
  return 1;
}

/* ---- Checks -------------------------------------------------------------- */

static int failures;
/* Both folders are set by main from the arguments before the first check; T and S build their
   paths from them. */
static const char* tests_dir;
static const char* scratch;

/* A failed check is counted and reported and the run goes on, so one run can show several
   failures. The do-while form makes the macro a single statement, usable after an if without
   braces. */
#define CHECK(cond, ...)                                   \
  do {                                                     \
    if (!(cond)) {                                         \
      ++failures;                                          \
      fprintf(stderr, "%s:%d: ", __FILE__, __LINE__);      \
      fprintf(stderr, __VA_ARGS__);                        \
      fputc('\n', stderr);                                 \
    }                                                      \
  } while (0)
#define CHECK_RC(got, want) CHECK((got) == (want), "result %d, expected %d", (int)(got), (int)(want))

/* Returns one of eight static buffers in turn, so that several paths can be used in one call. A
   path stays valid until the eighth later call of path_in, T or S overwrites it; nobody frees it. */
static const char* path_in(const char* dir, const char* name) {
  static char buf[8][1024];
  static int next;
  char* p = buf[next++ % 8];
  snprintf(p, sizeof buf[0], "%s/%s", dir, name);
  return p;
}
/* T is for inputs and golden files, S for what the run writes. */
static const char* T(const char* name) { return path_in(tests_dir, name); }
static const char* S(const char* name) { return path_in(scratch, name); }

/* Returns the whole file with a terminator added, so it can be compared by size and also printed
   as text. The caller frees it. A file that cannot be opened gives NULL and leaves size untouched;
   a short read gives size -1 and an empty text. */
static char* read_all(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return NULL;
  fseek(f, 0, SEEK_END);
  *size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* data = malloc((size_t)*size + 1);
  if (fread(data, 1, (size_t)*size, f) != (size_t)*size) *size = -1;
  /* With size -1 the terminator goes to the first byte, as index -1 would lie before the buffer. */
  data[*size < 0 ? 0 : *size] = '\0';
  fclose(f);
  return data;
}

/* Binary mode keeps the line ends as given. A file that cannot be opened counts as a failed check
   and does not stop the run. */
static void write_file(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (f == NULL) {
    CHECK(0, "cannot write %s", path);
    return;
  }
  fputs(text, f);
  fclose(f);
}

/* Any failure of stat reads as absent. Checks that a call wrote nothing therefore depend on
   leftovers of an earlier run having been removed first. */
static int exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

/* The produced file must equal the expected one byte for byte. */
static void check_same_file(const char* got, const char* want, int line) {
  long ng = 0, nw = 0;
  char* g = read_all(got, &ng);
  char* w = read_all(want, &nw);
  /* The order matters: a missing file is caught before the sizes, and the sizes before memcmp,
     which would otherwise read past the shorter buffer. */
  if (g == NULL || w == NULL || ng != nw || memcmp(g, w, (size_t)nw) != 0) {
    ++failures;
    fprintf(stderr, "%s:%d: %s differs from %s\n--- got:\n%s\n--- expected:\n%s\n", __FILE__, line, got, want,
            g ? g : "(missing)", w ? w : "(missing)");
  }
  /* Either pointer may be NULL here, which free accepts. */
  free(g);
  free(w);
}
/* Hands over the line of the use, so that a report names the failing check and not the helper. */
#define CHECK_FILE(got, want) check_same_file(got, want, __LINE__)

/* Texts and their order must both match. The count is compared first, so the loop reads only
   entries that exist, and it stops at the first difference. On failure both lists are printed in
   full. */
static void check_box(int i, const char* const* want, int n, int line) {
  int same = boxes[i].count == n;
  for (int k = 0; same && k < n; ++k) same = strcmp(boxes[i].entries[k], want[k]) == 0;
  if (!same) {
    ++failures;
    fprintf(stderr, "%s:%d: list box %d holds", __FILE__, line, i);
    for (int k = 0; k < boxes[i].count; ++k) fprintf(stderr, " [%s]", boxes[i].entries[k]);
    fprintf(stderr, "; expected");
    for (int k = 0; k < n; ++k) fprintf(stderr, " [%s]", want[k]);
    fputc('\n', stderr);
  }
}
/* The number of expected texts comes from the array itself. It needs at least one text; that a box
   is empty is checked through its count instead. */
#define CHECK_BOX(i, ...)                                        \
  do {                                                           \
    const char* const want_[] = {__VA_ARGS__};                   \
    check_box(i, want_, (int)(sizeof want_ / sizeof *want_), __LINE__); \
  } while (0)
/* Acts as the user's edit of a list: the old content is replaced, and selections and focus are
   lost with it. */
#define SET_BOX(i, ...)                                          \
  do {                                                           \
    const char* const set_[] = {__VA_ARGS__};                    \
    box_set(i, set_, (int)(sizeof set_ / sizeof *set_));         \
  } while (0)

/* ---- The library's functions --------------------------------------------- */

typedef void (*set_host_fn)(void*, intptr_t (*)(void*, intptr_t, uint32_t, uintptr_t, intptr_t),
                            int32_t (*)(void*, const char*, const char*));
/* The parameter types of sixteen list box handles, matched by the arguments of BOXES16 in number
   and order. */
#define LB16 intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, \
             intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t
/* dlsym returns an untyped pointer and the cast in main hides any mismatch, so these types must be
   changed by hand together with the library's signatures. */
typedef int32_t (*getvalue_fn)(const char*, const char*, const char*, const char*, int32_t, LB16, char*, int32_t,
                               const char*);
typedef int32_t (*getcodes_fn)(const char*, LB16);
typedef int32_t (*zoomvar_fn)(const char*, char*);
typedef int32_t (*bvalue_fn)(const char*, const char*, const char*, int32_t, int32_t, const char*, LB16, int32_t,
                             const char*, const char*, const char*);
typedef int32_t (*srvalues_fn)(const char*, int32_t, intptr_t, LB16, const char*, int32_t);
typedef int32_t (*vardelete_fn)(const char*, const char*, intptr_t, const char*, int32_t, const char*, const char*,
                                int32_t);
typedef int32_t (*chgtxt_fn)(const char*, const char*, char*, char*, intptr_t, const char*, int32_t, const char*,
                             const char*);
typedef int32_t (*chgdec_fn)(const char*, const char*, char*, intptr_t, intptr_t, const char*, int32_t, const char*);
typedef int32_t (*chgtxtcontents_fn)(const char*, const char*, const char*, const char*);
typedef int32_t (*ctvalues2003_fn)(const char*, const char*, const char*, int32_t, const char*, const char*, char*);
typedef int32_t (*varorder_fn)(const char*, const char*, intptr_t, intptr_t, int32_t, const char*, const char*);
typedef int32_t (*valorder_fn)(const char*, const char*, intptr_t, intptr_t, const char*, int32_t, const char*,
                               const char*, intptr_t);
typedef int32_t (*tabsel_fn)(const char*, const char*, const char*, int32_t, intptr_t, int32_t, const char*,
                             const char*, const char*, const char*, const char*, const char*, const char*);
/* One type serves both utbild and utbild2. The column limit and the row limit are not neighbours:
   the title path stands between them. */
typedef int32_t (*utbild_fn)(const char*, const char*, const char*, char*, int32_t, int32_t, const char*, int32_t,
                             int32_t);
typedef int32_t (*dor_fn)(void);

/* Filled once by main through need, before any dialog runs, and unusable after dlclose. */
static struct {
  set_host_fn set_host;
  getvalue_fn getvalue;
  getcodes_fn getcodes;
  zoomvar_fn zoomvar;
  bvalue_fn bvalue;
  srvalues_fn srvalues;
  vardelete_fn vardelete;
  chgtxt_fn chgtxt;
  chgdec_fn chgdec;
  chgtxtcontents_fn chgtxtcontents;
  ctvalues2003_fn ctvalues2003;
  varorder_fn varorder;
  valorder_fn valorder;
  tabsel_fn tabsel;
  utbild_fn utbild, utbild2;
  dor_fn dor_init, dor_gfree;
} L;

/* Never returns NULL: a missing function ends the program with 2, the code for a run that could
   not start, while 1 is left for failed checks. */
static void* need(void* lib, const char* name) {
  void* f = dlsym(lib, name);
  if (f == NULL) {
    fprintf(stderr, "libdvops lacks %s\n", name);
    exit(2);
  }
  return f;
}

/* The sixteen list boxes of the value lists are boxes 0 to 15. */
#define BOXES16 H(0), H(1), H(2), H(3), H(4), H(5), H(6), H(7), H(8), H(9), H(10), H(11), H(12), H(13), H(14), H(15)
/* Single list boxes of the dialogs. */
#define LIST_A 16
/* The single lists lie just past boxes 0 to 15, so a call that takes both kinds, such as srvalues,
   gets distinct boxes. */
#define LIST_B 17
#define LIST_C 18

/* Shared by the dialogs as the text buffer handed to the library. Some phases write it and later
   ones are given new text in it, so its content carries over between calls unless a test sets it. */
static char text_out[1024];
static char text_out2[1024];
/* Path of the language file that main writes before the first dialog. */
static const char* lang;

/* ---- Dialogs --------------------------------------------------------------- */

/* Selection: the load fills one list box per variable and the type text;
 * a variable without a choice and without elimination is reported by its
 * position and nothing is written; the choices are read back and the
 * selection written; eliminated variables are summed or keep their
 * ELIMINATION value. */
static void selection_dialog(void) {
  const char* in = T("cases/pivotmanual/moves_every_variable/trade.dv");
  const char* out = S("selected.dv");
  clear_all();
  CHECK_RC(L.getvalue(in, out, scratch, lang, 0, BOXES16, text_out, 0, ""), 0);
  CHECK_BOX(0, "Norway", "Spain");
  CHECK_BOX(1, "fish", "wine", "oil");
  CHECK_BOX(2, "2020", "2021");
  CHECK_BOX(3, "in", "out");
  CHECK(boxes[4].count == 0, "list box 4 must stay empty");
  CHECK(strcmp(text_out, "3 2 3 1 ") == 0, "type text [%s]", text_out);

  /* A known text in the buffer tells "left alone" apart from "overwritten with an empty text". */
  strcpy(text_out, "kept");
  CHECK_RC(L.zoomvar("product", text_out), 0);
  CHECK(strcmp(text_out, "kept") == 0, "zoomvar changed the text of a variable without ELIMINATION value");
  CHECK_RC(L.zoomvar("flow", text_out), 0);
  CHECK(strcmp(text_out, "in") == 0, "zoomvar gave [%s]", text_out);

  /* Nothing chosen of country (no elimination): its position comes back. */
  boxes[2].selected[0] = boxes[2].selected[1] = 1;
  /* Box 0 has no selection, and positions count from 1, so country comes back as 1 although
     product and flow have no choice either. */
  CHECK_RC(L.getvalue(in, out, scratch, lang, 1, BOXES16, text_out, 0, ""), 1);
  CHECK(!exists(out), "nothing may be written when a variable cannot be eliminated");
  /* Norway and both years: product summed, flow keeps "in". */
  boxes[0].selected[0] = 1;
  /* No new load is needed: the refused call before it left the table and the other choices in
     place. */
  CHECK_RC(L.getvalue(in, out, scratch, lang, 1, BOXES16, text_out, 0, ""), 0);
  CHECK_FILE(out, T("libs/dvops/expected/selected.dv"));
  /* Phase 3 closes the table for this function; other dialogs use other numbers for closing. */
  CHECK_RC(L.getvalue(in, out, scratch, lang, 3, BOXES16, text_out, 0, ""), 0);

  /* Registry that cannot be read: 1000 is added to the reader's result. */
  CHECK_RC(L.getvalue(in, out, S("no-such-folder"), lang, 0, BOXES16, text_out, 0, ""), 1000);
  /* The 1000 above is 1000 + 0: the reader itself succeeded, so the table is closed as after a
     normal load. */
  CHECK_RC(L.getvalue(in, out, scratch, lang, 3, BOXES16, text_out, 0, ""), 0);
}

/* Codes: list box i gets the codes of variable i when its first value has one. */
static void codes_listing(void) {
  clear_all();
  CHECK_RC(L.getcodes(T("cases/valueorder/stub_codes_and_notes/ages.dv"), BOXES16), 0);
  CHECK_BOX(0, "A1", "A2", "A3");
  CHECK_BOX(1, "Y19", "Y20", "Y21");
  /* Emptied again so that the counts below speak of the second table only and not of codes left
     from the first. */
  clear_all();
  CHECK_RC(L.getcodes(T("cases/pivotmanual/moves_every_variable/trade.dv"), BOXES16), 0);
  CHECK(boxes[0].count == 0 && boxes[3].count == 0, "variables without codes list nothing");
}

/* Variable order: the two lists name the new stub and heading. */
static void variable_order_dialog(void) {
  const char* out = S("varorder.dv");
  clear_all();
  CHECK_RC(L.varorder(T("cases/pivotmanual/moves_every_variable/trade.dv"), out, H(LIST_A), H(LIST_B), 1, "unit",
                      lang),
           0);
  CHECK_BOX(LIST_A, "country", "product");
  CHECK_BOX(LIST_B, "year", "flow");
  /* Phase 1 listed country and product as stub, year and flow as heading. The new lists swap the
     two sides and also turn the order around within each side, so every variable moves. */
  SET_BOX(LIST_A, "flow", "year");
  SET_BOX(LIST_B, "product", "country");
  /* A NULL input means the table loaded by phase 1. */
  CHECK_RC(L.varorder(NULL, out, H(LIST_A), H(LIST_B), 2, "unit", lang), 0);
  CHECK_FILE(out, T("cases/pivotmanual/moves_every_variable/expected/out.dv"));
}

/* Value order: texts and codes of the variable, then the order list. */
static void value_order_dialog(void) {
  const char* out = S("valorder.dv");
  clear_all();
  CHECK_RC(L.valorder(T("cases/valueorder/stub_codes_and_notes/ages.dv"), out, H(LIST_A), H(LIST_B), "", 1, "unit",
                      lang, H(LIST_C)),
           0);
  CHECK_BOX(LIST_A, "age", "year");
  /* Phase 2 refills the first list: the variable names give way to the values of age, with their
     codes in the third list at the same positions. */
  CHECK_RC(L.valorder(NULL, out, H(LIST_A), H(LIST_B), "age", 2, "unit", lang, H(LIST_C)), 0);
  CHECK_BOX(LIST_A, "0-14", "15-64", "65+");
  CHECK_BOX(LIST_C, "A1", "A2", "A3");
  /* Two of the three values only: 15-64 is missing, so the order is incomplete and gives 97. */
  SET_BOX(LIST_B, "65+", "0-14");
  CHECK_RC(L.valorder(NULL, out, H(LIST_A), H(LIST_B), "age", 4, "unit", lang, H(LIST_C)), 97);
  SET_BOX(LIST_B, "65+", "0-14", "15-64");
  /* Works without a reload, because the refused order before it left the table in force. */
  CHECK_RC(L.valorder(NULL, out, H(LIST_A), H(LIST_B), "age", 4, "unit", lang, H(LIST_C)), 0);
  CHECK_FILE(out, T("cases/valueorder/stub_codes_and_notes/expected/out.dv"));
}

/* Variable removal: names, then values, then the chosen values summed. */
static void variable_removal_dialog(void) {
  const char* in = T("cases/vardelete/use_some_values/edits.dv");
  const char* out = S("vardelete.dv");
  clear_all();
  CHECK_RC(L.vardelete(in, out, H(LIST_A), "", 1, "unit", lang, 0), 0);
  CHECK_BOX(LIST_A, "region", "sex", "year");
  CHECK_RC(L.vardelete(in, out, H(LIST_A), "region", 2, "unit", lang, 0), 0);
  CHECK_BOX(LIST_A, "North", "South", "East");
  /* South and East are chosen, entries 1 and 2; North is left out of the sum. */
  boxes[LIST_A].selected[1] = boxes[LIST_A].selected[2] = 1;
  CHECK_RC(L.vardelete(in, out, H(LIST_A), "region", 4, "unit", lang, 0), 0);
  CHECK_FILE(out, T("cases/vardelete/use_some_values/expected/out.dv"));

  /* The only variable of a table cannot go: 200, nothing written. */
  const char* single = T("cases/vardelete/only_variable_200/single.dv");
  const char* out2 = S("vardelete_single.dv");
  CHECK_RC(L.vardelete(single, out2, H(LIST_A), "", 1, "unit", lang, 0), 0);
  CHECK(boxes[LIST_A].count == 1, "one variable listed");
  /* The name must be copied out of the box: phase 2 refills the same box, which frees the entry
     while the library still has the name as an argument. */
  char name[64];
  /* An empty box gives an empty name instead of reading a NULL entry, so the failed count check
     above is reported without a crash. */
  snprintf(name, sizeof name, "%s", boxes[LIST_A].count ? boxes[LIST_A].entries[0] : "");
  CHECK_RC(L.vardelete(single, out2, H(LIST_A), name, 2, "unit", lang, 0), 0);
  /* Every value is chosen, so the 200 below cannot come from an empty choice. */
  for (int k = 0; k < boxes[LIST_A].count; ++k) boxes[LIST_A].selected[k] = 1;
  CHECK_RC(L.vardelete(single, out2, H(LIST_A), name, 4, "unit", lang, 0), 200);
  CHECK(!exists(out2), "a failed removal writes nothing");
  CHECK_RC(L.vardelete(single, out2, H(LIST_A), "", 3, "unit", lang, 0), 0);
}

/* Texts: value texts are checked as they come back (93, 94, 95), names on
 * the save (96); the save writes the new texts and names. */
static void text_dialog(void) {
  const char* in = T("cases/vardelete/use_some_values/edits.dv");
  const char* out = S("chgtxt.dv");
  clear_all();
  CHECK_RC(L.chgtxt(in, out, text_out, text_out2, H(LIST_A), "", 1, "unit", lang), 0);
  CHECK_BOX(LIST_A, "region", "sex", "year");
  CHECK(strcmp(text_out, "Population") == 0 && strcmp(text_out2, "persons") == 0, "contents [%s] units [%s]",
        text_out, text_out2);
  CHECK_RC(L.chgtxt(in, out, text_out, text_out2, H(LIST_A), "sex", 2, "unit", lang), 0);
  CHECK_BOX(LIST_A, "men", "women");
  /* Pairs of new texts for men and women with the expected result: equal texts give 95, a
     quotation mark inside a text 94, a blank or empty text 93. The accepted pair stands last
     because the save further down is to write it. */
  static const struct {
    const char* first;
    const char* second;
    int32_t result;
  } value_texts[] = {
      {"men", "men", 95}, {"men", "wo\"men", 94}, {"  ", "women", 93}, {"", "women", 93}, {"males", "females", 0},
  };
  for (size_t k = 0; k < sizeof value_texts / sizeof *value_texts; ++k) {
    /* Both texts are set anew in each round, so no rejected text is carried into the next pair. */
    SET_BOX(LIST_A, value_texts[k].first, value_texts[k].second);
    CHECK_RC(L.chgtxt(in, out, text_out, text_out2, H(LIST_A), "sex", 3, "unit", lang), value_texts[k].result);
  }
  /* From here the buffer is input: it carries the new contents text to the save. */
  strcpy(text_out, "Residents");
  /* New names go by position: region and sex would both become area, which gives 96. In the next
     list sex becomes gender and year keeps its name. */
  SET_BOX(LIST_A, "area", "area", "year");
  CHECK_RC(L.chgtxt(in, out, text_out, text_out2, H(LIST_A), "", 5, "unit", lang), 96);
  SET_BOX(LIST_A, "area", "gender", "year");
  CHECK_RC(L.chgtxt(in, out, text_out, text_out2, H(LIST_A), "", 5, "unit", lang), 0);
  CHECK_FILE(out, T("libs/dvops/expected/chgtxt.dv"));
}

/* Decimals: PRECISION per value and SHOWDECIMALS, DECIMALS raised to it. */
static void decimals_dialog(void) {
  const char* in = T("cases/vardelete/use_some_values/edits.dv");
  const char* out = S("chgdec.dv");
  clear_all();
  CHECK_RC(L.chgdec(in, out, text_out, H(LIST_A), H(LIST_B), "", 1, "unit"), 0);
  CHECK_BOX(LIST_A, "region", "sex", "year");
  CHECK(strcmp(text_out, "0") == 0, "decimals text [%s]", text_out);
  CHECK_RC(L.chgdec(in, out, text_out, H(LIST_A), H(LIST_B), "sex", 2, "unit"), 0);
  CHECK_BOX(LIST_A, "men", "women");
  /* The second list runs parallel to the first: men have 0 decimals and women 1. The new list
     below raises only women, from 1 to 2. */
  CHECK_BOX(LIST_B, "0", "1");
  SET_BOX(LIST_B, "0", "2");
  CHECK_RC(L.chgdec(in, out, text_out, H(LIST_A), H(LIST_B), "sex", 3, "unit"), 0);
  /* The buffer that phase 1 filled with "0" now hands the new number of decimals to the save. */
  strcpy(text_out, "1");
  CHECK_RC(L.chgdec(in, out, text_out, H(LIST_A), H(LIST_B), "", 5, "unit"), 0);
  CHECK_FILE(out, T("libs/dvops/expected/chgdec.dv"));
}

/* This function has no phases and no list boxes: one call reads the table, adds the text and
   writes the result. */
static void contents_addition(void) {
  const char* out = S("chgtxtcontents.dv");
  CHECK_RC(L.chgtxtcontents(T("cases/vardelete/use_some_values/edits.dv"), out, "2001-2002", lang), 0);
  CHECK_FILE(out, T("libs/dvops/expected/chgtxtcontents.dv"));
  CHECK_RC(L.chgtxtcontents(S("missing.dv"), out, "x", lang), 400);
  /* A table whose data section is short of its cells fails with the reader's code and writes nothing. */
  CHECK_RC(L.chgtxtcontents(T("cases/prnmatrix/data_ends_early_195/short_data.dv"), S("short.dv"), "x", lang), 195);
  CHECK(!exists(S("short.dv")), "a table that cannot be read gives no output");
}

/* Calculation: a rejected new text waits for a corrected one; a failed
 * operation leaves the loaded table in force for another choice. */
static void calculation_dialog(void) {
  const char* in = T("cases/calcvalues/add_keep/sales.dv");
  const char* out = S("bvalue.dv");
  clear_all();
  CHECK_RC(L.bvalue(in, out, lang, 1, 11, "M", BOXES16, 1, "", "", ""), 0);
  CHECK_BOX(0, "North", "South", "West");
  CHECK_BOX(1, "Jan", "Feb", "Mar", "Apr", "May");
  /* Three operand values, the first one the base: the addition has no result. */
  boxes[0].selected[0] = boxes[0].selected[1] = boxes[0].selected[2] = 1;
  CHECK_RC(L.bvalue(in, out, lang, 2, 11, "M", BOXES16, 0, "North+South", "", ""), 200);
  CHECK(!exists(out), "a failed calculation writes nothing");
  /* Dropping West leaves North and South, the two operands the addition needs; the table is not
     loaded again. */
  boxes[0].selected[2] = 0;
  /* North is already a value of the variable, so the new text is a duplicate and gives 95, the
     same code as equal texts in the text dialog. */
  CHECK_RC(L.bvalue(in, out, lang, 2, 11, "M", BOXES16, 1, "North", "", ""), 95);
  CHECK(!exists(out), "a rejected new text writes nothing");
  CHECK_RC(L.bvalue(in, out, lang, 2, 11, "M", BOXES16, 1, "North+South", "", ""), 0);
  CHECK_FILE(out, T("cases/calcvalues/add_keep/expected/out.dv"));
  /* One chosen value is the operand of a calculation with the constant,
   * numbered or not. */
  const char* minus = S("bvalue_constant.dv");
  clear_all();
  /* Phase 1 runs again without a closing phase before it, now for operation 12. The boxes were
     cleared first, so the choices of the addition cannot leak into this one. */
  CHECK_RC(L.bvalue(in, minus, lang, 1, 12, "M", BOXES16, 0, "", "", ""), 0);
  boxes[0].selected[0] = 1;
  /* The constant travels as text in the last argument; the one selected value, North, is the other
     operand. */
  CHECK_RC(L.bvalue(in, minus, lang, 2, 12, "M", BOXES16, 0, "North-2", "", "2"), 0);
  CHECK_FILE(minus, T("cases/calcvalues/subtract_constant_order2_xml/expected/out.dv"));
}

/* File calculation: the fitting tables of the catalogue are offered; the
 * chosen one asks for the new texts; the calculation is written. */
static void file_calculation_dialog(void) {
  const char* dir = T("cases/filecalc/add_match_keep");
  const char* out = S("tabsel.dv");
  clear_all();
  CHECK_RC(L.tabsel(dir, path_in(dir, "m.dv"), out, 0, H(LIST_A), 41, lang, "", "", "", "", "", "m"), 0);
  CHECK(boxes[LIST_A].count == 2, "tabsel lists %d tables", boxes[LIST_A].count);
  /* An entry starts with the file name and a tab, five characters here. The count is tested first
     so that entry 1 is not read when it does not exist. */
  CHECK(boxes[LIST_A].count == 2 && strncmp(boxes[LIST_A].entries[1], "t.dv\t", 5) == 0, "second entry");
  /* This list is single choice, so the table is picked through focus and not through selected. */
  boxes[LIST_A].focus = 1;
  /* 81 and 82 are not failures: they tell the host which new texts to ask for, depending on the
     last argument. The unknown "x" gives 200 together with a message. */
  CHECK_RC(L.tabsel(dir, NULL, out, 2, H(LIST_A), 41, lang, "", "", "", "", "", "m"), 81);
  CHECK_RC(L.tabsel(dir, NULL, out, 2, H(LIST_A), 41, lang, "", "", "", "", "", "u"), 82);
  CHECK_RC(L.tabsel(dir, NULL, out, 2, H(LIST_A), 41, lang, "", "", "", "", "", "x"), 200);
  CHECK(strcmp(last_message, "atber.c|Error muvde") == 0, "message [%s]", last_message);
  /* The refused "x" must leave the tables loaded, so "m" gives 81 again before the calculation is
     asked for. */
  CHECK_RC(L.tabsel(dir, NULL, out, 2, H(LIST_A), 41, lang, "", "", "", "", "", "m"), 81);
  /* The two new value texts are equal up to the # and differ only after it, which still counts as
     a duplicate: 95. With Web in place of the second Shop the next call passes. */
  CHECK_RC(L.tabsel(dir, NULL, out, 1, H(LIST_A), 41, lang, "Source", "Shop#S", "Shop#W", "Total#T", "", "m"), 95);
  CHECK_RC(L.tabsel(dir, NULL, out, 1, H(LIST_A), 41, lang, "Source", "Shop#S", "Web#W", "Total#T", "", "m"), 0);
  CHECK_FILE(out, T("cases/filecalc/add_match_keep/expected/out.dv"));
  CHECK_RC(L.tabsel(dir, NULL, out, 3, H(LIST_A), 41, lang, "", "", "", "", "", ""), 0);
  /* A catalogue where no table fits the current one. */
  CHECK_RC(L.tabsel(T("cases/valueorder/stub_codes_and_notes"), path_in(dir, "m.dv"), out, 0, H(LIST_A), 41, lang,
                    "", "", "", "", "", "m"),
           91);
  /* Closing gives 0 even though no table was offered. */
  CHECK_RC(L.tabsel(dir, NULL, out, 3, H(LIST_A), 41, lang, "", "", "", "", "", ""), 0);
}

/* Aggregation: the variable with a value set, its aggregation, the groups
 * chosen in place of the values, written as the aggregation would. */
static void aggregation_dialog(void) {
  const char* dir = T("libs/dvops/aggregation");
  const char* out = S("srvalues.dv");
  clear_all();
  /* srvalues has no input path; it works on the table that getvalue loads here. The third argument
     is the folder of the registry, so this test passes its own folder and not the scratch folder. */
  CHECK_RC(L.getvalue(path_in(dir, "pop.dv"), out, dir, lang, 0, BOXES16, text_out, 0, ""), 0);
  CHECK_RC(L.srvalues(out, 1, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_BOX(LIST_A, "region");
  /* The choice is set after each refill, because resetting the list puts focus back to -1. */
  boxes[LIST_A].focus = 0;
  CHECK_RC(L.srvalues(out, 2, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_RC(L.srvalues(out, 3, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_BOX(LIST_A, "area");
  boxes[LIST_A].focus = 0;
  CHECK_RC(L.srvalues(out, 4, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_BOX(0, "North and South", "East and West");
  /* East and West; sex eliminated; 2002 only. */
  boxes[0].selected[1] = 1;
  /* Box 2 holds the years, and entry 1 is 2002. Box 1 stays without a choice, which is how sex
     comes to be eliminated. */
  boxes[2].selected[1] = 1;
  CHECK_RC(L.srvalues(out, 7, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_FILE(out, T("cases/aggvalues/with_selection_and_elimination/expected/out.dv"));
  CHECK_RC(L.srvalues(out, 8, H(LIST_A), BOXES16, "", 0), 0);
}

/* Texts and codes: two value sets serve the DOMAIN, the host must choose. */
static void text_code_dialog(void) {
  const char* dir = T("cases/textcode/two_value_sets_99");
  /* Emptied so that text left by an earlier dialog cannot be taken for the DOMAIN name. */
  text_out[0] = '\0';
  CHECK_RC(L.ctvalues2003(path_in(dir, "domain.dv"), dir, S("ctvalues.dv"), 1, "", "20", text_out), 99);
  CHECK(strcmp(text_out, "RegDom") == 0, "the DOMAIN to choose for is named, got [%s]", text_out);
  CHECK_RC(L.ctvalues2003(NULL, dir, S("ctvalues.dv"), 4, "", "20", text_out), 0);
}

/* The grid file and its nine figures (layout in docs/grid_file.md). */
static void grid_file(void) {
  /* in, grid and title live in the eight buffers of path_in. The path of huge.dv further down is
     the ninth one taken and overwrites in, so these three must not be used from there on. */
  const char* in = T("cases/valueorder/stub_codes_and_notes/ages.dv");
  const char* grid = S("grid.txt");
  const char* title = S("grid_title.txt");
  /* Removed here because main does not remove it; an old copy would satisfy the exists check
     below. */
  remove(S("notes.txt"));
  CHECK_RC(L.utbild(in, grid, lang, text_out, 0, 0, title, 0, 0), 0);
  CHECK(strcmp(text_out, "4\t4\t1\t1\t3\t1\t3\t3\t0") == 0, "figures [%s]", text_out);
  CHECK_FILE(grid, T("libs/dvops/expected/grid.txt"));
  CHECK(exists(S("notes.txt")), "utbild writes notes.txt beside the grid file");
  CHECK_FILE(title, T("libs/dvops/expected/grid_title.txt"));
  /* The table has three ages by three years, so a limit of 2 is too small and 3 is enough. 0 sets
     no limit. Too many columns give 8 and too many rows 9; with both too small the rows win, and
     the result is 9. */
  static const struct {
    int32_t columns, rows, result;
  } limits[] = {{2, 0, 8}, {0, 2, 9}, {2, 2, 9}, {3, 3, 0}};
  for (size_t k = 0; k < sizeof limits / sizeof *limits; ++k)
    CHECK_RC(L.utbild2(in, grid, lang, text_out, 0, limits[k].columns, "", limits[k].rows, 0), limits[k].result);
  CHECK_RC(L.utbild2(in, grid, lang, text_out, 0, 0, "", 0, 7), 310);
  CHECK_RC(L.utbild2(in, S("no-such-folder/grid.txt"), lang, text_out, 0, 0, "", 0, 0), 2);

  /* 10001 x 10001 stub cells: refused before anything is written. */
  FILE* f = fopen(S("huge.dv"), "wb");
  fputs("MATRIX=\"H\";\nSUBJECT-AREA=\"A\";\nSUBJECT-CODE=\"A\";\nTITLE=\"H\";\nCONTENTS=\"H\";\nUNITS=\"u\";\n"
        "DECIMALS=0;\nSTUB=\"a\",\"b\";\nHEADING=\"c\";\n", f);
  for (int v = 0; v < 2; ++v) {
    /* Writes VALUES("a") and then VALUES("b"), each with the distinct texts 0 to 10000. */
    fprintf(f, "VALUES(\"%c\")=", 'a' + v);
    for (int k = 0; k < 10001; ++k) fprintf(f, "%s\"%d\"", k ? "," : "", k);
    fputs(";\n", f);
  }
  /* The data section is left empty. A short one would give the reader's 195, so getting 900 shows
     that the size is judged before the cells are read. */
  fputs("VALUES(\"c\")=\"x\";\nDATA=\n", f);
  fclose(f);
  /* Not among the files main removes, so a leftover has to go before the check that nothing was
     written. */
  remove(S("huge_grid.txt"));
  CHECK_RC(L.utbild2(S("huge.dv"), S("huge_grid.txt"), lang, text_out, 0, 0, "", 0, 0), 900);
  CHECK(!exists(S("huge_grid.txt")), "900 writes nothing");
}

/* Result codes common to the dialogs. */
static void failures_table(void) {
  const char* out = S("fail.dv");
  clear_all();
  CHECK_RC(L.getvalue(S("missing.dv"), out, scratch, lang, 0, BOXES16, text_out, 0, ""), 400);
  /* A keyword without a value, which the reader refuses with 101. */
  write_file(S("broken.dv"), "MATRIX=;\nDATA=\n1;\n");
  CHECK_RC(L.getvalue(S("broken.dv"), out, scratch, lang, 0, BOXES16, text_out, 0, ""), 101);
  CHECK_RC(L.getcodes(S("missing.dv"), BOXES16), 400);
  /* No table loaded: every phase that needs one says so. */
  CHECK_RC(L.getvalue(NULL, out, scratch, lang, 1, BOXES16, text_out, 0, ""), DVOPS_NO_TABLE);
  /* With NULL as input the phase can only use a table loaded before, and the failed loads above
     leave none. The list boxes are empty as well, but the missing table must be reported first. */
  CHECK_RC(L.varorder(NULL, out, H(LIST_A), H(LIST_B), 2, "unit", lang), DVOPS_NO_TABLE);
  CHECK_RC(L.valorder(NULL, out, H(LIST_A), H(LIST_B), "age", 4, "unit", lang, H(LIST_C)), DVOPS_NO_TABLE);
  CHECK_RC(L.chgtxt(NULL, out, text_out, text_out2, H(LIST_A), "sex", 3, "unit", lang), DVOPS_NO_TABLE);
  CHECK_RC(L.chgdec(NULL, out, text_out, H(LIST_A), H(LIST_B), "", 5, "unit"), DVOPS_NO_TABLE);
  CHECK_RC(L.vardelete(NULL, out, H(LIST_A), "sex", 4, "unit", lang, 0), DVOPS_NO_TABLE);
  CHECK_RC(L.bvalue(NULL, out, lang, 2, 11, "M", BOXES16, 1, "x", "", ""), DVOPS_NO_TABLE);
  CHECK_RC(L.srvalues(out, 7, H(LIST_A), BOXES16, "", 0), DVOPS_NO_TABLE);
  CHECK_RC(L.tabsel("", NULL, out, 1, H(LIST_A), 41, lang, "", "", "", "", "", "m"), DVOPS_NO_TABLE);
  CHECK(!exists(out), "no failed call may write");
  /* Close without load; load, load, close. */
  CHECK_RC(L.chgdec(NULL, out, text_out, H(LIST_A), H(LIST_B), "", 4, "unit"), 0);
  const char* ages = T("cases/valueorder/stub_codes_and_notes/ages.dv");
  CHECK_RC(L.getvalue(ages, out, scratch, lang, 0, BOXES16, text_out, 0, ""), 0);
  CHECK_RC(L.getvalue(ages, out, scratch, lang, 0, BOXES16, text_out, 0, ""), 0);
  /* Three entries and not six: the second load replaced what the first had listed. */
  CHECK_BOX(0, "0-14", "15-64", "65+");
  CHECK_RC(L.getvalue(ages, out, scratch, lang, 3, BOXES16, text_out, 0, ""), 0);
  /* Closing a second time is accepted as well. */
  CHECK_RC(L.getvalue(ages, out, scratch, lang, 3, BOXES16, text_out, 0, ""), 0);
}

/* Without a host the dialogs run: list boxes are empty, nothing is chosen. */
static void without_host(void) {
  /* Each dialog must end with its normal result code. Loads and closes give 0, while phases that
     need a choice report it missing: 1 for country, 97 for the empty order lists, 91 where no
     aggregation or table can be picked. */
  const char* out = S("nohost.dv");
  const char* trade = T("cases/pivotmanual/moves_every_variable/trade.dv");
  L.set_host(NULL, NULL, NULL);
  CHECK_RC(L.getvalue(trade, out, scratch, lang, 0, BOXES16, text_out, 0, ""), 0);
  CHECK_RC(L.getvalue(trade, out, scratch, lang, 1, BOXES16, text_out, 0, ""), 1);
  CHECK_RC(L.srvalues(out, 1, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_RC(L.srvalues(out, 4, H(LIST_A), BOXES16, "", 0), 91);
  CHECK_RC(L.srvalues(out, 8, H(LIST_A), BOXES16, "", 0), 0);
  CHECK_RC(L.varorder(trade, out, H(LIST_A), H(LIST_B), 1, "unit", lang), 0);
  CHECK_RC(L.varorder(NULL, out, H(LIST_A), H(LIST_B), 2, "unit", lang), 97);
  CHECK_RC(L.chgtxt(trade, out, text_out, text_out2, H(LIST_A), "", 1, "unit", lang), 0);
  CHECK_RC(L.chgtxt(trade, out, text_out, text_out2, H(LIST_A), "flow", 3, "unit", lang), 0);
  CHECK_RC(L.chgtxt(trade, out, text_out, text_out2, H(LIST_A), "", 4, "unit", lang), 0);
  CHECK_RC(L.bvalue(trade, out, lang, 1, 11, "M", BOXES16, 1, "", "", ""), 0);
  CHECK_RC(L.bvalue(trade, out, lang, 4, 11, "M", BOXES16, 1, "", "", ""), 0);
  CHECK_RC(L.tabsel(T("cases/filecalc/add_match_keep"), trade, out, 0, H(LIST_A), 41, lang, "", "", "", "", "", "m"),
           91);
  CHECK_RC(L.tabsel("", NULL, out, 2, H(LIST_A), 41, lang, "", "", "", "", "", "x"), 91);
  CHECK_RC(L.tabsel("", NULL, out, 3, H(LIST_A), 41, lang, "", "", "", "", "", ""), 0);
  CHECK(!exists(out), "nothing chosen, nothing written");
  CHECK(foreign_calls == 0, "callbacks after the host was removed");
  /* The host is put back, so the dialogs after this one work wherever it stands in the order. */
  L.set_host(&host_token, host_send, host_message);
}

/* Exit code 0 means that all checks passed, 1 that some failed, and 2 that the run could not
   start: wrong arguments, no library or a missing function. */
int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s LIBDVOPS TESTS_DIR SCRATCH_DIR\n", argv[0]);
    return 2;
  }
  tests_dir = argv[2];
  scratch = argv[3];
  /* The result is not looked at, since the folder may already exist. Only the last part of the
     path is created. */
  mkdir(scratch, 0777);
  /* RTLD_NOW resolves the library's own references at once, so an unresolved function shows up
     here and not in the middle of a dialog. */
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  L.set_host = (set_host_fn)need(lib, "dvops_set_host");
  L.getvalue = (getvalue_fn)need(lib, "getvalue");
  L.getcodes = (getcodes_fn)need(lib, "getcodes");
  L.zoomvar = (zoomvar_fn)need(lib, "zoomvar");
  L.bvalue = (bvalue_fn)need(lib, "bvalue");
  L.srvalues = (srvalues_fn)need(lib, "srvalues");
  L.vardelete = (vardelete_fn)need(lib, "vardelete");
  L.chgtxt = (chgtxt_fn)need(lib, "chgtxt");
  L.chgdec = (chgdec_fn)need(lib, "chgdec");
  L.chgtxtcontents = (chgtxtcontents_fn)need(lib, "chgtxtcontents");
  L.ctvalues2003 = (ctvalues2003_fn)need(lib, "ctvalues2003");
  L.varorder = (varorder_fn)need(lib, "varorder");
  L.valorder = (valorder_fn)need(lib, "valorder");
  L.tabsel = (tabsel_fn)need(lib, "tabsel");
  L.utbild = (utbild_fn)need(lib, "utbild");
  L.utbild2 = (utbild_fn)need(lib, "utbild2");
  L.dor_init = (dor_fn)need(lib, "DorInit");
  L.dor_gfree = (dor_fn)need(lib, "DorGFree");

  /* Not taken from path_in: its buffers are reused after eight calls, while lang must hold for the
     whole run. */
  static char lang_path[1024];
  snprintf(lang_path, sizeof lang_path, "%s/dvops.lng", scratch);
  write_file(lang_path, "[Global]\nand=and\nby=by\ndistr=distributed\n");
  lang = lang_path;
  for (const char* name = "selected.dv"; name; name = NULL) remove(S(name));
  const char* outputs[] = {"selected.dv", "varorder.dv", "valorder.dv", "vardelete.dv", "vardelete_single.dv",
                           "chgtxt.dv",   "chgdec.dv",   "chgtxtcontents.dv", "bvalue.dv", "tabsel.dv",
                           "fail.dv",     "nohost.dv",   "grid.txt",    "grid_title.txt", "srvalues.dv"};
  /* Old results must go first: they would make the checks that nothing was written fail, and could
     pass for the output of a call that wrote none. */
  for (size_t k = 0; k < sizeof outputs / sizeof *outputs; ++k) remove(S(outputs[k]));

  /* Both of these functions report success with 1, unlike the dialogs, where it is 0. */
  CHECK_RC(L.dor_init(), 1);
  CHECK_RC(L.dor_gfree(), 1);
  /* Runs before the first set_host of main, so the library is first tried with no host at all. */
  without_host();
  L.set_host(&host_token, host_send, host_message);
  selection_dialog();
  codes_listing();
  variable_order_dialog();
  value_order_dialog();
  variable_removal_dialog();
  text_dialog();
  decimals_dialog();
  contents_addition();
  calculation_dialog();
  file_calculation_dialog();
  text_code_dialog();
  aggregation_dialog();
  grid_file();
  failures_table();
  CHECK(foreign_calls == 0, "%d callbacks came back with a foreign host pointer or handle", foreign_calls);
  /* Frees the texts still held by the boxes. They are the host's own copies, so the library is not
     needed for it. */
  clear_all();
  /* Comes last, as the pointers in L are invalid once the library is unloaded. */
  dlclose(lib);
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
