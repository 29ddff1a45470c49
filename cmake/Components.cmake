# The functions that declare a library, a program, a test, a benchmark and a fuzz target.
#
# A target is made of the sources in and below its folder, except those in tests/, bench/, fuzz/ and in any folder that
# has a CMakeLists.txt of its own. SOURCES names the files instead, where one folder holds several targets.
# Files named *_sse41.cpp, *_avx.cpp, *_avx2.cpp, *_fma.cpp or *_avx512.cpp are compiled for that instruction set.
#
# All functions take:
#   QT             run moc and rcc, link Qt Widgets and reuse the one precompiled Qt header
#   LINK lib...    what the sources use
#   NEEDS target...  what must be built too, though not linked: programs it starts, libraries it loads
#   SOURCES file...

# classroom_library(<name> [SHARED] [PUBLIC lib...])
# Static unless SHARED. PUBLIC lists what its headers use. platform_<service> is also known as platform::<service>.
function(classroom_library name)
  if(SHARED IN_LIST ARGN)
    add_library(${name} SHARED)
  else()
    add_library(${name} STATIC)
  endif()
  _classroom_fill(${name} . ${ARGN})
  if(name MATCHES "^platform_(.+)")
    add_library(platform::${CMAKE_MATCH_1} ALIAS ${name})
  endif()
endfunction()

# classroom_program(<name>)
# A program in the bundle's bin/. Tests find one that they NEED with test_support::BuiltProgram("<name>").
function(classroom_program name)
  add_executable(${name})
  _classroom_fill(${name} . ${ARGN})
endfunction()

