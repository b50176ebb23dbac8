# The header-only libraries for the WebAssembly build. The emscripten toolchain searches only its own
# sysroot, and the host's CMake packages would put /usr/include (the host's C library) and libfmt.so on
# the command line. Only the three libraries' own header folders are exposed, through links in the build
# tree, and fmt is used header-only.
set(SKARNET_HOST_INCLUDE_DIR "/usr/include" CACHE PATH "Where Debian puts the header-only libraries")
set(SKARNET_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${SKARNET_WEB_HEADERS})
foreach(folder nlohmann CLI fmt)
  if(NOT EXISTS ${SKARNET_HOST_INCLUDE_DIR}/${folder})
    message(FATAL_ERROR "${SKARNET_HOST_INCLUDE_DIR}/${folder} is missing: install nlohmann-json3-dev, "
                        "libcli11-dev and libfmt-dev (scripts/setup.sh does)")
  endif()
  if(NOT EXISTS ${SKARNET_WEB_HEADERS}/${folder})
    file(CREATE_LINK ${SKARNET_HOST_INCLUDE_DIR}/${folder} ${SKARNET_WEB_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()

foreach(target nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${SKARNET_WEB_HEADERS})
endforeach()
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)

# CMake 3.25 knows no whole-archive linking for emscripten; wasm-ld takes the same flags as GNU ld.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
                                               "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
