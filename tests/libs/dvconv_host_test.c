/* A host program in C: loads libdvconv.so with dlopen, finds every export by
 * its name and calls it through a pointer of the type dvconv.h declares.
 *
 * Usage: dvconv_host_test LIBRARY DVBATCH FIXTURES CASES SCRATCH
 *
 * Every exporter is run on a small table twice, once by dvbatch through a
 * query and once through the library with the arguments that query gives;
 * result and output must be the same. The library's own functions are
 * checked against hand-written expectations. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dvconv.h"

static int failures = 0;

#define CHECK(cond, ...)                               \
  do {                                                 \
    if (!(cond)) {                                     \
      fprintf(stderr, "FAIL %s:%d: ", __FILE__, __LINE__); \
      fprintf(stderr, __VA_ARGS__);                    \
      fputc('\n', stderr);                             \
      ++failures;                                      \
    }                                                  \
  } while (0)

static void* lib;

/* The export `name` as a pointer of its declared type. */
#define EXPORT(name) ((__typeof__(&name))find_export(#name))

static void* find_export(const char* name) {
  void* p = dlsym(lib, name);
  if (!p) {
    fprintf(stderr, "FAIL: no export %s\n", name);
    exit(1);
  }
  return p;
}

static const char* batch;
static const char* fixtures;
static const char* cases;
static const char* scratch;
static char home[4096];

