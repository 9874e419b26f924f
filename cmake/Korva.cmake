# Small helpers shared by every folder's CMakeLists.
#
# Modules depend one way: a module names in DEPENDS only modules below it,
# and a lower layer that must reach an upper one offers a registry the upper
# one registers into. The helpers record every module's DEPENDS and, once
# the whole tree is configured, refuse a cycle and refuse a module that
# includes a header of a module it does not name in DEPENDS (the link would
# hide such a dependency until the day it becomes a cycle).

# Records that module `name` depends on the modules in the list `deps`.
function(korva_record_depends name)
  set_property(GLOBAL APPEND PROPERTY KORVA_ALL_MODULES ${name})
  set_property(GLOBAL PROPERTY KORVA_DEPENDS_${name} ${ARGN})
endfunction()

# Records the sources of module `name`: the folders they sit in become the
# module's own, so an include of a file there is an include of the module.
# `kind` is "platform" or "library"; every library module may include the
# platform, which it links whole.
function(korva_record_sources name kind)
  set_property(GLOBAL PROPERTY KORVA_KIND_${name} ${kind})
  set(files "")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${abs}" NORMALIZE generated)
    if(generated OR NOT EXISTS ${abs})
      continue()
    endif()
    list(APPEND files ${abs})
    get_filename_component(dir ${abs} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    set_property(GLOBAL PROPERTY KORVA_DIR_OWNER_${key} ${name})
    set_property(GLOBAL APPEND PROPERTY KORVA_DIRS_${name} ${dir})
  endforeach()
  set_property(GLOBAL PROPERTY KORVA_SOURCES_${name} ${files})
endfunction()

# The module owning the file `path` (absolute), or "" when no module does.
function(_korva_owner_of path out)
  get_filename_component(dir ${path} DIRECTORY)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(MAKE_C_IDENTIFIER "${rel}" key)
  get_property(owner GLOBAL PROPERTY KORVA_DIR_OWNER_${key})
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# Checks every quoted include of a module's sources and of the headers in
# its folders against its DEPENDS.
function(korva_check_module_includes)
  get_property(modules GLOBAL PROPERTY KORVA_ALL_MODULES)
  set(refusals "")
  foreach(m IN LISTS modules)
    get_property(kind GLOBAL PROPERTY KORVA_KIND_${m})
    get_property(deps GLOBAL PROPERTY KORVA_DEPENDS_${m})
    get_property(files GLOBAL PROPERTY KORVA_SOURCES_${m})
    get_property(dirs GLOBAL PROPERTY KORVA_DIRS_${m})
    list(REMOVE_DUPLICATES dirs)
    foreach(dir IN LISTS dirs)
      file(GLOB headers ${dir}/*.h)
      list(APPEND files ${headers})
    endforeach()
    foreach(f IN LISTS files)
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" inc "${line}")
        get_filename_component(fdir ${f} DIRECTORY)
        if(EXISTS ${fdir}/${inc})
          set(target_file ${fdir}/${inc})
        elseif(EXISTS ${PROJECT_SOURCE_DIR}/${inc})
          set(target_file ${PROJECT_SOURCE_DIR}/${inc})
        else()
          continue()
        endif()
        _korva_owner_of(${target_file} owner)
        if(NOT owner OR owner STREQUAL m OR owner IN_LIST deps)
          continue()
        endif()
        get_property(owner_kind GLOBAL PROPERTY KORVA_KIND_${owner})
        if(kind STREQUAL "library" AND owner_kind STREQUAL "platform")
          continue()
        endif()
        file(RELATIVE_PATH relf ${PROJECT_SOURCE_DIR} ${f})
        string(APPEND refusals "\n  ${relf} includes \"${inc}\" of module ${owner}, which ${m} does not name in DEPENDS")
      endforeach()
    endforeach()
  endforeach()
  if(refusals)
    message(FATAL_ERROR "Include of a module not in DEPENDS:${refusals}\n"
      "Name the module in DEPENDS if it lies below, or let the lower module offer a registry or an interface the upper one fills.")
  endif()
endfunction()

function(_korva_visit node path)
  get_property(state GLOBAL PROPERTY KORVA_VISIT_${node})
  if(state STREQUAL "done")
    return()
  endif()
  if(state STREQUAL "active")
    message(FATAL_ERROR "Module dependency cycle: ${path} -> ${node}. "
      "Dependencies run one way: let the lower module offer a registry that the upper one registers into.")
  endif()
  set_property(GLOBAL PROPERTY KORVA_VISIT_${node} active)
  get_property(deps GLOBAL PROPERTY KORVA_DEPENDS_${node})
  if(path)
    set(path "${path} -> ${node}")
  else()
    set(path "${node}")
  endif()
  foreach(dep IN LISTS deps)
    _korva_visit(${dep} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY KORVA_VISIT_${node} done)
endfunction()

# Run at the end of the top-level configure (deferred below).
function(korva_check_module_cycles)
  get_property(modules GLOBAL PROPERTY KORVA_ALL_MODULES)
  foreach(m IN LISTS modules)
    _korva_visit(${m} "")
  endforeach()
  korva_check_module_includes()
endfunction()

get_property(_korva_check_deferred GLOBAL PROPERTY KORVA_CYCLE_CHECK_DEFERRED)
if(NOT _korva_check_deferred)
  set_property(GLOBAL PROPERTY KORVA_CYCLE_CHECK_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korva_check_module_cycles)
endif()

# ---------------------------------------------------------------- build speed
#
# Precompiled headers: the standard library and the platform headers nearly
# every file includes (rtl, db, ui), with GoogleTest for tests. One header
# is compiled per kind of target and reused by every target of that kind,
# since a precompiled header only serves compiles with the same options:
#   platform  platform modules (position-independent, default visibility)
#   library   subsystem modules (hidden visibility)
#   test      test programs (light optimisation and debug information, GoogleTest)
#   test_qt   test programs that link Qt (as test, with Qt's flags)
# KORVA_PCH=OFF builds without them (to check that every file includes what
# it uses).
option(KORVA_PCH "Build with precompiled headers" ON)
set(KORVA_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <mutex> <sstream> <string> <string_view> <utility> <vector>
  [["platform/rtl/datetime.h"]] [["platform/rtl/exception.h"]] [["platform/rtl/format.h"]]
  [["platform/rtl/scope.h"]] [["platform/rtl/strings.h"]] [["platform/rtl/variant.h"]]
  [["platform/db/database.h"]] [["platform/db/dataset.h"]] [["platform/db/query.h"]]
  [["platform/ui/application.h"]] [["platform/ui/dialogs.h"]] [["platform/ui/forms.h"]]
  [["platform/ui/grids.h"]] [["platform/ui/menus.h"]] [["platform/ui/stdctrls.h"]])
set(KORVA_PCH_TEST_HEADERS <gtest/gtest.h> [["platform/ui/headless.h"]])
# Test programs are compiled for debugging, not for speed: -O0 builds them
# in less time than any optimising level (the code under test is built with
# the project's flags, and it is where the tests spend their time), and line
# tables are all their failures and backtraces need, where full debug
# information doubles their compile and link.
set(KORVA_TEST_COMPILE_OPTIONS -O0 -g1)

# Debug information of the project's own code in RelWithDebInfo builds:
# "lines" (the default) keeps line tables, which is what backtraces and crash
# reports need, at about two thirds of the compile time of "full" (-g); ask
# for "full" for a session in a debugger. Debug builds always get full.
set(KORVA_DEBUG_INFO "lines" CACHE STRING "Debug information in RelWithDebInfo builds: lines or full")
set_property(CACHE KORVA_DEBUG_INFO PROPERTY STRINGS lines full)
if(KORVA_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# The bounds warnings GCC 12 raises in std::string's inline code when that
# code comes from a precompiled header (see korva_use_pch).
function(_korva_pch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# A target with a precompiled header of its own (the Qt front, whose
# toolkit headers nothing else includes).
function(korva_own_pch target)
  if(NOT KORVA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  _korva_pch_warnings(${target})
endfunction()

# The target that compiles a kind's header, made on first use.
function(_korva_pch_anchor kind out)
  set(anchor korva_pch_${kind})
  if(NOT TARGET ${anchor})
    set(src ${PROJECT_BINARY_DIR}/korva_pch/${kind}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// Compiles the precompiled header of the ${kind} targets.\n")
    endif()
    add_library(${anchor} OBJECT ${src})
    target_include_directories(${anchor} PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(${anchor} PRIVATE ${KORVA_PCH_HEADERS})
    if(kind STREQUAL "library")
      set_target_properties(${anchor} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    elseif(kind MATCHES "^test")
      # Compiled as the test programs are (they are executables, not
      # position-independent libraries).
      set_target_properties(${anchor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${anchor} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
      target_link_libraries(${anchor} PRIVATE GTest::gtest)
      target_precompile_headers(${anchor} PRIVATE ${KORVA_PCH_TEST_HEADERS})
      target_compile_options(${anchor} PRIVATE ${KORVA_TEST_COMPILE_OPTIONS})
      if(kind STREQUAL "test_qt")
        # Qt's targets make their users position-independent: a header
        # compiled without -fPIC would be refused.
        find_package(Qt6 REQUIRED COMPONENTS Widgets)
        target_link_libraries(${anchor} PRIVATE Qt6::Widgets)
      endif()
    endif()
  endif()
  set(${out} ${anchor} PARENT_SCOPE)
endfunction()

# Gives a target the precompiled header of its kind (platform, library, test,
# test_qt).
function(korva_use_pch target kind)
  if(NOT KORVA_PCH)
    return()
  endif()
  _korva_pch_anchor(${kind} anchor)
  target_precompile_headers(${target} REUSE_FROM ${anchor})
  # GCC 12 loses, for code read from a precompiled header, that std::string's
  # inline code is a system header's, and then reports its known false
  # bounds alarms inside basic_string (char_traits.h) as ours. Builds with
  # KORVA_PCH=OFF keep these warnings, and the sanitizer build checks bounds
  # for real.
  _korva_pch_warnings(${target})
endfunction()

# Adds each listed sub-folder that already has a CMakeLists.txt: folders are
# created as they get code.
function(korva_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# A platform module: a static, position-independent library that the
# single platform shared library takes whole. Module tests link the module
# itself; everything outside platform/ links the shared `platform`.
function(korva_platform_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS;LIBS;INCLUDES" ${ARGN})
  add_library(platform_${name} STATIC ${M_SOURCES})
  target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${M_INCLUDES})
  foreach(dep IN LISTS M_DEPENDS)
    # The platform shared library already takes every module whole; naming a
    # module again there (as another module's dependency) would link it twice.
    target_link_libraries(platform_${name} PUBLIC
      "$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,platform>>:platform_${dep}>")
  endforeach()
  if(M_LIBS)
    target_link_libraries(platform_${name} PUBLIC ${M_LIBS})
  endif()
  korva_use_pch(platform_${name} platform)
  set_property(GLOBAL APPEND PROPERTY KORVA_PLATFORM_MODULES platform_${name})
  list(TRANSFORM M_DEPENDS PREPEND platform_ OUTPUT_VARIABLE deps)
  korva_record_depends(platform_${name} ${deps})
  korva_record_sources(platform_${name} platform ${M_SOURCES})
endfunction()

# Where the build keeps the templates of the tests' stores (tests/support):
# its own, or those another build of the same tree made, when named here
# (the sanitizer pass of scripts/test reads the first pass's rather than
# make them again instrumented). Its tests are then given that folder in
# KORVA_STORE_TEMPLATES (tests/support/loja.h), and make the templates of
# other days there as well.
set(KORVA_STORE_TEMPLATES_FROM "" CACHE PATH
  "The store_templates folder of another build of this tree, whose templates the tests copy")
if(KORVA_STORE_TEMPLATES_FROM)
  set(KORVA_STORE_TEMPLATES ${KORVA_STORE_TEMPLATES_FROM})
else()
  set(KORVA_STORE_TEMPLATES ${CMAKE_BINARY_DIR}/store_templates)
endif()

# A GoogleTest executable registered with CTest.
function(korva_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Every program gets a temporary folder of its own (compiled once).
  if(NOT TARGET korva_test_pasta_temporaria)
    add_library(korva_test_pasta_temporaria OBJECT ${PROJECT_SOURCE_DIR}/tests/support/pasta_temporaria.cpp)
    set_target_properties(korva_test_pasta_temporaria PROPERTIES UNITY_BUILD OFF)
  endif()
  target_link_libraries(${name} PRIVATE korva_test_pasta_temporaria ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                        Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${KORVA_TEST_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KORVA_UNITY_TEST_BATCH})
  # Qt's targets make their users position-independent and define Qt's
  # macros, which the tests' precompiled header would not match (GCC then
  # ignores it): the programs that link Qt, directly or through the screen
  # helpers, have one compiled as they are.
  if(T_LIBS MATCHES "Qt6::|test_telas_qt")
    korva_use_pch(${name} test_qt)
  else()
    korva_use_pch(${name} test)
  endif()
  target_compile_definitions(${name} PRIVATE
    KORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORVA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # Tests above the platform open stores: theirs are copies of the build's
  # templates (tests/support/loja.h), made before the tests run.
  set(above_platform ${T_LIBS})
  list(FILTER above_platform EXCLUDE REGEX "^(platform|test_peers)")
  if(above_platform)
    add_dependencies(${name} test_store_templates_files)
  endif()
  # Each build tree's tests keep their temporary files apart, so two trees
  # tested at once on one machine never share a file name.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tmp)
  # One value per property: a discovered test takes only the first item of
  # a list given to one property.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "TMPDIR=set:${CMAKE_BINARY_DIR}/tmp")
endfunction()

# A subsystem folder of the library (server/ content, frame/, invoice/, ...):
# a static, position-independent library linked against the shared platform,
# which tests link. Those named with LIBRARY go into the library the host
# loads as their object files (<name>_objects), each exactly once. DEPENDS
# names the modules below this one; a cycle stops the configure.
function(korva_library_module name)
  cmake_parse_arguments(M "LIBRARY" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(M_LIBRARY)
    add_library(${name}_objects OBJECT ${M_SOURCES})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_objects PUBLIC platform ${M_LIBS})
    # The library shows the host its entry points only.
    set_target_properties(${name}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    korva_use_pch(${name}_objects library)
    add_library(${name} STATIC $<TARGET_OBJECTS:${name}_objects>)
    set_property(GLOBAL APPEND PROPERTY KORVA_LIBRARY_MODULES ${name}_objects)
  else()
    add_library(${name} STATIC ${M_SOURCES})
    korva_use_pch(${name} platform)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC platform ${M_DEPENDS} ${M_LIBS})
  korva_record_depends(${name} ${M_DEPENDS})
  korva_record_sources(${name} library ${M_SOURCES})
endfunction()
