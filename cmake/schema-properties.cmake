# The JSON Schema properties of the five parameters, made at build time from
# params/parameter_table.h by resources/schema_properties.cpp. That program
# runs on the build machine, so it is compiled with the build machine's own
# C++ compiler even when the build is for Windows: a cross build cannot run
# the programs it makes.
find_program(VTNETCFG_HOST_CXX NAMES c++ g++ clang++ REQUIRED
    DOC "C++ compiler for programs the build runs on the build machine")
set(VTNETCFG_HOST_TOOLS_DIR ${PROJECT_BINARY_DIR}/host-tools)
set(VTNETCFG_SCHEMA_PROPERTIES ${VTNETCFG_HOST_TOOLS_DIR}/schema_properties${CMAKE_HOST_EXECUTABLE_SUFFIX})
add_custom_command(OUTPUT ${VTNETCFG_SCHEMA_PROPERTIES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VTNETCFG_HOST_TOOLS_DIR}
    COMMAND ${VTNETCFG_HOST_CXX} -std=c++${CMAKE_CXX_STANDARD} -Wall -Wextra -Wpedantic
        -I${VTNETCFG_INCLUDE_ROOT} -MD -MF ${VTNETCFG_SCHEMA_PROPERTIES}.d
        -o ${VTNETCFG_SCHEMA_PROPERTIES} ${PROJECT_SOURCE_DIR}/resources/schema_properties.cpp
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/schema_properties.cpp
    DEPFILE ${VTNETCFG_SCHEMA_PROPERTIES}.d
    COMMENT "Building the host program schema_properties"
    VERBATIM)
add_custom_target(schema_properties DEPENDS ${VTNETCFG_SCHEMA_PROPERTIES})

# Makes OUTPUT from TEMPLATE at build time, as target TARGET: the template's
# @VTNETCFG_PARAMETER_PROPERTIES@, on a line of its own after its indent,
# becomes the five properties, each on its own line at that indent;
# @PROJECT_VERSION@ and @VTNETCFG_PRODUCT_NAME@ become what configure_file
# makes of them. RANGE is "stored", every value a read can give, or
# "accepted", the values each one's own check accepts.
function(vtnetcfg_schema_file TEMPLATE OUTPUT TARGET RANGE)
    if(RANGE STREQUAL "accepted")
        set(generator_argument accepted)
    elseif(RANGE STREQUAL "stored")
        set(generator_argument "")
    else()
        message(FATAL_ERROR "vtnetcfg_schema_file: RANGE is stored or accepted, not '${RANGE}'")
    endif()
    add_custom_command(OUTPUT ${OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DGENERATOR=${VTNETCFG_SCHEMA_PROPERTIES}
            -DGENERATOR_ARGUMENT=${generator_argument} -DTEMPLATE=${TEMPLATE}
            -DOUTPUT=${OUTPUT} -DPROJECT_VERSION=${PROJECT_VERSION}
            -DVTNETCFG_PRODUCT_NAME=${VTNETCFG_PRODUCT_NAME}
            -P ${PROJECT_SOURCE_DIR}/cmake/fill-schema-template.cmake
        DEPENDS schema_properties ${VTNETCFG_SCHEMA_PROPERTIES} ${TEMPLATE}
            ${PROJECT_SOURCE_DIR}/cmake/fill-schema-template.cmake
        COMMENT "Generating ${OUTPUT}"
        VERBATIM)
    add_custom_target(${TARGET} DEPENDS ${OUTPUT})
endfunction()
