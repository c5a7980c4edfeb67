# Install step: strips bin/numtrap and bin/pfxtool where they were installed
# (NUMTRAP_STRIP and NUMTRAP_BINDIR are set by the install code before it).
foreach(_exe numtrap pfxtool)
  set(_f "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${NUMTRAP_BINDIR}/${_exe}")
  if(EXISTS "${_f}")
    # as dh_strip does: symbols, and the compilers' .comment and .note
    execute_process(COMMAND "${NUMTRAP_STRIP}" --strip-unneeded --remove-section=.comment
                            --remove-section=.note "${_f}" RESULT_VARIABLE _rc)
    if(_rc)
      message(FATAL_ERROR "strip ${_f}: ${_rc}")
    endif()
  endif()
endforeach()
