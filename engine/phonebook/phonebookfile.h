// Phonebook files hold station passwords, so the files this code writes are
// readable by their owner only (mode 0600), whatever the process umask.
#pragma once
#include <cstdint>

// Replaces the file at path by length bytes of text: writes a temporary file
// beside it and renames it over the old one, so a failure never leaves a
// half-written phonebook. Returns 0, or -1 (errno set) with the old file kept.
int32_t SavePhonebookFile(const char* path, const char* text, int32_t length);

// Appends length bytes (a row) to the file at path, creating it when it does
// not exist; an existing file is made owner-only too. Returns 0, or -1 (errno
// set) with the file as it was: a row the disk took in part is cut off again,
// a file the append created is removed.
int32_t AppendPhonebookFile(const char* path, const char* text, int32_t length);
