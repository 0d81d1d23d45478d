# The two commands of the README: `make run` and `make test`.
# Both install missing system packages first, then configure and build with CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
PREFIX ?= /usr/local

.PHONY: all deps configure build run test screenshots bench install package fuzz clean \
	windows windows-test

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
	./$(BUILD)/bench/velmora_bench_import
	./$(BUILD)/bench/velmora_bench_yearend
	./$(BUILD)/bench/velmora_bench_reports
	./$(BUILD)/bench/velmora_bench_grid
	./$(BUILD)/bench/velmora_bench_startup
	./$(BUILD)/bench/velmora_bench_lists

# The program, its desktop entry and icons under PREFIX (default /usr/local).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files in $(BUILD), installing under /usr.
package: build
	@if command -v desktop-file-validate >/dev/null 2>&1; then \
		desktop-file-validate packaging/velmora.desktop; fi
	cd $(BUILD) && cpack -G DEB

# Fuzzes our Paradox byte readers, the saved-report reader and the spreadsheet
# readers (.xlsx, CSV) for FUZZ_SECONDS each where clang is installed, starting
# from the committed seeds; new inputs gather in $(BUILD)-fuzz/corpus,
# $(BUILD)-fuzz/corpus-qrp and $(BUILD)-fuzz/corpus-sheets.
FUZZ_SECONDS ?= 60
fuzz: configure
	@command -v clang++ >/dev/null 2>&1 || { echo "make fuzz: clang++ gerekli (sudo apt-get install clang)"; exit 1; }
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j$(JOBS) --target fuzz_paradox fuzz_qrp fuzz_sheets
	mkdir -p $(BUILD)-fuzz/corpus $(BUILD)-fuzz/corpus-qrp $(BUILD)-fuzz/corpus-sheets
	./$(BUILD)-fuzz/fuzz/fuzz_paradox -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
		$(BUILD)-fuzz/corpus fuzz/corpus/paradox
	./$(BUILD)-fuzz/fuzz/fuzz_qrp -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
		-rss_limit_mb=1024 -malloc_limit_mb=256 $(BUILD)-fuzz/corpus-qrp fuzz/corpus/qrp
	./$(BUILD)-fuzz/fuzz/fuzz_sheets -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
		-rss_limit_mb=2048 $(BUILD)-fuzz/corpus-sheets fuzz/corpus/sheets

# The Windows program, cross-built with MinGW-w64: build-windows/Velmora-1.0-win64.zip
# and the installer build-windows/Velmora-1.0-Kurulum.exe. The first run builds Qt
# for Windows (cached in ~/.cache/velmora-windows). Not part of `make test`.
windows:
	@./scripts/windows/build.sh

# The Windows build proven under wine on Xvfb (see the README).
windows-test: windows
	@./scripts/windows/test.sh

clean:
	rm -rf $(BUILD)
