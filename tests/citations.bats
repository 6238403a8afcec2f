#!/usr/bin/env bats
# What README.md and docs/ cite exists: each test named Suite.Case, against the tests that CTest
# lists in the build folder HUECODE_BUILD, and each make target, against the Makefile's.

bats_require_minimum_version 1.7.0

setup() {
    bats_load_library bats-support
    bats_load_library bats-assert
    repo=${BATS_TEST_DIRNAME%/*}
    check="$repo/tests/support/check_citations.sh"
}

@test "every test and make target that README.md and docs/ cite exists" {
    run sh "$check" "${HUECODE_BUILD:?}" "$repo/Makefile" "$repo/README.md" "$repo"/docs/*.md
    assert_success
}

# A page of one citation each: what it cites, and what the check is to say of it ("" when the
# page is to pass).
@test "a page that cites a test or a target that does not exist fails, naming what it cites" {
    while IFS='|' read -r text said; do
        printf 'A page.\n\n%b\n' "$text" >"$BATS_TEST_TMPDIR/page.md"
        echo "row: $text"
        # ctest and make must not read the rows.
        run sh "$check" "$HUECODE_BUILD" "$repo/Makefile" "$BATS_TEST_TMPDIR/page.md" </dev/null
        if [ -z "$said" ]; then
            assert_success
        else
            assert_failure
            assert_output --partial "$said"
        fi
    done <<'ROWS'
A test of its suite: `Tools.bats`.|
All of a suite's tests: `Matrix.*`, `RealInput.*`.|
A file and a package, not tests: `README.txt`, `OWNER.huecode`, `CMakeLists.txt`.|
A target with its variables: `make test TESTED=DIR`, `make -j2 quick`.|
A test that is not there: `Dialog.OpensOnMars`.|cites the test Dialog.OpensOnMars, which ctest does not list
A suite that is not there: `Spectrum.ShowsEveryHue`.|cites the test Spectrum.ShowsEveryHue, which ctest does not list
A pattern that names no test: `Tool.*`.|cites the test Tool.*, which ctest does not list
A target that is not there: `make tests`.|cites make tests, which the Makefile does not have
A code block's target that is not there:\n\n```\nmake dist-all\n```|cites make dist-all, which the Makefile does not have
ROWS
}
