# DOS programs of the DOSBox tests, built with the .COM toolchain:
# TESTDRV.COM, the scripted keyboard and screen snapshots; BYSTAND.COM, a
# resident program that takes the clock tick after NUMTRAP.
dos_program(TESTDRV SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Driver.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/DriverKeys.cpp ${NUMTRAP_ROOT}/tests/realdos/programs/DriverEntry.S
            LIBS dos_platform dos_console_stdout)
dos_program(BYSTAND SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Bystander.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/BystanderEntry.S
            LIBS dos_platform dos_console_stdout)
