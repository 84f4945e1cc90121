#pragma once
// Text helpers shared by the engine and the windows. Texts inside the program are raw
// Windows-1252 bytes; only the window edge converts to and from UTF-8.
#include <string>
#include <string_view>

namespace xb {

std::string cp1252_to_utf8(std::string_view bytes);
// Characters with no Windows-1252 form become '?'.
std::string utf8_to_cp1252(std::string_view utf8);

// The program's text equality: true when a begins with b; a shorter a is taken as padded
// with blanks, so "" on the right matches everything and "AB" = "AB " holds.
bool xeq(std::string_view a, std::string_view b);

// ASCII upper and lower case (other bytes unchanged), trimming of blanks.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string_view trim_right(std::string_view s);
std::string_view trim_left(std::string_view s);
std::string_view trim(std::string_view s);
// Blanks, tabs, CR and LF only.
bool is_blank(std::string_view s);

// The expression functions' text shapes as one-liners for keys built in code; PADR, LEFT and
// STR are these very functions:
// padr(s, n) is s cut or padded with fill to exactly n bytes (PADR), left(s, n) its first n
// bytes (LEFT), str(n, width, decimals) a number right-aligned in width, rounded half away from
// zero (STR: fewer decimals when it does not fit, asterisks when even the whole part does not;
// "" for a width below 1, a width above 1000 taken as 1000, decimals kept within 0 to 18).
std::string padr(std::string_view s, size_t n, char fill = ' ');
std::string left(std::string_view s, size_t n);
std::string str(double n, int width = 10, int decimals = 0);

}  // namespace xb
