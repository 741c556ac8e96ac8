/* Stand-ins for the outside encryption module, built once per variant:
 *   FAKE_ECHO     gives back the data it was handed, byte for byte;
 *   FAKE_ZERO     fails: returns 0 (and points the output at text that must not be used);
 *   FAKE_NOENTRY  has no entry point of the expected name. */
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

#if defined(FAKE_ECHO)
static char* kept;

EXPORT int EncryptWithSM(const char* keyText, const char* data, int dataLength, char** output) {
    if (!keyText || !output || dataLength < 1)
        return 0;
    free(kept);
    kept = malloc((size_t)dataLength);
    if (!kept)
        return 0;
    memcpy(kept, data, (size_t)dataLength);
    *output = kept;
    return dataLength;
}

__attribute__((destructor)) static void ReleaseKept(void) {
    free(kept);
}
#elif defined(FAKE_ZERO)
static char garbage[] = "must not be written";

EXPORT int EncryptWithSM(const char* keyText, const char* data, int dataLength, char** output) {
    (void)keyText;
    (void)data;
    (void)dataLength;
    *output = garbage;
    return 0;
}
#elif defined(FAKE_NOENTRY)
EXPORT int EncryptSomethingElse(void) {
    return 1;
}
#else
#error "choose a variant"
#endif
