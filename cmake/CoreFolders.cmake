# The portable core, one list for the Linux build and the DOS build
# (relative to the project root). A new core folder goes here and nowhere else.
set(COMMON_CORE_DIRS common)
set(NUMTRAP_CORE_DIRS
  numtrap/tables numtrap/recognition numtrap/popup numtrap/screen numtrap/resident)
set(PFXTOOL_CORE_DIRS pfxtool)
