# Convenience targets over the CMake presets: each one first installs what it is missing of its own
# groups of packages (tools/deps.sh).
PRESETS := i686 x86_64
JOBS := $(shell nproc 2>/dev/null || echo 2)
# The two builds, and their tests, at once; a machine of fewer than four cores takes them in turn,
# so that the timing tests of one are not slowed by the other.
TEST_JOBS := $(shell [ $(JOBS) -ge 4 ] && echo 2 || echo 1)
XVFB := xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
# CMake's own make would otherwise announce every folder it enters.
MAKEFLAGS += --no-print-directory

# cppcheck with Windows' ANSI types and functions; unusedFunction is left out because WinMain and
# the hook are called by the system.
CPPCHECK := cppcheck --enable=warning,style,performance,portability --std=c++17 --platform=win32A \
	--library=windows -I src --inline-suppr --error-exitcode=1 --quiet
ACTION_VALIDATOR := build/tools/node_modules/.bin/action-validator
# make lint CLANG_TIDY=clang-tidy-19 lints with another version, installing it first.
CLANG_TIDY := clang-tidy

.PHONY: all deps build $(PRESETS:%=build-%) run test $(PRESETS:%=test-%) test-as-windows compile-as-windows quick lint lint-deps soak bench matrix dist ci-job clean

all: build

# Everything that any target needs.
deps:
	@sh tools/deps.sh

# Both builds with their tests and benchmark, side by side (in turn on fewer than four cores).
# make test TESTED=DIR runs the tests against DIR/i686/huecode.exe and DIR/x86_64/huecode.exe (the
# Linux job's artifact) instead of the exes built here.
TESTED :=
build:
	@sh tools/deps.sh run test
	@$(MAKE) -j$(TEST_JOBS) -O $(PRESETS:%=build-%)

# CMake's own make takes the parallel builds given here, not a share of this make's.
$(PRESETS:%=build-%): build-%:
	@cmake --preset $* -DHUECODE_TESTS=ON \
		-DHUECODE_TESTED_EXE=$(if $(TESTED),$(abspath $(TESTED))/$*/huecode.exe) >/dev/null && \
		MAKEFLAGS=--no-print-directory MFLAGS= cmake --build build/$* --parallel $(JOBS)

# Only the exe and the Wine prefix it runs in: no tests, no GoogleTest.
run:
	@sh tools/deps.sh run
	@cmake --preset i686 -DHUECODE_TESTS=OFF >/dev/null && \
		cmake --build build/i686 --parallel $(JOBS) --target huecode wineprefix
	@sh tools/run.sh build/i686

# Both builds at once, each on a virtual display and in a Wine prefix of its own; their outputs
# are shown one after the other. Each build's tests start as soon as it is built, beside the other
# build's compiling. A test builds the release zips too.
test:
	@sh tools/deps.sh run test dist
	@$(MAKE) -j$(TEST_JOBS) -O $(PRESETS:%=test-%)

# The matrix's rows that only make matrix runs; make test and make quick run one row, the others
# add a minute of Wine to every run.
MATRIX_ONLY := -E '^MatrixOnly\.'
# Without make's job server: CTest 3.29 and later (Debian 13) take part in it, and under -j2 each
# would then run one test at a time, whatever its preset's eight.
$(PRESETS:%=test-%): test-%: build-%
	@MAKEFLAGS= MFLAGS= $(XVFB) ctest --preset $* $(MATRIX_ONLY)

# The 64-bit suite against UCRT, as MSYS2's UCRT64 builds it, where Debian has that compiler (13
# and later); Debian 12 has none, and builds it against msvcrt, saying so. The shell's commands
# that set the variable preset64.
AS_WINDOWS_64 = preset64=x86_64-ucrt; command -v x86_64-w64-mingw32ucrt-g++ >/dev/null 2>&1 || { \
	preset64=x86_64; echo "$@: no UCRT compiler on this Debian (Debian 13 has g++-mingw-w64-ucrt64): the 64-bit suite is built against msvcrt"; }

# The suite as the Windows job builds and lists it (no desktop of a test's own, none of the tests
# that need Linux or Wine, GoogleTest as a DLL), run here under Wine on Wine's default desktop of one
# X server, the tests that show windows one at a time as on Windows; both builds in turn, so that
# their windows never share the display. Not part of make test: it takes about three minutes a build.
test-as-windows:
	@sh tools/deps.sh run test ucrt
	@$(AS_WINDOWS_64); for preset in i686 $$preset64; do \
		cmake --preset $$preset-as-windows >/dev/null && \
		MAKEFLAGS=--no-print-directory MFLAGS= cmake --build build/$$preset-as-windows --parallel $(JOBS) && \
		MAKEFLAGS= MFLAGS= $(XVFB) ctest --preset $$preset-as-windows || exit 1; \
	done

