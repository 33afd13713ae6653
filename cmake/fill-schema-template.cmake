# Run by vtnetcfg_schema_file (cmake/schema-properties.cmake) with cmake -P:
#   -DGENERATOR= -DGENERATOR_ARGUMENT= -DTEMPLATE= -DOUTPUT= -DPROJECT_VERSION= -DVTNETCFG_PRODUCT_NAME=
execute_process(COMMAND ${GENERATOR} ${GENERATOR_ARGUMENT} OUTPUT_VARIABLE properties RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
file(READ ${TEMPLATE} template)
string(REGEX MATCH "\n([ ]*)@VTNETCFG_PARAMETER_PROPERTIES@" placeholder "${template}")
if(placeholder STREQUAL "")
    message(FATAL_ERROR "${TEMPLATE} has no line @VTNETCFG_PARAMETER_PROPERTIES@")
endif()
string(STRIP "${properties}" properties)
string(REPLACE "\n" "\n${CMAKE_MATCH_1}" VTNETCFG_PARAMETER_PROPERTIES "${properties}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
# configure_file leaves an unchanged file as it was: newer than its inputs,
# the build would otherwise make it again every time.
file(TOUCH_NOCREATE ${OUTPUT})
