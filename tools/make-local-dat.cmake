# Turns an exchange text file into a local data file with pfxtool's create
# command. pfxtool says by its exit status whether it stored the file; the
# size is checked too: exactly one 146-byte record.
#   cmake -DPFXTOOL=... -DSOURCE=... -DOUTPUT=... -P make-local-dat.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${PFXTOOL} c ${SOURCE} ${OUTPUT}
  RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
set(_size 0)
if(EXISTS ${OUTPUT})
  file(SIZE ${OUTPUT} _size)
endif()
if(NOT _status EQUAL 0 OR NOT _size EQUAL 146)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "pfxtool did not make ${OUTPUT} (status ${_status}, size ${_size}):\n${_out}")
endif()
