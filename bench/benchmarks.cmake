# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmarks: built with everything else, run on demand (scripts/bench), never pass/fail.
if(NOT TARGET e2e_driver)
    message(STATUS "Benchmarks skipped: they need the end-to-end driver (BUILD_APP=ON)")
    return()
endif()

# The floor: the least an X client does to echo a key, measured beside ours and xterm.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLOOR_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(floor_client floor_client.cpp)
target_link_libraries(floor_client PRIVATE PkgConfig::FLOOR_XCB)

add_executable(bench_latency
    bench_latency.cpp
    breakdown.cpp
    measure.cpp
    report.cpp
    runner.cpp
    subjects.cpp)
# The end-to-end driver brings the DAMAGE watch that the bench waits on.
target_link_libraries(bench_latency PRIVATE e2e_driver console_model)
target_compile_definitions(bench_latency PRIVATE
    PERSONAL_PAGE_PROGRAM="$<TARGET_FILE:personal_page>"
    FLOOR_CLIENT="$<TARGET_FILE:floor_client>")
add_dependencies(bench_latency personal_page floor_client)

# The program under a Wayland compositor beside the same program on X11: start-up, memory and
# the program's part of an echo.
add_executable(bench_wayland bench_wayland.cpp measure.cpp runner.cpp subjects.cpp)
target_link_libraries(bench_wayland PRIVATE e2e_driver console_model)
target_compile_definitions(bench_wayland PRIVATE
    PERSONAL_PAGE_PROGRAM="$<TARGET_FILE:personal_page>")
add_dependencies(bench_wayland personal_page)

# What a screen reader costs the program on X11: start-up and echo with no session bus, with
# accessibility off, and with a registered reader listening.
add_executable(bench_reader bench_reader.cpp measure.cpp runner.cpp subjects.cpp)
target_link_libraries(bench_reader PRIVATE e2e_driver console_model)
target_compile_definitions(bench_reader PRIVATE
    PERSONAL_PAGE_PROGRAM="$<TARGET_FILE:personal_page>")
add_dependencies(bench_reader personal_page reader_probe)
