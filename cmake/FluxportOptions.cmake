# Compiler settings shared by every target of the project.

if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endif()

add_library(fluxport_warnings INTERFACE)
target_compile_options(fluxport_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(fluxport_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer for
# every target; any undefined behaviour ends the process, so a test cannot
# pass over one. Leaks of Qt and the system libraries are suppressed in
# tests/lsan.supp.
option(FLUXPORT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(FLUXPORT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# One precompiled header (fluxport_pch.h: Qt Core and the standard library)
# built once for all libraries and once for all test programs, which compile
# with other flags (unoptimized). Call after find_package(Qt6).
function(fluxport_shared_pch)
  add_library(fluxport_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/fluxport_pch.cpp)
  target_link_libraries(fluxport_pch PRIVATE Qt6::Core fluxport_warnings)
  target_precompile_headers(fluxport_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fluxport_pch.h)
  set_target_properties(fluxport_pch PROPERTIES UNITY_BUILD OFF)
  add_library(fluxport_testpch STATIC ${PROJECT_SOURCE_DIR}/cmake/fluxport_pch.cpp)
  target_link_libraries(fluxport_testpch PRIVATE Qt6::Core fluxport_warnings)
  target_precompile_headers(fluxport_testpch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fluxport_pch.h)
  set_target_properties(fluxport_testpch PROPERTIES UNITY_BUILD OFF)
  fluxport_test_optimization(fluxport_testpch)
endfunction()

# The test programs' own code compiles unoptimized: it gains nothing from the
# optimizer, and the many test programs keep a cold build (CI) a few minutes
# shorter. The libraries under test keep the preset's optimization.
function(fluxport_test_optimization target)
  if(NOT FLUXPORT_SANITIZE AND NOT MSVC)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# fluxport_library(NAME <target> SOURCES ... DEPENDS ... [QT ...])
# A static library of one layer, with its folder as public include root
# (headers are included as "common/Funcs.h", "link/TSerial.h", ...).
function(fluxport_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS;QT" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} PRIVATE fluxport_warnings)
  foreach(component IN LISTS ARG_QT)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::${component})
  endforeach()
  target_precompile_headers(${ARG_NAME} REUSE_FROM fluxport_pch)
endfunction()

# Adds every direct sub-folder of `dir` that has a CMakeLists.txt, in name
# order, except those named after EXCLUDE. Lets each layer grow sub-folders
# without editing its parent.
function(fluxport_add_subfolders dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt
       AND NOT child IN_LIST ARG_EXCLUDE)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()
