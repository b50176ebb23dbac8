# cmake -DLEVEL=levels/demo.json -DTEMPLATE=DemoLevel.cpp.in -DOUTPUT=DemoLevel.cpp -P EmbedLevel.cmake
# Puts a level file into a C++ raw string. configure_file leaves OUTPUT alone when nothing changed.
file(READ ${LEVEL} SKARNET_DEMO_LEVEL_TEXT)
string(FIND "${SKARNET_DEMO_LEVEL_TEXT}" ")skarnet_level" CLASH)
if(NOT CLASH EQUAL -1)
  message(FATAL_ERROR "${LEVEL} contains the raw string's closing delimiter")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
