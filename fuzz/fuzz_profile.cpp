// Fuzz target: arbitrary bytes as a profile (INI) file. Reading a few keys
// of the sections a query file has must not crash, and a key written into
// the file must read back as written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_harness.h"
#include "platform/profile.h"

namespace {

struct Key {
  const char* section;
  const char* key;
};
// Names as query files spell them and in other cases, names with
// Windows-1252 letters, and a key of the nameless section that the lines
// before the first section header form.
constexpr Key kKeys[] = {{"Files", "Infile"}, {"QUERY", "function"}, {"Data", "NoOfVar"},
                         {"Var1", "Value1"},  {"\xC5r", "N\xE4r"},   {"", "Key"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dv::fuzz::WorkspaceRun ws;
  const std::string path = ws.write("p.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  {
    const dv::ProfileFile profile(path);
    for (const Key& k : kKeys) {
      for (size_t cut : {size_t{0}, size_t{1}, size_t{4}, size_t{1000}}) {
        profile.get_string(k.section, k.key, "default", cut);
      }
      profile.has(k.section, k.key);
      profile.get_int(k.section, k.key, -1);
    }
  }
  if (!dv::write_profile_string(path, "Data", "NoOfVar", "7")) __builtin_trap();
  if (dv::ProfileFile(path).get_string("Data", "NoOfVar", "", 100) != "7") __builtin_trap();
  return 0;
}
