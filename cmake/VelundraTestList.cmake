# Run after a test program is built: lists its tests and writes the CTest file that runs them.
# Every suite of quick tests runs as one CTest test (one process for the suite: most of a quick
# test's time is the process's start and end, which the sanitizers make long); a suite named
# long runs one CTest test per test, each in its own process, so that the slow ones spread
# over the cores and keep their own time limit.
#
# Defines: PROGRAM (the test program), SETTINGS (a file that sets TARGET, WORKDIR,
# ENVIRONMENT, PATH_FIRST (a folder put first on PATH) and LONG, the expression of the long
# suites' names), OUT (the file written).
# A script run alone sets no policy: the project's, so that if() takes TRUE as true.
cmake_policy(VERSION 3.25)
include("${SETTINGS}")

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${listing}")
endif()

# A name in a CTest file: between bracket quotes, which no test name holds.
set(script "set(${TARGET}_TESTS)\n")
macro(add_ctest name filter labels timeout skip)
    string(APPEND script
        "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
        " ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${timeout}"
        " ENVIRONMENT_MODIFICATION [==[PATH=path_list_prepend:${PATH_FIRST}]==]")
    if(NOT "${labels}" STREQUAL "")
        string(APPEND script " LABELS [==[${labels}]==]")
    endif()
    if(${skip})
        # A test that skips itself is reported as skipped; only a test alone can say so,
        # since in a suite the others' results must not be hidden behind one skip.
        string(APPEND script " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endif()
    string(APPEND script ")\nlist(APPEND ${TARGET}_TESTS [==[${name}]==])\n")
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suite_long FALSE)
set(suite_count 0)
macro(close_suite)
    if(NOT suite STREQUAL "" AND NOT suite_long AND suite_count GREATER 0)
        # A suite of many quick tests takes longer than one test; its limit grows with it.
        math(EXPR limit "300 + 10 * ${suite_count}")
        add_ctest("${suite}" "${suite}.*" "" ${limit} FALSE)
    endif()
endmacro()
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        close_suite()
        set(suite "${CMAKE_MATCH_1}")
        set(suite_count 0)
        set(suite_long FALSE)
        if("${suite}." MATCHES "${LONG}")
            set(suite_long TRUE)
        endif()
    elseif(line MATCHES "^  ([^ ]+)")
        set(test "${CMAKE_MATCH_1}")
        if(test MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
            continue()
        endif()
        if(suite_long)
            add_ctest("${suite}.${test}" "${suite}.${test}" "long" 300 TRUE)
        else()
            math(EXPR suite_count "${suite_count} + 1")
        endif()
    endif()
endforeach()
close_suite()
file(WRITE "${OUT}" "${script}")
