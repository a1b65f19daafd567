# Script mode: writes OUT, a C++ source holding the bytes of IN as SYMBOL.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" len)
math(EXPR count "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
file(WRITE "${OUT}"
  "// Generated from ${IN}; do not edit.\n#include <string_view>\n"
  "namespace korvade::embedded {\nstatic const char data_${SYMBOL}[] = {${body} 0};\n"
  "extern const std::string_view ${SYMBOL};\n"
  "const std::string_view ${SYMBOL}(data_${SYMBOL}, ${count});\n}\n")
