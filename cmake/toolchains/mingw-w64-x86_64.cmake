# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, which has std::thread and std::mutex):
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#     -DKOMETRIX_WINDOWS_PREFIX="$(scripts/windows-deps | tail -1)"
#
# KOMETRIX_WINDOWS_PREFIX is the folder that scripts/windows-deps fills with
# static Windows builds of SDL2, SDL2_ttf, FreeType, libpng and zlib (it may
# also come from the environment variable of the same name). Libraries,
# headers, CMake packages and pkg-config files are looked for there and in
# MinGW's own folder only, never among the build machine's; programs are
# always the build machine's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOMETRIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOMETRIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOMETRIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KOMETRIX_MINGW_TRIPLET}-windres)

# The prefix of the Windows libraries: the cache variable, else the
# environment. The checks CMake compiles in projects of their own
# (try_compile) get it passed on.
if(NOT KOMETRIX_WINDOWS_PREFIX AND DEFINED ENV{KOMETRIX_WINDOWS_PREFIX})
  set(KOMETRIX_WINDOWS_PREFIX "$ENV{KOMETRIX_WINDOWS_PREFIX}")
endif()
set(KOMETRIX_WINDOWS_PREFIX "${KOMETRIX_WINDOWS_PREFIX}" CACHE PATH
    "Folder with the static Windows builds of the game's libraries (scripts/windows-deps)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOMETRIX_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KOMETRIX_MINGW_TRIPLET})
if(KOMETRIX_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KOMETRIX_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${KOMETRIX_WINDOWS_PREFIX}")
  list(REMOVE_DUPLICATES CMAKE_PREFIX_PATH)
endif()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (pkg_check_modules) reads the prefix's .pc files and no others:
# the build machine's own would hand out Linux libraries.
if(KOMETRIX_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${KOMETRIX_WINDOWS_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${KOMETRIX_MINGW_TRIPLET}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
