# Shared compile options and the compiler cache.
find_program(SH_CCACHE ccache)
if(SH_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${SH_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${SH_CCACHE})
endif()

# A sanitized build covers the libraries the fuzz targets link as well as the targets; with SH_FUZZ every object also
# carries libFuzzer's coverage, so that a run is guided through the client's code, not only through its own sources.
if(SH_SANITIZE)
    set(sh_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    if(SH_FUZZ)
        list(APPEND sh_sanitize -fsanitize=fuzzer-no-link)
    endif()
    add_compile_options(${sh_sanitize})
    add_link_options(-fsanitize=address,undefined)
endif()

add_library(sh_options INTERFACE)
target_compile_options(sh_options INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(sh_options INTERFACE ${CMAKE_SOURCE_DIR})

# The player's folder of every test lies in the build tree, never in the home of whoever runs them. A property of its
# own, since a list in ENVIRONMENT does not survive the test discovery.
set(SH_TEST_USER_DATA "XDG_DATA_HOME=set:${CMAKE_BINARY_DIR}/test-userdata")

# sh_add_unit_tests(<name> SOURCES <sources...> LIBS <libs...> [LABELS <labels...>] [SERIAL]): one GoogleTest program,
# registered with CTest. SERIAL runs its cases alone: for tests that read the screen or inject input through the X
# server, where another test's window could lie on top.
function(sh_add_unit_tests name)
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main sh_options)
    set(labels unit)
    if(ARG_LABELS)
        set(labels ${ARG_LABELS})
    endif()
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${SH_RUNTIME_DIR}
        PROPERTIES LABELS "${labels}" ENVIRONMENT "SUNHOLLOW_NONINTERACTIVE=1"
        ENVIRONMENT_MODIFICATION "${SH_TEST_USER_DATA}" TIMEOUT 300
        RUN_SERIAL ${serial})
endfunction()

# sh_add_subfolders(): add_subdirectory for every folder beside the calling CMakeLists that has a CMakeLists of its own.
function(sh_add_subfolders)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
