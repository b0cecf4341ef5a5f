#pragma once
// Large pages for the program's heap. Every page of memory a process touches
// for the first time costs a trap into the kernel, and on a virtual machine
// often a second one into the host: a fresh run that opens a cellar of a few
// thousand wines touches some thousands of pages for its lines and records,
// and on such a machine those traps cost more than the work. Heap memory
// advised for large pages costs one trap per 2 MB instead of one per 4 KB.

// Reserves heap address space advised for large pages, from which the main
// thread's allocations are then served, and keeps the heap's freed memory for
// reuse rather than handing it back at once. Called once, first thing in
// main(); does nothing where the system has no large pages to give.
void PlatformUseLargeHeapPages();
