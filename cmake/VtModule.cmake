# One static library per folder. Four shared precompiled headers: for the
# libraries without widgets, for those with, and the same two for tests. A
# target that reuses one must have the same Qt modules, so every target links
# the set of its kind. Clang loads a precompiled header lazily, so its headers
# hold every Qt header a kind uses; GCC reads one whole, so there they hold the
# few headers nearly every file includes.
set(VT_QT_CORE_LIBS Qt6::Core Qt6::Network Qt6::Gui)
set(VT_QT_GUI_LIBS Qt6::Core Qt6::Network Qt6::Gui Qt6::Widgets)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VT_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch/full)
else()
  set(VT_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch/small)
endif()

# Every target compiles its sources in batches, one compilation per batch of
# eight: the headers they share are read once per batch instead of once per
# file, which nearly halves the build. So names local to a file must differ
# from those of the other files of its target.
set(CMAKE_UNITY_BUILD ON)

# AUTOMOC costs a target a generator step and a compiled file even when
# nothing in it needs moc, which for most targets here is so: it stays on
# only where a source, or the header beside it, declares a Qt meta-object.
function(vt_moc_only_where_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    cmake_path(REPLACE_EXTENSION path .h OUTPUT_VARIABLE header)
    foreach(file ${path} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(vt_add_pch name header)
  add_library(${name} STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/pch.cpp)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_precompile_headers(${name} PUBLIC ${VT_PCH_DIR}/${header})
  vt_moc_only_where_needed(${name})
endfunction()

vt_add_pch(vt_pch core.h ${VT_QT_CORE_LIBS})
vt_add_pch(vt_pch_gui gui.h ${VT_QT_GUI_LIBS})
# Qt's test library defines the folders of each test target, which would make a
# header of every test target its own: the test headers take only its headers.
vt_add_pch(vt_pch_test test.h ${VT_QT_CORE_LIBS} GTest::gtest)
vt_add_pch(vt_pch_test_gui test_gui.h ${VT_QT_GUI_LIBS} GTest::gtest)
foreach(pch vt_pch_test vt_pch_test_gui)
  target_include_directories(${pch} PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${pch} PRIVATE QT_TESTLIB_LIB)
endforeach()

# Links a target with the Qt modules of its kind and reuses that kind's header:
# pch is vt_pch or vt_pch_test, whose GUI variant carries the suffix _gui.
function(vt_use_pch target scope pch gui)
  if(gui)
    target_link_libraries(${target} ${scope} ${VT_QT_GUI_LIBS} ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${pch}_gui)
  else()
    target_link_libraries(${target} ${scope} ${VT_QT_CORE_LIBS} ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# Each library publishes only its own folder: headers are included by their
# path from the project root ("core/session/ClientData.h"), and that path
# resolves through an include root of the library's own, which holds nothing
# but a link to its folder. A target can thus include the headers of the
# libraries it links and of theirs, and of no other.
function(vt_publish_folder name scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${name} ${scope} ${root})
endfunction()

function(vt_add_library name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vt_publish_folder(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vt_use_pch(${name} PUBLIC vt_pch "${ARG_GUI}")
  vt_moc_only_where_needed(${name})
endfunction()

# A library of headers only, such as the shared fixtures of tests.
function(vt_add_header_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  vt_publish_folder(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()

function(vt_add_executable name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  vt_use_pch(${name} PUBLIC vt_pch "${ARG_GUI}")
  vt_moc_only_where_needed(${name})
endfunction()

# A test program runs as one CTest test, inside a QCoreApplication (QApplication
# with GUI) whose Qt code runs under the offscreen platform.
function(vt_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE vt_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE vt_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  vt_use_pch(${name} PRIVATE vt_pch_test "${ARG_GUI}" Qt6::Test GTest::gtest)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/testsupport/main/QtPrinters.h)
  vt_moc_only_where_needed(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VT_STAGE_DIR=${VT_STAGE_DIR};VT_SOURCE_DIR=${PROJECT_SOURCE_DIR};FIREBIRD=${VT_STAGE_DIR}/testdata/firebird")
endfunction()
