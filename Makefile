# The two commands of a newcomer: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
# Options of the first configure of a build folder; .ci/run gives -DVESKORA_WERROR=ON.
CMAKE_OPTIONS ?=

.PHONY: all deps build run test test-asan bench demo screenshots clean program package check-windows fuzz fuzz-deps \
	windows-deps windows test-windows windows-installer screenshots-windows

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: what `make run` and `make package` need, without the tests and benchmarks.
program: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target veskora veskora_manpage veskora_changelog

demo: program
	@[ -f demo/veskora.db ] || $(BUILD)/src/veskora init demo --demo

run: demo
	$(BUILD)/src/veskora --workdir demo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@if command -v x86_64-w64-mingw32-g++ >/dev/null; then $(MAKE) --no-print-directory check-windows; \
	else echo "check-windows: no mingw-w64 cross compiler, skipped"; fi

# The Debian package, from the rules of `cmake --install`.
package: program
	cd $(BUILD) && cpack -G DEB

# The Windows-only sources compiled with the mingw-w64 cross compiler (syntax and types).
check-windows:
	@bash scripts/check-windows

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of its own
# without optimisation and with the assertions of Qt's containers on (index checks).
# Leaks are reported too, and nothing is suppressed.
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVESKORA_SANITIZE=ON $(CMAKE_OPTIONS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/veskora_bench

# Pictures of the screens on the demo school under a virtual display, into screenshots/.
screenshots: build
	mkdir -p screenshots
	VESKORA_SCREENSHOTS=$(CURDIR)/screenshots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x900x24" $(BUILD)/tests/veskora_screenshots

# The fuzz targets of the registry's file readers and of the earlier version's files, built with clang apart from the program and run
# FUZZ_SECONDS each; the corpora grow in $(FUZZ_BUILD).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = classfile comparisonfile xbasetable memfile

fuzz-deps: deps
	@bash scripts/install-fuzz-deps

fuzz: fuzz-deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$t; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -detect_leaks=1 -timeout=10 -rss_limit_mb=2048 \
	    -max_len=65536 -print_final_stats=1 $(FUZZ_BUILD)/corpus-$$t fuzz/seeds/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD)

# The Windows program, cross-built here with mingw-w64 against the libraries that
# scripts/build-windows-deps builds once from Debian's sources into a cache under the home folder
# (the first run takes long); the tests run under Wine on a virtual display.
WINDOWS_BUILD ?= build-windows
WINDOWS_PREFIX = $(shell bash scripts/build-windows-deps --print-prefix)
WINDOWS_SESSION = bash scripts/windows-session $(WINDOWS_BUILD)

windows-deps: deps
	@bash scripts/build-windows-deps

$(WINDOWS_BUILD)/CMakeCache.txt: | windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DVESKORA_WINDOWS_PREFIX=$(WINDOWS_PREFIX)

windows: windows-deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target veskora
	@echo "windows: $(WINDOWS_BUILD)/src/veskora.exe"

test-windows: windows-deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	$(WINDOWS_SESSION) bash scripts/test-windows $(WINDOWS_BUILD) -j $(JOBS)

windows-installer: windows
	bash scripts/make-windows-installer $(WINDOWS_BUILD)

# Wine hands no QT_* variable of this machine to a Windows program, but WINEQT_* as QT_*: without
# it the program falls back to the offscreen platform, which has no fonts on Windows (boxes). The
# screens' font is Windows' dialog font, which Wine maps to its own Tahoma (fonts-wine); Debian's
# Wine does not put it into the prefix's Fonts folder, without it Qt takes the first family it has.
screenshots-windows: windows-deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target veskora_screenshots
	mkdir -p screenshots-windows
	$(WINDOWS_SESSION) bash -c 'cp -u /usr/share/wine/fonts/*.ttf "$$WINEPREFIX/drive_c/windows/Fonts/" && \
	  exec env VESKORA_SCREENSHOTS=Z:$(CURDIR)/screenshots-windows WINEQT_QPA_PLATFORM=windows \
	  $(WINDOWS_BUILD)/wine-run $(WINDOWS_BUILD)/tests/veskora_screenshots.exe'
