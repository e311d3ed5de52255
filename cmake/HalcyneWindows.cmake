# The 64-bit Windows build, cross-compiled with mingw-w64 (cmake/mingw-w64-x86_64.cmake).
# Defines HalcynePlatform, the interface target that carries what differs from the
# Linux build: image, compression and XML libraries, JUCE's platform switches, and a fully
# static link so that the .exe needs only the DLLs that come with Windows.

list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

set(HALCYNE_WINDOWS_LIBS "" CACHE PATH "Prefix of libpng, libjpeg and expat cross-built for Windows (scripts/build-windows-libs.sh)")

find_library(HALCYNE_WINDOWS_ZLIB NAMES libz.a REQUIRED)
set(halcyne_windows_libraries
    "${HALCYNE_WINDOWS_LIBS}/lib/libpng16.a"
    "${HALCYNE_WINDOWS_LIBS}/lib/libjpeg.a"
    "${HALCYNE_WINDOWS_LIBS}/lib/libexpat.a")
foreach(library IN LISTS halcyne_windows_libraries)
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "${library} is missing: set HALCYNE_WINDOWS_LIBS to the folder that scripts/build-windows-libs.sh prints")
    endif()
endforeach()

add_library(HalcynePlatform INTERFACE)
target_include_directories(HalcynePlatform INTERFACE "${HALCYNE_WINDOWS_LIBS}/include")
target_link_libraries(HalcynePlatform INTERFACE ${halcyne_windows_libraries} "${HALCYNE_WINDOWS_ZLIB}")
# The update check goes through WinINet; audio through WASAPI and DirectSound.
# expat's header declares its functions as DLL imports unless told it is linked statically.
target_compile_definitions(HalcynePlatform INTERFACE
    XML_STATIC
    JUCE_USE_CURL=0
    JUCE_JACK=0
    JUCE_ALSA=0
    JUCE_WASAPI=1
    JUCE_DIRECTSOUND=1)
# Link options only reach the app's executable through a library it links, not
# through JUCE's shared-code target's own properties.
target_link_options(HalcynePlatform INTERFACE -static -static-libgcc -static-libstdc++)

# The tests' framework (GTest::gtest, GTest::gmock), built for the target from
# Debian's googletest sources.
function(halcyne_add_windows_gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endfunction()
