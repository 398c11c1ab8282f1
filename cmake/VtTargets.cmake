# Helpers that keep every target declared the same way.

# vt_add_test(<name> SOURCES <files...> LIBS <targets...> [NO_UNITY <files...>])
# One GoogleTest executable per source folder, registered with ctest as a whole so that
# a run starts few processes. Its sources compile in unity batches like a library's (see
# vt_unity_build): a test file spends most of its compile time in the headers it shares with
# its neighbours. A test file whose file-local helpers clash with a neighbour's is named under
# NO_UNITY.
function(vt_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;NO_UNITY" ${ARGN})
    # Without the Qt layers (VT_BUILD_GUI OFF) a test of them is left out.
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "^(platform_gui|velmora_automation)$" AND NOT TARGET ${lib})
            return()
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    vt_unity_build(${name} NO_UNITY ${ARG_NO_UNITY})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        VT_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata"
        VT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # The tests' own code is compiled without optimization: it is most of what a full build
    # compiles, its speed hardly matters, and the code under test keeps the build's flags.
    target_compile_options(${name} PRIVATE -O0)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vt_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(vt_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vt_add_fuzz(<name> SOURCES <files...> LIBS <targets...>)
function(vt_add_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# vt_unity_build(<target> [NO_UNITY <files...>])
# Compiles a target's sources eight to a unit (with VT_UNITY_BUILD, on by default): most of
# a source's compile time goes to the headers and templates it shares with its neighbours.
# Sources of one unit share their file-local names, so two files that both define, say, `kF8`
# in an anonymous namespace fail to build ("redefinition of ..."): rename one helper, or name
# the file under NO_UNITY in its folder's CMakeLists.txt to compile it on its own.
function(vt_unity_build target)
    cmake_parse_arguments(ARG "" "" "NO_UNITY" ${ARGN})
    if(NOT VT_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(ARG_NO_UNITY)
        set_source_files_properties(${ARG_NO_UNITY} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# vt_layer_include_root(<target> <folder name> <source folder>)
# Gives <target> an include root that holds only its own folder (a link in the build tree), so
# that `#include "<folder name>/X.h"` finds this layer and a header of a layer the target does not
# link is not found at all: an upward include fails to build, not only to link.
function(vt_layer_include_root target name source_dir)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${name})
        file(CREATE_LINK ${source_dir} ${root}/${name} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# vt_add_layer(<target> <folder name> DEPS <targets...> [NO_UNITY <files...>])
# One static library per control layer, made of the .cpp files of the calling folder.
function(vt_add_layer target name)
    cmake_parse_arguments(ARG "" "" "DEPS;NO_UNITY" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${target} STATIC ${sources})
    vt_unity_build(${target} NO_UNITY ${ARG_NO_UNITY})
    vt_layer_include_root(${target} ${name} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# vt_add_takeoff_layer(<folder> DEPS <targets...> [NO_UNITY <files...>])
# One static library `takeoff_<folder>` per folder of the takeoff program, made of the calling
# folder's sources and exporting only that folder for includes, like the control's layers: a
# folder that includes a header of a folder it does not link fails to build. A folder that has
# no sources yet is an interface library with the same links, so the folders above can name it.
function(vt_add_takeoff_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS;NO_UNITY" ${ARGN})
    set(target takeoff_${name})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(sources)
        add_library(${target} STATIC ${sources})
        vt_unity_build(${target} NO_UNITY ${ARG_NO_UNITY})
        vt_layer_include_root(${target} ${name} ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()