# classroom_test(<name> LABEL <label> [DIR <folder>] [SHARDS <n>] [TIMEOUT <seconds>] [OWN_MAIN])
# One GoogleTest program from tests/ (or DIR). SHARDS spreads a slow one over several processes.
function(classroom_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "LABEL;DIR;SHARDS;TIMEOUT" "")
  _classroom_default(arg_DIR tests)
  _classroom_default(arg_SHARDS 1)
  _classroom_default(arg_TIMEOUT 600)
  add_executable(${name})
  _classroom_fill(${name} ${arg_DIR} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE test_support)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE test_main)
  endif()
  # Tests spend their time in the code under test; optimising their own costs more than it saves.
  if(NOT QT IN_LIST ARGN)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  _classroom_group(${name} tests ${arg_LABEL})

  math(EXPR last "${arg_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    if(last GREATER 0)
      set(test ${name}.${shard})
    endif()
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# classroom_benchmark(<name> LABEL <label>)
# One Google Benchmark program from bench/. See tests/support/bench/ratio.h for timing it against a peer.
function(classroom_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "")
  add_executable(${name} EXCLUDE_FROM_ALL)
  _classroom_fill(${name} bench ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  _classroom_group(${name} benchmarks ${arg_LABEL})
  add_test(NAME ${name} CONFIGURATIONS bench COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS bench:${arg_LABEL} TIMEOUT 3600)
endfunction()

# classroom_fuzz(<name> LABEL <label>)
# The target <name>_fuzz from fuzz/<name>.cpp, which defines LLVMFuzzerTestOneInput. Its seeds lie in
# fuzz/corpus/<name>/ and are replayed as a test under every preset.
function(classroom_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "")
  set(target ${name}_fuzz)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  add_executable(${target})
  _classroom_fill(${target} fuzz SOURCES fuzz/${name}.cpp ${arg_UNPARSED_ARGUMENTS})
  if(CLASSROOM_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/seeds/${name} CONTENT ${corpus})
    add_test(NAME ${target} COMMAND ${target} -runs=0 ${corpus})
  else()
    target_link_libraries(${target} PRIVATE fuzz_replay_main)
    add_test(NAME ${target} COMMAND ${target} ${corpus})
  endif()
  set_tests_properties(${target} PROPERTIES LABELS ${arg_LABEL} TIMEOUT 600)
  _classroom_group(${target} tests ${arg_LABEL})
endfunction()

# classroom_resources(<target> [DIR <folder>])
# Compiles in every description, style sheet, picture, page and sound in and below the folder (by default the current
# one, without its tests/, bench/ and fuzz/, and without bundled/, whose files the bundle carries as files).
# <folder>/res/a.svg becomes the resource ":/res/a.svg".
function(classroom_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "")
  _classroom_default(arg_DIR .)
  cmake_path(ABSOLUTE_PATH arg_DIR NORMALIZE)
  set(patterns ui qss svg png jpg gif cur ico html css js wav mp3)
  list(TRANSFORM patterns PREPEND ${arg_DIR}/*.)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${arg_DIR} ${patterns})
  list(FILTER files EXCLUDE REGEX "(^|/)(tests|bench|fuzz|bundled)/")
  list(TRANSFORM files REPLACE "^.+$" "<file alias=\"\\0\">${arg_DIR}/\\0</file>")
  list(JOIN files "\n" entries)
  set(index ${CMAKE_CURRENT_BINARY_DIR}/${target}.qrc)
  file(CONFIGURE OUTPUT ${index} CONTENT "<RCC><qresource>\n@entries@\n</qresource></RCC>\n" @ONLY)
  qt5_add_resources(compiled ${index})
  target_sources(${target} PRIVATE ${compiled})
endfunction()

function(_classroom_fill target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "QT;SHARED" "" "PUBLIC;LINK;NEEDS;SOURCES")
  if(NOT arg_SOURCES)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    _classroom_find_sources(arg_SOURCES ${folder})
  endif()
  target_sources(${target} PRIVATE ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_LINK})
  _classroom_set_vector_flags(${arg_SOURCES})

  get_target_property(type ${target} TYPE)
  if(CLASSROOM_SANITIZERS AND type STREQUAL EXECUTABLE)
    target_link_libraries(${target} PRIVATE sanitizer_defaults)
  endif()

  if(arg_NEEDS)
    add_dependencies(${target} ${arg_NEEDS})
  endif()

  if(arg_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON AUTOGEN_PARALLEL 2 DEFINE_SYMBOL "")
    target_link_libraries(${target} PUBLIC Qt5::Widgets Qt5::Network)
    target_precompile_headers(${target} REUSE_FROM qt_precompiled)
  endif()
endfunction()

function(_classroom_find_sources result folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.c ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  list(FILTER files EXCLUDE REGEX "(^|/)(tests|bench|fuzz|bundled)/")
  file(GLOB_RECURSE lists RELATIVE ${folder} ${folder}/CMakeLists.txt)
  list(REMOVE_ITEM lists CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH owned)
    list(FILTER files EXCLUDE REGEX "^${owned}/")
  endforeach()
  list(TRANSFORM files PREPEND ${folder}/)
  set(${result} ${files} PARENT_SCOPE)
endfunction()

function(_classroom_set_vector_flags)
  set(sse41 -msse4.1)
  set(avx -mavx)
  set(avx2 -mavx2)
  set(fma -mavx2 -mfma)
  set(avx512 -mfma -mavx512f -mavx512bw -mavx512dq -mavx512vl)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "_(sse41|avx|avx2|fma|avx512)\\.cpp$")
      set_property(SOURCE ${source} PROPERTY COMPILE_OPTIONS ${${CMAKE_MATCH_1}})
    endif()
  endforeach()
endfunction()

# Makes the target part of <kind> and of <kind>-<label>, which are what the scripts build.
function(_classroom_group target kind label)
  foreach(group ${kind} ${kind}-${label})
    if(NOT TARGET ${group})
      add_custom_target(${group})
    endif()
    add_dependencies(${group} ${target})
  endforeach()
endfunction()

macro(_classroom_default variable value)
  if(NOT DEFINED ${variable})
    set(${variable} ${value})
  endif()
endmacro()

file(CONFIGURE OUTPUT qt_precompiled.cpp CONTENT "")
add_library(qt_precompiled OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/qt_precompiled.cpp)
target_link_libraries(qt_precompiled PRIVATE Qt5::Widgets Qt5::Network)
target_precompile_headers(qt_precompiled PRIVATE
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <span> <string> <unordered_map> <vector>
  <QApplication> <QBoxLayout> <QDateTime> <QDir> <QLabel> <QPainter> <QPointer> <QPushButton> <QTimer> <QUrl> <QMouseEvent>)

if(CLASSROOM_SANITIZERS)
  add_library(sanitizer_defaults OBJECT cmake/sanitizer_defaults.cpp)
  target_link_options(sanitizer_defaults INTERFACE "LINKER:--export-dynamic-symbol=__?san_default_suppressions")
  if(CLASSROOM_SANITIZERS MATCHES "address")
    # Its dlclose must stand before the C library's for the libraries loaded at run time too.
    target_link_options(sanitizer_defaults INTERFACE "LINKER:--export-dynamic-symbol=dlclose")
  endif()
endif()
