# Convenience targets over the CMake presets: `make run` and `make test` install what is missing first.
PRESETS := i686 x86_64
XVFB := xvfb-run -a -s "-screen 0 1024x768x24"

# cppcheck with Windows' ANSI types and functions; unusedFunction is left out because WinMain and
# the hook are called by the system.
CPPCHECK := cppcheck --enable=warning,style,performance,portability --std=c++17 --platform=win32A \
	--library=windows -I src --inline-suppr --error-exitcode=1 --quiet

.PHONY: all deps build run test lint soak bench clean

all: build

deps:
	@sh tools/deps.sh

build: deps
	@for preset in $(PRESETS); do \
		cmake --preset $$preset >/dev/null && cmake --build --preset $$preset || exit 1; \
	done

run: deps
	cmake --preset i686 >/dev/null && cmake --build --preset i686
	sh tools/run.sh build/i686

test: build
	@for preset in $(PRESETS); do \
		$(XVFB) ctest --preset $$preset || exit 1; \
	done

soak: build
	@for preset in $(PRESETS); do \
		HUECODE_SOAK_BURSTS=2000 $(XVFB) ctest --preset $$preset -R '^Soak\.' || exit 1; \
	done

# The shipped 32-bit exe only: the figures compare it with a bare dialog, not the two builds.
bench: build
	$(XVFB) cmake --build --preset i686 --target bench

lint: build
	@for preset in $(PRESETS); do \
		clang-tidy --quiet -p build/$$preset src/*.cpp || exit 1; \
	done
	$(CPPCHECK) src
	@echo "lint: clean"

clean:
	rm -rf build
