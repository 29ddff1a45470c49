# Libraries that several components use. One that only a single component may use is found in that component's folder.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Protobuf REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest CONFIG REQUIRED)
find_package(benchmark REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Network Widgets)

pkg_check_modules(jsoncpp REQUIRED IMPORTED_TARGET GLOBAL jsoncpp)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET GLOBAL minizip)
# Yardsticks for benchmarks only.
pkg_check_modules(openblas REQUIRED IMPORTED_TARGET GLOBAL openblas)
pkg_check_modules(fftw3f REQUIRED IMPORTED_TARGET GLOBAL fftw3f)
find_package(dnnl CONFIG REQUIRED)
