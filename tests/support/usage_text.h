#pragma once

#include <string>
#include <string_view>

// The picker's usage text, each line ended by LF as the memory console's transcript and
// SKIMBLER_LINE_END=lf give it.
inline constexpr char kUsageText[] =
    "Skimbler [-filename] [masks] [masks] ...\n"
    "Skimbler [-o] [filename] -i f.lst \n"
    "   Skimbler on the screen.\n"
    "   Allows you to select files on screen & create a list of files.\n"
    "   Writes to the output file:  filename\n"
    "\n"
    "   -i file.lst  allows you to pick from an existing list.\n"
    "   -o filename may also be specified as -filename \n"
    "   Masks are like  *.*  or  c:\\memos\\*.* \n"
    "   Default mask is *.*\n"
    "   No default output filename.\n"
    "   Use \"Skimbler ?\" to get help.\n";

// The text with each LF ended as CR LF, the programs' own line end.
inline std::string WithCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
