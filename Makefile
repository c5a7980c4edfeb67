# Quick start: `make demo` and `make test`. Each target first installs what
# it needs, and only that (scripts/install-deps.sh GROUP...).
# the nested makes of the build say nothing about the folders they enter
MAKEFLAGS += --no-print-directory
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DOS_BUILD  ?= build-dos
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMTRAP_WERROR=ON
DEPS = scripts/install-deps.sh

.PHONY: deps build test test-fast test-asan demo bench fuzz dos clean

# what building and running the programs need
deps:
	@$(DEPS) build

# the programs, the tests, and the benchmarks where Google Benchmark is installed
build:
	@$(DEPS) build test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNUMTRAP_TESTS=ON -DNUMTRAP_BENCH=AUTO >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# the normal build's tests, then the whole suite again under the sanitizers
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) test-asan

test-fast: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan:
	@$(DEPS) build test
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DNUMTRAP_TESTS=ON -DNUMTRAP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -LE e2e

# only the programs and their data: no test or benchmark library needed
demo:
	@$(DEPS) build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNUMTRAP_TESTS=AUTO -DNUMTRAP_BENCH=AUTO >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target numtrap pfxtool numtrap_dat sample_local_dat numtrap-hotkey
	@scripts/demo.sh $(BUILD)

bench:
	@$(DEPS) build test bench
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNUMTRAP_TESTS=ON -DNUMTRAP_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/bench.sh $(BUILD)

fuzz:
	@$(DEPS) build test fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DNUMTRAP_FUZZ=ON -DNUMTRAP_TESTS=ON -DNUMTRAP_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# NUMTRAP.COM and PFXTOOL.COM for real DOS (g++ -m16, platform/realdos)
dos:
	@$(DEPS) build dos
	@cmake -S platform/realdos -B $(DOS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/realdos/Toolchain.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build $(DOS_BUILD) -j $(JOBS)
	@ls -l $(DOS_BUILD)/NUMTRAP.COM $(DOS_BUILD)/PFXTOOL.COM

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DOS_BUILD)
