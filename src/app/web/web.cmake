# The web frontend (Emscripten) and what goes with it: the page, its data package, the
# Node frame benchmark, and in the native build the browser test and the native side of
# the frame benchmark. Included from the top CMakeLists.txt.

set(QV_WEB_DIR ${CMAKE_SOURCE_DIR}/src/app/web)

# The first of each list that exists: the text face the native frontends look for too (its
# list is app/common's), and the bold condensed digit face the art cuts its cards from
# (Debian: fonts-roboto-unhinted, fonts-dejavu-core).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/common/fonts.h QV_WEB_TEXT_FONT_LINES REGEX "^ *\"/[^\"]+[.]ttf\",")
set(QV_WEB_TEXT_FONTS)
foreach(line ${QV_WEB_TEXT_FONT_LINES})
  string(REGEX REPLACE "^ *\"([^\"]+)\",.*$" "\\1" path "${line}")
  list(APPEND QV_WEB_TEXT_FONTS ${path})
endforeach()
set(QV_WEB_DIGIT_FONTS
  /usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf
  /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(qv_first_existing out)
  foreach(path ${ARGN})
    if(EXISTS ${path})
      set(${out} ${path} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

if(EMSCRIPTEN)
  set(QV_WEB_DIST ${CMAKE_BINARY_DIR}/dist)
  set(QV_WEB_ASSETS ${CMAKE_BINARY_DIR}/assets)

  # The data package's tree, copied at configure time; configure_file re-runs the
  # configure step when a source file changes.
  qv_first_existing(QV_WEB_TEXT_FONT ${QV_WEB_TEXT_FONTS})
  qv_first_existing(QV_WEB_DIGIT_FONT ${QV_WEB_DIGIT_FONTS})
  if(NOT QV_WEB_TEXT_FONT OR NOT QV_WEB_DIGIT_FONT)
    message(FATAL_ERROR "The web build packages Roboto or DejaVu fonts: install fonts-roboto-unhinted or fonts-dejavu-core")
  endif()
  file(REMOVE_RECURSE ${QV_WEB_ASSETS})
  # Both faces draw only the app's own texts, which are Latin (the exit question is the
  # page's, in HTML): a subset keeps 99 % of the package off the wire. Kerning stays.
  find_program(QV_PYFTSUBSET pyftsubset)
  if(NOT QV_PYFTSUBSET)
    message(FATAL_ERROR "The web build subsets its fonts with pyftsubset: install fonttools")
  endif()
  set(QV_WEB_FONT_UNICODES "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+2212")
  file(MAKE_DIRECTORY ${QV_WEB_ASSETS}/fonts)
  foreach(pair "${QV_WEB_TEXT_FONT}=text" "${QV_WEB_DIGIT_FONT}=digits")
    string(REGEX REPLACE "=.*$" "" src "${pair}")
    string(REGEX REPLACE "^.*=" "" name "${pair}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    execute_process(COMMAND ${QV_PYFTSUBSET} ${src} --unicodes=${QV_WEB_FONT_UNICODES} --name-IDs=1,2
                            --output-file=${QV_WEB_ASSETS}/fonts/${name}.ttf
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "pyftsubset failed on ${src}: ${err}")
    endif()
  endforeach()
  set(QV_WEB_ASSET_FILES ${QV_WEB_ASSETS}/fonts/text.ttf ${QV_WEB_ASSETS}/fonts/digits.ttf)
  file(GLOB QV_WEB_LANG_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/lang/*)
  file(MAKE_DIRECTORY ${QV_WEB_ASSETS}/lang)
  foreach(f ${QV_WEB_LANG_FILES})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${QV_WEB_ASSETS}/lang/${name} COPYONLY)
    list(APPEND QV_WEB_ASSET_FILES ${QV_WEB_ASSETS}/lang/${name})
  endforeach()

  foreach(f index.html manifest.webmanifest icon.svg)
    configure_file(${QV_WEB_DIR}/shell/${f} ${QV_WEB_DIST}/${f} COPYONLY)
  endforeach()

  # Debug and ASan builds are for native code; the page is always built fast, whatever the
  # build type (which still decides NDEBUG). The raster stages' portable vectors become
  # wasm SIMD128, which every current phone browser runs. Copies and fills become the bulk
  # memory instructions (older than SIMD128 in every browser): without them each memcpy and
  # memset is a loop of the C library's, and a large copy a call out to JavaScript. So are
  # the non-trapping conversions and sign extension: without them each double-to-int cast
  # is a range test and a branch around the conversion (several a row in the band shares).
  # Link-time optimisation lets the small functions of one file inline into another's loops
  # (the page has no native compiler's cross-file inlining otherwise); it costs some 30 s of
  # link and 7 KB of wasm.
  set(QV_WEB_OPT -O3 -flto -msimd128 -mbulk-memory -mnontrapping-fptoint -msign-ext)
  # Binaryen's optimiser inlines every function with one caller, whatever its size: the
  # raster kernels ended up inside one function of the frame of some 120 KB of machine
  # code, where the engine's register allocation does poorly and every frame fetches code
  # afresh (a flip frame cost about 10 % more). Only small ones are inlined so.
  set(QV_WEB_LINK_OPT ${QV_WEB_OPT} -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20)
  target_compile_options(quorvane_core PRIVATE ${QV_WEB_OPT})
  target_compile_options(quorvane_common PRIVATE ${QV_WEB_OPT})
  target_compile_options(quorvane_headless_lib PRIVATE ${QV_WEB_OPT})

  file(GLOB QV_WEB_SOURCES CONFIGURE_DEPENDS ${QV_WEB_DIR}/*.cpp)
  add_executable(quorvane_web ${QV_WEB_SOURCES})
  target_link_libraries(quorvane_web PRIVATE quorvane_common qv_warnings)
  # The shared warning set is for the native compiler; the frontend's own code keeps clang's.
  target_compile_options(quorvane_web PRIVATE ${QV_WEB_OPT} -Wall -Wextra -Wpedantic -Wshadow)
  set_target_properties(quorvane_web PROPERTIES
    OUTPUT_NAME quorvane
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${QV_WEB_DIST}
    LINK_DEPENDS "${QV_WEB_DIR}/library_quorvane.js;${QV_WEB_ASSET_FILES}")
  target_link_options(quorvane_web PRIVATE
    ${QV_WEB_LINK_OPT}
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sFILESYSTEM=1
    --js-library ${QV_WEB_DIR}/library_quorvane.js
    "SHELL:--preload-file ${QV_WEB_ASSETS}@/assets")

  # The finished dist: the service worker named after this build's files, and gzip and
  # brotli copies beside each text and wasm file for servers that send them as they are.
  # The .wasm and .data come out of the same link as the .js, which no rule names as their
  # maker: the dependency on quorvane_web stands for them.
  set(QV_WEB_DIST_FILES ${QV_WEB_DIST}/index.html ${QV_WEB_DIST}/manifest.webmanifest ${QV_WEB_DIST}/icon.svg)
  add_custom_command(OUTPUT ${QV_WEB_DIST}/sw.js
    COMMAND node ${QV_WEB_DIR}/finish_dist.mjs ${QV_WEB_DIST}
    DEPENDS quorvane_web ${QV_WEB_DIST_FILES} ${QV_WEB_DIR}/finish_dist.mjs ${QV_WEB_DIR}/shell/sw.js
    COMMENT "Service worker and compressed copies in dist"
    VERBATIM)
  add_custom_target(quorvane_web_dist ALL DEPENDS ${QV_WEB_DIST}/sw.js)

  # The frame benchmark under Node, on the headless host's fakes and the real file system.
  add_executable(quorvane_bench_web EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/web/frame_bench.cpp)
  target_include_directories(quorvane_bench_web PRIVATE ${CMAKE_SOURCE_DIR}/src/app)
  target_link_libraries(quorvane_bench_web PRIVATE quorvane_headless_lib qv_warnings)
  target_compile_options(quorvane_bench_web PRIVATE ${QV_WEB_OPT})
  set_target_properties(quorvane_bench_web PROPERTIES OUTPUT_NAME bench_web SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(quorvane_bench_web PRIVATE ${QV_WEB_LINK_OPT} -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)

  # The raster kernels' tests compiled as the page is, run under Node: the WebAssembly
  # build takes lane paths of its own (SIMD128 widening, narrowing and tests), which the
  # native tests never run. Google Test from Debian's sources (googletest).
  set(QV_GTEST_SRC /usr/src/googletest/googletest)
  if(EXISTS ${QV_GTEST_SRC}/src/gtest-all.cc)
    add_executable(quorvane_raster_tests_web EXCLUDE_FROM_ALL
      ${QV_GTEST_SRC}/src/gtest-all.cc ${QV_GTEST_SRC}/src/gtest_main.cc
      ${CMAKE_SOURCE_DIR}/tests/runtime/raster/blend_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/runtime/raster/run_texture_test.cpp
      ${CMAKE_SOURCE_DIR}/tests/runtime/raster/vector_paths_test.cpp)
    target_include_directories(quorvane_raster_tests_web PRIVATE ${QV_GTEST_SRC}/include ${QV_GTEST_SRC}
                               ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(quorvane_raster_tests_web PRIVATE GTEST_HAS_PTHREAD=0)
    target_link_libraries(quorvane_raster_tests_web PRIVATE quorvane_core)
    target_compile_options(quorvane_raster_tests_web PRIVATE ${QV_WEB_OPT})
    set_target_properties(quorvane_raster_tests_web PROPERTIES OUTPUT_NAME raster_tests_web SUFFIX .js
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    target_link_options(quorvane_raster_tests_web PRIVATE ${QV_WEB_LINK_OPT} -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
  endif()
else()
  # The native side of the frame benchmark: the same scene, the same source.
  if(QV_BUILD_BENCH)
    add_executable(quorvane_frame_bench ${CMAKE_SOURCE_DIR}/tests/web/frame_bench.cpp)
    target_include_directories(quorvane_frame_bench PRIVATE ${CMAKE_SOURCE_DIR}/src/app)
    target_link_libraries(quorvane_frame_bench PRIVATE quorvane_headless_lib qv_warnings)
  endif()

  # The browser test builds the page itself; without Emscripten, Node or Chromium it skips
  # and says which is missing.
  if(QV_BUILD_TESTS)
    add_test(NAME web.browser COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run_browser_test.sh)
    # Alone, so that its start-up timing is not measured against the rest of the suite.
    set_tests_properties(web.browser PROPERTIES TIMEOUT 900 LABELS "web;racing" RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
    add_test(NAME web.raster COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run_raster_test.sh)
    set_tests_properties(web.raster PROPERTIES TIMEOUT 600 LABELS web SKIP_RETURN_CODE 77)
  endif()
endif()
