# The libFuzzer harnesses, one executable each (qv_fuzz_NAME from NAME_fuzz.cpp). Built only
# with QV_FUZZ=ON and Clang; scripts/fuzz_smoke.sh builds and runs them.
set(QV_FUZZ_HARNESSES ini base64 tzif posix_rule startup headless png)
foreach(name ${QV_FUZZ_HARNESSES})
  set(sources ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp)
  if(name STREQUAL "png")
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/png_load.cpp)
  endif()
  add_executable(qv_fuzz_${name} ${sources})
  target_include_directories(qv_fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(qv_fuzz_${name} PRIVATE quorvane_headless_lib)
  target_link_options(qv_fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
