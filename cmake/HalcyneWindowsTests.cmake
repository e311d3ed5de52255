# Checks of the Windows build, run under Wine (label windows): the unit tests in two
# shards side by side (Google Test's sharding), each in one process inside a private
# Wine prefix, and the app's start-up check, alone because it clicks by screen
# position. All need an X display, as the Linux tests do.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(halcyne_e2e_dir "${PROJECT_SOURCE_DIR}/tests/e2e")

set(halcyne_unit_shards 2)
math(EXPR halcyne_last_shard "${halcyne_unit_shards} - 1")
set(halcyne_windows_tests windows.startup)
foreach(shard RANGE ${halcyne_last_shard})
    list(APPEND halcyne_windows_tests windows.unit.${shard})
    add_test(NAME windows.unit.${shard}
             COMMAND ${Python3_EXECUTABLE} "${halcyne_e2e_dir}/run_in_wine.py" --timeout 1500 $<TARGET_FILE:HalcyneTests>)
    set_tests_properties(windows.unit.${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${halcyne_unit_shards};GTEST_SHARD_INDEX=${shard}")
endforeach()
add_test(NAME windows.startup
         COMMAND ${Python3_EXECUTABLE} -m unittest -v test_windows_startup
         WORKING_DIRECTORY "${halcyne_e2e_dir}")
set_tests_properties(windows.startup PROPERTIES
    RUN_SERIAL TRUE
    ENVIRONMENT "HALCYNE_APP=$<TARGET_FILE:HalcyneVeyra_Standalone>;HALCYNE_ARTEFACTS=${CMAKE_BINARY_DIR}/e2e-artefacts")
set_tests_properties(${halcyne_windows_tests} PROPERTIES
    LABELS windows
    TIMEOUT 1800)
