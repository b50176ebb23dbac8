# cmake -DLEVEL=levels/demo.json -DTEMPLATE=DemoLevel.cpp.in -DOUTPUT=DemoLevel.cpp -P EmbedLevel.cmake
# Puts a level file into a C++ raw string.
file(READ ${LEVEL} SKARNET_DEMO_LEVEL_TEXT)
string(FIND "${SKARNET_DEMO_LEVEL_TEXT}" ")skarnet_level" CLASH)
if(NOT CLASH EQUAL -1)
  message(FATAL_ERROR "${LEVEL} contains the raw string's closing delimiter")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
# configure_file keeps an unchanged file's time; the build then finds OUTPUT older than LEVEL each time.
file(TOUCH ${OUTPUT})
