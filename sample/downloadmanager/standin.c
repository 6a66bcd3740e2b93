/* A stand-in for one of the Download Manager's programs (its cleanup tool, extension tool or
 * monitor). It does none of their work: it appends its command line to a log, one argument a
 * line after the program path, closed by an empty line, and exits with 0.
 *
 * The log is the file named by ZANDREL_STANDIN_LOG, else "calls.log" beside the program. The
 * whole record goes out in one write on a file opened for appending, so that programs started
 * close together never interleave their lines.
 *
 * While the file named by ZANDREL_STANDIN_HOLD exists, the program waits before it exits (at
 * most 30 s), so that a demo can show the page that runs it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int log_path(char *path, size_t size)
{
    const char *named = getenv("ZANDREL_STANDIN_LOG");
    if (named && *named)
        return snprintf(path, size, "%s", named) < (int)size ? 0 : -1;

    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    char *slash = strrchr(self, '/');
    if (!slash)
        return -1;
    *slash = '\0';
    return snprintf(path, size, "%s/calls.log", self) < (int)size ? 0 : -1;
}

static void wait_while_held(void)
{
    const char *hold = getenv("ZANDREL_STANDIN_HOLD");
    if (!hold || !*hold)
        return;
    for (int i = 0; i < 300 && access(hold, F_OK) == 0; ++i)
        usleep(100000);
}

int main(int argc, char **argv)
{
    size_t size = 2;
    for (int i = 0; i < argc; ++i)
        size += strlen(argv[i]) + 1;
    char *record = malloc(size);
    if (!record)
        return 0;
    char *end = record;
    for (int i = 0; i < argc; ++i) {
        const size_t length = strlen(argv[i]);
        memcpy(end, argv[i], length);
        end += length;
        *end++ = '\n';
    }
    *end++ = '\n';

    char path[PATH_MAX];
    if (log_path(path, sizeof path) == 0) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char *from = record;
            while (from < end) {
                const ssize_t written = write(fd, from, (size_t)(end - from));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    break;
                from += written;
            }
            close(fd);
        }
    }
    free(record);
    wait_while_held();
    return 0;
}
