# cmake --install: the header, the library, a CMake package and grouping.pc.
include(CMakePackageConfigHelpers)

set(grouping_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/grouping)
install(TARGETS grouping EXPORT groupingTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT groupingTargets NAMESPACE grouping:: DESTINATION ${grouping_cmake_dir})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/groupingConfig.cmake.in
  ${PROJECT_BINARY_DIR}/groupingConfig.cmake INSTALL_DESTINATION ${grouping_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/groupingConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/groupingConfig.cmake
              ${PROJECT_BINARY_DIR}/groupingConfigVersion.cmake
        DESTINATION ${grouping_cmake_dir})

# Relative to the .pc file, so that the package works wherever it is put.
file(RELATIVE_PATH GROUPING_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/grouping.pc.in ${PROJECT_BINARY_DIR}/grouping.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/grouping.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET grouping-demo)
  install(TARGETS grouping-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
