#include "frame/Application.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // Blocks of 128 KiB and more always get pages of their own, which go back
    // to the system when freed. By default glibc raises this threshold each
    // time such a block is freed, after which the megabyte buffers of a burst
    // of lines (socket, line reader, the window's store) come from the heap
    // and stay resident after it: 3-4 MB more after a 100,000-line burst.
    // Buffers that are filled and freed over and over must therefore stay
    // below it (IrcConnection's input bounds), or each refill faults in
    // fresh pages.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return Application::run(argc, argv);
}
