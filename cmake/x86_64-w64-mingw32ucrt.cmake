# 64-bit Windows with mingw-w64 against UCRT, as MSYS2's UCRT64 builds, run under Wine.
set(MINGW_TRIPLET x86_64-w64-mingw32ucrt)
set(MINGW_PACKAGE g++-mingw-w64-ucrt64)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
