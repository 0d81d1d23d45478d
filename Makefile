# The two commands of the README: `make run` and `make test`.
# Both install missing system packages first, then configure and build with CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all deps configure build run test screenshots bench fuzz clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/velmora $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/velmora_screenshots docs/screenshots

bench: build
	./$(BUILD)/bench/velmora_bench
	./$(BUILD)/bench/velmora_bench_reports

# The saved-report reader under libFuzzer, where clang is installed; runs for
# FUZZ_TIME seconds on a copy of the seed corpus. Findings go to build-fuzz/.
FUZZ_TIME ?= 60
fuzz:
	@command -v clang++ >/dev/null 2>&1 || { echo "clang gerekli: sudo apt-get install clang"; exit 1; }
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(JOBS)
	mkdir -p build-fuzz/corpus && cp -n tests/reportengine/qrp_corpus/* build-fuzz/corpus/
	cd build-fuzz && ./velmora_fuzz_qrp -max_total_time=$(FUZZ_TIME) -rss_limit_mb=1024 \
		-malloc_limit_mb=256 -max_len=65536 corpus

clean:
	rm -rf $(BUILD) build-fuzz