# Both builds' exes and every test program compiled as the Windows job compiles them, warnings as
# errors, with no Wine installed or used, in folders of their own; then the exe alone, as a person
# builds it without Wine. The sid job runs it with the newest mingw-w64, whose new warnings are
# then met here before the Windows job meets them.
compile-as-windows:
	@sh tools/deps.sh compile ucrt
	@$(AS_WINDOWS_64); for preset in i686 $$preset64; do \
		cmake --preset $$preset-as-windows -B build/$$preset-compile -DHUECODE_WINE=OFF >/dev/null && \
		MAKEFLAGS=--no-print-directory MFLAGS= cmake --build build/$$preset-compile --parallel $(JOBS) || exit 1; \
		compiler=$$(LC_ALL=C sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/$$preset-compile/CMakeCache.txt); \
		echo "compile-as-windows: $$preset-as-windows: $$compiler: $$($$compiler --version | head -n1)"; \
	done
	@for preset in $(PRESETS); do \
		cmake --preset $$preset -B build/$$preset-exe -DHUECODE_TESTS=OFF >/dev/null && \
		MAKEFLAGS=--no-print-directory MFLAGS= cmake --build build/$$preset-exe --parallel $(JOBS) --target huecode || exit 1; \
		compiler=$$(LC_ALL=C sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/$$preset-exe/CMakeCache.txt); \
		echo "compile-as-windows: $$preset exe: $$($$compiler --version | head -n1)"; \
	done
	@wc -c build/*-compile/huecode.exe build/*-exe/huecode.exe | sed '$$d'

# The quick loop: one build (BUILD=x86_64 for the other) rebuilt, and every test but the soak, on
# X servers of the suite's own; nothing reaches the display of the terminal that runs it.
BUILD := i686
quick:
	@sh tools/deps.sh run test
	@$(MAKE) build-$(BUILD) TESTED=
	@MAKEFLAGS= MFLAGS= $(XVFB) ctest --preset $(BUILD) -LE soak $(MATRIX_ONLY)

soak: build
	@for preset in $(PRESETS); do \
		HUECODE_SOAK_BURSTS=2000 $(XVFB) ctest --preset $$preset -L soak || exit 1; \
	done

# The shipped 32-bit exe only: the figures compare it with a bare dialog, not the two builds.
bench: build
	@$(XVFB) cmake --build build/i686 --target bench

# The end-to-end tests once per locale, DPI and colour depth, for both builds: the tests labelled
# matrix, each build's at once (a row keeps a fraction of a core busy), one build after the other.
matrix: build
	@status=0; for preset in $(PRESETS); do \
		MAKEFLAGS= MFLAGS= ctest --preset $$preset-matrix --parallel $(JOBS) || status=1; \
	done; exit $$status

# make dist REPO=OWNER/NAME also writes the Scoop and winget manifests of the zips, whose
# addresses are that GitHub repository's release of the version.
REPO :=
dist:
	@sh tools/deps.sh run dist
	@sh tools/dist.sh $(if $(REPO),'$(REPO)')

# A Linux job of the CI workflow (linux, shipped-under-wine10, sid, release), its own scripts run
# here as a runner would, in a fresh Debian root for each of its containers, or only the one that
# ENTRY names (ENTRY=debian=13): tools/ci_job.sh. REF is the pushed ref (REF=refs/tags/v1.0.0 for
# the release job); GH_ANSWER what the stand-in GitHub CLI answers (tests/support/gh_stand_in.sh);
# ALONE=1 runs JOB alone on the artifacts of the last run, as a re-run of that job alone does.
# Needs root.
JOB := linux
ENTRY :=
REF := refs/heads/main
GH_ANSWER := none
ALONE :=
ci-job:
	@sh tools/deps.sh ci
	@GH_ANSWER=$(GH_ANSWER) sh tools/ci_job.sh $(if $(ALONE),--alone) --ref $(REF) $(JOB) $(ENTRY)

# clang-tidy counts the warnings that it hides in system headers; only real findings are shown.
# shellcheck reads every shell script and bats file that git tracks: named *.sh or *.bats, or
# starting with a shell's #! line (.ci/run); .shellcheckrc has it follow what they source.
lint: build lint-deps $(ACTION_VALIDATOR)
	@scripts=$$(git ls-files -z | xargs -0 -r awk 'FNR == 1 { \
		if (FILENAME ~ /\.(sh|bats)$$/ || /^#!.*[\/ ](ba|da)?sh( |$$)/) print FILENAME; nextfile }') && \
		[ -n "$$scripts" ] || { echo "lint: git ls-files found no shell scripts" >&2; exit 1; }; \
		printf '%s\n' "$$scripts" | xargs -d '\n' shellcheck
	@for preset in $(PRESETS); do \
		out=$$($(CLANG_TIDY) --quiet -p build/$$preset src/*.cpp 2>&1) || { printf '%s\n' "$$out"; exit 1; }; \
		printf '%s\n' "$$out" | LC_ALL=C grep -v -e '^[0-9]* warnings\? generated\.$$' -e '^$$' || true; \
	done
	@$(CPPCHECK) src
	@sh tools/validate_workflows.sh $(ACTION_VALIDATOR) .github/workflows/*.yml
	@/usr/bin/python3 tools/check_ci_jobs.py .github/workflows/ci.yml
	@echo "lint: clean"

lint-deps:
	@sh tools/deps.sh lint $(if $(filter-out clang-tidy,$(CLANG_TIDY)),+$(CLANG_TIDY))

# Both at once: npm removes from the folder whatever the command that installs does not name.
$(ACTION_VALIDATOR): | lint-deps
	@npm install --silent --no-save --no-audit --no-fund --prefix build/tools @action-validator/cli@0.6.0 \
		@action-validator/core@0.6.0

clean:
	rm -rf build dist
