# Cross-compiling for 64-bit Windows with Debian's mingw-w64, the variant with
# POSIX threads (std::thread and std::mutex need it). Used for the Qt built by
# scripts/windows-deps and, chained in through that Qt's own toolchain file,
# for the project's Windows build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FLUXPORT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FLUXPORT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FLUXPORT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FLUXPORT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${FLUXPORT_MINGW_TRIPLE}-gcc-ar-posix)
set(CMAKE_RANLIB ${FLUXPORT_MINGW_TRIPLE}-gcc-ranlib-posix)

# Libraries, headers and packages come from the target's root (and from the
# roots added to CMAKE_FIND_ROOT_PATH, such as the Qt and SQLite prefixes),
# never from the build machine; programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${FLUXPORT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are DLLs (libgcc_s_seh-1, libstdc++-6,
# libwinpthread-1), shared by Qt's DLLs and the programs: one C++ runtime
# in the process. They ship beside the programs (packaging/windows/files.txt).
