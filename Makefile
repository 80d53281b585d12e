# Lumora: `make run` installs what is missing, builds and starts the program;
# `make test` installs, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest; `make install` builds and installs into
# PREFIX (default /usr/local; DESTDIR is honoured for packaging).

JOBS      ?= $(shell nproc)
RELEASE   := build/release
TESTBUILD := build/asan
BENCH     := build/bench
PREFIX    ?= /usr/local

.PHONY: run test build deps bench format clean install

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found. Start Lumora under a virtual X server:"; \
	  echo "    xvfb-run -a -s '-screen 0 1280x800x24' $(RELEASE)/lumora"; \
	  echo "or without any window system:"; \
	  echo "    QT_QPA_PLATFORM=offscreen $(RELEASE)/lumora"; \
	  exit 1; \
	fi
	$(RELEASE)/lumora

test: deps
	cmake -S . -B $(TESTBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_BUILD_TESTS=ON -DLUMORA_WERROR=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	./bench/run.sh $(BENCH)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
