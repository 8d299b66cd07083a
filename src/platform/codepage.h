// Code page conversion between the OEM code page (850) and the ANSI code page
// (Windows-1252), and upper-casing in Windows-1252. Texts in memory are always
// Windows-1252 bytes; OEM text is converted on the way in and, where a format
// asks for it, on the way out.
#pragma once

#include <string>
#include <string_view>

namespace dv {

// One byte of code page 850 as Windows-1252. A character without a
// counterpart becomes a look-alike ('+', '-', '|') or '?'.
char oem_to_ansi(char c);
// One byte of Windows-1252 as code page 850, '?' or a look-alike when missing.
char ansi_to_oem(char c);
// Windows-1252 upper case of one byte (letters with accents included).
char ansi_upper(char c);

std::string oem_to_ansi(const std::string& s);
std::string ansi_to_oem(const std::string& s);
std::string ansi_upper(const std::string& s);
// Equal without regard to case under the Windows-1252 upper-casing.
bool ansi_iequals(std::string_view a, std::string_view b);

// True when `a` and `b` are equal without regard to case: equal lengths and
// equal bytes after ansi_upper.
bool ansi_iequals(std::string_view a, std::string_view b);
// Order of `a` and `b` without regard to case: their ansi_upper bytes
// compared as unsigned, a proper prefix first. Below 0, 0 or above 0.
int ansi_icompare(std::string_view a, std::string_view b);

// UTF-8 form of one Windows-1252 byte (for writers of UTF-8 formats).
std::string ansi_to_utf8(const std::string& s);

}  // namespace dv
