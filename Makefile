# Two commands do everything on a fresh Debian machine:
#   make demo   the whole round trip on the bundled sample school
#   make test   every test
.PHONY: all deps build test demo package asan clean

BUILD ?= build
JOBS ?= $(shell nproc)

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake --preset default -DBUILD_TESTING=ON >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure
	@$(MAKE) --no-print-directory fuzz-smoke

# The demo needs only the two programs, not the test programs.
demo: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target transorvano transorvano-batch
	@scripts/demo $(BUILD)

# The .deb of the two programs, their menu entry, manual page and help.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-asan build-windows $(FUZZ_BUILD)

# Fuzzing: clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   make fuzz         each fuzzer for FUZZ_SECONDS (findings in build-fuzz/fuzz-findings/)
#   make fuzz-smoke   each for FUZZ_SMOKE_SECONDS: the last part of `make test`
#   make test-asan    every test built with ASan+UBSan
.PHONY: fuzz fuzz-smoke fuzz-build test-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 30
FUZZERS := exchange_document_fuzzer soluc_fuzzer dbf_fuzzer

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTRANSORVANO_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DTRANSORVANO_BUILD_GUI=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS)

fuzz: fuzz-build
	@fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	@FUZZ_SEED=1 fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

test-asan: deps
	cmake --preset asan -DBUILD_TESTING=ON -DTRANSORVANO_BUILD_GUI=ON >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Windows: the programs cross-built with MinGW-w64 into build-windows/, and
# their tests run under Wine in a private prefix there (scripts/wine-run).
#   make windows        build-windows/transorvano-batch.exe and the test programs
#   make test-windows   every test that applies to Windows, under Wine; the
#                       same-results test compares with the Linux batch tool
.PHONY: windows test-windows linux-batch
WINDOWS_BUILD ?= build-windows

$(WINDOWS_BUILD)/CMakeCache.txt: | deps
	cmake --preset windows -DBUILD_TESTING=ON -DLINUX_BATCH_EXE=$(CURDIR)/$(BUILD)/transorvano-batch >/dev/null

windows: deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

linux-batch: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target transorvano-batch

# The wineserver ends by itself shortly after the last test; it is stopped
# here at once, whatever the tests gave.
test-windows: windows linux-batch
	ctest --test-dir $(WINDOWS_BUILD) -j $(JOBS) --output-on-failure; status=$$?; \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix wineserver -k 2>/dev/null; exit $$status
