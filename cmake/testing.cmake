# How the tests and the benchmark start a program of this build, and how that program names another.
# HUECODE_RUN is wine in the build's prefix (cmake/wine.cmake), or nothing on Windows.
if(HUECODE_WINE)
    # Wine shows the Unix root as drive Z:.
    set(HUECODE_PATH_PREFIX Z:)
else()
    set(HUECODE_PATH_PREFIX "")
    set(HUECODE_RUN "")
endif()

# The exe that the tests run: this build's, or with HUECODE_TESTED_EXE another one of the same
# architecture, such as the exes of another builder that are to be shipped. One name from make's
# TESTED= to the test programs: the cache variable as given, then a variable of the same name with
# the path that the tests take, as CMake, the scripts (in their environment) and the programs (as a
# definition, the path as Windows sees it) read it.
set(HUECODE_TESTED_EXE "" CACHE FILEPATH "Run the tests against this huecode.exe instead of the one built here")
if(HUECODE_TESTED_EXE)
    include(${CMAKE_CURRENT_LIST_DIR}/tested_exe.cmake)
    huecode_check_tested_exe("${HUECODE_TESTED_EXE}")
    get_filename_component(HUECODE_TESTED_EXE "${HUECODE_TESTED_EXE}" ABSOLUTE)
else()
    set(HUECODE_TESTED_EXE $<TARGET_FILE:huecode>)
endif()

# Defines `name` in `target` as the path of `program`, as the tests' Windows processes see it;
# huecode's is the exe under test.
function(huecode_program_path target scope name program)
    set(path $<TARGET_FILE:${program}>)
    if(program STREQUAL huecode)
        set(path ${HUECODE_TESTED_EXE})
    endif()
    target_compile_definitions(${target} ${scope} ${name}="${HUECODE_PATH_PREFIX}${path}")
endfunction()

# The tests and the benchmark: warnings are errors there too, where they are for the program.
set(HUECODE_TEST_WARNINGS -Wall -Wextra ${HUECODE_WERROR_FLAG})

# What a Linux build adds to the suite under Wine: each test that shows windows on a desktop of its
# own, so that they run side by side, and the tests that are shell scripts or need Wine itself (real
# input, the matrix row, the reproducible release, the helper scripts, the processes left behind).
# A native Windows build has none of it, and HUECODE_AS_WINDOWS builds and lists the suite as that
# build does while still running it under Wine (make test-as-windows): this one switch decides the
# list for both.
if(HUECODE_WINE AND NOT HUECODE_AS_WINDOWS)
    set(HUECODE_WINE_ONLY_TESTS ON)
else()
    set(HUECODE_WINE_ONLY_TESTS OFF)
endif()
