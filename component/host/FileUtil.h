// File helpers of the platform: a file is registered by path, opened
// through its registration and read line by line.
#pragma once

// A registration number; 0 names no file.
typedef long FILEREG;

// Registers `path` for later opening. `fileType` and `mustExist` are kept
// for the caller's bookkeeping. Returns 0 when the path is null or empty.
FILEREG register_file(const char* path, int fileType, bool mustExist);

// Opens a registered file; mode 1 reads. On failure returns false and, when
// `error` is not null, writes errno there.
bool ffileopen(FILEREG file, int mode, int* error);

// Reads one line into `buffer` of `size` bytes, like fgets: the line and its
// line end as '\n', NUL-terminated. CR LF and a lone CR end a line and come
// back as '\n'. A line longer than size - 1 bytes gives its first size - 1
// bytes and the rest of it is skipped. Null at the end of the file.
char* fgets2(char* buffer, int size, FILEREG file);

// Moves the read position (origin 0 from the start); false on failure.
bool fseek2(FILEREG file, long offset, int origin);

// Closes an open file; harmless when it is not open.
void fclose2(FILEREG file);

// Forgets a registration (closing the file if still open).
void unregister_file(FILEREG file);
