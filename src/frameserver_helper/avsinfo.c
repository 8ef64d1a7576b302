/* A console helper run under the Windows-program launcher: it asks the Windows frame server,
 * through the AVIFile interface, about one script and prints
 *     width rate scale length
 * on one line. Usage: velundra_avsinfo.exe OPENMODE SCRIPT. It exits 1 and prints nothing
 * when the script cannot be opened or described, 2 on wrong arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
#include <vfw.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: velundra_avsinfo OPENMODE SCRIPT\n");
        return 2;
    }
    char* end = NULL;
    const long mode = strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || mode < 0 || mode > 0xFFFF) {
        fprintf(stderr, "velundra_avsinfo: bad open mode %s\n", argv[1]);
        return 2;
    }
    int result = 1;
    AVIFileInit();
    PAVIFILE file = NULL;
    if (AVIFileOpenA(&file, argv[2], (UINT)mode, NULL) == 0) {
        AVIFILEINFOA info;
        if (AVIFileInfoA(file, &info, sizeof info) == 0) {
            printf("%lu %lu %lu %lu\n", (unsigned long)info.dwWidth, (unsigned long)info.dwRate,
                   (unsigned long)info.dwScale, (unsigned long)info.dwLength);
            result = 0;
        }
        AVIFileRelease(file);
    }
    AVIFileExit();
    return result;
}
