# The README's commands. Everything goes through CMake presets; this file
# only strings the steps together.
.PHONY: all setup configure build test demo asan-test bench fuzz format clean \
	windows windows-test windows-package

JOBS ?= $(shell nproc)

all: build

setup:
	@scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default

demo: build
	@scripts/demo

# The sanitized build (clang: address, undefined, leak) of everything, the
# fuzz targets included, and the whole test suite under it.
asan-test:
	@scripts/setup --fuzz
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

bench: build
	@scripts/bench

# Every fuzz target for FUZZ_SECONDS each (default 60), in the sanitized build.
fuzz:
	@scripts/setup --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

# The Windows programs, cross-compiled into build-windows/bin (the Qt and
# SQLite they link are built once into a cache outside the tree; see
# scripts/windows-deps), and the zip of both in build-windows/.
windows:
	@scripts/setup --windows
	@scripts/windows-build --window
	@scripts/windows-package

# The Windows console tool (and the window, when its Qt is built) under Wine
# against the Linux build's simulated analyser.
windows-test: build
	@scripts/setup --windows
	@scripts/windows-build --console
	@scripts/windows-test

windows-package:
	@scripts/windows-package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-asan build-windows
