# The standard headers nearly every source of the engine includes, parsed once into one
# precompiled header that every library of the engine reuses; the libraries of the windows
# share another that also holds the Qt classes most of their sources use. Without them most
# of a cold build is parsing these headers again for every source.
set(VELUNDRA_STD_HEADERS <algorithm> <array> <cstdint> <cstdio> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <set> <sstream> <stdexcept> <string>
    <string_view> <utility> <vector>)
set(VELUNDRA_QT_HEADERS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog>
    <QGroupBox> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QRadioButton>
    <QString> <QTimer> <QVBoxLayout> <QWidget>)

# Gives target the precompiled header of its kind (ENGINE or WINDOWS): the first library of
# a kind makes it, the others reuse that one.
function(velundra_precompiled_headers target kind)
    get_property(owner GLOBAL PROPERTY VELUNDRA_PCH_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        set(headers ${VELUNDRA_STD_HEADERS})
        if(kind STREQUAL "WINDOWS")
            list(APPEND headers ${VELUNDRA_QT_HEADERS})
        endif()
        target_precompile_headers(${target} PRIVATE ${headers})
        set_property(GLOBAL PROPERTY VELUNDRA_PCH_${kind} ${target})
    endif()
endfunction()

# One static library per source folder: every .cpp in the folder except the
# program entry files (*_main.cpp), which the programs add themselves. With RECURSE the
# folders below it too; WINDOWS marks a library of Qt windows, which no fuzz target links.
# The other arguments are what it links.
function(velundra_library target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "RECURSE;WINDOWS" "" "")
    if(arg_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    else()
        file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    endif()
    list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} PUBLIC ${arg_UNPARSED_ARGUMENTS})
        # The fuzzer's coverage on what the fuzz targets read with; the tests of the same
        # build link it too (the sanitizers' runtime answers its hooks).
        if(VELUNDRA_FUZZ AND NOT arg_WINDOWS)
            target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        endif()
        # The windows' sources are left out: each defines its own small helpers of the
        # same names.
        if(VELUNDRA_UNITY_ENGINE AND NOT arg_WINDOWS)
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                  UNITY_BUILD_BATCH_SIZE ${VELUNDRA_UNITY_ENGINE})
        endif()
        if(arg_WINDOWS)
            velundra_precompiled_headers(${target} WINDOWS)
        else()
            velundra_precompiled_headers(${target} ENGINE)
        endif()
    else()
        # A folder whose code has not been written yet.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${arg_UNPARSED_ARGUMENTS})
    endif()
endfunction()

# Where the build makes the DVD-Video test discs (tests/CMakeLists.txt).
set(VELUNDRA_DISCS_DIR "${PROJECT_BINARY_DIR}/tests/discs")
# Where the build makes the media behind test models (tests/fixtures/make_media.sh).
set(VELUNDRA_MEDIA_DIR "${PROJECT_BINARY_DIR}/tests/media")

# Where the build puts the stand-ins that are compiled (tests/CMakeLists.txt).
set(VELUNDRA_STANDIN_BIN_DIR "${PROJECT_BINARY_DIR}/tests/standins")

# Code of the tests (test programs, their support libraries and helper programs) is compiled
# without optimisation and with line tables only: it compiles several times faster, and the
# libraries under test keep their optimisation.
function(velundra_test_code target)
    target_compile_options(${target} PRIVATE -O0 -g1)
endfunction()

# One test program per test folder; every .cpp in it is part of the program, and with
# RECURSE every .cpp in the folders below it too. The other arguments are the libraries.
# Each suite is one ctest test, but a suite named in VELUNDRA_LONG_SUITES: each of its tests
# is a ctest test of its own with the label "long". With VELUNDRA_LONG_TESTS off the files
# named in VELUNDRA_LONG_FILES (every test in them long) are not built.
function(velundra_tests target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "RECURSE" "" "")
    if(arg_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    else()
        file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    endif()
    if(NOT VELUNDRA_LONG_TESTS)
        foreach(file IN LISTS VELUNDRA_LONG_FILES)
            list(FILTER sources EXCLUDE REGEX "/${file}$")
        endforeach()
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS} velundra_test_support
                          GTest::gtest_main GTest::gmock)
    velundra_test_code(${target})
    if(VELUNDRA_UNITY_TESTS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELUNDRA_UNITY_TESTS})
    endif()
    # Most of a test file is GoogleTest's headers: they are compiled once per test program.
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem>
                              <fstream> <functional> <map> <memory> <sstream> <string> <vector>)
    set(environment
        "VELUNDRA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests"
        "VELUNDRA_STANDINS=${PROJECT_SOURCE_DIR}/tests/standins"
        "VELUNDRA_DISCS=${VELUNDRA_DISCS_DIR}"
        "VELUNDRA_MEDIA=${VELUNDRA_MEDIA_DIR}"
        "VELUNDRA_STANDIN_WINDOW=${VELUNDRA_STANDIN_BIN_DIR}/standin_window"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan_suppressions.txt"
        # ffprobe and ffmpeg keep their answers for the same bytes (tests/standins/cached_tools)
        "VELUNDRA_STANDIN_CACHE=${PROJECT_BINARY_DIR}/tests/media_cache")
    set(path_first "${PROJECT_SOURCE_DIR}/tests/standins/cached_tools")
    set(long "^$")  # matches no suite
    if(VELUNDRA_LONG_SUITES)
        list(JOIN VELUNDRA_LONG_SUITES "|" long)
        set(long "^([A-Za-z0-9_]+/)?(${long})\\.$")
    endif()
    # The tests are listed once the program is built (cmake/VelundraTestList.cmake).
    set(settings "${CMAKE_CURRENT_BINARY_DIR}/${target}_list_settings.cmake")
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
    # Written only when it changes, so that a new configure lists the tests again only then.
    file(WRITE "${settings}.new"
        "set(TARGET [==[${target}]==])\n"
        "set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "set(ENVIRONMENT [==[${environment}]==])\n"
        "set(PATH_FIRST [==[${path_first}]==])\n"
        "set(LONG [==[${long}]==])\n")
    file(COPY_FILE "${settings}.new" "${settings}" ONLY_IF_DIFFERENT)
    file(REMOVE "${settings}.new")
    add_custom_command(OUTPUT "${list_file}"
        COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${target}>" "-DSETTINGS=${settings}"
                "-DOUT=${list_file}" -P "${PROJECT_SOURCE_DIR}/cmake/VelundraTestList.cmake"
        DEPENDS ${target} "${settings}" "${PROJECT_SOURCE_DIR}/cmake/VelundraTestList.cmake"
        VERBATIM)
    add_custom_target(${target}_list ALL DEPENDS "${list_file}")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE "${include_file}"
        "if(EXISTS [==[${list_file}]==])\n"
        "  include([==[${list_file}]==])\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
