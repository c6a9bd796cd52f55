# Front door. CMake owns the build graph; this file only names the everyday commands.
BUILD := build
JOBS  := $(shell nproc)
# Node 20 from the npm registry, when bootstrap had to fetch it, comes before the system's.
export PATH := $(CURDIR)/$(BUILD)/node/bin:$(PATH)

.PHONY: all build run test bench package package-arm64 build-windows test-windows package-windows serve demo clean bootstrap

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: CMakeLists.txt
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: bootstrap $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/veltrano

test: build
	@scripts/test-all

package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 package/*.deb

# Release step, not part of make test: cross-built in build-arm64/ against a downloaded arm64 root.
package-arm64:
	@JOBS=$(JOBS) scripts/package-arm64

# Windows, cross-built with MinGW-w64 in build-windows/ (part of make test, with its tests under Wine).
build-windows: build
	@scripts/test-windows --build-only

test-windows: build
	@scripts/test-windows

# The Windows installer, made with NSIS from the cross-built program in build-windows/.
package-windows:
	@$(MAKE) --no-print-directory build-windows
	@scripts/package-windows build-windows

serve: build
	node scripts/serve-page.mjs $(BUILD)/page

# `make demo DEMO_SITES=3`: three stand-in sites, each with its own figures and password;
# DEMO_ARGS passes more options to demo-site/demo.mjs (e.g. "--spike 3 --down-after 5").
DEMO_SITES ?= 1
demo: build
	node demo-site/demo.mjs --sites $(DEMO_SITES) --open $(BUILD)/veltrano $(DEMO_ARGS)

bench: build
	$(BUILD)/tests/veltrano_bench
	scripts/measure-startup

clean:
	rm -rf $(BUILD) build-arm64 build-windows
