# The private Wine prefix in which the tests and the benchmark run, and how they reach it.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(HUECODE_WINEARCH win32)
else()
    set(HUECODE_WINEARCH win64)
endif()
set(HUECODE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# Mono and Gecko are left out: their installers would ask on the first start of the prefix.
set(HUECODE_WINE_ENV WINEPREFIX=${HUECODE_WINEPREFIX} WINEARCH=${HUECODE_WINEARCH} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(HUECODE_IN_PREFIX ${CMAKE_COMMAND} -E env ${HUECODE_WINE_ENV})
set(HUECODE_WINE ${HUECODE_IN_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR})

# The first start of a prefix takes seconds, so it is made once, at build time. Under Xvfb there is
# no window manager, so Wine is told to draw the dialog's frame itself.
set(HUECODE_WINEPREFIX_READY ${HUECODE_WINEPREFIX}/huecode-ready)
add_custom_command(
    OUTPUT ${HUECODE_WINEPREFIX_READY}
    COMMAND ${HUECODE_IN_PREFIX} wineboot -i
    COMMAND ${HUECODE_WINE} reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
    COMMAND ${HUECODE_IN_PREFIX} wineserver -w
    COMMAND ${CMAKE_COMMAND} -E touch ${HUECODE_WINEPREFIX_READY}
    COMMENT "Preparing the Wine prefix"
    VERBATIM)
add_custom_target(wineprefix ALL DEPENDS ${HUECODE_WINEPREFIX_READY})

# A program of this build as Wine sees it, where / is drive Z:.
function(huecode_wine_path_define target name program)
    target_compile_definitions(${target} PRIVATE ${name}="Z:$<TARGET_FILE:${program}>")
endfunction()
