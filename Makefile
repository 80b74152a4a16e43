# Velmor: `make run` shows the demo screensaver, `make test` builds and runs every test.
# Both install whatever is missing on a fresh Debian machine first.
SHELL := /bin/bash
PRESETS := native asan win64 win32
DEPS_FILE := build/mingw-deps.path

.PHONY: all deps deps-force build build-tsan demo test test-win32 run bench fuzz soak clean $(addprefix build-,$(PRESETS))

all: build

# The set-up scripts run again only when one of them or what they read changed since they last
# succeeded, or when what they made is gone (the library cache, the registered emulator).
DEPS_INPUTS := scripts/packages.txt scripts/install-deps.sh scripts/install-i386-runner.sh \
  scripts/build-mingw-deps.sh cmake/toolchain-mingw.cmake
DEPS_STAMP := build/deps.stamp

deps:
	@if [ -f $(DEPS_STAMP) ] && [ -s $(DEPS_FILE) ] && [ -f "$$(cat $(DEPS_FILE))/.complete" ] \
	    && [ -e /proc/sys/fs/binfmt_misc/velmor-i386 ] \
	    && [ -z "$$(find $(DEPS_INPUTS) -newer $(DEPS_STAMP))" ]; then \
	  echo "deps: up to date"; \
	else \
	  $(MAKE) --no-print-directory deps-force; \
	fi

# A failing library build fails make: the script's last line is the cache prefix, kept only when
# the script succeeded and the prefix holds a finished build.
deps-force:
	@bash scripts/install-deps.sh
	@bash scripts/install-i386-runner.sh >/dev/null
	@mkdir -p build
	@set -o pipefail; bash scripts/build-mingw-deps.sh | tail -n 1 > $(DEPS_FILE).tmp || { rm -f $(DEPS_FILE).tmp; exit 1; }
	@prefix=$$(cat $(DEPS_FILE).tmp); if [ -z "$$prefix" ] || [ ! -f "$$prefix/.complete" ]; then \
	  echo "deps: scripts/build-mingw-deps.sh gave no finished library prefix ('$$prefix')" >&2; rm -f $(DEPS_FILE).tmp; exit 1; fi
	@mv $(DEPS_FILE).tmp $(DEPS_FILE)
	@touch $(DEPS_STAMP)

build: $(addprefix build-,$(PRESETS))
	$(MAKE) demo

# The demo screensaver: demo content packed onto each Windows runtime (remade when the runtime
# changes); `make run` shows the x86-64 one, the end-to-end checks use both.
DEMO := build/win64/bin/velmor-demo.scr
DEMO32 := build/win32/bin/velmor-demo.scr
demo: $(DEMO) $(DEMO32)
build/%/bin/velmor-demo.scr: build/%/bin/velmor.scr build/native/bin/velmor-pack scripts/make-demo.sh scripts/build-demo.sh
	bash scripts/build-demo.sh build/native/bin/velmor-pack $< $@

build-native build-asan:
	@cmake --preset $(@:build-%=%) >/dev/null
	cmake --build build/$(@:build-%=%)

build-win64 build-win32: $(DEPS_FILE)
	@cmake --preset $(@:build-%=%) -DVELMOR_MINGW_DEPS=$$(cat $(DEPS_FILE)) >/dev/null
	cmake --build build/$(@:build-%=%)

# ThreadSanitizer: only the test programs of code that runs a worker thread: the transitions, and the
# package blocks' CRC summed while their bytes are written.
TSAN_TESTS := test_display test_package
build-tsan:
	@cmake --preset tsan >/dev/null
	cmake --build build/tsan --target $(TSAN_TESTS)

$(DEPS_FILE):
	$(MAKE) deps

test: deps
	$(MAKE) build build-tsan
	bash scripts/run-tests.sh

# The i686 build's whole suite: every test program and end-to-end script under the 32-bit Wine.
test-win32: deps
	$(MAKE) build-native build-win32
	$(MAKE) $(DEMO32)
	bash scripts/run-tests.sh win32

run: deps
	$(MAKE) build-win64 build-native
	$(MAKE) $(DEMO)
	bash scripts/run-show.sh

bench: deps
	$(MAKE) build-native
	bash scripts/run-bench.sh

# The show under Wine for VELMOR_SOAK_TRANSITIONS transitions (default 1050, about 25 minutes),
# measured from outside; the figures go to build/soak-report.md.
soak: deps
	$(MAKE) build-win64 build-native
	bash scripts/run-soak.sh

# Every fuzz target for FUZZ_SECONDS each (default 600), its corpus kept in ~/.cache/velmor between runs.
fuzz:
	@bash scripts/install-deps.sh
	@cmake --preset asan >/dev/null
	cmake --build build/asan --target fuzz_all
	bash scripts/run-fuzz.sh

clean:
	rm -rf build
