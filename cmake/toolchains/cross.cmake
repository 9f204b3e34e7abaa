# What the cross toolchains share: the target's own sysroot for libraries and
# headers, host programs from the host, and fast_float (header-only, used
# inside the library) copied from the host's headers into a folder of its own,
# so that no other host header comes before the target's.
set(CMAKE_FIND_ROOT_PATH /usr/${GROUPING_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(EXISTS /usr/include/fast_float/fast_float.h AND CMAKE_BINARY_DIR)
  file(COPY /usr/include/fast_float DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
  set(GROUPING_FAST_FLOAT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/host-headers CACHE PATH
    "fast_float's headers, copied from the host's")
endif()
