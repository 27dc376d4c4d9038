# WebAssembly with Debian's emscripten (3.1.6) and the software arithmetic.
# The program and the test programs are built for node (the files of the
# machine through node, the build's tests run with node as the emulator);
# web/CMakeLists.txt links the program once more for the page.
#
# C++ exceptions are emscripten's own (-fexceptions: a throw and its catch
# go through the JavaScript runtime), since the wasm32 C++ ABI library of
# Debian's clang has none.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(EQREG_ARITHMETIC software CACHE STRING "")
# The test programs build GoogleTest from Debian's sources, without threads.
set(EQREG_GTEST_FROM_SOURCE ON CACHE BOOL "")
set(gtest_disable_pthreads ON CACHE BOOL "")

set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/wasm/compat.h")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
# Every program of this build: the hold of a report (wasm/hold.js).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-fexceptions -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 --js-library ${CMAKE_CURRENT_LIST_DIR}/wasm/hold.js")
# The programs that run under node (the program as a command and the test
# programs) link these too; the page's program does not (web/). NODERAWFS:
# the files and the current folder are node's, the program's own; the
# module is compiled synchronously, so that node needs no fetch.
set(EQREG_NODE_LINK_OPTIONS
  -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/wasm/node_pre.js"
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/wasm/node_lib.js")

# emcc runs node scripts that need acorn, which Debian installs in
# /usr/share/nodejs: found there by Debian's node, and through NODE_PATH by
# any other build of node.
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
