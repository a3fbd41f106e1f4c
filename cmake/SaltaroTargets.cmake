# Shared compile settings and helpers for every target of the project.

add_library(saltaro_options INTERFACE)
target_compile_options(saltaro_options INTERFACE -Wall -Wextra)
target_include_directories(saltaro_options INTERFACE ${PROJECT_SOURCE_DIR}
                           ${PROJECT_BINARY_DIR}/generated)

# The one version of the programs and the package: project(VERSION) in the top CMakeLists.txt.
configure_file(${CMAKE_CURRENT_LIST_DIR}/SaltaroVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/SaltaroVersion.h @ONLY)

if(SALTARO_SANITIZE)
    target_compile_options(saltaro_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(saltaro_options INTERFACE -fsanitize=address,undefined)
endif()

# saltaro_add_gtest(<name> SOURCES <files...> LIBS <targets...> [QT] [NOMAIN] [LABELS <labels...>]
#                   [ENVIRONMENT <NAME=value>])
# Builds a GoogleTest program and registers each of its tests with CTest. QT marks tests that
# paint or use widgets: they run headless on the offscreen platform. NOMAIN: the sources or LIBS
# bring their own main() (for example one that creates a QApplication first). ENVIRONMENT: one
# variable the tests run with (not with QT).
function(saltaro_add_gtest name)
    cmake_parse_arguments(ARG "QT;NOMAIN" "ENVIRONMENT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set(main GTest::gtest_main)
    if(ARG_NOMAIN)
        set(main)
    endif()
    target_link_libraries(${name} PRIVATE saltaro_options ${ARG_LIBS} GTest::gtest GTest::gmock
                          ${main} Threads::Threads)
    # The discovery passes one label through; a longer list is set on the discovered tests
    # (listed in <name>_TESTS) by a file ctest includes after the discovery's own.
    set(props)
    list(LENGTH ARG_LABELS label_count)
    if(label_count EQUAL 1)
        set(props LABELS "${ARG_LABELS}")
    endif()
    if(ARG_QT)
        list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    elseif(ARG_ENVIRONMENT)
        list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    if(label_count GREATER 1)
        set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
        file(WRITE ${labels_file}
             "if(${name}_TESTS)\n"
             "    set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
    endif()
endfunction()

# saltaro_add_library(<name> DIR <folder> [LIBS <targets...>])
# A static library of every .cpp in <folder> (not its subfolders). Before a folder has sources it
# is an interface target, so that dependents already link against it.
function(saltaro_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    set(libs)
    foreach(lib IN LISTS ARG_LIBS)
        if(TARGET ${lib} OR lib MATCHES "^-|::|^[a-z0-9_]+$")
            list(APPEND libs ${lib})
        endif()
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC saltaro_options ${libs})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE saltaro_options ${libs})
    endif()
endfunction()

# saltaro_add_test_folder(<folder> LIBS <targets...> [QT])
# Every <folder>/*_test.cpp becomes its own GoogleTest program (so one broken file does not stop
# the others); the folder's other .cpp files form a support library linked into each of them.
function(saltaro_add_test_folder folder)
    cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
    get_filename_component(sub ${folder} NAME)
    file(GLOB all CONFIGURE_DEPENDS ${folder}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    set(support ${all})
    if(tests)
        list(REMOVE_ITEM support ${tests})
    endif()
    set(libs ${ARG_LIBS})
    if(support)
        add_library(test_support_${sub} STATIC ${support})
        target_link_libraries(test_support_${sub} PUBLIC saltaro_options ${ARG_LIBS}
                              GTest::gtest GTest::gmock)
        set(libs test_support_${sub} ${ARG_LIBS})
    endif()
    set(qt)
    if(ARG_QT)
        set(qt QT)
    endif()
    foreach(test IN LISTS tests)
        get_filename_component(stem ${test} NAME_WE)
        saltaro_test_uses_simulator(${test} simulator)
        set(labels ${sub})
        if(simulator)
            list(APPEND labels simulator)
        endif()
        saltaro_add_gtest(${sub}_${stem} SOURCES ${test} LIBS ${libs} LABELS ${labels} ${qt})
        if(simulator)
            saltaro_use_simulator(${sub}_${stem})
        endif()
    endforeach()
endfunction()

# A test that starts mervaldo-sim names MERVALDO_SIM_PATH; <out> tells whether source does. Such
# tests carry the label "simulator" (ctest -L simulator, or -LE simulator to leave them out).
function(saltaro_test_uses_simulator source out)
    file(STRINGS ${source} hits REGEX "MERVALDO_SIM_PATH" LIMIT_COUNT 1)
    if(hits)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Gives a test program the simulator's path (MERVALDO_SIM_PATH) and builds the simulator first.
function(saltaro_use_simulator name)
    if(TARGET mervaldo-sim)
        target_compile_definitions(${name} PRIVATE
                                   MERVALDO_SIM_PATH="$<TARGET_FILE:mervaldo-sim>")
        add_dependencies(${name} mervaldo-sim)
    endif()
endfunction()

if(SALTARO_FUZZ)
    # Coverage instrumentation for the libraries the fuzz targets drive.
    target_compile_options(saltaro_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(saltaro_options INTERFACE -fsanitize=address,undefined)
endif()
