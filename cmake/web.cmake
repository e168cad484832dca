# The web page: the command line compiled by emscripten into one script with
# the WebAssembly inside (so the page works from file:// and in node without a
# fetch), beside the page's own HTML, script and style. The page runs the
# engine's main with an argument list and the driver files written into its
# in-memory file system, and reads back standard output, standard error and
# the exit status, in a Web Worker of its own.

# Standard output of the browser's platform: never a console.
add_library(tarrowby_web STATIC web/standard_output.cpp)
target_link_libraries(tarrowby_web PUBLIC tarrowby_console)

add_executable(tarrowby_engine program/engine.cpp)
set_target_properties(tarrowby_engine PROPERTIES OUTPUT_NAME engine SUFFIX .js)
target_link_libraries(tarrowby_engine PRIVATE tarrowby_cli tarrowby_web)
# Debian's emcc runs its JavaScript tools with the node on the PATH, which must
# find Debian's node modules (acorn) there: in every build, not only the preset's.
set(TARROWBY_NODE_PATH /usr/share/nodejs CACHE PATH "Where emscripten's JavaScript tools find their node modules")
set_target_properties(tarrowby_engine PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${TARROWBY_NODE_PATH}")
# A refused file or value is an exception the command line catches: emscripten
# catches none unless compiled and linked with -fexceptions (the preset's flags).
target_link_options(tarrowby_engine PRIVATE
  -fexceptions
  -sSINGLE_FILE=1
  -sMODULARIZE=1
  -sEXPORT_NAME=createTarrowbyEngine
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sENVIRONMENT=web,worker,node
  -sEXPORTED_RUNTIME_METHODS=callMain,FS)
# The page runs the engine in a worker made from the text of its script.
add_custom_command(TARGET tarrowby_engine POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DENGINE=$<TARGET_FILE:tarrowby_engine> -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/wrap-engine.cmake
  VERBATIM)

# The page's own files, copied beside the engine.
foreach(file index.html page.js style.css)
  configure_file(web/page/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
