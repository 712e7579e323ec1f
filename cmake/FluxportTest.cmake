# fluxport_test(NAME <name> SOURCES ... LIBS ... [GERMAN_LOCALE] [WINE | WINE_ONLY]
#               [TIMEOUT s] [LABELS ...] [FUNCTIONS ...])
#
# One QtTest executable build/bin/tst_<name>, registered with ctest. Every test
# runs headless (offscreen platform) with a private runtime folder and a
# private HOME, so nothing of the developer's settings leaks in or out.
# GERMAN_LOCALE registers a second run under LC_ALL=de_DE.UTF-8 to catch
# number formatting that depends on the user's locale. FUNCTIONS splits a
# long suite: one ctest entry <name>_<function> per test function named,
# instead of one for the whole executable, so ctest -j runs them side by side.
# WINE registers a second entry wine_<name> that runs the same tests against
# the Windows programs under Wine (tests/app/WineRun.h): label "wine", left out
# of the default test run, run by `make windows-test` one at a time; WINE_ONLY
# registers that entry alone (tests of what only the Windows build does),
# with FUNCTIONS one wine_<name>_<function> entry per function named.
function(fluxport_test)
  cmake_parse_arguments(ARG "GERMAN_LOCALE;WINE;WINE_ONLY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;FUNCTIONS" ${ARGN})
  set(target tst_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test fluxport_warnings fluxport_testsupport)
  # A test program is one source file: a unity wrapper around it gains
  # nothing and makes the compiler warn about its anonymous-namespace rigs
  # captured by the test class's lambdas.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  fluxport_test_optimization(${target})
  target_precompile_headers(${target} REUSE_FROM fluxport_testpch)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env
    "QT_QPA_PLATFORM=offscreen"
    "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime"
    "HOME=${CMAKE_BINARY_DIR}/test-home/${ARG_NAME}"
    "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/${ARG_NAME}/.config"
    "FLUXPORT_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    "FLUXPORT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1")
  if(ARG_WINE_ONLY)
    # Only the wine_ entry below.
  elseif(ARG_FUNCTIONS)
    foreach(function IN LISTS ARG_FUNCTIONS)
      add_test(NAME ${ARG_NAME}_${function} COMMAND ${target} ${function})
      set_tests_properties(${ARG_NAME}_${function} PROPERTIES
        ENVIRONMENT "${env};LC_ALL=C.UTF-8"
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}")
    endforeach()
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${target})
    set_tests_properties(${ARG_NAME} PROPERTIES
      ENVIRONMENT "${env};LC_ALL=C.UTF-8"
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
  endif()
  if(ARG_GERMAN_LOCALE AND NOT ARG_WINE_ONLY)
    add_test(NAME ${ARG_NAME}_de COMMAND ${target})
    set_tests_properties(${ARG_NAME}_de PROPERTIES
      ENVIRONMENT "${env};LC_ALL=de_DE.UTF-8;FLUXPORT_REQUIRE_LOCALE=de_DE.UTF-8"
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS};german")
  endif()
  if(ARG_WINE OR ARG_WINE_ONLY)
    set(wine_tests "")
    if(ARG_WINE_ONLY AND ARG_FUNCTIONS)
      foreach(function IN LISTS ARG_FUNCTIONS)
        add_test(NAME wine_${ARG_NAME}_${function} COMMAND ${target} ${function})
        list(APPEND wine_tests wine_${ARG_NAME}_${function})
      endforeach()
    else()
      add_test(NAME wine_${ARG_NAME} COMMAND ${target})
      set(wine_tests wine_${ARG_NAME})
    endif()
    set_tests_properties(${wine_tests} PROPERTIES
      ENVIRONMENT "${env};LC_ALL=C.UTF-8;FLUXPORT_WINDOWS_BIN_DIR=${PROJECT_SOURCE_DIR}/build-windows/bin;WINEPREFIX=${PROJECT_SOURCE_DIR}/build-windows/wine;WINEDEBUG=-all"
      TIMEOUT 1200
      RESOURCE_LOCK wine
      LABELS "wine")
  endif()
endfunction()
