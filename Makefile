# make run   installs what is missing, builds (Release) and starts varnet on a demo program
# make test  installs what is missing, builds and runs every test
# make bench builds (Release), installs the peers when missing and prints the speed table
# make fuzz  builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60)
# make package builds (Release) the Debian package build/release/varnet_VERSION_ARCH.deb and
#            checks it (lintian, an install into an empty root, removal)
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
# -noreset: by default the server resets when its last client leaves, and a widget test that
# connects during the reset fails to start.
XVFB := xvfb-run -a -s '-screen 0 1280x1024x24 -noreset'
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

.PHONY: all setup build run test bench fuzz package format clean

all: build

setup:
	@scripts/setup.sh

$(RELEASE)/CMakeCache.txt: | setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

$(ASAN)/CMakeCache.txt: | setup
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVARNET_SANITIZE=ON -DVARNET_GUI=OFF

$(FUZZ)/CMakeCache.txt: | setup
	cmake -S fuzz -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++

build: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/src/gui/varnet examples/demo.nc

# The core is tested under AddressSanitizer and UBSan; the desktop build's tests (widgets
# included) run under Xvfb with Mesa's software OpenGL; then every fuzz target runs briefly,
# so that a reader that crashes on input it used to survive is caught at once.
test: setup $(RELEASE)/CMakeCache.txt $(ASAN)/CMakeCache.txt $(FUZZ)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	cd $(RELEASE) && LIBGL_ALWAYS_SOFTWARE=1 $(XVFB) ctest --output-on-failure -j $(JOBS)
	cmake --build $(FUZZ) -j $(JOBS)
	fuzz/run_fuzz.sh $(FUZZ) $(FUZZ_SMOKE_SECONDS)

# Every reader of outside input under libFuzzer, seeded from the test fixtures; findings are
# kept in $(FUZZ)/artifacts. FUZZ_SECONDS=600 runs longer.
fuzz: setup $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	fuzz/run_fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

# The comparison with rs274 and gcode-toolpath on a generated 1M-line program, the Google
# Benchmark cases (the check loop, stepping, a big pocket generated, a big HPGL drawing read and
# joined), then the plot window's redraw beside its floor and the desktop program's figures on
# the same program, and the check window's check of a 10M-line program from its file with the
# plot, under Xvfb with Mesa's software OpenGL; none ever gates a test run.
BENCH_PROGRAM := build/bench/surfacing-1000000.nc
BIG_PROGRAM := build/bench/surfacing-10000000.nc
bench: build
	bench/compare.sh
	$(RELEASE)/bench/check_bench
	$(RELEASE)/bench/step_bench $(BENCH_PROGRAM)
	$(RELEASE)/bench/pocket_bench
	$(RELEASE)/bench/hpgl_bench
	LIBGL_ALWAYS_SOFTWARE=1 $(XVFB) $(RELEASE)/bench/plot_redraw_bench $(BENCH_PROGRAM)
	LIBGL_ALWAYS_SOFTWARE=1 $(XVFB) $(RELEASE)/bench/desktop_bench $(BENCH_PROGRAM)
	$(XVFB) $(RELEASE)/bench/vector_export_bench $(BENCH_PROGRAM)
	[ -s $(BIG_PROGRAM) ] || $(RELEASE)/bench/generate_program 10000000 1 > $(BIG_PROGRAM)
	LIBGL_ALWAYS_SOFTWARE=1 $(XVFB) $(RELEASE)/bench/desktop_bench $(BIG_PROGRAM) file

package: build
	rm -f $(RELEASE)/varnet_*.deb
	cd $(RELEASE) && cpack -G DEB
	scripts/check_package.sh $(RELEASE)/varnet_*.deb

format:
	clang-format -i $(FORMAT_FILES)

clean:
	rm -rf build
