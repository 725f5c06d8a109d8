# make run   builds and starts the game
# make test  builds and runs every test, headless
# make bench builds and runs the benchmarks

BUILD ?= build
JOBS ?= $(shell nproc)
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: run test bench setup configure build clean

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -DTORVANEL_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target torvanel
	$(BUILD)/torvanel

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Medians of repeated runs: the machines are shared and the figures noisy.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
STARTUP_RUNS ?= 9

bench: setup
	@bash scripts/setup-bench.sh
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTORVANEL_UI=ON -DTORVANEL_TESTS=OFF -DTORVANEL_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/torvanel_bench $(BENCH_ARGS)
	QT_QPA_PLATFORM=offscreen $(BUILD)-bench/bench/torvanel_paint_bench $(BENCH_ARGS)
	bash bench/startup.sh $(BUILD)-bench $(STARTUP_RUNS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
