# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows program's resources, compiled by the cross toolchain's windres into the .exe: its
# icon, drawn at build time by the build's own icon drawer from the text screen's glyphs and
# palette; its version, from the project's; and its manifest. A cross build cannot run what it
# compiled, so the icon drawer is built for the build machine, in a build of the project's
# tools alone inside this one.
include(ExternalProject)

set(PROGRAM_COPYRIGHT "Copyright 2026 Personal Page maintainers")
set(PROGRAM_DESCRIPTION "Personal Page: a personal HTML page from seven answers")
# The four parts that Windows keeps of a version.
set(PROGRAM_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(PROGRAM_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

set(build_tools "${CMAKE_BINARY_DIR}/build_tools")
set(icon_draw_native "${build_tools}/tools/icon_draw")
ExternalProject_Add(build_machine_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${build_tools}"
    CMAKE_ARGS -DBUILD_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release "-DGLYPH_FONT=${GLYPH_FONT}"
               "-DGLYPH_FONT_EXTRA=${GLYPH_FONT_EXTRA}"
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${icon_draw_native}"
    # The model draws the icon: a change to it draws the icon again.
    BUILD_ALWAYS ON)

# The sizes that Explorer, the task bar and the window's frame ask for, up to 256 px.
set(icon_sizes 16 24 32 48 64 256)
set(icon_file "${CMAKE_CURRENT_BINARY_DIR}/personal_page.ico")
add_custom_command(OUTPUT "${icon_file}"
    COMMAND "${icon_draw_native}" --ico "${icon_file}" ${icon_sizes}
    DEPENDS build_machine_tools "${icon_draw_native}" VERBATIM)

set(manifest_file "${CMAKE_CURRENT_BINARY_DIR}/personal_page.manifest")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows.manifest.in" "${manifest_file}" @ONLY)
set(resource_script "${CMAKE_CURRENT_BINARY_DIR}/personal_page.rc")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows.rc.in" "${resource_script}" @ONLY)
set_source_files_properties("${resource_script}" PROPERTIES
    OBJECT_DEPENDS "${icon_file};${manifest_file}")
target_sources(personal_page PRIVATE "${resource_script}")
