# How the tests and the benchmark start a program of this build, and how that program names another.
if(HUECODE_WINE)
    set(HUECODE_RUN ${HUECODE_WINE_RUN})
    # Wine shows the Unix root as drive Z:.
    set(HUECODE_PATH_PREFIX Z:)
else()
    set(HUECODE_RUN "")
    set(HUECODE_PATH_PREFIX "")
endif()

# Defines `name` in `target` as the path of `program`, as the tests' Windows processes see it.
function(huecode_program_path target scope name program)
    target_compile_definitions(${target} ${scope} ${name}="${HUECODE_PATH_PREFIX}$<TARGET_FILE:${program}>")
endfunction()

# The tests and the benchmark: warnings are errors there too, where they are for the program.
set(HUECODE_TEST_WARNINGS -Wall -Wextra ${HUECODE_WERROR_FLAG})
