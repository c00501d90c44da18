# SPDX-License-Identifier: GPL-2.0-or-later
# e2e_kind(NAME PROGRAM program [HELPERS helper...] [HELPER_LIBRARIES library...]
#          [LIBRARIES library...] [PACKAGES package...])
#
# One kind of the end-to-end driver, all of it in one place. The sources of its folder NAME/
# (its run, which defines the entry NAME_kind of the table of kinds, and what only it uses)
# join the driver, linked with LIBRARIES; the NAME/*_test.cpp files, its own scenarios, join
# PROGRAM, the test program that runs it, whose table of kinds names it. Each helper is a
# program of its own built from helpers/HELPER.cpp with HELPER_LIBRARIES, which the kind's
# sources and scenarios know by the macro HELPER in upper case, its path. PACKAGES are the
# Debian packages the kind needs beyond those every kind shares: scripts/setup installs them
# from the call's PACKAGES line, and the kind's sources know them as E2E_KIND_PACKAGES.
function(e2e_kind name)
    cmake_parse_arguments(PARSE_ARGV 1 kind "" "PROGRAM"
        "HELPERS;HELPER_LIBRARIES;LIBRARIES;PACKAGES")
    if(NOT kind_PROGRAM OR kind_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "e2e_kind(${name}): a PROGRAM and nothing unknown, please")
    endif()
    set(folder "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
    file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    file(GLOB scenarios CONFIGURE_DEPENDS "${folder}/*_test.cpp")
    if(scenarios)
        list(REMOVE_ITEM sources ${scenarios})
    endif()
    target_sources(e2e_driver PRIVATE ${sources})
    target_link_libraries(e2e_driver PUBLIC ${kind_LIBRARIES})
    target_sources(${kind_PROGRAM} PRIVATE ${scenarios})

    list(JOIN kind_PACKAGES " " packages)
    set(definitions "E2E_KIND_PACKAGES=\"${packages}\"")
    foreach(helper IN LISTS kind_HELPERS)
        if(NOT TARGET ${helper})
            add_executable(${helper} helpers/${helper}.cpp)
            target_link_libraries(${helper} PRIVATE ${kind_HELPER_LIBRARIES})
        endif()
        add_dependencies(e2e_driver ${helper})
        string(TOUPPER ${helper} macro)
        list(APPEND definitions "${macro}=\"$<TARGET_FILE:${helper}>\"")
    endforeach()
    set_property(SOURCE ${sources} ${scenarios} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})

    # The program's table of kinds, written once all of them have been added.
    get_property(table GLOBAL PROPERTY e2e_kinds_of_${kind_PROGRAM})
    if(NOT table)
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL e2e_kind_table ${kind_PROGRAM})")
    endif()
    set_property(GLOBAL APPEND PROPERTY e2e_kinds_of_${kind_PROGRAM} ${name})
endfunction()

# Writes the table of the kinds that `program` runs, in the order they were added.
function(e2e_kind_table program)
    get_property(names GLOBAL PROPERTY e2e_kinds_of_${program})
    set(declarations "")
    set(entries "")
    foreach(name IN LISTS names)
        string(APPEND declarations "extern const Kind ${name}_kind;\n")
        list(APPEND entries "&${name}_kind")
    endforeach()
    list(JOIN entries ", " entries)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${program}_kinds.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT [[
// SPDX-License-Identifier: GPL-2.0-or-later
// The kinds that @program@ runs, written by e2e_kind (tests/e2e/e2e_kind.cmake).
#include "tests/e2e/driver/kinds.h"

namespace e2e {

@declarations@
const std::vector<const Kind*>& kinds() {
    static const std::vector<const Kind*> table = {@entries@};
    return table;
}

}  // namespace e2e
]] @ONLY)
    target_sources(${program} PRIVATE "${file}")
endfunction()
