# The one place where the programs' version is set. The Linux project and the
# DOS project both include this file; the code sees it as NUMTRAP_VERSION.
set(NUMTRAP_VERSION 2.00)
