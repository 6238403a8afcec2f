# GoogleTest as MSYS2 ships it, for a suite built as the Windows job builds it: libgtest.dll and
# libgtest_main.dll with their import libraries and CMake package files, built once from Debian's
# source with this build's own toolchain and -DBUILD_SHARED_LIBS=ON, as MSYS2's recipe builds it,
# and made again when the source or the compiler changes. Their folder also gets the C++ runtime's
# DLLs that they and the test programs import, as MSYS2's bin folder holds them all; it is the PATH
# that Wine is given (wine.cmake). Sets GTest_DIR, where find_package finds them.
set(prefix ${HUECODE_GTEST_SHARED_PREFIX})

# One cmake command of the build, its output added to the log; a failure stops the configuration.
function(googletest_step)
    execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output
        RESULT_VARIABLE result)
    file(APPEND ${prefix}-build.log "${output}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "GoogleTest's DLLs were not built (cmake ${ARGN}: ${result}): see ${prefix}-build.log")
    endif()
endfunction()
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's source not found: install the Debian package googletest")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} --version OUTPUT_VARIABLE compiler_version)
file(SHA256 /usr/src/googletest/CMakeLists.txt source_hash)
set(key "${CMAKE_CXX_COMPILER} ${compiler_version} ${source_hash}")
set(config ${prefix}/lib/cmake/GTest/GTestConfig.cmake)
if(NOT EXISTS ${config} OR NOT EXISTS ${prefix}/huecode-key)
    set(made "")
else()
    file(READ ${prefix}/huecode-key made)
endif()
if(NOT made STREQUAL key)
    message(STATUS "Building GoogleTest's DLLs with ${CMAKE_CXX_COMPILER}")
    file(REMOVE_RECURSE ${prefix} ${prefix}-build)
    # One after another: the commands of one execute_process would run at once, as a pipe.
    googletest_step(-S /usr/src/googletest -B ${prefix}-build -G ${CMAKE_GENERATOR}
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
        -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_build_tests=OFF -DCMAKE_INSTALL_PREFIX=${prefix})
    googletest_step(--build ${prefix}-build --parallel)
    googletest_step(--install ${prefix}-build)
    # The C++ runtime, one DLL of libgcc's two names for its unwinding (i686 DWARF, x86_64 SEH).
    set(runtime "")
    foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
            OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
            file(COPY ${path} DESTINATION ${prefix}/bin)
            list(APPEND runtime ${dll})
        endif()
    endforeach()
    list(LENGTH runtime found)
    if(NOT found EQUAL 3)
        message(FATAL_ERROR "the C++ runtime's DLLs of ${CMAKE_CXX_COMPILER} not found (found: ${runtime})")
    endif()
    file(WRITE ${prefix}/huecode-key "${key}")
endif()
set(GTest_DIR ${prefix}/lib/cmake/GTest CACHE PATH "GoogleTest's CMake package files" FORCE)
