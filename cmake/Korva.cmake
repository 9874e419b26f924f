# Small helpers shared by every folder's CMakeLists.
#
# Modules depend one way: a module names in DEPENDS only modules below it,
# and a lower layer that must reach an upper one offers a registry the upper
# one registers into. The helpers record every module's DEPENDS and, once
# the whole tree is configured, refuse a cycle.

# Records that module `name` depends on the modules in the list `deps`.
function(korva_record_depends name)
  set_property(GLOBAL APPEND PROPERTY KORVA_ALL_MODULES ${name})
  set_property(GLOBAL PROPERTY KORVA_DEPENDS_${name} ${ARGN})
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
endfunction()

get_property(_korva_check_deferred GLOBAL PROPERTY KORVA_CYCLE_CHECK_DEFERRED)
if(NOT _korva_check_deferred)
  set_property(GLOBAL PROPERTY KORVA_CYCLE_CHECK_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korva_check_module_cycles)
endif()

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
  set_property(GLOBAL APPEND PROPERTY KORVA_PLATFORM_MODULES platform_${name})
  list(TRANSFORM M_DEPENDS PREPEND platform_ OUTPUT_VARIABLE deps)
  korva_record_depends(platform_${name} ${deps})
endfunction()

# A GoogleTest executable registered with CTest.
function(korva_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KORVA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
    add_library(${name} STATIC $<TARGET_OBJECTS:${name}_objects>)
    set_property(GLOBAL APPEND PROPERTY KORVA_LIBRARY_MODULES ${name}_objects)
  else()
    add_library(${name} STATIC ${M_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC platform ${M_DEPENDS} ${M_LIBS})
  korva_record_depends(${name} ${M_DEPENDS})
endfunction()
