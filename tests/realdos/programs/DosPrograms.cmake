# DOS programs of the DOSBox tests, built with the .COM toolchain:
# TESTDRV.COM, the scripted keyboard and screen snapshots; BYSTAND.COM, a
# resident program that takes the clock tick after NUMTRAP.
dos_program(TESTDRV SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Driver.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/DriverKeys.cpp ${NUMTRAP_ROOT}/tests/realdos/programs/DriverEntry.S
            ${NUMTRAP_ROOT}/tests/realdos/programs/StackScan.cpp ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
dos_program(BYSTAND SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Bystander.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/BystanderEntry.S ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
# The FreeDOS tier's: KEYLOG.COM, a program waiting on the BIOS keyboard;
# BUSY.COM, one keeping DOS busy; MEMLIST.COM, DOS's memory blocks.
dos_program(KEYLOG SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/KeyLog.cpp
            LIBS dos_platform dos_console_stdout)
dos_program(BUSY SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Busy.cpp
            LIBS dos_platform dos_console_stdout)
dos_program(MEMLIST SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/MemList.cpp ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
# SLOWKEY.COM: a resident keyboard handler that lets the clock in before it ends.
dos_program(SLOWKEY SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/SlowKey.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/SlowKeyEntry.S ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
# STACKUSE.COM: how deep the resident NUMTRAP's stack was ever used.
dos_program(STACKUSE SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/StackUse.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/StackScan.cpp
            LIBS dos_platform dos_console_stdout)
# NESTING.COM: how deep interrupts and the BIOS go below a program's stack pointer.
dos_program(NESTING SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/Nesting.cpp
            LIBS dos_platform dos_console_stdout)
# CPUSIM.COM: a program run one instruction at a time, its PUSHF words made
# an 8086's or an 80286's (the processor check's refusal, tested on a 386).
dos_program(CPUSIM SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/CpuSim.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/CpuSimEntry.S ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
# STACKRUN.COM: a program run over marked memory, and how deep it used its stack.
dos_program(STACKRUN SOURCES ${NUMTRAP_ROOT}/tests/realdos/programs/StackRun.cpp
            ${NUMTRAP_ROOT}/tests/realdos/programs/StackScan.cpp ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
            LIBS dos_platform dos_console_stdout)
