# Shared compile settings and helpers for every Quarvel target.

add_library(quarvel_settings INTERFACE)
add_library(quarvel::settings ALIAS quarvel_settings)
target_compile_options(quarvel_settings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor>)
if(QUARVEL_WERROR)
  target_compile_options(quarvel_settings INTERFACE -Werror)
endif()
target_compile_definitions(quarvel_settings INTERFACE
  QUARVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

if(QUARVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUARVEL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# g++ 12 reports std::variant and std::optional members as maybe-uninitialized under the
# sanitizers' instrumentation; the plain builds keep the warning.
if((QUARVEL_SANITIZE OR QUARVEL_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
# Debug information compressed in objects and programs: a sanitizer tree's test programs are
# two thirds debug sections, and a CI machine or a workplace holds several such trees.
if(NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-gz QUARVEL_HAS_GZ)
  check_linker_flag(CXX -gz QUARVEL_LINKER_HAS_GZ)
  if(QUARVEL_HAS_GZ AND QUARVEL_LINKER_HAS_GZ)
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
    add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
  endif()
endif()
if(QUARVEL_FUZZ)
  # Every library gets coverage instrumentation so that the fuzzers in tests/fuzz can steer into
  # the game's code; only the fuzzers themselves link libFuzzer's main.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARVEL_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # No recovery: a UBSan report must stop the fuzzer as a finding, not print a line and go on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quarvel_library(<name> <alias> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder, with the folder's parent on the include path so that
# headers are included as "core/Log.h", "ui/Image.h" and so on.
function(quarvel_library name)
  cmake_parse_arguments(ARG "" "ALIAS;INCLUDE_ROOT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${name})
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH ARG_INCLUDE_ROOT)
  endif()
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE quarvel::settings ${ARG_PRIVATE_DEPS})
endfunction()

# quarvel_test(<name> [THREADS] [GL] SOURCES ... DEPS ... [ENVIRONMENT VAR=value ...])
# One GoogleTest executable; every test in it is registered with CTest by name. THREADS marks
# suites that exercise worker threads: they also run in the ThreadSanitizer build. GL marks
# suites that open OpenGL contexts: LeakSanitizer's stop-the-world tracer can crash while Mesa's
# software-rasterizer threads wind down at exit, so those run without the leak check (every
# other AddressSanitizer check stays on). ENVIRONMENT sets variables for every test of the suite.
function(quarvel_test name)
  cmake_parse_arguments(ARG "THREADS;GL" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quarvel::testsupport GTest::gtest GTest::gmock GTest::gtest_main quarvel::settings)
  set(labels unit)
  if(ARG_THREADS)
    set(labels threads)
    set_property(GLOBAL APPEND PROPERTY QUARVEL_THREAD_TESTS ${name})
  endif()
  set(environment "")
  if(ARG_GL)
    set(environment ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  elseif(ARG_ENVIRONMENT)
    set(environment ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${labels} ${environment})
endfunction()

# quarvel_bench(<name> SOURCES ... DEPS ...)
function(quarvel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main quarvel::settings)
endfunction()
