#pragma once
// How the Linux DOS services lock, for the program that runs them.
//
// A locked open (DosOpenLocked) takes a write lock on the open file itself
// (an open file description lock): only a program that may write the file
// can take it, so a user who may only read the file cannot hold anyone up
// with flock or a lock of a file opened for reading.
//
// The log append (DosAppendTextLine) locks in the lock folder when one is
// set: a file there named for the log's device and inode, in a folder only
// this user can enter, so no other user can take it at all. Without a lock
// folder it locks the file as a locked open does.

// The folder for the append locks, as an open directory (copied; the caller
// keeps its own); -1: none.
void DosUseLockFolder(int dirFd);

// Called while a lock is waited for; when it answers true the wait ends and
// the open or append fails (as busy). For a program whose ending signals are
// held back until it is ready for them. nullptr: none.
void DosSetLockWaitBreak(bool (*broken)());
