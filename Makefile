# The README's commands. Everything goes through CMake presets; this file
# only strings the steps together.
.PHONY: all setup configure build test demo asan-test bench fuzz format format-check tidy clean \
	fault-campaign windows windows-msi windows-test windows-test-console windows-package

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

# Only the three programs (not the tests and benchmarks): a fresh clone
# reaches demo/fetch.xml sooner.
demo: configure
	@cmake --build --preset default -j $(JOBS) --target programs
	@scripts/demo

# The Debian package build/package/fluxportxml_<version>_amd64.deb (CPack,
# from the release build), and its check: lintian, the installed files and
# a fetch with the installed programs (scripts/package-check).
.PHONY: package package-test
package: configure
	@scripts/setup --package
	@cmake --build --preset default -j $(JOBS) --target programs
	@cpack --config build/CPackConfig.cmake -B build/package
package-test: package
	@scripts/package-check build/package

# The sanitized build (clang: address, undefined, leak) of everything, the
# fuzz targets included, and the whole test suite under it.
asan-test:
	@scripts/setup --fuzz
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

# Fetches and sends against the simulated analyser with random line faults
# (CAMPAIGN_RUNS of them, default 400; CAMPAIGN_SEED to repeat a campaign,
# otherwise a fresh seed, printed first).
CAMPAIGN_RUNS ?= 400
fault-campaign: configure
	@cmake --build --preset default -j $(JOBS) --target fluxport-fault-campaign
	@build/bin/fluxport-fault-campaign --runs $(CAMPAIGN_RUNS) \
		$(if $(CAMPAIGN_SEED),--seed $(CAMPAIGN_SEED))

bench: build
	@scripts/bench

# Every fuzz target for FUZZ_SECONDS each (default 60), in the sanitized build.
fuzz:
	@scripts/setup --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

# The Windows programs, cross-compiled into build-windows/bin with Qt's and
# mingw's DLLs beside them (the Qt and SQLite they link are built once into
# a cache outside the tree; see scripts/windows-deps), the zip of that folder
# and the installer in build-windows/.
windows:
	@scripts/setup --windows
	@scripts/windows-build
	@scripts/windows-package
	@scripts/windows-msi

# The installer alone: build-windows/FluxportXML-<version>-x64.msi.
windows-msi:
	@scripts/setup --windows
	@scripts/windows-build
	@scripts/windows-msi

# Both programs, the zip and the installer under Wine against the Linux
# build's simulated analyser (scripts/windows-test).
windows-test: build
	@scripts/setup --windows
	@scripts/windows-build
	@scripts/windows-package
	@scripts/windows-msi
	@scripts/windows-test

# The same with Qt Core alone and the console tool (what CI runs: the
# window's Qt does not fit its time, see .ci/run): the window's, the zip's
# and the installer's tests are reported as skipped.
windows-test-console: build
	@scripts/setup --windows
	@scripts/windows-build --console
	@scripts/windows-test

windows-package:
	@scripts/windows-package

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
	@rm -rf build build-asan build-windows
