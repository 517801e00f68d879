# Front door: every target installs what is missing, then drives CMake.
BUILD_DIR ?= build/release
DEBUG_DIR ?= build/debug
JOBS ?= $(shell nproc)
FILE ?=

.PHONY: deps build run test debug fuzz bench install deb check-package clean

deps:
	@scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/tintaleaf $(FILE)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
debug: deps
	cmake -S . -B $(DEBUG_DIR) -DCMAKE_BUILD_TYPE=Debug -DTINTALEAF_SANITIZE=ON
	cmake --build $(DEBUG_DIR) -j $(JOBS)
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang); not part of `make test`.
fuzz:
	@scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTALEAF_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	@echo "fuzzers built in build/fuzz/fuzz/; run e.g. build/fuzz/fuzz/fuzz_settings -max_total_time=120"

bench: build
	bench/run.sh $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR)

# The Debian package, with debhelper, into build/deb/ (scripts/make-deb).
deb: deps
	scripts/make-deb $(JOBS)

# The package built, checked by lintian and AppStream, installed and started.
check-package: deps
	scripts/check-package $(JOBS)

clean:
	rm -rf build