/* Runs a shell command; its exit status. */
static int run(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static int run(const char* fmt, ...) {
  char cmd[8192];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(cmd, sizeof cmd, fmt, ap);
  va_end(ap);
  int status = system(cmd);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* The bytes of a file; NULL when it cannot be read. */
static char* slurp(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  *size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* buf = malloc((size_t)*size + 1);
  if (fread(buf, 1, (size_t)*size, f) != (size_t)*size) *size = -1;
  buf[*size < 0 ? 0 : *size] = '\0';
  fclose(f);
  return buf;
}

/* dir + "/" + name into out (n bytes); the program stops when it does not fit. */
static void join(char* out, size_t n, const char* dir, const char* name) {
  const size_t len = strlen(dir) + 1 + strlen(name);
  if (len >= n) {
    fprintf(stderr, "FAIL: path too long: %s/%s\n", dir, name);
    exit(1);
  }
  memcpy(out, dir, strlen(dir));
  out[strlen(dir)] = '/';
  memcpy(out + strlen(dir) + 1, name, strlen(name) + 1);
}

static int exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

/* Compares two files byte for byte. */
static void check_same_file(const char* a, const char* b, const char* what) {
  long na = 0, nb = 0;
  char* x = slurp(a, &na);
  char* y = slurp(b, &nb);
  CHECK(x && y, "%s: %s or %s missing", what, a, b);
  if (x && y) CHECK(na == nb && memcmp(x, y, (size_t)na) == 0, "%s: %s and %s differ", what, a, b);
  free(x);
  free(y);
}

static const char* kSymbols = ".;..;...;....;.....;......;.......;-";

/* One exporter: the case folder whose inputs it reads, its query function
 * and query lines, and the call with the arguments that query gives. */
struct Exporter {
  const char* function;
  const char* case_dir;
  const char* infile;
  const char* outfile;
  const char* query_lines;
  int32_t (*call)(const char* in, const char* out);
};

static int32_t call_text(const char* in, const char* out) {
  return EXPORT(TextConv)(in, out, 100, 100, 0, 0, ".", kSymbols, 0, 0, "*", 0, 0, 0);
}
static int32_t call_excel(const char* in, const char* out) {
  return EXPORT(ExcelConv2005)(in, out, NULL, kSymbols, 0, 0, "*", 0, 0, 0);
}
static int32_t call_dvml(const char* in, const char* out) { return EXPORT(xmlsave)(in, out, 0); }
static int32_t call_xmlc(const char* in, const char* out) { return EXPORT(xdfsave)(in, out, 2, "en", 0, 0); }
static int32_t call_sdmx(const char* in, const char* out) { return EXPORT(sdmxsave)(in, out, 1, ""); }
static int32_t call_asp(const char* in, const char* out) {
  return EXPORT(AspConv)(in, out, 1, kSymbols, ".", 0, 0, 0, 0, "", "", "", 0, 0);
}
static int32_t call_kml(const char* in, const char* out) { return EXPORT(kmlsave)(in, out, "coords"); }
static int32_t call_kml2(const char* in, const char* out) { return EXPORT(kmlsave2)(in, out, ".", kSymbols); }
static int32_t call_kml3(const char* in, const char* out) { return EXPORT(kmlsave3)(in, out, ".", kSymbols); }
static int32_t call_dbase1(const char* in, const char* out) { return EXPORT(dbakonv)(in, out, "unit", 0, NULL); }
static int32_t call_dbase2(const char* in, const char* out) { return EXPORT(dbakonv2)(in, out, 0, NULL); }
static int32_t call_dbase3(const char* in, const char* out) { return EXPORT(dbakonv3)(in, out, 0, NULL); }
static int32_t call_dbase4(const char* in, const char* out) {
  return EXPORT(dbaseConv)(in, out, 0, NULL, kSymbols, 0, 0, "*");
}
static int32_t call_graph(const char* in, const char* out) {
  return EXPORT(utgraph)(in, out, ".", "", 0, kSymbols, 0, 0);
}
static int32_t call_reltable(const char* in, const char* out) {
  return EXPORT(RelTable)(in, out, ".", "", 0, kSymbols, 0, 0);
}
static int32_t call_lotus(const char* in, const char* out) { return EXPORT(lotkonv)(in, out, NULL, kSymbols); }
static int32_t call_html1(const char* in, const char* out) { return EXPORT(htmkonv)(in, out, kSymbols, 0, 0); }
static int32_t call_html2(const char* in, const char* out) { return EXPORT(htmkonv2)(in, out, kSymbols, 0, 0); }
static int32_t call_prnmatrix(const char* in, const char* out) {
  char symbols[200];
  strcpy(symbols, kSymbols);
  return EXPORT(asmkonv)(in, out, " ", 0, NULL, symbols, 0, 0);
}
static int32_t call_prntable(const char* in, const char* out) {
  char symbols[200];
  strcpy(symbols, kSymbols);
  return EXPORT(astkonv)(in, out, " ", 0, NULL, symbols, 0, 0);
}
static int32_t call_gesmes(const char* in, const char* out) {
  return EXPORT(gesmes2003)(in, out, "", "SND", "RCV", "IREF1", "MREF1", "DS01", "STRUCT1", "F", "A", "D",
                            "AGENCY", 0, "", 0, "", "", "missing", "missing");
}

static const struct Exporter kExporters[] = {
    {"text", "reltable/main", "pop.dv", "out.txt", "", call_text},
    {"excel", "reltable/main", "pop.dv", "out.xls", "", call_excel},
    {"DVML", "reltable/main", "pop.dv", "out.xml", "", call_dvml},
    {"XMLC", "reltable/main", "pop.dv", "out.xml", "XMLtype=2\nLanguage=en\n", call_xmlc},
    {"SDMX", "reltable/main", "pop.dv", "out.xml", "XMLtype=1\n", call_sdmx},
    {"asp", "reltable/main", "pop.dv", "out.asp", "", call_asp},
    {"kml", "kml/main", "regions.dv", "out.kml", "[Data]\ncoordinates=coords\n", call_kml},
    {"kml2", "kml2/main", "pop.dv", "out.kml", "[Data]\ncoordinates=.\n", call_kml2},
    {"kml3", "kml3/main", "pop.dv", "map.htm", "[Data]\ncoordinates=.\n", call_kml3},
    {"dbase1", "reltable/main", "pop.dv", "out.dbf", "UnitVar=unit\n", call_dbase1},
    {"dbase2", "reltable/main", "pop.dv", "out.dbf", "", call_dbase2},
    {"dbase3", "reltable/main", "pop.dv", "out.dbf", "", call_dbase3},
    {"dbase4", "reltable/main", "pop.dv", "out.dbf", "", call_dbase4},
    {"graph", "reltable/main", "pop.dv", "out.gra", "", call_graph},
    {"reltable", "reltable/main", "pop.dv", "out.txt", "", call_reltable},
    {"lotus", "reltable/main", "pop.dv", "out.wks", "", call_lotus},
    {"html1", "reltable/main", "pop.dv", "out.htm", "", call_html1},
    {"html2", "reltable/main", "pop.dv", "out.htm", "", call_html2},
    {"prnmatrix", "reltable/main", "pop.dv", "out.prn", "", call_prnmatrix},
    {"prntable", "reltable/main", "pop.dv", "out.prn", "", call_prntable},
    {"gesmes", "gesmes/annual_two_stubs", "gdp.dv", "out.ges",
     "[Gesmes]\nSender=SND\nReceiver=RCV\nInterchangeMsg=IREF1\nMessageRef=MREF1\nDSN=DS01\nDatastruct=STRUCT1\n"
     "Conf=F\nObsStatus=A\nCodeListOrg=AGENCY\n",
     call_gesmes},
};

/* Each exporter writes through the library what dvbatch writes. The
 * environment of the case (its env file) is not used: both runs share it. */
static void check_exporters_match_dvbatch(void) {
  for (size_t i = 0; i < sizeof kExporters / sizeof kExporters[0]; ++i) {
    const struct Exporter* e = &kExporters[i];
    char batch_dir[4096], lib_dir[4096], query[4096];
    char batch_name[32], lib_name[32];
    snprintf(batch_name, sizeof batch_name, "batch_%zu", i);
    snprintf(lib_name, sizeof lib_name, "lib_%zu", i);
    join(batch_dir, sizeof batch_dir, scratch, batch_name);
    join(lib_dir, sizeof lib_dir, scratch, lib_name);
    run("rm -rf '%s' '%s' && cp -rL '%s/%s' '%s' && cp -rL '%s/%s' '%s' && rm -rf '%s/expected' '%s/expected'",
        batch_dir, lib_dir, cases, e->case_dir, batch_dir, cases, e->case_dir, lib_dir, batch_dir, lib_dir);
    join(query, sizeof query, batch_dir, "host_query.ini");
    FILE* q = fopen(query, "w");
    fprintf(q, "[Files]\nInfile=%s\nOutfile=%s\nErrorfile=error.txt\n[Query]\nFunction=%s\n%s", e->infile,
            e->outfile, e->function, e->query_lines);
    fclose(q);
    const int batch_status = run("cd '%s' && '%s' host_query.ini", batch_dir, batch);

    CHECK(chdir(lib_dir) == 0, "chdir %s", lib_dir);
    const int32_t rc = e->call(e->infile, e->outfile);
    CHECK(chdir(home) == 0, "chdir back");
    CHECK(rc == 0 && batch_status == 0, "%s: library %d, dvbatch %d", e->function, rc, batch_status);

    char a[4200], b[4200];
    join(a, sizeof a, batch_dir, e->outfile);
    join(b, sizeof b, lib_dir, e->outfile);
    check_same_file(a, b, e->function);
  }
}

/* No export writes over its input, whoever calls it: with the input named as
 * the output (as written, and by another spelling of the same file) each one
 * returns 713 and the input keeps its bytes. Runs in the library folders the
 * comparison above made. */
static void check_exporters_refuse_their_input(void) {
  for (size_t i = 0; i < sizeof kExporters / sizeof kExporters[0]; ++i) {
    const struct Exporter* e = &kExporters[i];
    char lib_dir[4096], lib_name[32], in[4200], other[4200];
    snprintf(lib_name, sizeof lib_name, "lib_%zu", i);
    join(lib_dir, sizeof lib_dir, scratch, lib_name);
    join(in, sizeof in, lib_dir, e->infile);
    snprintf(other, sizeof other, "%s/./%s", lib_dir, e->infile);
    long before_size = 0, after_size = 0;
    char* before = slurp(in, &before_size);
    CHECK(before != NULL, "%s: no input %s", e->function, in);
    const int32_t same_name = e->call(in, in);
    const int32_t same_file = e->call(in, other);
    char* after = slurp(in, &after_size);
    CHECK(same_name == 713 && same_file == 713, "%s: output = input gives %d and %d, not 713", e->function,
          same_name, same_file);
    CHECK(before && after && before_size == after_size && memcmp(before, after, (size_t)before_size) == 0,
          "%s: the input was changed", e->function);
    free(before);
    free(after);
  }
}

/* A plain dBase export with -1 for data symbols: the same file as dbakonv's
 * but for the two symbol cells, whose field holds -1 instead of 0. */
static void check_dbakonv2005(void) {
  char in[4200], plain[4200], with_symbol[4200];
  join(in, sizeof in, fixtures, "symbols.dv");
  join(plain, sizeof plain, scratch, "plain.dbf");
  join(with_symbol, sizeof with_symbol, scratch, "minus_one.dbf");
  CHECK(EXPORT(dbakonv)(in, plain, "unit", 0, NULL) == 0, "dbakonv");
  /* -1.0 is 0xBFF00000 00000000: high half 0xBFF00000, low half 0. */
  CHECK(EXPORT(dbakonv2005)(in, with_symbol, "unit", 0, NULL, 0, (int32_t)0xBFF00000u) == 0, "dbakonv2005");
  long n1 = 0, n2 = 0;
  char* x = slurp(plain, &n1);
  char* y = slurp(with_symbol, &n2);
  CHECK(x && y && n1 == n2, "dbakonv2005: sizes %ld and %ld", n1, n2);
  if (x && y && n1 == n2) {
    int changed = 0;
    /* The first byte that differs is the ninth of a field: "         0"
     * against "        -1". */
    for (long i = 0; i < n1; ++i) {
      if (x[i] == y[i]) continue;
      const long field = i - 8;
      CHECK(field >= 0 && field + 10 <= n1 && memcmp(x + field, "         0", 10) == 0 &&
                memcmp(y + field, "        -1", 10) == 0,
            "dbakonv2005: unexpected difference at byte %ld", i);
      ++changed;
      i = field + 9;
    }
    CHECK(changed == 2, "dbakonv2005: %d fields changed, want the 2 symbol cells", changed);
  }
  free(x);
  free(y);
}

/* The survey files of a table read from a file, byte for byte; the checks
 * of the table; the space check; the current folder is left alone. */
static void check_nsdkonv(void) {
  int32_t (*nsd)(const char*, const char*, const char*, void*) = EXPORT(nsdkonv);
  char in[4200], out_dir[4200], out[4200], got[4300], want[4300], cwd_before[4096], cwd_after[4096];
  join(in, sizeof in, fixtures, "survey/survey.dv");
  join(out_dir, sizeof out_dir, scratch, "survey.d out");
  mkdir(out_dir, 0777);
  join(out, sizeof out, out_dir, "SURVEY.TXT");
  CHECK(getcwd(cwd_before, sizeof cwd_before) != NULL, "getcwd");
  CHECK(nsd(in, out, "unit", NULL) == 0, "nsdkonv from a file");
  CHECK(getcwd(cwd_after, sizeof cwd_after) != NULL && strcmp(cwd_before, cwd_after) == 0,
        "nsdkonv changed the current folder to %s", cwd_after);
  const char* names[] = {"SURVEY.TXT", "SURVEY.VAR", "SURVEY.DOK"};
  for (int i = 0; i < 3; ++i) {
    char expected_dir[4300];
    join(expected_dir, sizeof expected_dir, fixtures, "survey/expected");
    join(got, sizeof got, out_dir, names[i]);
    join(want, sizeof want, expected_dir, names[i]);
    check_same_file(got, want, names[i]);
  }

  /* Tables that do not fit: two stub variables, a stub value with a letter. */
  char pop[4200], letters[4200], out2[4300];
  join(pop, sizeof pop, cases, "reltable/main/pop.dv");
  join(letters, sizeof letters, fixtures, "letters_in_stub.dv");
  join(out2, sizeof out2, scratch, "refused.txt");
  CHECK(nsd(pop, out2, "unit", NULL) == 192, "two stub variables");
  CHECK(nsd(letters, out2, "unit", NULL) == 194, "a letter in a stub value");
  CHECK(!exists(out2), "a refused table left %s", out2);
  CHECK(nsd("no such file.dv", out2, "unit", NULL) == 400, "missing input");

  /* Free space: 4000 bytes suffice to start, 3999 do not (no file left). */
  char small[4300], small_var[4300];
  join(small, sizeof small, scratch, "small.dat");
  join(small_var, sizeof small_var, scratch, "small.VAR");
  setenv("DV_SURVEY_FREE_BYTES", "3999", 1);
  CHECK(nsd(in, small, "unit", NULL) == 300, "3999 free bytes");
  CHECK(!exists(small) && !exists(small_var), "a refused run left files");
  setenv("DV_SURVEY_FREE_BYTES", "4000", 1);
  CHECK(nsd(in, small, "unit", NULL) == 0, "4000 free bytes");
  CHECK(exists(small) && exists(small_var), "the files of a run with 4000 free bytes");
  unsetenv("DV_SURVEY_FREE_BYTES");
}

/* Whether the file holds `text`. */
static int file_contains(const char* path, const char* text) {
  long n = 0;
  char* s = slurp(path, &n);
  const int found = s != NULL && strstr(s, text) != NULL;
  free(s);
  return found;
}

static void check_savedv(void) {
  int32_t (*save)(const char*, const char*, void*, const char*, const char*, const char*, int32_t, int32_t,
                  int32_t, int32_t) = EXPORT(savedv);
  char pop[4200], plain[4200], copy[4200], keyed[4200], resaved[4200];
  join(pop, sizeof pop, cases, "reltable/main/pop.dv");
  join(plain, sizeof plain, scratch, "savedv_plain.dv");
  join(copy, sizeof copy, scratch, "savedv_copy.dv");
  join(keyed, sizeof keyed, scratch, "savedv_keys.dv");
  join(resaved, sizeof resaved, scratch, "resaved.dv");

  /* A new description and subject area; the cells as they were. */
  CHECK(save(pop, plain, NULL, NULL, "New description", "New subject", 1, 1, 0, 0) == 0, "savedv");
  CHECK(file_contains(plain, "DESCRIPTION=\"New description\";\r\n"), "savedv: description");
  CHECK(file_contains(plain, "SUBJECT-AREA=\"New subject\";\r\n"), "savedv: subject area");
  CHECK(file_contains(plain, "DATA=\r\n10 11 12 \r\n20 21 22 \r\n30 31 32 \r\n40 41 42 \r\n50 51 52 \r\n60 61 62;"), "savedv: cells");
  /* A subject area without replace_subject 1, and a description of 2
   * characters, leave both as they were. */
  CHECK(save(pop, copy, NULL, NULL, "ab", "Other", 0, 1, 0, 1) == 0, "savedv copy");
  CHECK(file_contains(copy, "SUBJECT-AREA=\"Population\";\r\n") && !file_contains(copy, "DESCRIPTION="),
        "savedv copy: texts kept");
  /* Copy mode without changes writes what DvReSave writes. */
  CHECK(EXPORT(DvReSave)(pop, resaved, 1) == 0, "DvReSave");
  check_same_file(copy, resaved, "savedv copy against DvReSave");
  /* The KEYS form: one row per stub combination, led by its value texts. */
  CHECK(save(pop, keyed, NULL, NULL, "", "", 0, 1, 1, 0) == 0, "savedv keys");
  CHECK(file_contains(keyed, "KEYS(\"region\")=VALUES;") && file_contains(keyed, "\"North\",\"men\","),
        "savedv keys: KEYS statements and keyed rows");
  /* No input: nothing to write, a clear code. */
  CHECK(save(NULL, plain, NULL, "lang.txt", "x", "y", 1, 1, 0, 0) == 1, "savedv without input");
}

static void check_others(void) {
  CHECK(EXPORT(DorInit)() == 1 && EXPORT(DorGFree)() == 1, "DorInit, DorGFree");
  uint32_t size = EXPORT(SpaceSpec)(1), free_bytes = EXPORT(SpaceSpec)(2);
  CHECK(size > 0 && size >= free_bytes, "SpaceSpec: size %u, free %u", size, free_bytes);
  /* A size above what 32 bits hold is 4294967295, never the wrapped rest. */
  struct statvfs fs;
  if (statvfs(".", &fs) == 0) {
    const unsigned long long total = (unsigned long long)fs.f_blocks * fs.f_frsize;
    const uint32_t want = total > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)total;
    CHECK(size == want, "SpaceSpec(1): %u, the file system holds %llu bytes", size, total);
  }

  /* The cell file: one line per row, the cells joined by the delimiter. */
  char pop[4200], cells[4200];
  join(pop, sizeof pop, cases, "reltable/main/pop.dv");
  join(cells, sizeof cells, scratch, "cells.txt");
  CHECK(EXPORT(cellkonv)(pop, cells, ";", NULL, kSymbols, 0) == 0, "cellkonv");
  long n = 0;
  char* s = slurp(cells, &n);
  CHECK(s && strcmp(s, "10;11;12\r\n20;21;22\r\n30;31;32\r\n40;41;42\r\n50;51;52\r\n60;61;62\r\n") == 0,
        "cellkonv output");
  free(s);
  /* The time series export refuses a missing input. */
  char missing_out[4200];
  join(missing_out, sizeof missing_out, scratch, "series.txt");
  CHECK(EXPORT(arekonv)("no such file.dv", missing_out, 0, "", 0) == 400, "arekonv missing input");
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: %s LIBRARY DVBATCH FIXTURES CASES SCRATCH\n", argv[0]);
    return 2;
  }
  batch = argv[2];
  fixtures = argv[3];
  cases = argv[4];
  scratch = argv[5];
  lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "FAIL: dlopen: %s\n", dlerror());
    return 1;
  }
  run("rm -rf '%s' && mkdir -p '%s'", scratch, scratch);
  if (!getcwd(home, sizeof home)) return 1;

  check_exporters_match_dvbatch();
  check_exporters_refuse_their_input();
  check_dbakonv2005();
  check_nsdkonv();
  check_savedv();
  check_others();

  dlclose(lib);
  if (failures) fprintf(stderr, "%d failures\n", failures);
  return failures ? 1 : 0;
}
