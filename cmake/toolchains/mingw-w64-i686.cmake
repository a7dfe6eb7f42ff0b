# Cross-building for 32-bit Windows with Debian's mingw-w64 (the -posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HV_MINGW_TRIPLET i686-w64-mingw32)
# SSE2 arithmetic (every Windows since 8 requires it): doubles round as on x86-64, not in
# the x87's extended precision, and GCC 12's intrinsic headers compile.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
