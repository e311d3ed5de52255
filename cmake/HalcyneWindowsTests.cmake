# Checks of the Windows build, run under Wine (label windows): the unit tests in one
# process inside a private Wine prefix, and the app's start-up check. Both need an X
# display, as the Linux tests do.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(halcyne_e2e_dir "${PROJECT_SOURCE_DIR}/tests/e2e")

add_test(NAME windows.unit
         COMMAND ${Python3_EXECUTABLE} "${halcyne_e2e_dir}/run_in_wine.py" --timeout 1500 $<TARGET_FILE:HalcyneTests>)
add_test(NAME windows.startup
         COMMAND ${Python3_EXECUTABLE} -m unittest -v test_windows_startup
         WORKING_DIRECTORY "${halcyne_e2e_dir}")
set_tests_properties(windows.unit windows.startup PROPERTIES
    LABELS windows
    TIMEOUT 1800
    RUN_SERIAL TRUE
    ENVIRONMENT "HALCYNE_APP=$<TARGET_FILE:HalcyneVeyra_Standalone>;HALCYNE_ARTEFACTS=${CMAKE_BINARY_DIR}/e2e-artefacts")
