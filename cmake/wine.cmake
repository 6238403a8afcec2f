# The private Wine prefix in which the tests and the benchmark run, and how they reach it.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(HUECODE_WINEARCH win32)
else()
    set(HUECODE_WINEARCH win64)
endif()
set(HUECODE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# Mono and Gecko are left out: their installers would ask on the first start of the prefix. Wine
# takes its code page from the locale, so the tests run in one of their own, whatever the caller's.
# Wine's own errors are kept: a failed test shows them.
set(HUECODE_WINE_ENV WINEPREFIX=${HUECODE_WINEPREFIX} WINEARCH=${HUECODE_WINEARCH} WINEDEBUG=-all,err+all
    WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8)
set(HUECODE_IN_PREFIX ${CMAKE_COMMAND} -E env ${HUECODE_WINE_ENV})
set(HUECODE_WINE_RUN ${HUECODE_IN_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR})

# The first start of a prefix takes seconds, so it is made once, at build time, and made anew
# whenever the script that makes it changes.
set(HUECODE_WINEPREFIX_READY ${HUECODE_WINEPREFIX}/huecode-ready)
add_custom_command(
    OUTPUT ${HUECODE_WINEPREFIX_READY}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${HUECODE_WINEPREFIX}
    # Made with no display, which Wine reports as errors.
    COMMAND ${HUECODE_IN_PREFIX} WINEDEBUG=-all sh ${PROJECT_SOURCE_DIR}/tools/prefix.sh
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/prefix.sh
    COMMENT "Preparing the Wine prefix"
    VERBATIM)
add_custom_target(wineprefix ALL DEPENDS ${HUECODE_WINEPREFIX_READY})

# A copy of the prefix for the tests that copy with Ctrl+C and read the X clipboard, with a
# wineserver of its own. Wine's clipboard manager hands the clipboard of a window station to the X
# display of the first desktop process that starts in it, and keeps it there while that process
# lives; in the build's prefix that is any test's desktop on a display of its own.
set(HUECODE_INPUT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-input)
add_custom_command(
    OUTPUT ${HUECODE_INPUT_WINEPREFIX}/huecode-ready
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${HUECODE_INPUT_WINEPREFIX}
    COMMAND cp -a ${HUECODE_WINEPREFIX} ${HUECODE_INPUT_WINEPREFIX}
    COMMAND ${CMAKE_COMMAND} -E touch ${HUECODE_INPUT_WINEPREFIX}/huecode-ready
    DEPENDS ${HUECODE_WINEPREFIX_READY}
    COMMENT "Copying the Wine prefix for the real-input tests"
    VERBATIM)
add_custom_target(wineprefix-input DEPENDS ${HUECODE_INPUT_WINEPREFIX}/huecode-ready)
# Else both targets would make the prefix at once.
add_dependencies(wineprefix-input wineprefix)
# A later WINEPREFIX overrides the first.
set(HUECODE_IN_INPUT_PREFIX ${HUECODE_IN_PREFIX} WINEPREFIX=${HUECODE_INPUT_WINEPREFIX})

# One wineserver for a whole CTest run, started before CTest lists the tests: every Wine process
# then starts in milliseconds instead of seconds. Its output, and that of the first Wine process,
# which starts Wine's background programs, go nowhere: those programs inherit whatever the process
# that started them had, and CTest would wait for them to close a test's output pipe.
set(HUECODE_WINESERVER_SCRIPT ${CMAKE_BINARY_DIR}/wineserver-start.cmake)
file(WRITE ${HUECODE_WINESERVER_SCRIPT} "")
foreach(command "wineserver;-p30" "${CMAKE_CROSSCOMPILING_EMULATOR};cmd;/c;exit")
    set(arguments "")
    foreach(argument IN LISTS HUECODE_IN_PREFIX command)
        string(APPEND arguments " [==[${argument}]==]")
    endforeach()
    file(APPEND ${HUECODE_WINESERVER_SCRIPT}
        "execute_process(COMMAND${arguments} INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null\n"
        "    RESULT_VARIABLE result)\n")
endforeach()
# The wineserver fails when one already serves the prefix, as after a run less than 30 s ago; the
# program that follows it is the check. A prefix that cannot run a program stops the run here,
# saying so, rather than failing every test on its own.
file(APPEND ${HUECODE_WINESERVER_SCRIPT}
    "if(NOT result EQUAL 0)\n"
    "    message(FATAL_ERROR \"the tests' Wine prefix cannot run a program: wine cmd /c exit gave \${result}\")\n"
    "endif()\n")
