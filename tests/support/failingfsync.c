/* Loaded before the C library (LD_PRELOAD) into a program under test: every flush to disk
 * fails as on a disk that lost the data, so that a test sees what a writer does then. */
#include <errno.h>

int fsync(int fd)
{
    (void)fd;
    errno = EIO;
    return -1;
}

int fdatasync(int fd)
{
    (void)fd;
    errno = EIO;
    return -1;
}
