# huecode_check_tested_exe(PATH): stops the configuration, saying why in one line, unless PATH is a
# Windows exe of this build's architecture, as the toolchain's objdump reads it: a test run against
# anything else would fail in every test, or pass where it should not.

# The reason as it is, unwrapped, then the stop.
macro(huecode_refuse_tested_exe reason)
    message(NOTICE "HUECODE_TESTED_EXE: ${reason}")
    message(FATAL_ERROR "no exe to test")
endmacro()

function(huecode_check_tested_exe exe)
    if(NOT EXISTS "${exe}" OR IS_DIRECTORY "${exe}")
        huecode_refuse_tested_exe("${exe} is not a file")
    endif()
    # objdump's names of the two formats.
    if(HUECODE_ARCH STREQUAL win32)
        set(expected pei-i386)
    else()
        set(expected pei-x86-64)
    endif()
    # Each binutils knows its own architecture's format; i686's knows no 64-bit one.
    execute_process(COMMAND ${CMAKE_OBJDUMP} -f "${exe}" OUTPUT_VARIABLE header ERROR_VARIABLE error
        RESULT_VARIABLE status)
    if(status EQUAL 0 AND header MATCHES "file format ([^\n]+)")
        set(format ${CMAKE_MATCH_1})
    else()
        string(REGEX REPLACE ".*: " "" format "${error}")
        string(STRIP "${format}" format)
    endif()
    if(NOT format STREQUAL expected)
        huecode_refuse_tested_exe("${exe} is not a ${expected} exe, as this build (${HUECODE_ARCH}) is: objdump -f says \"${format}\"")
    endif()
endfunction()
