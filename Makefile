# The two commands of a newcomer: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench demo clean program package check-windows

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: what `make run` and `make package` need, without the tests and benchmarks.
program: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target veskora veskora_manpage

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

bench: build
	$(BUILD)/bench/veskora_bench

clean:
	rm -rf $(BUILD)
