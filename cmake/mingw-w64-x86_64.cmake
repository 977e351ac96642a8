# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-threads variant, whose
# libstdc++ has std::thread and std::mutex). VESKORA_WINDOWS_PREFIX is the folder the libraries of
# scripts/build-windows-deps were installed into; without it only the compiler's own files are seen.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VESKORA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(VESKORA_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VESKORA_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${VESKORA_WINDOWS_PREFIX}")
  # pkg-config answers for the Windows libraries only, never for the Linux ones of this machine.
  set(ENV{PKG_CONFIG_LIBDIR} "${VESKORA_WINDOWS_PREFIX}/lib/pkgconfig:${VESKORA_WINDOWS_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's host tools (moc, rcc, uic) are those of this machine's qt6-base-dev-tools, the same 6.4.2.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
