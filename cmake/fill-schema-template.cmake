# Run by vtnetcfg_schema_file (cmake/schema-properties.cmake) with cmake -P:
#   -DGENERATOR= -DGENERATOR_ARGUMENT= -DTEMPLATE= -DOUTPUT= -DPROJECT_VERSION= -DVTNETCFG_PRODUCT_NAME=
# Each placeholder, on a line of its own after its indent, becomes what the
# generator prints for its argument, each line at that indent. The
# parameters' placeholder is in every template; those of a list of adapters
# only in the templates of a list.
function(fill_placeholder name argument required)
    string(REGEX MATCH "\n([ ]*)@${name}@" placeholder "${template}")
    if(placeholder STREQUAL "")
        if(required)
            message(FATAL_ERROR "${TEMPLATE} has no line @${name}@")
        endif()
        return()
    endif()
    execute_process(COMMAND ${GENERATOR} ${argument} OUTPUT_VARIABLE text RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${GENERATOR} ${argument} failed: ${result}")
    endif()
    string(STRIP "${text}" text)
    string(REPLACE "\n" "\n${CMAKE_MATCH_1}" text "${text}")
    set(${name} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} template)
fill_placeholder(VTNETCFG_PARAMETER_PROPERTIES "${GENERATOR_ARGUMENT}" TRUE)
fill_placeholder(VTNETCFG_ADAPTER_LIST adapter-list FALSE)
fill_placeholder(VTNETCFG_LIST_ADAPTER list-adapter FALSE)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
# configure_file leaves an unchanged file as it was: newer than its inputs,
# the build would otherwise make it again every time.
file(TOUCH_NOCREATE ${OUTPUT})
