# Wraps the engine's script (ENGINE) in a function, tarrowbyEngineScript,
# which returns createTarrowbyEngine: the page loads the script without
# running the engine, and makes its Web Worker from a Blob of the function's
# text, which works from file:// and from any static host alike.
file(READ "${ENGINE}" script)
string(FIND "${script}" "function tarrowbyEngineScript()" wrapped)
if(wrapped EQUAL -1)
  file(WRITE "${ENGINE}"
    "// The engine: the command line compiled to WebAssembly, run in the page's worker.\n"
    "function tarrowbyEngineScript() {\n${script}\nreturn createTarrowbyEngine;\n}\n")
endif()
