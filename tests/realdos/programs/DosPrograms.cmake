# DOS programs of the DOS tests, built with the .COM toolchain.

# One test program from its files in this folder, with what several share
# (TestDos.cpp; the link drops what a program does not call), the DOS
# platform and standard output.
function(dos_test_program name)
  list(TRANSFORM ARGN PREPEND ${NUMTRAP_ROOT}/tests/realdos/programs/ OUTPUT_VARIABLE _sources)
  dos_program(${name} SOURCES ${_sources} ${NUMTRAP_ROOT}/tests/realdos/programs/TestDos.cpp
              LIBS dos_platform dos_console_stdout)
endfunction()

# TESTDRV.COM, the scripted keyboard and screen snapshots of the DOSBox
# tests; BYSTAND.COM, a resident program that takes the clock tick after
# NUMTRAP.
dos_test_program(TESTDRV Driver.cpp DriverKeys.cpp DriverEntry.S StackScan.cpp)
dos_test_program(BYSTAND Bystander.cpp BystanderEntry.S)
# The FreeDOS tier's: KEYLOG.COM, a program waiting on the BIOS keyboard;
# BUSY.COM, one keeping DOS busy; MEMLIST.COM, DOS's memory blocks.
dos_test_program(KEYLOG KeyLog.cpp)
dos_test_program(BUSY Busy.cpp)
dos_test_program(MEMLIST MemList.cpp)
# SLOWKEY.COM: a resident keyboard handler that lets the clock in before it ends.
dos_test_program(SLOWKEY SlowKey.cpp SlowKeyEntry.S)
# STACKUSE.COM: how deep the resident NUMTRAP's stack was ever used.
dos_test_program(STACKUSE StackUse.cpp StackScan.cpp)
# NESTING.COM: how deep interrupts and the BIOS go below a program's stack pointer.
dos_test_program(NESTING Nesting.cpp)
# CPUSIM.COM: a program run one instruction at a time, its PUSHF words made
# an 8086's or an 80286's (the processor check's refusal, tested on a 386).
dos_test_program(CPUSIM CpuSim.cpp CpuSimEntry.S)
# STACKRUN.COM: a program run over marked memory, and how deep it used its stack.
dos_test_program(STACKRUN StackRun.cpp StackScan.cpp)
