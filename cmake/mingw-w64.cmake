# Shared part of the mingw-w64 toolchain files: the including file sets MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first, and MINGW_PACKAGE where the Debian package is not the usual one.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix compilers: GoogleTest needs their threads; the shipped exe links no runtime at all.
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLET}-gcc-posix ${MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLET}-g++-posix ${MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLET}-windres)
if(MINGW_PACKAGE)
    set(mingw_package ${MINGW_PACKAGE})
else()
    string(REPLACE "_" "-" mingw_package "g++-mingw-w64-${CMAKE_SYSTEM_PROCESSOR}")
endif()
foreach(tool CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_RC_COMPILER)
    if(NOT ${tool})
        message(FATAL_ERROR "${MINGW_TRIPLET} tools not found: install the Debian package ${mingw_package}")
    endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the tests and make run; the exe alone builds without it (-DHUECODE_TESTS=OFF), and the
# project says what to install when it needs Wine and finds none.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
    set(HUECODE_WINE_PACKAGES "wine and wine64")
else()
    set(HUECODE_WINE_PACKAGES "wine and wine32:i386")
endif()
find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
