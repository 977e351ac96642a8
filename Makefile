# The two commands of a newcomer: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench demo clean fuzz fuzz-deps

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@[ -f demo/veskora.db ] || $(BUILD)/src/veskora init demo --demo

run: demo
	$(BUILD)/src/veskora --workdir demo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/veskora_bench

# The fuzz targets of the registry's file readers, built with clang apart from the program and run
# FUZZ_SECONDS each; the corpora grow in $(FUZZ_BUILD).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = classfile comparisonfile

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
