# The README's commands. Everything goes through CMake presets; this file
# only strings the steps together.
.PHONY: all setup configure build test demo asan-test bench fuzz format format-check tidy clean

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

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the files, when a source file is not formatted (CI runs it).
format-check: setup
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy with the short list of checks in .clang-tidy.
tidy: configure
	@scripts/setup --tidy
	@scripts/tidy

clean:
	@rm -rf build build-asan
