# tarnwick_library(<name> [DEPS <targets>...] [INCLUDES <dirs>...])
# A library made of every .cpp in the calling folder; the folder itself is its include path.
# A folder without sources yet gives an interface library, so the layers can grow one at a time.
function(tarnwick_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR} ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tarnwick_tests(<area> [GL] [DEPS <targets>...])
# One GoogleTest executable per folder under tests/, from every .cpp in it. GL: the area draws
# through GL, and its main fails a test on any message of the driver's (tests/gl_main).
function(tarnwick_tests area)
  cmake_parse_arguments(ARG "GL" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${area}_tests ${sources})
  if(ARG_GL)
    set(main gl_checked_main)
    # A message then names the program's own functions that made the failing call.
    set_target_properties(${area}_tests PROPERTIES ENABLE_EXPORTS ON)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${area}_tests PRIVATE ${ARG_DEPS} GTest::gtest ${main} GTest::gmock)
  target_include_directories(${area}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${area}_tests PRIVATE
    TARNWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARNWICK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${area}_tests
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" TIMEOUT 600)
endfunction()

# Adds the sources of the target's host folder: host/page in the page, host/desktop elsewhere,
# one file per difference between the two.
function(tarnwick_host_sources name)
  if(EMSCRIPTEN)
    set(host page)
  else()
    set(host desktop)
  endif()
  file(GLOB hostSources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/${host}/*.cpp)
  target_sources(${name} PRIVATE ${hostSources})
endfunction()

# tarnwick_without_gcc_warning(<warning> <files>...)
# Turns one warning off for the named files of the calling folder, for g++ only: at -O3 g++ 12
# warns inside the standard library on code of ours that is correct. Each call names the
# compiler's fault; every other file keeps the warning.
function(tarnwick_without_gcc_warning warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
  endif()
endfunction()
