# make run   builds and starts the game
# make test  builds and runs every test, headless: the ordinary build, then
#            the same suite built with AddressSanitizer and UBSan, with a
#            minute of fuzzing
# make bench builds and runs the benchmarks
# make soak  self-play for SOAK_SECONDS (default 600)
# make fuzz  fuzzes each target for FUZZ_SECONDS (default 600), growing its corpus
# make package        builds the Debian package torvanel_<version>_<arch>.deb
# make package-check  builds it, then installs, starts and removes it (as root)

BUILD ?= build
JOBS ?= $(shell nproc)
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: run test bench setup configure build clean sanitize soak fuzz package package-check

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
	$(MAKE) --no-print-directory sanitize

# The suite under the sanitizers: leaks, memory errors and undefined
# behaviour stop a test. The real-window, install and format tests run in
# the ordinary build only. Self-play plays fewer games here.
SAN_BUILD = $(BUILD)-asan
SAN_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TORVANEL_SELFPLAY_GAMES=$(SAN_SELFPLAY_GAMES)
SAN_SELFPLAY_GAMES ?= 160

sanitize: setup
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -DTORVANEL_SANITIZE=ON -DTORVANEL_FUZZ=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	$(SAN_ENV) ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -E '^(e2e_|install_|format_check)'

SOAK_SECONDS ?= 600
SOAK_SEED ?= $(shell date +%s)
soak: configure
	cmake --build $(BUILD) -j $(JOBS) --target torvanel-soak
	$(BUILD)/tests/selfplay/torvanel-soak --seconds $(SOAK_SECONDS) --seed $(SOAK_SEED)

FUZZ_SECONDS ?= 600
FUZZ_DIR = tests/fuzz
# The fuzz runs keep the suite's sanitizers and options but one: the check
# for a use of a stack frame after its return, which moves every frame with
# an addressed local to the heap and cost the rules-level target 40 % of
# each execution. The runs look for inputs that reach new code or break a
# property; every input they add to a corpus is replayed with the check on
# by the sanitized suite (the *_corpus_replay tests).
#
# Nor do they keep the stack of every allocation and free (malloc_context_size=0):
# storing those stacks took a sixth of each execution of the event target. A
# memory error still stops the run with the stack of the faulty access; the
# input it leaves replays with the suite's options to show where the block
# was allocated and freed.
FUZZ_ENV = $(subst detect_stack_use_after_return=1,detect_stack_use_after_return=0:malloc_context_size=0,$(SAN_ENV))
# Each target, its corpus and its options; every one runs FUZZ_SECONDS.
# The rules-level target's inputs are 16 bytes at most: the first picks one
# of the starting positions of tests/fuzz/Starts.inc (turns under way,
# actions given up, yellow pellets held, the last actions before a win...),
# so a few steps reach what a long game reaches, and an execution costs
# what its steps cost.
# The event target runs with libFuzzer's plain schedule (-entropic=0): the
# entropic one weighs inputs by the rarity of their features, and counting
# every feature of every execution against its list of rarest features took
# 44 % of the event target's time (its executions have thousands of
# features). The plain schedule still keeps and favours every input that
# reaches new coverage; the checks are the same.
FUZZ_TARGETS = \
	torvanel_rules_fuzz:rules-corpus:-max_len=16 \
	torvanel_turn_fuzz:turn-corpus:-max_len=256 \
	torvanel_position_fuzz:position-corpus:-dict=$(FUZZ_DIR)/dict/position.dict,-max_len=512 \
	torvanel_save_fuzz:save-corpus:-dict=$(FUZZ_DIR)/dict/save.dict,-max_len=1024 \
	torvanel_record_fuzz:record-corpus:-dict=$(FUZZ_DIR)/dict/record.dict,-max_len=1024 \
	torvanel_protocol_fuzz:protocol-corpus:-dict=$(FUZZ_DIR)/dict/protocol.dict,-max_len=1024 \
	torvanel_event_fuzz:corpus:-max_len=512,-entropic=0
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -DTORVANEL_SANITIZE=ON -DTORVANEL_FUZZ=ON
	cmake --build $(SAN_BUILD) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),$(word 1,$(subst :, ,$(t))))
	@status=0; for t in $(FUZZ_TARGETS); do \
		name=$${t%%:*}; rest=$${t#*:}; corpus=$${rest%%:*}; opts=$$(echo "$${rest#*:}" | tr , ' '); \
		$(FUZZ_ENV) bash $(FUZZ_DIR)/run_fuzz.sh $(SAN_BUILD)/tests/fuzz/$$name $(FUZZ_DIR)/$$corpus \
			$(SAN_BUILD)/fuzz-run/$$name $(FUZZ_SECONDS) grow $$opts || status=1; \
	done; exit $$status

# Medians of repeated runs: the machines are shared and the figures noisy.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
STARTUP_RUNS ?= 9

bench: setup
	@bash scripts/setup-bench.sh
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTORVANEL_UI=ON -DTORVANEL_TESTS=OFF -DTORVANEL_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/torvanel_bench $(BENCH_ARGS)
	QT_QPA_PLATFORM=offscreen $(BUILD)-bench/bench/torvanel_paint_bench $(BENCH_ARGS)
	QT_QPA_PLATFORM=offscreen $(BUILD)-bench/bench/torvanel_thinkgap_bench 5
	QT_QPA_PLATFORM=offscreen $(BUILD)-bench/bench/torvanel_thinkgap_bench 5 --busy 2
	bash bench/startup.sh $(BUILD)-bench $(STARTUP_RUNS)

# The package has a build of its own: prefix /usr, Debian's flags, no tests.
PKG_BUILD = $(BUILD)-package

package: setup
	@bash scripts/setup-package.sh
	bash scripts/package.sh $(PKG_BUILD) $(WERROR) $(JOBS)

package-check: package
	bash tests/package/check_package.sh $(PKG_BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(SAN_BUILD) $(PKG_BUILD)
