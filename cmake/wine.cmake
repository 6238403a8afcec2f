# The private Wine prefix in which the tests and the benchmark run, and how they reach it.
set(HUECODE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# Wine's settings are those of every Wine program of the project's (tools/wine.env). Wine takes its
# code page from the locale, so the tests run in one of their own, whatever the caller's.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/wine.env HUECODE_WINE_SETTINGS REGEX "^[A-Z_]+=")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/wine.env)
set(HUECODE_WINE_ENV WINEPREFIX=${HUECODE_WINEPREFIX} WINEARCH=${HUECODE_ARCH} ${HUECODE_WINE_SETTINGS}
    LC_ALL=C.UTF-8)
# A suite built as on Windows finds GoogleTest's DLLs and the C++ runtime's on the PATH, as in
# MSYS2's shell: here the one folder of them, given to Wine as a Windows path.
if(HUECODE_AS_WINDOWS AND HUECODE_TESTS)
    string(REPLACE "/" "\\" dll_folder "Z:${HUECODE_GTEST_SHARED_PREFIX}/bin")
    list(APPEND HUECODE_WINE_ENV "WINEPATH=${dll_folder}")
endif()
set(HUECODE_IN_PREFIX ${CMAKE_COMMAND} -E env ${HUECODE_WINE_ENV})
set(HUECODE_RUN ${HUECODE_IN_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR})

# The first start of a prefix takes seconds, so it is made once, at build time, and made anew
# whenever the script that makes it or Wine's version changes: an upgraded Wine would otherwise
# update the prefix in place at its first start, and its copies with it, through their links.
execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --version OUTPUT_VARIABLE wine_version
    OUTPUT_STRIP_TRAILING_WHITESPACE)
# Written only when it changes, so that an unchanged Wine leaves the prefix as it is.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-version CONTENT "${wine_version}\n")
set(HUECODE_WINEPREFIX_READY ${HUECODE_WINEPREFIX}/huecode-ready)
add_custom_command(
    OUTPUT ${HUECODE_WINEPREFIX_READY}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${HUECODE_WINEPREFIX}
    # Made with no display, which Wine reports as errors.
    COMMAND ${HUECODE_IN_PREFIX} WINEDEBUG=-all sh ${PROJECT_SOURCE_DIR}/tools/prefix.sh
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/prefix.sh ${CMAKE_BINARY_DIR}/wine-version
    COMMENT "Preparing the Wine prefix"
    VERBATIM)
add_custom_target(wineprefix ALL DEPENDS ${HUECODE_WINEPREFIX_READY})

# Every prefix of the build's tests, which the last test checks and stops.
set(HUECODE_WINEPREFIXES ${HUECODE_WINEPREFIX})

# A copy of the prefix, wineprefix-<name>, whose tests get a wineserver of their own; the
# variable HUECODE_IN_<NAME>_PREFIX runs a command in it. It shares the prefix's unchanging files
# (tools/prefix_copy.sh) and is made again whenever the prefix is.
function(huecode_wineprefix_copy name comment)
    set(copy ${CMAKE_BINARY_DIR}/wineprefix-${name})
    add_custom_command(
        OUTPUT ${copy}/huecode-ready
        COMMAND sh ${PROJECT_SOURCE_DIR}/tools/prefix_copy.sh ${HUECODE_WINEPREFIX} ${copy}
        COMMAND ${CMAKE_COMMAND} -E touch ${copy}/huecode-ready
        DEPENDS ${HUECODE_WINEPREFIX_READY} ${PROJECT_SOURCE_DIR}/tools/prefix_copy.sh
        COMMENT "Copying the Wine prefix ${comment}"
        VERBATIM)
    add_custom_target(wineprefix-${name} ALL DEPENDS ${copy}/huecode-ready)
    # Else both targets would make the prefix at once.
    add_dependencies(wineprefix-${name} wineprefix)
    string(TOUPPER ${name} upper)
    # A later WINEPREFIX overrides the first.
    set(HUECODE_IN_${upper}_PREFIX ${HUECODE_IN_PREFIX} WINEPREFIX=${copy} PARENT_SCOPE)
    set(HUECODE_WINEPREFIXES ${HUECODE_WINEPREFIXES} ${copy} PARENT_SCOPE)
endfunction()

# The tests' copies of the prefix and their wineservers; a build without tests makes none.
if(HUECODE_TESTS)
    # For the tests that copy with Ctrl+C and read the X clipboard, one for each group of them that
    # runs on a display of its own (tests/CMakeLists.txt gives each group its cases). Wine's
    # clipboard manager hands the clipboard of a window station to the X display of the first
    # desktop process that starts in it, and keeps it there while that process lives; in the
    # build's prefix that is any test's desktop on a display of its own.
    set(HUECODE_REAL_INPUT_GROUPS boxes dialog routes escape_azerty)
    foreach(group IN LISTS HUECODE_REAL_INPUT_GROUPS)
        huecode_wineprefix_copy(input_${group} "for the real-input cases of ${group}")
    endforeach()

    # One wineserver for a whole CTest run in the prefix that the tests list and run in, started
    # before CTest lists the tests: every Wine process then starts in milliseconds instead of
    # seconds. Its output, and that of the first Wine process, which starts Wine's background
    # programs, go nowhere: those programs inherit whatever the process that started them had, and
    # CTest would wait for them to close a test's output pipe. The copies' wineservers start with
    # their tests.
    set(HUECODE_WINESERVER_SCRIPT ${CMAKE_BINARY_DIR}/wineserver-start.cmake)
    function(huecode_in_prefix_command variable)
        set(command COMMAND)
        foreach(argument IN LISTS HUECODE_IN_PREFIX ARGN)
            string(APPEND command " [==[${argument}]==]")
        endforeach()
        set(${variable} ${command} PARENT_SCOPE)
    endfunction()
    huecode_in_prefix_command(servers wineserver -p30)
    huecode_in_prefix_command(programs ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit)
    # A wineserver fails when one already serves the prefix, as after a run less than 30 s ago; the
    # program that follows it is the check. A prefix that cannot run a program stops the run here,
    # saying so, rather than failing every test on its own.
    file(WRITE ${HUECODE_WINESERVER_SCRIPT}
        "execute_process(${servers}\n    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)\n"
        "execute_process(${programs}\n    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null\n"
        "    RESULTS_VARIABLE results)\n"
        "if(NOT results STREQUAL \"0\")\n"
        "    message(FATAL_ERROR \"the tests' Wine prefix cannot run a program: wine cmd /c exit gave \${results}\")\n"
        "endif()\n")
endif()
