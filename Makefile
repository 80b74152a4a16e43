# Velmor: `make run` shows the demo screensaver, `make test` builds and runs every test.
# Both install whatever is missing on a fresh Debian machine first.
SHELL := /bin/bash
PRESETS := native asan win64 win32
DEPS_FILE := build/mingw-deps.path

.PHONY: all deps build test run bench clean $(addprefix build-,$(PRESETS))

all: build

deps:
	@bash scripts/install-deps.sh
	@mkdir -p build
	@bash scripts/build-mingw-deps.sh | tail -n 1 > $(DEPS_FILE).tmp && mv $(DEPS_FILE).tmp $(DEPS_FILE)

build: $(addprefix build-,$(PRESETS))

build-native build-asan:
	@[ -f build/$(@:build-%=%)/build.ninja ] || cmake --preset $(@:build-%=%) >/dev/null
	cmake --build build/$(@:build-%=%)

build-win64 build-win32: $(DEPS_FILE)
	@[ -f build/$(@:build-%=%)/build.ninja ] || cmake --preset $(@:build-%=%) -DVELMOR_MINGW_DEPS=$$(cat $(DEPS_FILE)) >/dev/null
	cmake --build build/$(@:build-%=%)

$(DEPS_FILE):
	$(MAKE) deps

test: deps
	$(MAKE) build
	bash scripts/run-tests.sh

run: deps
	$(MAKE) build-win64 build-native
	bash scripts/run-show.sh

bench: deps
	$(MAKE) build-native
	bash scripts/run-bench.sh

clean:
	rm -rf build
