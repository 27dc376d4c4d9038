# clang with LLVM's C++ library (Debian's libc++-14-dev and libc++abi-14-dev)
# and the software arithmetic: the build closest to a Mac's toolchain that
# this machine has.
set(CMAKE_C_COMPILER clang)  # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(EQREG_ARITHMETIC software CACHE STRING "")
# Debian's GoogleTest library is built against libstdc++.
set(EQREG_GTEST_FROM_SOURCE ON CACHE BOOL "")
