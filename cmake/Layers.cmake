# Shared settings for every target of the project, and the functions that
# make the layering a property of the build.
#
# Include discipline: no target sees the source tree as an include root.
# Each library stages symbolic links to its public headers under
# build/include/<target>/<prefix>/ and exports only that folder, so
#   - a target sees the headers of what it links and nothing above it;
#   - headers in an internal/ folder are never staged: only the module's own
#     sources reach them, by a path relative to the including file.
# tools/check-includes.sh is the second line (relative escapes, internal paths).

add_library(tavo_options INTERFACE)
target_compile_options(tavo_options INTERFACE -Wall -Wextra -Wpedantic)
if(TAVO_WERROR)
  target_compile_options(tavo_options INTERFACE -Werror)
endif()

if(TAVO_SANITIZE STREQUAL "address")
  target_compile_options(tavo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tavo_options INTERFACE -fsanitize=address,undefined)
elseif(TAVO_SANITIZE STREQUAL "fuzzer")
  # libFuzzer build (clang only): every library carries the fuzzer's coverage
  # instrumentation and ASan+UBSan; the targets in fuzz/ link the fuzzer itself.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVO_SANITIZE=fuzzer needs clang (scripts/fuzz.sh picks clang++-14)")
  endif()
  # -fno-sanitize=function: clang 14 cannot assemble a coroutine (every
  # Task<> body) built with both the coverage counters and UBSan's function-
  # type check ("Cannot represent a difference across sections"). That check
  # only guards calls through mistyped function pointers, which C++ code here
  # never makes; every other UBSan check stays on.
  target_compile_options(tavo_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(tavo_options INTERFACE -fsanitize=address,undefined -fno-sanitize=function)
elseif(TAVO_SANITIZE STREQUAL "thread")
  target_compile_options(tavo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tavo_options INTERFACE -fsanitize=thread)
endif()

# tavo_stage_headers(<target> <source dir> <include prefix> [INTERNAL])
# Links every header below <source dir> (internal/ folders excluded, unless
# INTERNAL is given) to build/include/<target>/<prefix>/ and adds that root to
# <target>'s public include path.
function(tavo_stage_headers target dir prefix)
  cmake_parse_arguments(S "INTERNAL" "" "" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h ${dir}/*.inl)
  foreach(h ${hdrs})
    if(NOT S_INTERNAL AND h MATCHES "(^|/)internal/")
      continue()
    endif()
    get_filename_component(sub ${root}/${prefix}/${h} DIRECTORY)
    file(MAKE_DIRECTORY ${sub})
    file(CREATE_LINK ${dir}/${h} ${root}/${prefix}/${h} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# tavo_library(<name> <include prefix> DEPS <targets...>): a static library
# from every .cpp of the calling folder (recursively; an empty folder gives an
# interface target), exporting its public headers as <prefix>/<file>.
function(tavo_library name prefix)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC tavo_options ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tavo_options ${L_DEPS})
  endif()
  tavo_stage_headers(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${prefix})
endfunction()

# tavo_layer(<name> DEPS ...): a framework or game layer; its headers are
# included as "<folder relative to the project root>/<file>".
function(tavo_layer name)
  file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tavo_library(${name} ${prefix} ${ARGN})
endfunction()
