# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix threads
# flavour, whose C++ library has std::thread and std::mutex).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUORVEX_WINDOWS_DEPS=PREFIX ...
# PREFIX holds the libraries scripts/windows-deps builds; zlib, OpenGL and GLU
# come with the compiler. Programs are linked statically: they need nothing
# beside them but the DLLs every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects read this file again, without the cache.
if(NOT QUORVEX_WINDOWS_DEPS AND DEFINED ENV{QUORVEX_WINDOWS_DEPS})
  set(QUORVEX_WINDOWS_DEPS $ENV{QUORVEX_WINDOWS_DEPS})
endif()
set(ENV{QUORVEX_WINDOWS_DEPS} "${QUORVEX_WINDOWS_DEPS}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${QUORVEX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static archive, never its import library: the program would need
# zlib1.dll beside it.
set(ZLIB_INCLUDE_DIR /usr/${_triple}/include CACHE PATH "")
set(ZLIB_LIBRARY /usr/${_triple}/lib/libz.a CACHE FILEPATH "")

# The prefix's headers are the system's, as /usr/include is on Linux.
if(QUORVEX_WINDOWS_DEPS)
  set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${QUORVEX_WINDOWS_DEPS}/include)
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${QUORVEX_WINDOWS_DEPS}/include)
endif()

# pkg-config looks at the prefix alone, never at the build machine's own
# libraries.
if(QUORVEX_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR}
      "${QUORVEX_WINDOWS_DEPS}/lib/pkgconfig:${QUORVEX_WINDOWS_DEPS}/share/pkgconfig:/usr/${_triple}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine where it is installed (scripts/test-windows).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QUORVEX_WINE NAMES wine wine64)
  if(QUORVEX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEX_WINE})
  endif()
endif()
