#pragma once
// Switches for the tests of the platform layer only.

// Stores write their temporaries without a name where the file system can
// (the default); off, they take the named way of systems that cannot.
void DosUseNamelessTemporaries(bool use);
