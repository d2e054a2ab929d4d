# Included by the top-level CMakeLists before any target when QUORVEX_FUZZ is
# on: everything is compiled with clang's coverage for libFuzzer and with the
# address and undefined-behaviour sanitizers.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUORVEX_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()
set(QUORVEX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
add_compile_options(${QUORVEX_FUZZ_FLAGS})
add_link_options(-fsanitize=address,undefined)
