// Thread-local variables of the platform library in the initial-exec model:
// each access is one load off the thread pointer rather than a call of
// __tls_get_addr, which a shared library's thread-local variables otherwise
// cost. Only for a few plain words: they must fit the static TLS reserve
// that lets a library using the model still be loaded later (the Python
// module's).
#pragma once

#if defined(__GLIBC__)
#define FIND_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define FIND_STATIC_TLS
#endif
