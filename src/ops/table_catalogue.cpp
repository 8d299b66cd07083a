#include "ops/table_catalogue.h"

#include "model/reader.h"
#include "model/scanner.h"
#include "platform/dirlist.h"
#include "platform/host.h"
#include "platform/textio.h"

namespace dv {

namespace {

// The message of a file that cannot be opened, in the ANSI code page.
constexpr const char* kCannotOpenText = "Kan ej \xF6ppna dv-filen ut";
constexpr const char* kCannotOpenCaption = "Fel";
// Longest CHARSET value read.
constexpr size_t kCharsetMax = 10;

std::vector<CatalogueEntry>& catalogue() {
  static std::vector<CatalogueEntry> entries;
  return entries;
}

// Passes over the rest of a statement nobody reads: up to ";" or a line end.
void skip_statement(InStream& in) {
  for (int c = in.get(); c != InStream::kEof && c != ';' && c != '\n'; c = in.get()) {
  }
}

// Scans the metadata of an open file for its title. Returns 0 with `title`
// set or left empty (no title before DATA= or the end), else the code that
// ends the catalogue.
int32_t scan_title(InStream& in, std::string& title, bool& found) {
  for (;;) {
    const int keyword = scan_keyword(in);
    switch (keyword) {
      case kw::kTitle:
      case kw::kDescription:
        read_note_text(in, title);
        found = true;
        return 0;
      case kw::kCharset: {
        std::string value;
        const int rc = read_string(in, kCharsetMax, value);
        if (rc == kSyntaxError || (rc == 0 && value.empty())) return kCatalogueBadCharset;
        if (rc != 0) return rc;
        if (value[0] == 'O' || value[0] == 'o') reader_settings().charset_ansi = false;
        else if (value[0] == 'A' || value[0] == 'a') reader_settings().charset_ansi = true;
        else return kCatalogueBadCharset;
        break;
      }
      case kw::kData:
      case kw::kEof:
        return 0;
      case kw::kNone:
        break;  // text between statements: scanning goes on past it
      default:
        skip_statement(in);
        break;
    }
  }
}

}  // namespace

int32_t read_table_catalogue(const std::string& dir) {
  std::vector<std::string> names;
  if (!list_directory(dir, "*.dv", names) || names.empty()) return kCatalogueNoFiles;
  for (const std::string& name : names) {
    reader_settings().charset_ansi = false;
    InStream in;
    if (!in.open(path_in_directory(dir, name))) {
      show_message(kCannotOpenText, kCannotOpenCaption);
      continue;
    }
    std::string title;
    bool found = false;
    if (int32_t rc = scan_title(in, title, found); rc != 0) return rc;
    if (found) catalogue().push_back({title, name});
  }
  return kCatalogueRead;
}

const std::vector<CatalogueEntry>& table_catalogue() { return catalogue(); }

void free_table_catalogue() { std::vector<CatalogueEntry>().swap(catalogue()); }

}  // namespace dv
