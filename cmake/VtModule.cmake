# One static library per folder. Two shared precompiled headers: one for the
# libraries without widgets, one for those with. A target that reuses one must
# have the same Qt modules, so every target links the set of its kind.
set(VT_QT_CORE_LIBS Qt6::Core Qt6::Network Qt6::Gui)
set(VT_QT_GUI_LIBS Qt6::Core Qt6::Network Qt6::Gui Qt6::Widgets)

add_library(vt_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(vt_pch PUBLIC ${VT_QT_CORE_LIBS})
target_precompile_headers(vt_pch PUBLIC ${CMAKE_CURRENT_LIST_DIR}/pch.h)

add_library(vt_pch_gui STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(vt_pch_gui PUBLIC ${VT_QT_GUI_LIBS})
target_precompile_headers(vt_pch_gui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/pch.h)

function(vt_use_pch target gui)
  if(gui)
    target_link_libraries(${target} PUBLIC ${VT_QT_GUI_LIBS})
    target_precompile_headers(${target} REUSE_FROM vt_pch_gui)
  else()
    target_link_libraries(${target} PUBLIC ${VT_QT_CORE_LIBS})
    target_precompile_headers(${target} REUSE_FROM vt_pch)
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
  vt_use_pch(${name} "${ARG_GUI}")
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
  vt_use_pch(${name} "${ARG_GUI}")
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest)
  vt_use_pch(${name} "${ARG_GUI}")
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/testsupport/main/QtPrinters.h)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VT_STAGE_DIR=${VT_STAGE_DIR};VT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
