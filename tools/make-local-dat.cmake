# Turns an exchange text file into a local data file with pfxtool's create
# command, in the output's folder (pfxtool cuts file names to 20 characters).
# pfxtool ends with exit code 0 even on errors, so the result is checked by
# its size: exactly one 146-byte record.
#   cmake -DPFXTOOL=... -DSOURCE=... -DOUTPUT=... -P make-local-dat.cmake
get_filename_component(_dir ${OUTPUT} DIRECTORY)
get_filename_component(_name ${OUTPUT} NAME)
set(_text "SOURCE.TXT")  # short: pfxtool keeps 20 characters
file(REMOVE ${OUTPUT})
configure_file(${SOURCE} ${_dir}/${_text} COPYONLY)
execute_process(COMMAND ${PFXTOOL} c ${_text} ${_name}
  WORKING_DIRECTORY ${_dir}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
file(REMOVE ${_dir}/${_text})
set(_size 0)
if(EXISTS ${OUTPUT})
  file(SIZE ${OUTPUT} _size)
endif()
if(NOT _size EQUAL 146)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "pfxtool did not make ${OUTPUT} (size ${_size}):\n${_out}")
endif()
