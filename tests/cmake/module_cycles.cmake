# Configures two small trees of modules with the project's helpers: one whose
# modules depend one way must configure, one with a cycle must be refused
# with the cycle named.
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

function(configure_tree name depends_of_b)
  # Every tree is configured in the same folder and build folder: the
  # configure then finds the compiler once, which is most of its time, and
  # each tree's sources replace the previous one's.
  set(src ${WORK}/tree)
  file(GLOB previous LIST_DIRECTORIES true ${src}/*)
  list(FILTER previous EXCLUDE REGEX "/build$")
  if(previous)
    file(REMOVE_RECURSE ${previous})
  endif()
  file(MAKE_DIRECTORY ${src})
  file(WRITE ${src}/a.cpp "int a() { return 1; }\n")
  file(WRITE ${src}/b.cpp "int b() { return 2; }\n")
  file(WRITE ${src}/c.cpp "int c() { return 3; }\n")
  file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(cycles LANGUAGES CXX)
list(APPEND CMAKE_MODULE_PATH ${KORVA_CMAKE_DIR})
include(Korva)
add_library(platform INTERFACE)
korva_library_module(mod_a SOURCES a.cpp DEPENDS mod_b)
korva_library_module(mod_b SOURCES b.cpp ${depends_of_b})
korva_library_module(mod_c SOURCES c.cpp DEPENDS mod_a)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${src}/build -G ${GENERATOR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

configure_tree(one_way "")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree without cycles was refused:\n${err}")
endif()

configure_tree(cycle "DEPENDS mod_c")
if(rc EQUAL 0)
  message(FATAL_ERROR "a tree with the cycle mod_a -> mod_b -> mod_c -> mod_a configured")
endif()
if(NOT err MATCHES "Module dependency cycle: [^\n]*mod_a -> mod_b -> mod_c -> mod_a")
  message(FATAL_ERROR "the refusal does not name the cycle:\n${err}")
endif()
