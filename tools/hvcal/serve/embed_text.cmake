# Writes the file INPUT into the C++ source OUTPUT as the bytes of NAME (NUL-ended) and
# NAME_size, in namespace hvcal::serve: files the server answers with are part of the program.
# Every byte is written as a \x escape of a string literal, so that any text (UTF-8 too)
# comes through unchanged.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${bytes}")
string(REGEX REPLACE "(................................................................................................)"
       "\\1\"\n\"" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Written by embed_text.cmake from ${INPUT}; do not edit.\n#include <cstddef>\n"
     "namespace hvcal::serve {\nextern const char ${NAME}[] =\n\"${bytes}\";\n"
     "extern const size_t ${NAME}_size = ${size};\n}  // namespace hvcal::serve\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
