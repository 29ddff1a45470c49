# Compiler, linker and cache settings of the whole tree, and the layout of the bundle.

set(CLASSROOM_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty for none")
option(CLASSROOM_FUZZ "Link the fuzz targets with libFuzzer" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# Qt refuses position-independent executables that are not compiled as library code.
set(CMAKE_C_COMPILE_OPTIONS_PIE -fPIC)
set(CMAKE_CXX_COMPILE_OPTIONS_PIE -fPIC)

# Signal processing must give the same bits in every build, so no multiply-add is fused behind its back.
# Crash reports need unwind tables and build ids.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -ffp-contract=off -fasynchronous-unwind-tables
                    -fno-semantic-interposition)
add_link_options(-fuse-ld=mold LINKER:--build-id=sha1 LINKER:--as-needed)
include_directories(${PROJECT_SOURCE_DIR})

if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  # g++ 12 sees overlapping copies in plain std::string concatenation (GCC bug 105651).
  add_compile_options(-Wno-restrict)
endif()

if(CLASSROOM_SANITIZERS)
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer -fsanitize=${CLASSROOM_SANITIZERS} -fno-sanitize-recover=all)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${CLASSROOM_SANITIZERS})
else()
  # Instrumented code draws false warnings from the optimiser, so only this build treats warnings as errors.
  add_compile_options(-O2 -Werror)
  add_link_options(LINKER:--no-undefined)
endif()

if(CLASSROOM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# With paths made relative to the checkout, all checkouts on a machine share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_INODECACHE=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# The bundle has the same shape in the build tree as when installed.
set(BUNDLE_DIR ${PROJECT_BINARY_DIR}/bundle)
set(BUNDLE_RESOURCE_DIR ${BUNDLE_DIR}/Resources/res)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${BUNDLE_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${BUNDLE_DIR}/Frameworks)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH $ORIGIN $ORIGIN/../Frameworks)
