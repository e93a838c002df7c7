/* Reads the DLL's version resource the way Explorer and installers do, through
 * GetFileVersionInfo, and checks each field against the build's values:
 *   version_host.exe PATH-TO-DLL MAJOR MINOR PATCH VERSION EXPAT
 * Prints one line per field and FAIL for each that differs. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* Raised by both check_text and main. The final exit status depends on it, while the early returns
   in main give their status directly. */
static int failures;

/* A nonzero whole demands that the value equal want exactly; zero accepts want anywhere inside the
   value. A missing key counts as one failure and returns, so the later checks still run. */
static void check_text(const void* info, const char* key, const char* want, int whole) {
    char path[128];
    char* value = NULL;
    UINT length = 0;
    /* 0409 is US English and 04B0 is code page 1200, Unicode. Strings stored only under another
       language or code page are reported as missing. */
    snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", key);
    /* On success value points into the info block itself, so it must not be freed and lasts only
       as long as info does. */
    if (!VerQueryValueA(info, path, (void**)&value, &length) || value == NULL) {
        printf("FAIL %s: missing\n", key);
        ++failures;
        return;
    }
    if (whole ? strcmp(value, want) != 0 : strstr(value, want) == NULL) {
        printf("FAIL %s: \"%s\", expected %s\"%s\"\n", key, value, whole ? "" : "to contain ", want);
        ++failures;
        return;
    }
    printf("ok   %s: %s\n", key, value);
}

int main(int argc, char** argv) {
    /* Seven counts the program name plus six arguments. Status 2 keeps a usage mistake apart from
       a failed check, which gives 1. */
    if (argc != 7) {
        fprintf(stderr, "usage: %s DLL MAJOR MINOR PATCH VERSION EXPAT\n", argv[0]);
        return 2;
    }
    const char* dll = argv[1];
    const DWORD major = (DWORD)atoi(argv[2]), minor = (DWORD)atoi(argv[3]),
                patch = (DWORD)atoi(argv[4]);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(dll, &ignored);
    if (size == 0) {
        printf("FAIL no version resource in %s (error %lu)\n", dll, (unsigned long)GetLastError());
        return 1;
    }
    void* info = malloc(size);
    if (info == NULL || !GetFileVersionInfoA(dll, 0, size, info)) {
        printf("FAIL GetFileVersionInfo on %s\n", dll);
        return 1;
    }

    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    /* The path "\\" selects the root block, the binary VS_FIXEDFILEINFO. The null test must
       precede the signature read. A failure here is counted without returning, so the string
       fields are still checked. */
    if (!VerQueryValueA(info, "\\", (void**)&fixed, &length) || fixed == NULL ||
        fixed->dwSignature != 0xFEEF04BD) {
        printf("FAIL no fixed version block\n");
        ++failures;
    } else {
        /* Each DWORD packs two 16-bit parts, high part first. Version 2.3.4 gives ms 0x00020003
           and ls 0x00040000, so the fourth part must be 0. */
        const DWORD ms = (major << 16) | minor, ls = patch << 16;
        if (fixed->dwFileVersionMS != ms || fixed->dwFileVersionLS != ls ||
            fixed->dwProductVersionMS != ms || fixed->dwProductVersionLS != ls) {
            printf("FAIL fixed versions %08lx.%08lx / %08lx.%08lx, expected %08lx.%08lx\n",
                   (unsigned long)fixed->dwFileVersionMS, (unsigned long)fixed->dwFileVersionLS,
                   (unsigned long)fixed->dwProductVersionMS,
                   (unsigned long)fixed->dwProductVersionLS, (unsigned long)ms,
                   (unsigned long)ls);
            ++failures;
        } else {
            printf("ok   fixed file and product version %lu.%lu.%lu.0\n", (unsigned long)major,
                   (unsigned long)minor, (unsigned long)patch);
        }
        if (fixed->dwFileType != VFT_DLL) {
            printf("FAIL file type %lu, not a DLL\n", (unsigned long)fixed->dwFileType);
            ++failures;
        }
    }

    check_text(info, "FileVersion", argv[5], 1);
    check_text(info, "ProductVersion", argv[5], 1);
    check_text(info, "ProductName", "tesselxml", 1);
    check_text(info, "OriginalFilename", "tesselxml.dll", 1);
    /* The description need only contain the EXPAT argument, whereas ExpatVersion below must equal
       it. */
    check_text(info, "FileDescription", argv[6], 0);
    check_text(info, "ExpatVersion", argv[6], 1);
    free(info);
    printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
