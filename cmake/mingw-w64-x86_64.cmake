# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# which std::thread needs). Libraries come from the mingw-w64 sysroot and from
# the prefixes in CMAKE_PREFIX_PATH; build tools (JUCE's juceaide) run on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HALCYNE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HALCYNE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HALCYNE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HALCYNE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HALCYNE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package is the host's: it only describes module sources and host tools.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
