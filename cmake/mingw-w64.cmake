# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Said here, before CMake's own messages about a compiler or build tool it cannot run.
find_program(TARROWBY_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT TARROWBY_MINGW_CXX)
  message(FATAL_ERROR "mingw-w64 (x86_64-w64-mingw32-g++-posix) was not found: run scripts/setup --windows.")
endif()
if(CMAKE_GENERATOR STREQUAL "Ninja" AND NOT CMAKE_MAKE_PROGRAM)
  find_program(TARROWBY_NINJA ninja)
  if(NOT TARROWBY_NINJA)
    message(FATAL_ERROR "ninja, which the windows presets build with, was not found: run scripts/setup --windows.")
  endif()
endif()

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C++ runtime and the threads library linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
