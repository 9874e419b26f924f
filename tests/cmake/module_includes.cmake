# Configures a small tree of modules in which `high` includes a header of
# `low`: the configure must pass when `high` names `low` in DEPENDS and stop,
# naming the file and the include, when it does not, whether the include sits
# in a source or in a header of the module's folder. A library module may
# include the platform, which it links whole.
# A run starts from an empty folder, so that nothing of an earlier run's
# configure (its cache) is carried into this one's.
file(REMOVE_RECURSE ${WORK}/tree)
# The project's own build has found the compiler already: its findings and
# a cache naming that compiler seed the tree's build folder, so that the
# configures here do not compile the compiler's test programs again (most of
# their time).
if(COMPILER_INFO AND CXX_COMPILER AND EXISTS ${COMPILER_INFO}/CMakeCXXCompiler.cmake)
  file(COPY ${COMPILER_INFO}/CMakeCXXCompiler.cmake ${COMPILER_INFO}/CMakeSystem.cmake
       DESTINATION ${WORK}/tree/build/CMakeFiles/${CMAKE_VERSION})
  file(WRITE ${WORK}/tree/build/CMakeCache.txt
       "CMAKE_CXX_COMPILER:FILEPATH=${CXX_COMPILER}\nCMAKE_PLATFORM_INFO_INITIALIZED:INTERNAL=1\n")
endif()

function(configure_tree name depends_of_high include_in)
  # Every tree is configured in the same folder and build folder: the
  # configure then finds the compiler once, which is most of its time, and
  # each tree's sources replace the previous one's.
  set(src ${WORK}/tree)
  file(GLOB previous LIST_DIRECTORIES true ${src}/*)
  list(FILTER previous EXCLUDE REGEX "/build$")
  if(previous)
    file(REMOVE_RECURSE ${previous})
  endif()
  file(MAKE_DIRECTORY ${src}/low ${src}/high ${src}/platform/base)
  file(WRITE ${src}/platform/base/base.h "inline int base() { return 0; }\n")
  file(WRITE ${src}/platform/base/base.cpp "#include \"platform/base/base.h\"\n")
  file(WRITE ${src}/low/low.h "#include \"platform/base/base.h\"\ninline int low() { return base() + 1; }\n")
  file(WRITE ${src}/low/low.cpp "#include \"low/low.h\"\n")
  if(include_in STREQUAL "header")
    file(WRITE ${src}/high/high.h "#pragma once\n#include \"low/low.h\"\n")
    file(WRITE ${src}/high/high.cpp "#include \"high.h\"\nint high() { return low(); }\n")
  else()
    file(WRITE ${src}/high/high.h "#pragma once\nint high();\n")
    file(WRITE ${src}/high/high.cpp "#include \"high.h\"\n#include \"low/low.h\"\nint high() { return low(); }\n")
  endif()
  file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(includes LANGUAGES CXX)
list(APPEND CMAKE_MODULE_PATH ${KORVA_CMAKE_DIR})
include(Korva)
set(KORVA_PCH OFF)
korva_platform_module(base SOURCES platform/base/base.cpp)
add_library(platform INTERFACE)
korva_library_module(low SOURCES low/low.cpp)
korva_library_module(high SOURCES high/high.cpp ${depends_of_high})
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${src}/build -G ${GENERATOR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

configure_tree(declared "DEPENDS low" source)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a module that includes only what it names in DEPENDS was refused:\n${err}")
endif()

foreach(place IN ITEMS source header)
  configure_tree(undeclared_${place} "" ${place})
  if(rc EQUAL 0)
    message(FATAL_ERROR "an include of an undeclared module in a ${place} configured")
  endif()
  if(place STREQUAL "header")
    set(file "high/high.h")
  else()
    set(file "high/high.cpp")
  endif()
  if(NOT err MATCHES "${file} includes \"low/low.h\" of module low, which high does not name in DEPENDS")
    message(FATAL_ERROR "the refusal of an include in a ${place} does not name the file and module:\n${err}")
  endif()
endforeach()
