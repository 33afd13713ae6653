# cmake -DFILE=<path> -DLIMIT=<bytes> -P check-size.cmake: fails when FILE is larger.
file(SIZE "${FILE}" size)
message("${FILE}: ${size} bytes (limit ${LIMIT})")
if(size GREATER LIMIT)
    message(FATAL_ERROR "${FILE} is larger than ${LIMIT} bytes")
endif()
