/*
 * Converts bytes and strings between the two code pages, upper-cases them and compares them by
 * table lookup. The compiler builds three 256-entry tables through Unicode: make_tables takes each
 * byte to its code point, looks for the byte with that code point in the other page and falls back
 * on a look-alike. The single-byte forms, the string forms and both comparisons share these
 * constant tables, while the UTF-8 writer goes straight from Windows-1252 to Unicode. A lookup
 * gives one byte for one byte, so text changes length only in UTF-8.
 */
#include "platform/codepage.h"

#include <array>
#include <cstdint>

namespace dv {

namespace {

// Unicode code points of bytes 0x80..0xFF of code page 850.
constexpr uint16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Unicode code points of bytes 0x80..0x9F of Windows-1252 (0 = unassigned,
// kept as the same byte); 0xA0..0xFF are the same as Unicode.
constexpr uint16_t kCp1252C1[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr uint32_t cp1252_to_unicode(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  uint16_t u = kCp1252C1[b - 0x80];
  // 0x81 has a 0 in the table and comes back as U+0081; code page 850 has no such character, so
  // ansi_to_oem turns that byte into '?'.
  return u != 0 ? u : b;
}

// Look-alike for a Unicode character that the target code page lacks.
constexpr char best_fit(uint32_t u) {
  switch (u) {
    case 0x2500: case 0x2550: case 0x2013: case 0x2014: return '-';
    case 0x2502: case 0x2551: return '|';
    case 0x2017: return '_';
    case 0x0131: return 'i';
    case 0x201A: return ',';
    case 0x201E: case 0x201C: case 0x201D: return '"';
    case 0x2018: case 0x2019: return '\'';
    case 0x2026: return '.';
    case 0x02C6: return '^';
    case 0x02DC: return '~';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    case 0x0178: return 'Y';
    case 0x20AC: return 'E';
    default: break;
  }
  // The switch has to come first: 0x2500, 0x2502, 0x2550 and 0x2551 lie in this range too, but
  // become '-' or '|'. Corners and crossings such as 0x2554 are left for '+', and shades such as
  // 0x2591 end as '?'.
  if (u >= 0x2500 && u <= 0x257F) return '+';
  return '?';
}

// Each table is indexed by the unsigned value of a byte. `upper` takes Windows-1252 bytes, so OEM
// text must pass through oem_to_ansi before it is upper-cased or compared.
struct Tables {
  std::array<char, 256> oem_to_ansi{};
  std::array<char, 256> ansi_to_oem{};
  std::array<char, 256> upper{};
};

// Unicode code point of one byte of code page 850.
constexpr uint32_t cp850_to_unicode(int b) { return b < 0x80 ? static_cast<uint32_t>(b) : kCp850High[b - 0x80]; }

// The byte of the code page described by `to_unicode` whose character is `u`,
// or -1. 256 bytes are searched, so the tables need no reverse map of every
// Unicode character.
template <class ToUnicode>
constexpr int byte_of(uint32_t u, ToUnicode to_unicode) {
  // The search runs upwards from 0, and both pages hold ASCII at its own numbers, so bytes below
  // 0x80 convert to themselves.
  for (int b = 0; b < 256; ++b)
    if (to_unicode(b) == u) return b;
  return -1;
}

// Every byte mapped both ways through Unicode, a character without a
// counterpart through best_fit; built by the compiler.
constexpr Tables make_tables() {
  Tables t;
  const auto ansi = [](int b) { return cp1252_to_unicode(static_cast<unsigned char>(b)); };
  for (int b = 0; b < 256; ++b) {
    const uint32_t ou = cp850_to_unicode(b);
    const int a = byte_of(ou, ansi);
    // OEM 0x84 is U+00E4, found at 0xE4 in Windows-1252; OEM 0xC9 is U+2554, found nowhere, so '+'
    // is stored.
    t.oem_to_ansi[b] = static_cast<char>(a >= 0 ? a : best_fit(ou));
    const uint32_t au = ansi(b);
    const int o = byte_of(au, cp850_to_unicode);
    // Look-alikes lose information: the euro sign 0x80 becomes 'E' and stays 'E' when converted
    // back.
    t.ansi_to_oem[b] = static_cast<char>(o >= 0 ? o : best_fit(au));
    int up = b;
    // Small letters from 0xE0 to 0xFE sit 0x20 above their capitals. 0xF7 is the division sign and
    // must be left out, or it would become the multiplication sign 0xD7. 0x9A, 0x9C and 0x9E sit
    // only 0x10 above theirs, and the capital of 0xFF is at 0x9F.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) up = b - 0x20;
    else if (b == 0x9A || b == 0x9C || b == 0x9E) up = b - 0x10;
    else if (b == 0xFF) up = 0x9F;
    t.upper[b] = static_cast<char>(up);
  }
  return t;
}

constexpr Tables kTables = make_tables();

const Tables& tables() { return kTables; }

std::string map_bytes(const std::string& s, const std::array<char, 256>& table) {
  std::string out(s);
  // Where char is signed, a byte such as 0xE5 is negative and would index before the table without
  // this cast.
  for (char& c : out) c = table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace

char oem_to_ansi(char c) { return tables().oem_to_ansi[static_cast<unsigned char>(c)]; }
char ansi_to_oem(char c) { return tables().ansi_to_oem[static_cast<unsigned char>(c)]; }
char ansi_upper(char c) { return tables().upper[static_cast<unsigned char>(c)]; }

std::string oem_to_ansi(const std::string& s) { return map_bytes(s, tables().oem_to_ansi); }
std::string ansi_to_oem(const std::string& s) { return map_bytes(s, tables().ansi_to_oem); }
std::string ansi_upper(const std::string& s) { return map_bytes(s, tables().upper); }

bool ansi_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto& up = tables().upper;
  for (size_t i = 0; i < a.size(); ++i)
    if (up[static_cast<unsigned char>(a[i])] != up[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

int ansi_icompare(std::string_view a, std::string_view b) {
  const auto& up = tables().upper;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // The table holds plain char, so its result is cast as well: 0xE4 upper-cases to 0xC4, which
    // must count as 196 and sort after 'Z', not as a negative number before 'A'.
    const int x = static_cast<unsigned char>(up[static_cast<unsigned char>(a[i])]);
    const int y = static_cast<unsigned char>(up[static_cast<unsigned char>(b[i])]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ansi_to_utf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char b : s) {
    uint32_t u = cp1252_to_unicode(b);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three bytes are enough, as the largest code point in the tables used here is 0x2122. The
      // byte 0x80 is U+20AC and gives E2 82 AC; 0xE5 takes the two-byte branch and gives C3 A5.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace dv
