# Shared settings for every target of the project.

add_library(tavo_options INTERFACE)
target_compile_options(tavo_options INTERFACE -Wall -Wextra -Wpedantic)
if(TAVO_WERROR)
  target_compile_options(tavo_options INTERFACE -Werror)
endif()
target_include_directories(tavo_options INTERFACE ${PROJECT_SOURCE_DIR})

if(TAVO_SANITIZE STREQUAL "address")
  target_compile_options(tavo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tavo_options INTERFACE -fsanitize=address,undefined)
elseif(TAVO_SANITIZE STREQUAL "thread")
  target_compile_options(tavo_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tavo_options INTERFACE -fsanitize=thread)
endif()

# tavo_layer(<name> DEPS <targets...>): a static library from every .cpp of
# the calling folder (recursively). An empty folder gives an interface target.
function(tavo_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC tavo_options ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tavo_options ${L_DEPS})
  endif()
endfunction()
