# cmake -DOUTPUT=ReplayAssets.cpp -DASSETS="Name=path;Name=path" -P EmbedAssets.cmake
# Puts each file into a C++ raw string, returned by ReplayAssets::Name().
set(TEXT "// Generated from the files under web/ when the program is built; edit those, not this one.\n")
string(APPEND TEXT "#include \"sim/replay/ReplayAssets.h\"\n")
foreach(asset ${ASSETS})
  string(REGEX REPLACE "=.*" "" name "${asset}")
  string(REGEX REPLACE "^[^=]*=" "" path "${asset}")
  file(READ ${path} content)
  string(FIND "${content}" ")skarnet_asset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} contains the raw string's closing delimiter")
  endif()
  # A script or style put inside the page must not end its own element.
  string(TOLOWER "${content}" lowered)
  string(FIND "${lowered}" "</script" early_end)
  if(NOT name STREQUAL "PageTemplate" AND NOT early_end EQUAL -1)
    message(FATAL_ERROR "${path} contains \"</script\", which would end the page's script early")
  endif()
  string(APPEND TEXT "\nstd::string_view ReplayAssets::${name}()\n{\n"
         "    static constexpr std::string_view Text = R\"skarnet_asset(${content})skarnet_asset\";\n"
         "    return Text;\n}\n")
endforeach()
file(WRITE ${OUTPUT}.new "${TEXT}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
file(TOUCH_NOCREATE ${OUTPUT})
