# libdvops.so: the table operations and the dialog functions for interactive
# hosts. The dialog sources of src/libs/dvops are linked with the operation
# libraries; the version script exports exactly the names in dvops.map.
set(DVOPS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/libs/dvops)
file(GLOB DVOPS_SOURCES CONFIGURE_DEPENDS ${DVOPS_DIR}/*.cpp)
add_library(dvops SHARED ${DVOPS_SOURCES})
target_include_directories(dvops PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include ${DVOPS_DIR})
target_link_libraries(dvops PRIVATE -Wl,--whole-archive dv_ops -Wl,--no-whole-archive dv_export dv_model
                      dv_filewriters dv_platform)
target_link_options(dvops PRIVATE -Wl,--version-script=${DVOPS_DIR}/dvops.map -Wl,--undefined=utgraph
                    -Wl,--undefined=DorInit -Wl,--undefined=DorGFree)
set_target_properties(dvops PROPERTIES LINK_DEPENDS ${DVOPS_DIR}/dvops.map PUBLIC_HEADER
                      ${CMAKE_CURRENT_SOURCE_DIR}/include/dvops.h)

include(GNUInstallDirs)
install(TARGETS dvops LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(DV_TESTS)
  enable_language(C)
  # The host test is a C program that loads the library at run time, as an
  # interactive host does. It takes the project's compile and link options,
  # so in a sanitizer build it is linked with the sanitizer runtimes itself and
  # the instrumented library loads into it without a preload.
  add_executable(dvops_host_test ${CMAKE_CURRENT_SOURCE_DIR}/tests/libs/dvops_host_test.c)
  set_target_properties(dvops_host_test PROPERTIES C_STANDARD 99)
  target_include_directories(dvops_host_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(dvops_host_test PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(dvops_host_test dvops)
  add_test(NAME dvops.host_dialogs
           COMMAND dvops_host_test $<TARGET_FILE:dvops> ${CMAKE_CURRENT_SOURCE_DIR}/tests
                   ${CMAKE_CURRENT_BINARY_DIR}/dvops_scratch)
  add_test(NAME dvops.export_list
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/libs/check_dvops_exports.sh $<TARGET_FILE:dvops>
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/libs/dvops_exports.txt)
endif()
